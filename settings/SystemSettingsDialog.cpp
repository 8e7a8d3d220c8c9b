#include "settings/SystemSettingsDialog.h"

#include "app/Globals.h"
#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, {}};
} // namespace

SystemSettingsDialog::SystemSettingsDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

bool SystemSettingsDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    ChosenLanguage = UiLanguage;
    return true;
}
