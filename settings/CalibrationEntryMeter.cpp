#include "meters/PowerMeterRules.h"
#include "meters/PowerMeterState.h"
#include "platform/ce/Format.h"
#include "settings/CalibrationEntryDialog.h"

// The power-meter side of the calibration entry: its entries are those of the meter's current
// wavelength and of the gain range of its last reading; the reference calibration derives the
// adjust from that reading, the wavelength switch is the meter's own key.

namespace {
constexpr ui::UINT kMeterWavelengthKey = 1054;
} // namespace

double CalibrationReferenceLevel(uint16_t opmWavelengthIndex) {
    return OpmCalibrationLevelDbm(opmWavelengthIndex);
}

uint16_t CalibrationEntryDialog::MeterWavelengthIndex() const {
    return OpmWavelengthIndex;
}

uint16_t CalibrationEntryDialog::MeterGainRange() const {
    return OpmGainRange;
}

// Stored at once, whether or not the box is then closed with OK; nothing happens without a
// valid reading since the meter started or for an adjust outside its range.
void CalibrationEntryDialog::OnReferenceCalibrate() {
    if (const std::optional<double> adjust = ApplyOpmReferenceCalibration(CalibrationKind)) {
        ValueEdit.SetWindowText(ce::Format("%.2f", *adjust));
        ValueEdit.SetFocus();
        ValueEdit.SetSel(0, -1);
    }
}

void CalibrationEntryDialog::OnSwitchWavelength() {
    if (ui::Window* main = GetParent()) {
        main->SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(kMeterWavelengthKey, ui::BN_CLICKED), 0);
    }
    ShowEntryForKind();
}
