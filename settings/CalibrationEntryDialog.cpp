#include "settings/CalibrationEntryDialog.h"

#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(255, 255, 255);
const ui::DialogTemplate kLayout{CalibrationEntryDialog::kBoxRect, ui::WS_POPUP, {}};
} // namespace

CalibrationEntryDialog::CalibrationEntryDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void CalibrationEntryDialog::PressOk() {
    EndDialog(ui::IDOK);
}

void CalibrationEntryDialog::PressCancel() {
    EndDialog(ui::IDCANCEL);
}

void CalibrationEntryDialog::ShowEntryForKind() {
    Invalidate(false);
}
