#pragma once

#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

namespace ui {

// A report list view: columns in a separate header child, rows of texts, selection and focus
// per row. Taps select and send NM_CLICK (NM_DBLCLK for a second tap on the same row within
// the double-tap time); up / down move the selection and scroll; every state change of a
// row sends LVN_ITEMCHANGED.
class ListView : public Window {
public:
    ListView();
    ~ListView() override;
    const char* GetClassName() const override { return "ListView"; }

    HeaderCtrl* GetHeaderCtrl() { return header_; }
    // Puts `header` (a page's own header class) in place of the list's header, keeping its
    // columns. Before creation it is simply the header the list makes.
    void SubclassHeader(HeaderCtrl& header);

    int InsertColumn(int column, std::string_view heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    bool DeleteColumn(int column);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);

    int InsertItem(int index, std::string_view text);
    bool SetItemText(int item, int subItem, std::string_view text);
    std::string GetItemText(int item, int subItem) const;
    bool DeleteItem(int item);
    bool DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    bool SetItemData(int item, uintptr_t data);
    uintptr_t GetItemData(int item) const;

    bool SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, UINT flags) const;
    int GetSelectedCount() const;
    int GetSelectionMark() const { return mark_; }
    int SetSelectionMark(int item);

    bool EnsureVisible(int item, bool partialOk);
    int GetTopIndex() const { return top_; }
    int GetCountPerPage() const;
    // Scrolls by whole rows (positive: down).
    bool Scroll(int rows);
    bool GetItemRect(int item, Rect* rect) const;
    // The row under a client point, or -1.
    int HitTest(Point p) const;

    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const { return listExStyle_; }
    COLORREF SetTextColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    COLORREF SetTextBkColor(COLORREF c);
    int GetRowHeight() const;

    bool TakesFocusOnTap() const override { return true; }

protected:
    int OnCreate() override;
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnLButtonDown(UINT flags, Point point) override;
    void OnLButtonUp(UINT flags, Point point) override;
    void OnKeyDown(UINT nChar, UINT repeatCount, UINT flags) override;
    void OnSetFocus(Window* oldFocus) override;
    void OnKillFocus(Window* newFocus) override;
    void OnSize(int cx, int cy) override;

private:
    struct Row {
        std::vector<std::string> texts;
        UINT state = 0;
        uintptr_t data = 0;
    };

    void LayoutHeader();
    int HeaderHeight() const;
    Rect RowsRect() const;
    bool ChangeState(int item, UINT state, UINT mask);
    // Selects and focuses one row (single selection), as a tap or a key does.
    void SelectOnly(int item);
    void NotifyItem(UINT code, int item, Point p);

    HeaderCtrl ownHeader_;
    HeaderCtrl* header_ = &ownHeader_;
    std::vector<Row> rows_;
    int top_ = 0;
    int mark_ = -1;
    DWORD listExStyle_ = 0;
    COLORREF text_ = RGB(0, 0, 0);
    COLORREF bk_ = RGB(255, 255, 255);
    COLORREF textBk_ = RGB(255, 255, 255);
    int pressedRow_ = -2; // -2: no tap in progress
    uint32_t lastClickTick_ = 0;
    int lastClickRow_ = -2;
};

} // namespace ui
