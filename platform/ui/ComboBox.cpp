/*
 * Keeps the items and selection of a drop-list and shows them through two windows: the field and,
 * while dropped, a popup list. ShowDropDown makes and destroys the popup, which reads items, row
 * height and font back from the combo. Arrow keys arrive at the field, which passes them on to the
 * open list; the stylus is captured by the list. The user's choices end in ChooseFromUser, the one
 * place that sends CBN_SELCHANGE.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/Screen.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/VirtualKeys.h"

#include <algorithm>

namespace ui {
namespace {

constexpr COLORREF kFieldText = RGB(0, 0, 0);
constexpr COLORREF kListBorder = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr int kFieldPadding = 8;
constexpr int kArrowWidth = 16;
constexpr int kDefaultVisibleRows = 6;

} // namespace

// The dropped list: a popup over everything, holding the stylus until it is closed, so a tap
// outside it closes it (and does nothing else), as the platform's list does.
class ComboDropList final : public Window {
public:
    explicit ComboDropList(ComboBox* combo) : combo_(combo) {}
    const char* GetClassName() const override { return "ComboLBox"; }

    void Open() {
        Rect field;
        combo_->GetWindowRect(&field);
        int row = combo_->GetItemHeight();
        int count = std::max(1, combo_->GetCount());
        int room = combo_->GetRectInParent().Height() - combo_->FieldRect().Height();
        // The layout's height under the field sets the rows: 120 pixels with 24-pixel rows leaves
        // 96, so 4 rows and, with the two border lines, a popup 98 high. Fewer items shrink it.
        int rows = room >= row ? room / row : kDefaultVisibleRows;
        rows_ = std::clamp(rows, 1, count);
        int height = rows_ * row + 2;
        int top = field.top + combo_->FieldRect().Height();
        // Opens upwards only if it would run off the screen below and fits whole above.
        if (top + height > kScreenHeight && field.top - height >= 0)
            top = field.top - height;
        // Puts the selected item on the last visible row where possible: item 5 with 4 rows gives
        // top 2, showing 2 to 5. With no selection it starts at 0.
        top_ = std::clamp(combo_->GetCurSel() - rows_ + 1, 0, std::max(0, count - rows_));
        hot_ = combo_->GetCurSel();
        CreateEx(0, "", WS_POPUP | WS_VISIBLE,
                 Rect::FromSize(field.left, top, field.Width(), height), combo_, 0);
        SetCapture();
    }

    // Moves only the highlight, scrolling just enough to show it; the combo's selection changes
    // when the list closes with a choice. With 4 rows from top 2, moving from 5 to 6 makes the top
    // 3.
    void MoveHot(int delta) {
        int count = combo_->GetCount();
        if (count == 0)
            return;
        hot_ = std::clamp(hot_ + delta, 0, count - 1);
        if (hot_ < top_)
            top_ = hot_;
        if (hot_ >= top_ + rows_)
            top_ = hot_ - rows_ + 1;
        Invalidate(false);
    }

protected:
    void OnPaint() override {
        PAINTSTRUCT ps;
        gfx::DC dc = BeginPaint(&ps);
        Rect r = GetClientRect();
        gfx::Brush bg = combo_->CtlColorFromParent(&dc, CTLCOLOR_LISTBOX);
        dc.FillRect(r, bg.IsHollow() ? gfx::Brush(RGB(255, 255, 255)) : bg);
        COLORREF text = dc.GetTextColor();
        dc.FrameRect(r, gfx::Brush(kListBorder));
        dc.SetBkMode(gfx::TRANSPARENT);
        int row = combo_->GetItemHeight();
        for (int i = 0; i < rows_ && top_ + i < combo_->GetCount(); ++i) {
            int index = top_ + i;
            Rect rr(1, 1 + i * row, r.right - 1, 1 + (i + 1) * row);
            bool hot = index == hot_;
            if (hot)
                dc.FillSolidRect(rr, kHighlight);
            dc.SetTextColor(hot ? kHighlightText : text);
            rr.left += 2;
            DrawText(dc, combo_->GetFont(), combo_->GetLBText(index), rr,
                     kDtSingleLine | kDtVCenter | kDtNoPrefix);
        }
        EndPaint(&ps);
    }
    void OnLButtonDown(UINT, Point p) override {
        if (!GetClientRect().PtInRect(p)) {
            Close(-1);
            return;
        }
        pressed_ = true;
        Track(p);
    }
    void OnMouseMove(UINT, Point p) override {
        if (pressed_)
            Track(p);
    }
    void OnLButtonUp(UINT, Point p) override {
        if (!pressed_)
            return; // the release of the tap that opened the list
        pressed_ = false;
        if (GetClientRect().PtInRect(p))
            Close(hot_);
    }

private:
    void Track(Point p) {
        int row = combo_->GetItemHeight();
        // Skips the top border line: with 24-pixel rows, y 50 gives 49 / 24 = row 2. At y 0 the
        // division truncates to 0, so the border counts as the first row.
        int i = (p.y - 1) / std::max(1, row);
        if (i >= 0 && i < rows_ && top_ + i < combo_->GetCount()) {
            hot_ = top_ + i;
            Invalidate(false);
        }
    }
    void Close(int choice) {
        // ShowDropDown(false) deletes this object, so the combo is taken out of the member first
        // and callers touch nothing afterwards.
        ComboBox* combo = combo_;
        combo->ShowDropDown(false); // destroys this window
        if (choice >= 0)
            combo->ChooseFromUser(choice);
    }

    ComboBox* combo_;
    int rows_ = 1;
    int top_ = 0;
    int hot_ = -1;
    bool pressed_ = false;

    friend class ComboBox;
};

ComboBox::ComboBox() = default;
ComboBox::~ComboBox() {
    // Done here, while virtual calls still reach ComboBox and the items exist; the list goes
    // first, so OnDestroy finds none.
    list_.reset();
    if (IsCreated())
        Window::DestroyWindow();
}

int ComboBox::AddString(std::string_view text) {
    items_.push_back(Item{std::string(text), 0});
    Invalidate(false);
    return GetCount() - 1;
}

int ComboBox::InsertString(int index, std::string_view text) {
    if (index < 0 || index > GetCount())
        index = GetCount();
    items_.insert(items_.begin() + index, Item{std::string(text), 0});
    // The selection stays with its item: inserting at 1 or 2 while 2 is selected moves it to 3.
    if (cur_ >= index)
        ++cur_;
    Invalidate(false);
    return index;
}

int ComboBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount())
        return CB_ERR;
    items_.erase(items_.begin() + index);
    if (cur_ == index)
        cur_ = -1;
    else if (cur_ > index)
        --cur_;
    Invalidate(false);
    return GetCount();
}

void ComboBox::ResetContent() {
    items_.clear();
    cur_ = -1;
    // The items go before the list closes, so a CBN_CLOSEUP handler already sees an empty combo.
    ShowDropDown(false);
    Invalidate(false);
}

int ComboBox::SetCurSel(int index) {
    int old = cur_;
    cur_ = index >= 0 && index < GetCount() ? index : -1;
    if (cur_ != old)
        Invalidate(false);
    // Passing -1 clears the selection and is no error; 7 among 3 items clears it too but returns
    // CB_ERR.
    return cur_ < 0 && index != -1 ? CB_ERR : cur_;
}

int ComboBox::GetLBText(int index, std::string& out) const {
    if (index < 0 || index >= GetCount())
        return CB_ERR;
    out = items_[static_cast<size_t>(index)].text;
    return static_cast<int>(out.size());
}

std::string ComboBox::GetLBText(int index) const {
    std::string s;
    GetLBText(index, s);
    return s;
}

// Searches in a circle, beginning after startAfter and trying it last: with 4 items and 2 the
// order is 3, 0, 1, 2. A negative start begins at 0; with no items the loop, and its modulo, never
// runs.
int ComboBox::FindStringExact(int startAfter, std::string_view text) const {
    int n = GetCount();
    for (int k = 1; k <= n; ++k) {
        int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
        if (items_[static_cast<size_t>(i)].text == text)
            return i;
    }
    return CB_ERR;
}

int ComboBox::SelectString(int startAfter, std::string_view prefix) {
    int n = GetCount();
    for (int k = 1; k <= n; ++k) {
        int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (items_[static_cast<size_t>(i)].text.rfind(prefix, 0) == 0) {
            SetCurSel(i);
            return i;
        }
    }
    return CB_ERR;
}

int ComboBox::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= GetCount())
        return CB_ERR;
    items_[static_cast<size_t>(index)].data = data;
    return 0;
}

uintptr_t ComboBox::GetItemData(int index) const {
    if (index < 0 || index >= GetCount())
        return 0;
    return items_[static_cast<size_t>(index)].data;
}

int ComboBox::GetItemHeight() const {
    return itemHeight_ > 0 ? itemHeight_ : GetFontHeight(GetFont()) + kFieldPadding;
}

int ComboBox::SetItemHeight(int height) {
    itemHeight_ = std::max(0, height);
    Invalidate(false);
    return 0;
}

Rect ComboBox::FieldRect() const {
    Rect r = GetClientRect();
    r.bottom = std::min(r.bottom, GetItemHeight());
    return r;
}

bool ComboBox::GetDroppedState() const {
    return list_ && list_->IsCreated();
}

void ComboBox::ShowDropDown(bool show) {
    if (show == GetDroppedState() || !IsCreated())
        return;
    if (show) {
        // Sent before the list exists, so the parent can fill in items that Open then measures.
        NotifyParent(CBN_DROPDOWN);
        list_ = std::make_unique<ComboDropList>(this);
        list_->Open();
    } else {
        // Taken out of list_ first: during the teardown and CBN_CLOSEUP the combo already counts
        // as closed, so a nested call to close returns at once. The object itself lives to the end
        // of this block.
        std::unique_ptr<ComboDropList> list = std::move(list_);
        if (GetCapture() == list.get())
            ReleaseCapture();
        list->DestroyWindow();
        NotifyParent(CBN_CLOSEUP);
    }
}

void ComboBox::ChooseFromUser(int index) {
    if (index < 0 || index >= GetCount() || index == cur_)
        return;
    SetCurSel(index);
    NotifyParent(CBN_SELCHANGE);
}

void ComboBox::OnLButtonDown(UINT, Point) {
    SetFocus();
    ShowDropDown(!GetDroppedState());
}

void ComboBox::OnKeyDown(UINT nChar, UINT, UINT) {
    int delta = nChar == VK_UP ? -1 : nChar == VK_DOWN ? 1 : 0;
    if (delta != 0) {
        if (GetDroppedState()) {
            list_->MoveHot(delta);
            return;
        }
        // With nothing selected, up and down both land on item 0; at either end the clamp leaves
        // next equal to cur_ and nothing is sent.
        int next = std::clamp(cur_ + delta, 0, std::max(0, GetCount() - 1));
        if (GetCount() > 0 && next != cur_)
            ChooseFromUser(next);
        return;
    }
    if ((nChar == VK_RETURN || nChar == VK_ESCAPE) && GetDroppedState()) {
        // Read before closing, which deletes the list. Escape drops it and keeps the old
        // selection.
        int hot = list_->hot_;
        ShowDropDown(false);
        if (nChar == VK_RETURN)
            ChooseFromUser(hot);
    }
}

void ComboBox::OnSetFocus(Window*) {
    Invalidate(false);
    NotifyParent(CBN_SETFOCUS);
}

void ComboBox::OnKillFocus(Window*) {
    ShowDropDown(false);
    Invalidate(false);
    NotifyParent(CBN_KILLFOCUS);
}

void ComboBox::OnDestroy() {
    if (list_) {
        // Unlike ShowDropDown, this sends no CBN_CLOSEUP: the combo is itself going away.
        std::unique_ptr<ComboDropList> list = std::move(list_);
        list->DestroyWindow();
    }
}

void ComboBox::OnPaint() {
    PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    Rect field = FieldRect();
    gfx::Brush bg = CtlColorFromParent(&dc, CTLCOLOR_EDIT);
    if (!bg.IsHollow())
        dc.FillRect(field, bg);
    COLORREF text = IsWindowEnabled() ? dc.GetTextColor() : RGB(128, 128, 128);
    dc.DrawEdge(field, gfx::EDGE_SUNKEN);
    Rect arrow(field.right - 2 - kArrowWidth, field.top + 2, field.right - 2, field.bottom - 2);
    dc.FillSolidRect(arrow, kFace);
    dc.DrawEdge(arrow, GetDroppedState() ? gfx::EDGE_SUNKEN : gfx::EDGE_RAISED);
    // The arrow: a small filled triangle pointing down.
    int cx = (arrow.left + arrow.right) / 2;
    int cy = (arrow.top + arrow.bottom) / 2;
    Point tri[] = {Point(cx - 4, cy - 2), Point(cx + 4, cy - 2), Point(cx, cy + 2)};
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kFieldText));
    dc.SelectBrush(gfx::Brush(kFieldText));
    dc.Polygon(tri, 3);
    Rect textRect(field.left + 2, field.top + 2, arrow.left, field.bottom - 2);
    // While the list is open, the highlight is on its hot row instead.
    if (GetFocus() == this && !GetDroppedState()) {
        dc.FillSolidRect(textRect, kHighlight);
        text = kHighlightText;
    }
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.SetTextColor(text);
    textRect.left += 2;
    if (cur_ >= 0)
        DrawText(dc, GetFont(), items_[static_cast<size_t>(cur_)].text, textRect,
                 kDtSingleLine | kDtVCenter | kDtNoPrefix);
    EndPaint(&ps);
}

} // namespace ui
