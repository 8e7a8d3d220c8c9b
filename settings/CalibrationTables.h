#pragma once

#include "settings/TestParameters.h"

#include <array>
#include <cstdint>

// Calibration tables kept in the settings folder. The loader fills them at start-up (entries
// out of range replaced in memory); the calibration entry and the power-meter commands change
// them and call their writer (settings/SettingsFiles.h).

inline constexpr int kOpmWavelengthCount = 7; // power-meter wavelengths
inline constexpr int kOpmGainRangeCount = 8;
inline constexpr int kBoardCalibrationCount = 16;

// Event-loss factor by wavelength code and pulse index ("Loss.cfg"), 0.5..1.5.
using LossFactorTableType = std::array<std::array<double, kPulseIndexCount>, kWavelengthCodeCount>;
// Launch-offset term by wavelength code and range index ("WholeLength.cfg"), 0..100.
using WholeLengthTableType = std::array<std::array<double, kRangeIndexCount>, kWavelengthCodeCount>;
// Launch-offset term by wavelength code, range index and pulse index ("Length.cfg"), 0..100.
using LengthCorrectionTableType =
    std::array<std::array<std::array<double, kPulseIndexCount>, kRangeIndexCount>,
               kWavelengthCodeCount>;

extern LossFactorTableType LossFactorTable;
extern WholeLengthTableType WholeLengthTable;
extern LengthCorrectionTableType LengthCorrectionTable;
// The acquisition's name for the length correction table.
inline LengthCorrectionTableType& LengthTable = LengthCorrectionTable;

// Power-meter calibration ("Opm.cfg"), by power-meter wavelength index and gain range.
extern std::array<double, kOpmWavelengthCount> OpmWholeAdjust;                                 // dB
extern std::array<std::array<double, kOpmGainRangeCount>, kOpmWavelengthCount> OpmLevelAdjust; // dB
extern std::array<double, kOpmWavelengthCount> OpmReference; // dBm
extern std::array<double, kOpmGainRangeCount> OpmZeroOffset; // dark counts

// The module file's board calibration entries (4 bits used each), written to the board by the
// acquisition.
extern std::array<uint16_t, kBoardCalibrationCount> BoardCalibrationTable;
