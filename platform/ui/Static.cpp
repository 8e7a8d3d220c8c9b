/*
 * Paints a label or a picture, with the style's type bits choosing between them. The background
 * brush and text colours come from the parent, and line breaks are normalised at each paint, so
 * the stored window text stays as it was set.
 */
#include "platform/ui/Static.h"

namespace ui {

// "a\r\nb\rc" becomes "a\nb\nc"; the '\n' after a '\r' is skipped so that one break does not count
// twice.
std::string NormaliseLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Only the pointer is kept; null leaves just the background.
const gfx::Bitmap* Static::SetBitmap(const gfx::Bitmap* bitmap) {
    return ReplaceAndRepaint(bitmap_, bitmap, true);
}

void Static::OnLButtonDown(UINT, Point) {
    if (GetStyle() & SS_NOTIFY)
        NotifyParent(STN_CLICKED);
}

void Static::OnPaint() {
    PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    Rect r = GetClientRect();
    gfx::Brush bg = CtlColorFromParent(&dc, CTLCOLOR_STATIC);
    if (!bg.IsHollow())
        dc.FillRect(r, bg);
    // Types are numbers, not flags: SS_BITMAP (0xE) contains the bit of SS_RIGHT (0x2), so compare
    // the masked value.
    DWORD type = GetStyle() & SS_TYPEMASK;
    if (type == SS_BITMAP) {
        if (bitmap_ && !bitmap_->IsEmpty()) {
            int x = 0;
            int y = 0;
            if (GetStyle() & SS_CENTERIMAGE) {
                // A picture larger than the control gets a negative offset, which keeps its middle
                // in view: (100 - 120) / 2 = -10.
                x = (r.Width() - bitmap_->Width()) / 2;
                y = (r.Height() - bitmap_->Height()) / 2;
            }
            dc.BitBlt(x, y, bitmap_->Width(), bitmap_->Height(), *bitmap_, 0, 0);
        }
    } else {
        UINT format = 0;
        if (type == SS_CENTER)
            format |= kDtCenter;
        else if (type == SS_RIGHT)
            format |= kDtRight;
        if (GetStyle() & SS_CENTERIMAGE)
            format |= kDtVCenter | kDtSingleLine;
        else if (type != SS_LEFTNOWORDWRAP)
            format |= kDtWordBreak;
        if (!IsWindowEnabled())
            dc.SetTextColor(RGB(128, 128, 128));
        DrawText(dc, GetFont(), NormaliseLineBreaks(GetWindowText()), r, format | kDtNoPrefix);
    }
    EndPaint(&ps);
}

} // namespace ui
