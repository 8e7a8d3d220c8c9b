#include "settings/PassThresholdDialog.h"

#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(255, 255, 255);
const ui::DialogTemplate kLayout{PassThresholdDialog::kPageRect, ui::WS_CHILD, {}};
} // namespace

PassThresholdDialog::PassThresholdDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void PassThresholdDialog::SetCaptions() {
    Invalidate(false);
}
