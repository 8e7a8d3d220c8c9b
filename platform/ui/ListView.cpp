/*
 * Keeps a report list's rows in memory and draws them itself, while the column count, widths and
 * formats live in the header child that header_ points to. Texts match columns by index, so a
 * change of columns has to shift row texts as well. Taps and keys go through SelectOnly, which
 * meets SetItemState at ChangeState, where a row's state is written and LVN_ITEMCHANGED sent.
 * Parent code may run inside a notification, which is why several methods check the row count or
 * the window again after one. Painting, hit testing and paging share the geometry of RowsRect,
 * GetRowHeight and top_.
 */
#include "platform/ui/ListView.h"

#include "platform/ce/Clock.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/VirtualKeys.h"

#include <algorithm>

namespace ui {
namespace {

constexpr COLORREF kGridColour = RGB(192, 192, 192);
constexpr int kRowPadding = 4;
// Taken off both sides of a cell, so a 60 pixel column leaves 54 for its text.
constexpr int kCellIndent = 3;
constexpr uint32_t kDoubleTapMs = 500;
constexpr int kDefaultColumnWidth = 60;

} // namespace

ListView::ListView() = default;

ListView::~ListView() {
    // The window goes while rows_ and the header member still exist; by the time the base
    // destructor runs they are gone.
    if (IsCreated())
        Window::DestroyWindow();
}

int ListView::OnCreate() {
    if (!header_->CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect(), this, 0))
        return -1;
    // The header still exists when hidden, because it holds the columns; HeaderHeight then reports
    // 0 and the rows move up.
    if (GetStyle() & LVS_NOCOLUMNHEADER)
        header_->ShowWindow(SW_HIDE);
    LayoutHeader();
    return 0;
}

// The list keeps only a pointer, so the caller's header must outlive its use here.
void ListView::SubclassHeader(HeaderCtrl& header) {
    if (&header == header_)
        return;
    HeaderCtrl* old = header_;
    header_ = &header;
    // With no windows yet the pointer swap is enough, since OnCreate creates whichever header is
    // current.
    if (!IsCreated() || !old->IsCreated())
        return;
    bool visible = old->HasVisibleStyle();
    if (!header.HasOwnFont() && old->HasOwnFont())
        header.SetFont(old->GetFont(), false);
    header.CreateEx(0, "", WS_CHILD | (visible ? WS_VISIBLE : 0), old->GetRectInParent(), this, 0);
    // The columns must move across before the old header's window is destroyed.
    header.TakeItemsFrom(*old);
    old->DestroyWindow();
    LayoutHeader();
}

// Asks the header where it wants to sit within the client area: it reads client and writes its
// answer to pos through the HDM_LAYOUT pointers. The rows depend on the header's height, so the
// whole list is repainted.
void ListView::LayoutHeader() {
    if (!header_->IsCreated())
        return;
    Rect client = GetClientRect();
    Rect pos;
    HDLAYOUT layout{&client, &pos};
    header_->SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    header_->MoveWindow(pos);
    Invalidate(true);
}

void ListView::OnSize(int, int) {
    LayoutHeader();
}

int ListView::HeaderHeight() const {
    if (!header_->IsCreated() || !header_->HasVisibleStyle())
        return 0;
    return header_->GetRectInParent().Height();
}

Rect ListView::RowsRect() const {
    Rect r = GetClientRect();
    int edge = (GetExStyle() & WS_EX_CLIENTEDGE) ? 2 : (GetStyle() & WS_BORDER) ? 1 : 0;
    r.DeflateRect(edge, edge);
    // The header covers the top edge rather than adding to it: with a 2 pixel edge and a 20 pixel
    // header the rows start at 20, and with the header hidden at 2.
    r.top = std::max(r.top, HeaderHeight());
    return r;
}

int ListView::GetRowHeight() const {
    return GetFontHeight(GetFont()) + kRowPadding;
}

int ListView::GetCountPerPage() const {
    // Counts whole rows only: 100 pixels at a row height of 17 give 5. The outer max keeps paging
    // moving in a tiny window, the inner one prevents a division by zero.
    return std::max(1, RowsRect().Height() / std::max(1, GetRowHeight()));
}

