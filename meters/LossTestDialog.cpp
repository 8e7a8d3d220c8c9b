#include "meters/LossTestDialog.h"

#include "platform/ui/Styles.h"

namespace {
constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, {}};
} // namespace

LossTestDialog::LossTestDialog(ui::Window* parent) : InstrumentPage(kLayout, parent, kBackground) {}
