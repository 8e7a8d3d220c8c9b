#pragma once

#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class ComboDropList;

// A drop-list combo box: a field showing the current item and, on a tap, a list below it.
// CBN_SELCHANGE is sent for the user's choices (a tap in the list, up / down keys), not for
// SetCurSel, as the platform's combo does. The layout's height is the field plus the list.
class ComboBox : public Window {
public:
    ComboBox();
    ~ComboBox() override;
    const char* GetClassName() const override { return "ComboBox"; }

    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(items_.size()); }
    int GetCurSel() const { return cur_; }
    int SetCurSel(int index); // CB_ERR (and no selection) outside the items
    int GetLBText(int index, std::string& out) const;
    std::string GetLBText(int index) const;
    int FindStringExact(int startAfter, std::string_view text) const;
    int SelectString(int startAfter, std::string_view prefix);
    int SetItemData(int index, uintptr_t data);
    uintptr_t GetItemData(int index) const;
    void ShowDropDown(bool show = true);
    bool GetDroppedState() const;
    // Height of the field and of a list row in pixels.
    int GetItemHeight() const;
    int SetItemHeight(int height);
    // The field's rectangle in client coordinates.
    Rect FieldRect() const;

    bool TakesFocusOnTap() const override { return true; }
    // Only the field: the room below it is where the list drops down, over other controls.
    bool TakesTapAt(Point client) const override { return FieldRect().PtInRect(client); }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnLButtonDown(UINT flags, Point point) override;
    void OnKeyDown(UINT nChar, UINT repeatCount, UINT flags) override;
    void OnSetFocus(Window* oldFocus) override;
    void OnKillFocus(Window* newFocus) override;
    void OnDestroy() override;

private:
    friend class ComboDropList;
    void ChooseFromUser(int index);

    struct Item {
        std::string text;
        uintptr_t data = 0;
    };
    std::vector<Item> items_;
    int cur_ = -1;
    int itemHeight_ = 0; // 0: from the font
    std::unique_ptr<ComboDropList> list_;
};

} // namespace ui