int ListView::InsertColumn(int column, std::string_view heading, int format, int width, int) {
    HeaderCtrl::Item item{std::string(heading), width < 0 ? kDefaultColumnWidth : width, format};
    int at = header_->InsertItem(column, item);
    for (Row& row : rows_) {
        // Rows shorter than the new index need no change, as GetItemText reads a missing text as
        // empty. A column inserted at 0 leaves the row texts where they are.
        if (at >= 1 && static_cast<size_t>(at) <= row.texts.size())
            row.texts.insert(row.texts.begin() + at, std::string());
    }
    Invalidate(false);
    return at;
}

bool ListView::DeleteColumn(int column) {
    // The header decides whether the column exists; if it refuses, no row has been touched.
    if (!header_->DeleteItem(column))
        return false;
    for (Row& row : rows_) {
        if (column >= 0 && static_cast<size_t>(column) < row.texts.size())
            row.texts.erase(row.texts.begin() + column);
    }
    Invalidate(false);
    return true;
}

int ListView::GetColumnCount() const {
    return header_->GetItemCount();
}

int ListView::GetColumnWidth(int column) const {
    HeaderCtrl::Item item;
    return header_->GetItem(column, &item) ? item.width : 0;
}

bool ListView::SetColumnWidth(int column, int width) {
    // Read first so that the heading and format survive when the item is written back.
    HeaderCtrl::Item item;
    if (!header_->GetItem(column, &item))
        return false;
    item.width = std::max(0, width);
    header_->SetItem(column, item);
    Invalidate(false);
    return true;
}

int ListView::InsertItem(int index, std::string_view text) {
    // Out-of-range positions are accepted: a negative index inserts at the front, one past the end
    // appends. The index really used is returned.
    index = std::clamp(index, 0, GetItemCount());
    Row row;
    row.texts.push_back(std::string(text));
    rows_.insert(rows_.begin() + index, std::move(row));
    // The mark follows its row when that moves down. A mark of -1 never passes the test, since
    // index is at least 0.
    if (mark_ >= index)
        ++mark_;
    Invalidate(false);
    return index;
}

bool ListView::SetItemText(int item, int subItem, std::string_view text) {
    if (item < 0 || item >= GetItemCount() || subItem < 0)
        return false;
    auto& texts = rows_[static_cast<size_t>(item)].texts;
    // Texts grow on demand: setting subitem 3 on a row with one text adds empty ones for 1 and 2.
    if (static_cast<size_t>(subItem) >= texts.size())
        texts.resize(static_cast<size_t>(subItem) + 1);
    texts[static_cast<size_t>(subItem)] = std::string(text);
    Invalidate(false);
    return true;
}

std::string ListView::GetItemText(int item, int subItem) const {
    if (item < 0 || item >= GetItemCount() || subItem < 0)
        return {};
    const auto& texts = rows_[static_cast<size_t>(item)].texts;
    return static_cast<size_t>(subItem) < texts.size() ? texts[static_cast<size_t>(subItem)]
                                                       : std::string();
}

bool ListView::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount())
        return false;
    rows_.erase(rows_.begin() + item);
    // With the mark on row 5, deleting row 2 moves it to 4, and deleting row 5 clears it.
    if (mark_ == item)
        mark_ = -1;
    else if (mark_ > item)
        --mark_;
    // Keeps top_ on an existing row, or at 0 once the list is empty; without the max, clamp would
    // get an upper bound of -1, below its lower one.
    top_ = std::clamp(top_, 0, std::max(0, GetItemCount() - 1));
    Invalidate(false);
    return true;
}

bool ListView::DeleteAllItems() {
    rows_.clear();
    top_ = 0;
    mark_ = -1;
    Invalidate(false);
    return true;
}

bool ListView::SetItemData(int item, uintptr_t data) {
    if (item < 0 || item >= GetItemCount())
        return false;
    rows_[static_cast<size_t>(item)].data = data;
    return true;
}

