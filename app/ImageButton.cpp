/*
 * Paints a push button in layers, back to front: background colour, image, the marks of a pressed
 * key, then the caption. The setters only store a value and invalidate without erasing, so a
 * change shows at the next DrawItem, which reads whatever was stored last.
 */
#include "app/ImageButton.h"

namespace {
// A disabled key keeps its face; only the caption tells it cannot be pressed.
constexpr ui::COLORREF kDisabledCaption = ui::RGB(128, 128, 128);
} // namespace

void ImageButton::SetImageList(const gfx::ImageList* images) {
    images_ = images;
    Invalidate(false);
}

void ImageButton::SetImageIndex(int index) {
    // An unchanged index asks for no repaint, so a caller may set it repeatedly at no cost.
    if (imageIndex_ == index)
        return;
    imageIndex_ = index;
    Invalidate(false);
}

void ImageButton::SetCaptionStyle(int sizeValue, int bandHeight, ui::COLORREF background) {
    sizeValue_ = sizeValue;
    bandHeight_ = bandHeight;
    background_ = background;
    Invalidate(false);
}

void ImageButton::SetCaptionAlignment(int alignment) {
    alignment_ = alignment;
    Invalidate(false);
}

ui::UINT ImageButton::AlignmentFormat() const {
    switch (alignment_) {
    case kAlignLeft:
        return ui::kDtLeft;
    case kAlignRight:
        return ui::kDtRight;
    default:
        return ui::kDtCenter;
    }
}

void ImageButton::DrawItem(ui::DRAWITEMSTRUCT* dis) {
    gfx::DC& dc = *dis->pDC;
    const ui::Rect client = dis->rcItem;
    dc.FillSolidRect(client, background_);
    if (images_ == nullptr)
        return;
    images_->Draw(dc, imageIndex_, ui::Point(0, 0));
    if (dis->itemState & ui::ODS_SELECTED) {
        ui::Rect focus = client;
        focus.DeflateRect(1, 1);
        dc.DrawFocusRect(focus);
        dc.DrawEdge(client, gfx::EDGE_SUNKEN);
    }
    // The parent puts its text colour on the DC here, so the grey of a disabled key has to follow
    // or it would be overwritten.
    CtlColorFromParent(&dc, ui::CTLCOLOR_BTN);
    if (dis->itemState & ui::ODS_DISABLED)
        dc.SetTextColor(kDisabledCaption);
    dc.SetBkMode(gfx::TRANSPARENT);
    DrawCaption(dc, client);
}

void ImageButton::DrawCaption(gfx::DC& dc, const ui::Rect& client) {
    // The band is measured up from the bottom edge: a client bottom of 89 and a band height of 30
    // put its top at 59.
    ui::Rect band(client.left, client.bottom - bandHeight_, client.right, client.bottom);
    ui::DrawText(dc, GetFont(), GetWindowText(), band,
                 AlignmentFormat() | ui::kDtSingleLine | ui::kDtNoPrefix);
}
