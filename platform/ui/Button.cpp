/*
 * Turns stylus, space key and capture events into a pressed look and clicks, and paints the
 * control by the BS_ type in its style. The input handlers go through SetState for the look and
 * end in Click, which changes the mark of automatic boxes and then notifies the parent. The
 * pressed look and the stylus press in progress are kept apart, so a press can slide off and back.
 * State changes only invalidate; OnPaint reads the state afresh.
 */
#include "platform/ui/Button.h"

#include "platform/ui/VirtualKeys.h"

namespace ui {
namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kBoxFill = RGB(255, 255, 255);
constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;
constexpr int kGroupTextIndent = 8;
constexpr int kPushTextInset = 3;

} // namespace

bool Button::IsCheckKind() const {
    DWORD t = GetButtonStyle();
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX;
}

bool Button::IsRadioKind() const {
    DWORD t = GetButtonStyle();
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

// A control 100 pixels wide leaves 83 for a check box or radio caption (100 - 13 - 4), 94 on a
// push button and 84 in a group box. A control narrower than these margins gives a negative
// number.
int Button::CaptionRoom() const {
    const int width = GetClientRect().Width();
    switch (GetButtonStyle()) {
    case BS_OWNERDRAW:
        return width;
    case BS_GROUPBOX:
        return width - 2 * kGroupTextIndent;
    default:
        return IsCheckKind() || IsRadioKind() ? width - kBoxSize - kBoxGap
                                              : width - 2 * kPushTextInset;
    }
}

// Sends nothing to the parent, so UncheckRadioGroup can clear neighbours without a BN_CLICKED for
// each.
void Button::SetCheck(int check) {
    if (check_ == check)
        return;
    check_ = check;
    Invalidate(false);
}

UINT Button::GetState() const {
    UINT s = static_cast<UINT>(check_ & 3);
    if (pushed_)
        s |= BST_PUSHED;
    if (GetFocus() == this)
        s |= BST_FOCUS;
    return s;
}

void Button::SetState(bool pushed) {
    if (pushed_ == pushed)
        return;
    pushed_ = pushed;
    Invalidate(false);
}

// For layout lines A (WS_GROUP), B, C, D (WS_GROUP) the child list is D, C, B, A. From B at index
// 2 the first loop clears C and stops at D; the second clears A and stops there.
void Button::UncheckRadioGroup() {
    Window* parent = GetParent();
    if (!parent || !IsChild())
        return;
    // A group runs between WS_GROUP marks in layout order, which is the z-order from the top.
    const auto& sib = parent->GetChildren();
    int self = -1;
    for (int i = 0; i < static_cast<int>(sib.size()); ++i) {
        if (sib[i] == this)
            self = i;
    }
    auto uncheck = [&](Window* w) {
        auto* b = dynamic_cast<Button*>(w);
        if (b && b != this && b->IsRadioKind())
            b->SetCheck(BST_UNCHECKED);
    };
    // Children run bottom to top, the layout top to bottom: index self - 1 is the next
    // line of the layout. A WS_GROUP line starts a group.
    for (int i = self - 1; i >= 0; --i) {
        // Tested before unchecking: a marked line below this one already belongs to the next
        // group.
        if (sib[i]->GetStyle() & WS_GROUP)
            break;
        uncheck(sib[i]);
    }
    if (GetStyle() & WS_GROUP)
        return;
    for (int i = self + 1; i < static_cast<int>(sib.size()); ++i) {
        uncheck(sib[i]);
        // Tested after unchecking: the marked line above is the first member of this group.
        if (sib[i]->GetStyle() & WS_GROUP)
            break;
    }
}

// The mark changes before BN_CLICKED goes out, so the parent's handler reads the new value. Boxes
// without the automatic styles keep their mark; changing it is left to the parent. Nothing touches
// the button after the notification.
void Button::Click() {
    DWORD t = GetButtonStyle();
    if (t == BS_AUTOCHECKBOX)
        SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    if (t == BS_AUTORADIOBUTTON) {
        UncheckRadioGroup();
        SetCheck(BST_CHECKED);
    }
    NotifyParent(BN_CLICKED);
}

void Button::OnLButtonDown(UINT, Point) {
    if (GetButtonStyle() == BS_GROUPBOX)
        return;
    SetFocus();
    tracking_ = true;
    // With the capture, moves and the release reach the button even when the stylus has left it.
    SetCapture();
    SetState(true);
}

void Button::OnMouseMove(UINT, Point point) {
    if (tracking_)
        SetState(GetClientRect().PtInRect(point));
}

void Button::OnLButtonUp(UINT, Point point) {
    if (!tracking_)
        return;
    // Cleared before the capture goes, so that OnCaptureChanged does not take the normal release
    // for a cancelled press.
    tracking_ = false;
    bool inside = GetClientRect().PtInRect(point);
    SetState(false);
    if (GetCapture() == this)
        ReleaseCapture();
    if (inside)
        Click(); // last: the parent may destroy this button
}

// Losing the capture to another window cancels the press: with tracking_ off, a later OnLButtonUp
// returns at once and no click follows.
void Button::OnCaptureChanged(Window* newCapture) {
    if (newCapture != this && tracking_) {
        tracking_ = false;
        SetState(false);
    }
}

void Button::OnKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_SPACE)
        SetState(true);
}

void Button::OnKeyUp(UINT nChar, UINT, UINT) {
    // Needs the key-down to have been seen here: a space pressed elsewhere and released after the
    // focus moved in does not click.
    if (nChar == VK_SPACE && pushed_) {
        SetState(false);
        Click();
    }
}