uintptr_t ListView::GetItemData(int item) const {
    if (item < 0 || item >= GetItemCount())
        return 0;
    return rows_[static_cast<size_t>(item)].data;
}

void ListView::NotifyItem(UINT code, int item, Point p) {
    NMLISTVIEW nm;
    nm.iItem = item;
    nm.ptAction = p;
    NotifyParent(&nm.hdr, code);
}

// Changes just the bits in mask: a focused row given state and mask LVIS_SELECTED ends up with
// both bits. The caller must pass a valid item. An unchanged state sends nothing and returns
// false.
bool ListView::ChangeState(int item, UINT state, UINT mask) {
    Row& row = rows_[static_cast<size_t>(item)];
    UINT old = row.state;
    UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return false;
    // Stored before the notification, so a handler that asks for the state gets the new one. The
    // row reference isn't used after NotifyParent, where a handler could change rows_ and leave it
    // dangling.
    row.state = now;
    Invalidate(false);
    NMLISTVIEW nm;
    nm.iItem = item;
    nm.uOldState = old;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    NotifyParent(&nm.hdr, LVN_ITEMCHANGED);
    return true;
}

bool ListView::SetItemState(int item, UINT state, UINT mask) {
    if (item == -1) {
        for (int i = 0; i < GetItemCount(); ++i)
            SetItemState(i, state, mask);
        return true;
    }
    if (item < 0 || item >= GetItemCount())
        return false;
    // One focused row, and one selected row in single-selection lists.
    if ((mask & state & LVIS_FOCUSED) != 0) {
        // Other rows lose the bit before this one gains it. The count is read again on each pass
        // because a handler may delete rows.
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != item && i < GetItemCount())
                ChangeState(i, 0, LVIS_FOCUSED);
        }
    }
    if ((mask & state & LVIS_SELECTED) != 0 && (GetStyle() & LVS_SINGLESEL)) {
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != item && i < GetItemCount())
                ChangeState(i, 0, LVIS_SELECTED);
        }
    }
    // The notifications above may have shortened the list, so the earlier range check no longer
    // holds.
    if (item < GetItemCount())
        ChangeState(item, state, mask);
    return true;
}

UINT ListView::GetItemState(int item, UINT mask) const {
    if (item < 0 || item >= GetItemCount())
        return 0;
    return rows_[static_cast<size_t>(item)].state & mask;
}

// The search starts after start, so -1 begins at row 0. A row must have all the requested bits;
// with neither flag given, want is 0 and the next row matches whatever its state.
int ListView::GetNextItem(int start, UINT flags) const {
    UINT want = 0;
    if (flags & LVNI_SELECTED)
        want |= LVIS_SELECTED;
    if (flags & LVNI_FOCUSED)
        want |= LVIS_FOCUSED;
    for (int i = std::max(0, start + 1); i < GetItemCount(); ++i) {
        if ((rows_[static_cast<size_t>(i)].state & want) == want)
            return i;
    }
    return -1;
}

