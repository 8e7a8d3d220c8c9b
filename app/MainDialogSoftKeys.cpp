/*
 * Shows the soft keys that belong to the current ScreenCode, so callers set the code first and
 * then call ShowSoftKeys.
 */
#include "app/MainDialog.h"
#include "app/ScreenCodes.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <span>

namespace {

constexpr std::array<int, 4> kSourceButtonIds = {1239, 1240, 1241, 1242};

} // namespace

void MainDialog::HideAllSoftKeys() {
    for (uint16_t id : AllSoftKeyIds()) {
        if (ImageButton* key = SoftKey(id)) {
            key->ShowWindow(ui::SW_HIDE);
        }
    }
}

void MainDialog::ShowSoftKeys() {
    // Hiding everything first keeps keys of the previous screen from staying visible.
    HideAllSoftKeys();
    for (uint16_t id : SoftKeysFor(ScreenCode)) {
        if (ImageButton* key = id == kNoButton ? nullptr : SoftKey(id)) {
            key->ShowWindow(ui::SW_SHOW);
        }
    }
    if (ScreenCode == kScreenLightSource) {
        // Capped at the array's size, so the span below cannot reach past its end.
        size_t count = std::min<size_t>(ModuleWavelengthCount, ModuleWavelengths.size());
        std::array<bool, 4> enabled =
            SourceButtonsEnabled(ModelCode, std::span(ModuleWavelengths.data(), count));
        for (size_t i = 0; i < kSourceButtonIds.size(); ++i) {
            SoftKey(kSourceButtonIds[i])->EnableWindow(enabled[i]);
        }
    }
}