void Button::OnSetFocus(Window*) {
    Invalidate(false);
}
void Button::OnKillFocus(Window*) {
    Invalidate(false);
}

void Button::DrawItem(DRAWITEMSTRUCT* dis) {
    // The item structure and its DC are locals of OnPaint, so the parent may use them only until
    // SendMessage returns.
    if (Window* p = GetParent())
        p->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(dis));
}

void Button::OnPaint() {
    PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    switch (GetButtonStyle()) {
    case BS_OWNERDRAW: {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (pushed_ ? ODS_SELECTED : 0) | (GetFocus() == this ? ODS_FOCUS : 0) |
                        (IsWindowEnabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = this;
        dis.pDC = &dc;
        dis.rcItem = GetClientRect();
        DrawItem(&dis);
        break;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        PaintCheck(dc);
        break;
    case BS_GROUPBOX:
        PaintGroup(dc);
        break;
    default:
        PaintPush(dc);
        break;
    }
    EndPaint(&ps);
}

void Button::PaintPush(gfx::DC& dc) {
    Rect r = GetClientRect();
    gfx::Brush face = CtlColorFromParent(&dc, CTLCOLOR_BTN);
    // OnEraseBkgnd paints nothing, so the whole face is filled here, in grey when the parent gives
    // a hollow brush.
    dc.FillRect(r, face.IsHollow() ? gfx::Brush(kFace) : face);
    dc.DrawEdge(r, pushed_ ? gfx::EDGE_SUNKEN : gfx::EDGE_RAISED);
    Rect text = r;
    text.DeflateRect(kPushTextInset, kPushTextInset);
    if (pushed_)
        text.OffsetRect(1, 1);
    dc.SetTextColor(IsWindowEnabled() ? kText : kGrayText);
    dc.SetBkMode(gfx::TRANSPARENT);
    UINT format =
        kDtCenter | kDtVCenter | ((GetStyle() & BS_MULTILINE) ? kDtWordBreak : kDtSingleLine);
    DrawText(dc, GetFont(), GetWindowText(), text, format);
    if (GetFocus() == this) {
        Rect f = r;
        f.DeflateRect(3, 3);
        dc.DrawFocusRect(f);
    }
}

void Button::PaintCheck(gfx::DC& dc) {
    Rect r = GetClientRect();
    gfx::Brush bg = CtlColorFromParent(&dc, CTLCOLOR_STATIC);
    if (!bg.IsHollow())
        dc.FillRect(r, bg);
    int top = (r.Height() - kBoxSize) / 2;
    Rect box = Rect::FromSize(0, top, kBoxSize, kBoxSize);
    COLORREF mark = IsWindowEnabled() ? kText : kGrayText;
    if (IsRadioKind()) {
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kGrayText));
        dc.SelectBrush(gfx::Brush(kBoxFill));
        dc.Ellipse(box);
        if (check_ == BST_CHECKED) {
            dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, mark));
            dc.SelectBrush(gfx::Brush(mark));
            dc.Ellipse(box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
    } else {
        dc.FillSolidRect(box, kBoxFill);
        dc.DrawEdge(box, gfx::EDGE_SUNKEN);
        if (check_ == BST_CHECKED) {
            // A tick of three short strokes, as the platform draws it.
            dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, mark));
            for (int d = 0; d < 3; ++d) {
                dc.MoveTo(box.left + 3, box.top + 5 + d);
                dc.LineTo(box.left + 5, box.top + 7 + d);
                dc.LineTo(box.left + 10, box.top + 2 + d);
            }
        }
    }
    Rect text(kBoxSize + kBoxGap, 0, r.right, r.bottom);
    // When enabled, the text keeps the colour the DC has after CtlColorFromParent, so the parent
    // can choose it.
    if (!IsWindowEnabled())
        dc.SetTextColor(kGrayText);
    UINT format = kDtVCenter | ((GetStyle() & BS_MULTILINE) ? kDtWordBreak : kDtSingleLine);
    DrawText(dc, GetFont(), GetWindowText(), text, format);
    if (GetFocus() == this) {
        Size ext = GetTextExtent(GetFont(), GetWindowText());
        int ty = (r.Height() - ext.cy) / 2;
        dc.DrawFocusRect(Rect::FromSize(text.left - 1, ty - 1, ext.cx + 2, ext.cy + 2));
    }
}

void Button::PaintGroup(gfx::DC& dc) {
    Rect r = GetClientRect();
    gfx::Brush bg = CtlColorFromParent(&dc, CTLCOLOR_STATIC);
    int fontHeight = GetFontHeight(GetFont());
    // The frame starts at half the font height so its top line meets the middle of the caption:
    // with a 16-pixel font, the line is at y 8 and the caption covers 0 to 16.
    Rect frame(r.left, r.top + fontHeight / 2, r.right, r.bottom);
    dc.Draw3dRect(frame, gfx::kEdgeShadow, gfx::kEdgeHighlight);
    // Two frames, one pixel apart with the colours swapped, make the line look engraved.
    frame.DeflateRect(1, 1);
    dc.Draw3dRect(frame, gfx::kEdgeHighlight, gfx::kEdgeShadow);
    std::string caption = GetWindowText();
    if (caption.empty())
        return;
    Size ext = GetTextExtent(GetFont(), caption);
    Rect text = Rect::FromSize(kGroupTextIndent, 0, ext.cx + 4, fontHeight);
    if (!bg.IsHollow())
        dc.FillRect(text, bg);
    DrawText(dc, GetFont(), caption, text, kDtCenter | kDtSingleLine);
}

} // namespace ui