int ListView::GetSelectedCount() const {
    return static_cast<int>(std::count_if(
        rows_.begin(), rows_.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

int ListView::SetSelectionMark(int item) {
    int old = mark_;
    mark_ = item;
    return old;
}

bool ListView::EnsureVisible(int item, bool partialOk) {
    (void)partialOk;
    if (item < 0 || item >= GetItemCount())
        return false;
    // Scrolls as little as needed: with top_ 0 and a page of 5, row 7 sets top_ to 3 and becomes
    // the last whole row. A partly visible row counts as hidden, whatever partialOk says.
    int page = GetCountPerPage();
    if (item < top_)
        top_ = item;
    else if (item >= top_ + page)
        top_ = item - page + 1;
    Invalidate(false);
    return true;
}

bool ListView::Scroll(int rows) {
    // The last page stays full: 10 rows at 4 per page stop at a top row of 6.
    int maxTop = std::max(0, GetItemCount() - GetCountPerPage());
    int next = std::clamp(top_ + rows, 0, maxTop);
    if (next == top_)
        return false;
    top_ = next;
    Invalidate(false);
    return true;
}

bool ListView::GetItemRect(int item, Rect* rect) const {
    if (item < 0 || item >= GetItemCount())
        return false;
    Rect rows = RowsRect();
    // Rows scrolled out of view get a rectangle too; for a row before top_ it lies above the row
    // area.
    int y = rows.top + (item - top_) * GetRowHeight();
    *rect = Rect(rows.left, y, rows.right, y + GetRowHeight());
    return true;
}

int ListView::HitTest(Point p) const {
    Rect rows = RowsRect();
    if (!rows.PtInRect(p))
        return -1;
    // With the rows starting at 20 and 17 pixels high, y = 60 gives 40 / 17 = 2, the third visible
    // row. Space below the last row gives -1.
    int item = top_ + (p.y - rows.top) / std::max(1, GetRowHeight());
    return item < GetItemCount() ? item : -1;
}

DWORD ListView::SetExtendedStyle(DWORD exStyle) {
    return ReplaceAndRepaint(listExStyle_, exStyle);
}

COLORREF ListView::SetTextColor(COLORREF c) {
    return ReplaceAndRepaint(text_, c);
}

COLORREF ListView::SetBkColor(COLORREF c) {
    return ReplaceAndRepaint(bk_, c);
}

COLORREF ListView::SetTextBkColor(COLORREF c) {
    return ReplaceAndRepaint(textBk_, c);
}

void ListView::SelectOnly(int item) {
    for (int i = 0; i < GetItemCount(); ++i) {
        // Applies to multiple-selection lists as well. Old rows are cleared first, so their
        // notifications arrive before that of the new row.
        if (i != item)
            ChangeState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (item >= 0 && item < GetItemCount()) {
        ChangeState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        mark_ = item;
        EnsureVisible(item, false);
    }
}

void ListView::OnLButtonDown(UINT, Point point) {
    HWND self = GetSafeHwnd();
    SetFocus();
    // Focus handlers may destroy the list, so this check uses only the local handle and the
    // pointer's value, no members.
    if (FromHandle(self) != this)
        return;
    int item = HitTest(point);
    if (item >= 0)
        SelectOnly(item);
    // A tap off the rows stores -1, which still counts as a click on release, unlike -2.
    pressedRow_ = item;
}

void ListView::OnLButtonUp(UINT, Point point) {
    if (pressedRow_ == -2)
        return;
    // The click belongs to the row that was pressed, wherever the stylus is lifted.
    int item = pressedRow_;
    pressedRow_ = -2;
    uint32_t now = ce::GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 is 356
    // ms, still a double tap.
    bool doubleTap = item >= 0 && item == lastClickRow_ && now - lastClickTick_ <= kDoubleTapMs;
    // Forgetting the row after a double tap makes a third quick tap start a new pair.
    lastClickRow_ = doubleTap ? -2 : item;
    lastClickTick_ = now;
    NotifyItem(NM_CLICK, item, point);
    // The second tap sends NM_CLICK as well, and its handler may have destroyed the window.
    if (doubleTap && IsCreated())
        NotifyItem(NM_DBLCLK, item, point);
}

void ListView::OnKeyDown(UINT nChar, UINT, UINT flags) {
    NMLVKEYDOWN nk;
    nk.wVKey = static_cast<uint16_t>(nChar);
    nk.flags = flags;
    HWND self = GetSafeHwnd();
    NotifyParent(&nk.hdr, LVN_KEYDOWN);
    // The parent sees the key first and may destroy or empty the list; the clamp below needs at
    // least one row.
    if (FromHandle(self) != this || GetItemCount() == 0)
        return;
    int focused = GetNextItem(-1, LVNI_FOCUSED);
    int page = GetCountPerPage();
    int target = focused;
    switch (nChar) {
    case VK_UP:
        target = focused < 0 ? 0 : focused - 1;
        break;
    case VK_DOWN:
        target = focused < 0 ? 0 : focused + 1;
        break;
    case VK_PRIOR:
        // With no focused row, focused is -1, so page up clamps to row 0 and page down lands on
        // the last row of a first page.
        target = focused - page;
        break;
    case VK_NEXT:
        target = focused + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = GetItemCount() - 1;
        break;
    default:
        return;
    }
    // Movement stops at the ends instead of wrapping.
    target = std::clamp(target, 0, GetItemCount() - 1);
    SelectOnly(target);
}

void ListView::OnSetFocus(Window*) {
    // The highlight and the focus rectangle depend on having the focus.
    Invalidate(false);
    NMHDR hdr;
    NotifyParent(&hdr, NM_SETFOCUS);
}

void ListView::OnKillFocus(Window*) {
    Invalidate(false);
    NMHDR hdr;
    NotifyParent(&hdr, NM_KILLFOCUS);
}

void ListView::OnPaint() {
    PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    Rect client = GetClientRect();
    // OnEraseBkgnd draws nothing, so the background has to be filled here.
    dc.FillSolidRect(client, bk_);
    if (GetExStyle() & WS_EX_CLIENTEDGE)
        dc.DrawEdge(client, gfx::EDGE_SUNKEN);
    else if (GetStyle() & WS_BORDER)
        dc.FrameRect(client, gfx::Brush(RGB(0, 0, 0)));
    Rect rows = RowsRect();
    gfx::DC rowDc = dc;
    rowDc.IntersectClipRect(rows);
    rowDc.SetBkMode(gfx::TRANSPARENT);
    bool focused = GetFocus() == this;
    bool showSel = focused || (GetStyle() & LVS_SHOWSELALWAYS);
    bool fullRow = (listExStyle_ & LVS_EX_FULLROWSELECT) != 0;
    int rowHeight = GetRowHeight();
    int columns = GetColumnCount();
    for (int item = top_; item < GetItemCount(); ++item) {
        Rect rr;
        GetItemRect(item, &rr);
        // A partly visible last row is still drawn and clipped to the row area.
        if (rr.top >= rows.bottom)
            break;
        const Row& row = rows_[static_cast<size_t>(item)];
        bool selected = showSel && (row.state & LVIS_SELECTED);
        int x = rows.left;
        // A list without columns draws text 0 across the full width.
        for (int c = 0; c < std::max(1, columns); ++c) {
            int width = columns > 0 ? GetColumnWidth(c) : rows.Width();
            Rect cell(x, rr.top, x + width, rr.top + rowHeight);
            bool highlight = selected && (fullRow || c == 0);
            if (highlight)
                rowDc.FillSolidRect(cell, kHighlight);
            else if (textBk_ != bk_)
                rowDc.FillSolidRect(cell, textBk_);
            rowDc.SetTextColor(highlight ? kHighlightText : text_);
            HeaderCtrl::Item col;
            int format = header_->GetItem(c, &col) ? col.format : LVCFMT_LEFT;
            UINT align = format == LVCFMT_RIGHT    ? kDtRight
                         : format == LVCFMT_CENTER ? kDtCenter
                                                   : kDtLeft;
            Rect text = cell;
            text.DeflateRect(kCellIndent, 0);
            // Clipping can only shrink, so each cell narrows its own copy; narrowing rowDc itself
            // would leave nothing for the next cell.
            gfx::DC cellDc = rowDc;
            cellDc.IntersectClipRect(cell);
            DrawText(cellDc, GetFont(), GetItemText(item, c), text,
                     align | kDtVCenter | kDtSingleLine | kDtNoPrefix);
            // Drawn after the fill and text so that they can't cover the lines.
            if (listExStyle_ & LVS_EX_GRIDLINES)
                rowDc.FrameRect(cell, gfx::Brush(kGridColour));
            x += width;
        }
        // By now x is the right edge of the last column: widths 40 and 60 from a left of 2 give
        // 102.
        if (focused && (row.state & LVIS_FOCUSED)) {
            Rect f =
                fullRow || columns == 0
                    ? Rect(rows.left, rr.top, x, rr.top + rowHeight)
                    : Rect(rows.left, rr.top, rows.left + GetColumnWidth(0), rr.top + rowHeight);
            rowDc.DrawFocusRect(f);
        }
    }
    EndPaint(&ps);
}

} // namespace ui
