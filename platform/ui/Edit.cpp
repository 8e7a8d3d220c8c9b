/*
 * Keeps a single line of UTF-8 text with a selection, and edits, scrolls and paints it. Typing,
 * deletion and ReplaceSel meet in ReplaceRange, which rebuilds the window text and places the
 * caret; arrow keys and the mouse go through MoveCaret instead. Both finish in ScrollToCaret and a
 * repaint. Positions are UTF-16 units throughout and become byte offsets only where the string is
 * cut.
 */
#include "platform/ui/Edit.h"

#include "platform/ui/SystemColours.h"
#include "platform/ui/TextUnits.h"
#include "platform/ui/VirtualKeys.h"

#include <algorithm>

namespace ui {
namespace {

constexpr COLORREF kBorder = RGB(0, 0, 0);
constexpr int kInset = 2;
constexpr uint32_t kBackspace = 0x08;
constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kDelete = 0x7F;

} // namespace

// Anchor and caret may stand in either order: a drag from 5 back to 2 leaves anchor 5 and caret 2,
// reported as 2 and 5.
void Edit::GetSel(int& start, int& end) const {
    start = std::min(anchor_, caret_);
    end = std::max(anchor_, caret_);
}

// Start goes in the low word and end in the high word, so each keeps only 16 bits.
DWORD Edit::GetSel() const {
    int s, e;
    GetSel(s, e);
    return static_cast<DWORD>(MAKELPARAM(s, e));
}

void Edit::SetSel(int start, int end, bool noScroll) {
    int len = Utf16Length(GetWindowText());
    // A negative start ignores `end`: the anchor joins the caret.
    if (start < 0) {
        anchor_ = caret_;
    } else {
        // With five units of text, (0, -1) gives anchor 0 and caret 5. An end below start is kept,
        // so (4, 1) leaves the caret at 1.
        if (end < 0 || end > len)
            end = len;
        anchor_ = std::clamp(start, 0, len);
        caret_ = std::clamp(end, 0, len);
    }
    if (!noScroll)
        ScrollToCaret();
    Invalidate(false);
}

void Edit::ReplaceRange(int start, int end, std::string_view insert) {
    std::string text = GetWindowText();
    int len = Utf16Length(text);
    start = std::clamp(start, 0, len);
    end = std::clamp(end, start, len);
    std::string piece(insert);
    // Room counts what stays after the cut: limit 10, eight units of text and three replaced leave
    // 10 - (8 - 3) = 5, so a seven-unit piece loses its last two. Text already over the limit can
    // make this negative, hence the max below.
    int room = limit_ - (len - (end - start));
    if (Utf16Length(piece) > room) {
        piece = Utf16Mid(piece, 0, std::max(0, room));
        NotifyParent(EN_MAXTEXT);
    }
    size_t a = Utf8OffsetOfUnit(text, start);
    size_t b = Utf8OffsetOfUnit(text, end);
    std::string result = text.substr(0, a) + piece + text.substr(b);
    int caret = start + Utf16Length(piece);
    // While this is set OnTextChanged returns at once, so it neither sends the caret to the start
    // nor adds a second EN_CHANGE.
    ownChange_ = true;
    SetWindowText(result);
    ownChange_ = false;
    // Caret and scroll are settled before EN_CHANGE goes out, so a parent that asks for the
    // selection in its handler gets the new one.
    anchor_ = caret_ = caret;
    ScrollToCaret();
    Invalidate(false);
    // Replacing text with the same text moves the caret but reports no change.
    if (result != text)
        NotifyParent(EN_CHANGE);
}

void Edit::ReplaceSel(std::string_view text) {
    int s, e;
    GetSel(s, e);
    ReplaceRange(s, e, text);
}

void Edit::OnTextChanged() {
    if (ownChange_)
        return;
    // Text set from outside: the caret goes to the start, as the platform's edit does.
    anchor_ = caret_ = 0;
    scroll_ = 0;
    // Text given before the window exists sends no notification.
    if (IsCreated())
        NotifyParent(EN_CHANGE);
}

void Edit::SetReadOnly(bool readOnly) {
    if (readOnly)
        ModifyStyle(0, ES_READONLY);
    else
        ModifyStyle(ES_READONLY, 0);
}

Rect Edit::TextRect() const {
    Rect r = GetClientRect();
    // The client edge wins when both border styles are set. A plain border takes 1 + 2 = 3 pixels
    // off left and right, but 1 off top and bottom.
    int border = (GetExStyle() & WS_EX_CLIENTEDGE) ? 2 : (GetStyle() & WS_BORDER) ? 1 : 0;
    r.DeflateRect(border + kInset, border);
    return r;
}

std::string Edit::DisplayText() const {
    // One star for each UTF-16 unit, so caret and selection positions fit the masked string
    // unchanged.
    if (GetStyle() & ES_PASSWORD)
        return std::string(static_cast<size_t>(Utf16Length(GetWindowText())), '*');
    return GetWindowText();
}

// Measures the text before `unit` as displayed, so a password is measured in stars. Scroll and
// alignment are left to the caller.
int Edit::UnitX(int unit) const {
    std::string shown = DisplayText();
    return GetTextExtent(GetFont(), shown.substr(0, Utf8OffsetOfUnit(shown, unit))).cx;
}

int Edit::CharFromPos(Point p) const {
    Rect tr = TextRect();
    int x = p.x - tr.left + scroll_;
    int len = Utf16Length(GetWindowText());
    int best = 0;
    int bestDist = INT32_MAX;
    // Tries each boundary, including the one after the last unit. With boundaries at 0, 8 and 16,
    // x = 11 picks unit 1; on a tie the strict comparison keeps the lower unit.
    for (int u = 0; u <= len; ++u) {
        int d = std::abs(UnitX(u) - x);
        if (d < bestDist) {
            bestDist = d;
            best = u;
        }
    }
    return best;
}

void Edit::ScrollToCaret() {
    int width = TextRect().Width();
    int x = UnitX(caret_);
    // Scrolls just far enough: width 100 and caret x 130 give scroll 31, which puts the caret in
    // the last visible column, 99.
    if (x - scroll_ > width - 1)
        scroll_ = x - width + 1;
    if (x < scroll_)
        scroll_ = x;
    scroll_ = std::max(0, scroll_);
}

void Edit::MoveCaret(int pos, bool extend) {
    int len = Utf16Length(GetWindowText());
    // The clamp lets callers pass caret_ - 1 or caret_ + 1 at the ends of the text without
    // checking.
    caret_ = std::clamp(pos, 0, len);
    if (!extend)
        anchor_ = caret_;
    ScrollToCaret();
    Invalidate(false);
}

void Edit::OnLButtonDown(UINT, Point point) {
    SetFocus();
    selecting_ = true;
    MoveCaret(CharFromPos(point), false);
}

void Edit::OnMouseMove(UINT flags, Point point) {
    // A drag extends from the anchor set by the press. It ends at the first move without the left
    // button, or when focus is lost.
    if (selecting_ && (flags & MK_LBUTTON))
        MoveCaret(CharFromPos(point), true);
    else
        selecting_ = false;
}

void Edit::OnKeyDown(UINT nChar, UINT, UINT) {
    int s, e;
    GetSel(s, e);
    int len = Utf16Length(GetWindowText());
    switch (nChar) {
    case VK_LEFT:
        // With a selection, Left and Right collapse it to its near end instead of stepping one
        // unit.
        MoveCaret(s != e ? s : caret_ - 1, false);
        break;
    case VK_RIGHT:
        MoveCaret(s != e ? e : caret_ + 1, false);
        break;
    case VK_HOME:
        MoveCaret(0, false);
        break;
    case VK_END:
        MoveCaret(len, false);
        break;
    case VK_DELETE:
        if (GetStyle() & ES_READONLY)
            break;
        if (s != e)
            ReplaceRange(s, e, "");
        else if (caret_ < len)
            ReplaceRange(caret_, caret_ + 1, "");
        break;
    default:
        break;
    }
}

void Edit::OnChar(UINT codePoint, UINT, UINT) {
    if (GetStyle() & ES_READONLY)
        return;
    int s, e;
    GetSel(s, e);
    // Backspace has to be handled before the filter below, which drops all codes under 0x20.
    if (codePoint == kBackspace) {
        if (s != e)
            ReplaceRange(s, e, "");
        else if (s > 0)
            ReplaceRange(s - 1, s, "");
        return;
    }
    if (codePoint < kFirstPrintable || codePoint == kDelete)
        return;
    // The digit filter covers typed characters only; ReplaceSel goes straight to ReplaceRange.
    if ((GetStyle() & ES_NUMBER) && (codePoint < '0' || codePoint > '9'))
        return;
    ReplaceRange(s, e, EncodeUtf8(codePoint));
}

void Edit::OnSetFocus(Window*) {
    Invalidate(false);
    NotifyParent(EN_SETFOCUS);
}

void Edit::OnKillFocus(Window*) {
    // Anchor and caret are left alone, so only the drag ends here, not the selection.
    selecting_ = false;
    Invalidate(false);
    NotifyParent(EN_KILLFOCUS);
}

void Edit::OnPaint() {
    PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    Rect r = GetClientRect();
    // A disabled edit asks for the static colours too, though its style is unchanged.
    bool readOnly = (GetStyle() & ES_READONLY) != 0 || !IsWindowEnabled();
    gfx::Brush bg = CtlColorFromParent(&dc, readOnly ? CTLCOLOR_STATIC : CTLCOLOR_EDIT);
    if (!bg.IsHollow())
        dc.FillRect(r, bg);
    if (GetExStyle() & WS_EX_CLIENTEDGE)
        dc.DrawEdge(r, gfx::EDGE_SUNKEN);
    else if (GetStyle() & WS_BORDER)
        dc.FrameRect(r, gfx::Brush(kBorder));

    Rect tr = TextRect();
    std::string shown = DisplayText();
    int textWidth = GetTextExtent(GetFont(), shown).cx;
    int originX = tr.left - scroll_;
    DWORD align = GetStyle() & (ES_CENTER | ES_RIGHT);
    // Alignment applies only while the text fits. In 100 pixels, text 40 wide starts 30 in when
    // centred and 60 in when right-aligned; wider text follows the scroll offset.
    if (textWidth < tr.Width()) {
        if (align == ES_CENTER)
            originX = tr.left + (tr.Width() - textWidth) / 2;
        else if (align == ES_RIGHT)
            originX = tr.right - textWidth;
    }
    gfx::DC textDc = dc;
    // Keeps scrolled text off the border and the inset.
    textDc.IntersectClipRect(tr);
    textDc.SetBkMode(gfx::TRANSPARENT);
    Rect line(originX, tr.top, originX + textWidth + 1, tr.bottom);
    DrawText(textDc, GetFont(), shown, line, kDtSingleLine | kDtVCenter | kDtNoPrefix);

    bool focused = GetFocus() == this;
    int s, e;
    GetSel(s, e);
    if (s != e && (focused || (GetStyle() & ES_NOHIDESEL))) {
        // The whole line is drawn again under a clip, rather than the selected piece alone, so the
        // glyphs land exactly where the first pass put them.
        Rect sel(originX + UnitX(s), tr.top, originX + UnitX(e), tr.bottom);
        gfx::DC selDc = textDc;
        selDc.IntersectClipRect(sel);
        selDc.FillSolidRect(sel, kHighlight);
        selDc.SetTextColor(kHighlightText);
        DrawText(selDc, GetFont(), shown, line, kDtSingleLine | kDtVCenter | kDtNoPrefix);
    }
    if (focused && !(GetStyle() & ES_READONLY)) {
        int x = originX + UnitX(caret_);
        // Two pixels taller than the font, but no taller than the text area: font height 14 in an
        // area of 20 gives a caret of 16, starting 2 down.
        int h = std::min(tr.Height(), GetFontHeight(GetFont()) + 2);
        int top = tr.top + (tr.Height() - h) / 2;
        textDc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, textDc.GetTextColor()));
        textDc.MoveTo(x, top);
        textDc.LineTo(x, top + h);
    }
    EndPaint(&ps);
}

} // namespace ui
