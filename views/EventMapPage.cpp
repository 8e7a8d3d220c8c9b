#include "views/EventMapPage.h"

#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, {}};
} // namespace

EventMapPage::EventMapPage(ui::Window* parent) : InstrumentPage(kLayout, parent, kBackground) {}

void EventMapPage::ShowFirstSlotIcons() {
    MapMode = kMapView;
    CurrentSlot = 0;
    SelectedEvent = 0;
    FirstIconEvent = 0;
    FirstDetailRow = 0;
}

void EventMapPage::RefreshVerdicts(int slot) {
    if (slot >= 0 && slot < static_cast<int>(Slots.size())) {
        Invalidate(false);
    }
}
