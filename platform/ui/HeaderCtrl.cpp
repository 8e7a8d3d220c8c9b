/*
 * Keeps a list's columns in order and paints them as raised cells. Only widths are stored:
 * GetItemRect derives each position, and OnPaint draws from that. The owning list sends HDM_LAYOUT
 * to learn where the header goes and what space is left.
 */
#include "platform/ui/HeaderCtrl.h"

#include <algorithm>

namespace ui {
namespace {
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr int kHeaderPadding = 6;
constexpr int kTextIndent = 4;
} // namespace

bool HeaderCtrl::GetItemRect(int index, Rect* rect) const {
    if (index < 0 || index >= GetItemCount())
        return false;
    // Left edges are the sum of the widths before them: with widths 40, 60 and 30, column 2 spans
    // 100 to 130.
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += items_[static_cast<size_t>(i)].width;
    *rect = Rect(x, 0, x + items_[static_cast<size_t>(index)].width, GetClientRect().bottom);
    return true;
}

bool HeaderCtrl::GetItem(int index, Item* item) const {
    if (index < 0 || index >= GetItemCount())
        return false;
    *item = items_[static_cast<size_t>(index)];
    return true;
}

bool HeaderCtrl::SetItem(int index, const Item& item) {
    if (index < 0 || index >= GetItemCount())
        return false;
    items_[static_cast<size_t>(index)] = item;
    Invalidate(false);
    return true;
}

int HeaderCtrl::InsertItem(int index, const Item& item) {
    // Out-of-range positions are accepted: with three columns, 10 appends and -1 inserts in front.
    // The position used is returned.
    index = std::clamp(index, 0, GetItemCount());
    items_.insert(items_.begin() + index, item);
    Invalidate(false);
    return index;
}

bool HeaderCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return false;
    items_.erase(items_.begin() + index);
    Invalidate(false);
    return true;
}

void HeaderCtrl::TakeItemsFrom(HeaderCtrl& other) {
    items_ = std::move(other.items_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    other.items_.clear();
    Invalidate(false);
}

LRESULT HeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HDM_LAYOUT) {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        // The height follows the font: 14 gives a header of 20.
        int height = GetFontHeight(GetFont()) + kHeaderPadding;
        *layout->pwpos = Rect(layout->prc->left, layout->prc->top, layout->prc->right,
                              layout->prc->top + height);
        // Must come after `pwpos` is filled, which needs the old top. A top of 0 becomes 20, where
        // the rows can begin.
        layout->prc->top += height;
        return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
}

void HeaderCtrl::OnPaint() {
    PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    Rect client = GetClientRect();
    dc.FillSolidRect(client, kFace);
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    for (int i = 0; i < GetItemCount(); ++i) {
        Rect r;
        GetItemRect(i, &r);
        dc.DrawEdge(r, gfx::EDGE_RAISED);
        const Item& item = items_[static_cast<size_t>(i)];
        UINT align = item.format == LVCFMT_RIGHT    ? kDtRight
                     : item.format == LVCFMT_CENTER ? kDtCenter
                                                    : kDtLeft;
        // Done after the edge is drawn, so the indent narrows only the text.
        r.DeflateRect(kTextIndent, 0);
        DrawText(dc, GetFont(), item.text, r, align | kDtVCenter | kDtSingleLine | kDtNoPrefix);
    }
    EndPaint(&ps);
}

} // namespace ui
