#include "views/EventEditDialog.h"

#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
const ui::DialogTemplate kLayout{EventEditDialog::kPageRect, ui::WS_CHILD, {}};
} // namespace

EventEditDialog::EventEditDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void EventEditDialog::SetCaptions(int uiLanguage) {
    (void)uiLanguage;
    Invalidate(false);
}

void EventEditDialog::ShowNewPosition(int sample) {
    NewPosition = sample;
    Invalidate(false);
}

void EventEditDialog::ShowEventValues() {
    Invalidate(false);
}
