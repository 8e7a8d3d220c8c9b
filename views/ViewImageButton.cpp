/*
 * Paints the button in layers: face colour, image, then caption. The setters only store what
 * DrawItem reads, and of them only SetImageIndex asks for a repaint.
 */
#include "views/ViewImageButton.h"

void ViewImageButton::SetImageIndex(int index) {
    if (index != index_) {
        index_ = index;
        // An index set before the window exists is just kept for the first paint.
        if (IsCreated()) {
            Invalidate(false);
        }
    }
}

void ViewImageButton::SetCaptionStyle(int captionSize, int bandHeight, gfx::COLORREF face) {
    captionSize_ = captionSize;
    bandHeight_ = bandHeight;
    face_ = face;
}

void ViewImageButton::DrawItem(ui::DRAWITEMSTRUCT* dis) {
    gfx::DC& dc = *dis->pDC;
    const ui::Rect r = dis->rcItem;
    dc.FillSolidRect(r, face_);
    // Pressed: the face moves one pixel down and right, as a pushed key does.
    const int shift = (dis->itemState & ui::ODS_SELECTED) != 0 ? 1 : 0;
    if (images_ != nullptr) {
        images_->Draw(dc, index_, ui::Point(r.left + shift, r.top + shift));
    }
    const std::string caption = GetWindowText();
    if (caption.empty()) {
        return;
    }
    // The parent's handler runs first, so the transparent mode set next holds whatever mode it
    // leaves.
    CtlColorFromParent(&dc, ui::CTLCOLOR_BTN);
    dc.SetBkMode(gfx::TRANSPARENT);
    if (const ui::Font* font = GetFont()) {
        dc.SelectFont(*font);
    }
    // A band of 0, or one not smaller than the button, means full height. With height 30 and band
    // 20 the caption starts 5 pixels down.
    const int band = bandHeight_ > 0 && bandHeight_ < r.Height() ? bandHeight_ : r.Height();
    const int top = r.top + (r.Height() - band) / 2 + shift;
    dc.DrawText(caption, ui::Rect(r.left + shift, top, r.right + shift, top + band),
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
}
