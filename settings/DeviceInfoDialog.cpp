#include "settings/DeviceInfoDialog.h"

#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, {}};
} // namespace

DeviceInfoDialog::DeviceInfoDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}
