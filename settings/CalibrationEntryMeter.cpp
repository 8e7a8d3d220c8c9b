#include "settings/CalibrationEntryDialog.h"

// The power-meter side of the calibration entry. Until the power meter keeps its wavelength
// index and gain range, the entries of kinds 7 and 8 are those of wavelength 0 at range 0 and
// the two buttons do nothing.

uint16_t CalibrationEntryDialog::MeterWavelengthIndex() const {
    return 0;
}

uint16_t CalibrationEntryDialog::MeterGainRange() const {
    return 0;
}

void CalibrationEntryDialog::OnReferenceCalibrate() {}

void CalibrationEntryDialog::OnSwitchWavelength() {}
