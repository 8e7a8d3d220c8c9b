#pragma once

#include "platform/ui/Window.h"

#include <string>
#include <vector>

namespace ui {

inline constexpr UINT HDM_LAYOUT = 0x1205;

// HDM_LAYOUT: the list hands its client rectangle in `prc`; the header puts its own
// rectangle in `pwpos` and takes its height off the top of `prc`.
struct HDLAYOUT {
    Rect* prc = nullptr;
    Rect* pwpos = nullptr;
};

// The column header of a report list: a child window of its list. A page can put its own
// header class in its place (ListView::SubclassHeader) and paint it.
class HeaderCtrl : public Window {
public:
    const char* GetClassName() const override { return "SysHeader32"; }

    struct Item {
        std::string text;
        int width = 0;
        int format = LVCFMT_LEFT;
    };

    int GetItemCount() const { return static_cast<int>(items_.size()); }
    bool GetItemRect(int index, Rect* rect) const;
    bool GetItem(int index, Item* item) const;
    bool SetItem(int index, const Item& item);
    int InsertItem(int index, const Item& item);
    bool DeleteItem(int index);
    // Takes the columns of another header (when a page's header replaces the list's own).
    void TakeItemsFrom(HeaderCtrl& other);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }

private:
    std::vector<Item> items_;
};

} // namespace ui
