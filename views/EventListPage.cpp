#include "views/EventListPage.h"

#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
const ui::DialogTemplate kLayout{EventListPage::kPageRect, ui::WS_CHILD, {}};
} // namespace

EventListPage::EventListPage(ui::Window* parent) : InstrumentPage(kLayout, parent, kBackground) {}

void EventListPage::ShowParameterTexts(int show) {
    ParameterTextsShown = show != 0 ? 1 : 0;
    Invalidate(false);
}

void EventListPage::FillEventList() {
    Invalidate(false);
}
