#include "meters/PowerMeterDialog.h"

#include "platform/ui/Styles.h"

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(90, 60, 24);

// The choices stay hidden until their settings key shows them.
const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, PowerMeterDialog::kAverageLabelId,
     ui::Rect::FromSize(150, 415, 120, 30), 0},
    {ui::ControlKind::Static, PowerMeterDialog::kRangeLabelId, ui::Rect::FromSize(150, 415, 90, 30),
     0},
    {ui::ControlKind::ComboBox, PowerMeterDialog::kAverageListId,
     ui::Rect::FromSize(270, 415, 120, 30), ui::CBS_DROPDOWNLIST},
    {ui::ControlKind::ComboBox, PowerMeterDialog::kRangeListId,
     ui::Rect::FromSize(270, 415, 120, 30), ui::CBS_DROPDOWNLIST},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

} // namespace

PowerMeterDialog::PowerMeterDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void PowerMeterDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kAverageListId, AverageList);
    ui::DDX_Control(dx, kRangeListId, RangeList);
    ui::DDX_Control(dx, kAverageLabelId, AverageLabel);
    ui::DDX_Control(dx, kRangeLabelId, RangeLabel);
}
