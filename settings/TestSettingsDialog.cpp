#include "settings/TestSettingsDialog.h"

#include "platform/ui/Styles.h"

#include <algorithm>

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Edit, 1043, ui::Rect::FromSize(390, 240, 120, 28)},
    {ui::ControlKind::Edit, 1044, ui::Rect::FromSize(390, 275, 120, 28)},
    {ui::ControlKind::Edit, 1045, ui::Rect::FromSize(390, 310, 120, 28)},
    {ui::ControlKind::Edit, 1046, ui::Rect::FromSize(390, 345, 120, 28)},
    {ui::ControlKind::Edit, 1047, ui::Rect::FromSize(390, 380, 120, 28)},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

} // namespace

TestSettingsDialog::TestSettingsDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void TestSettingsDialog::DoDataExchange(ui::DataExchange* dx) {
    for (size_t i = 0; i < kThresholdEditIds.size(); ++i) {
        ui::DDX_Control(dx, kThresholdEditIds[i], ThresholdEdits[i]);
    }
}

void TestSettingsDialog::ApplyToParameters() {}

void TestSettingsDialog::LoadFromParameters() {
    Invalidate(false);
}

void TestSettingsDialog::SetLanguageTexts(int uiLanguage) {
    (void)uiLanguage;
    Invalidate(false);
}

void TestSettingsDialog::ShowPage() {
    Invalidate(false);
}

void TestSettingsDialog::PlaceFocusMarker(int row, int subItem) {
    CurrentRow = std::clamp(row, 0, kRowCount - 1);
    CurrentSubItem = std::max(subItem, 0);
    Invalidate(false);
}

void TestSettingsDialog::UpdateRowText(int row) {
    (void)row;
    Invalidate(false);
}
