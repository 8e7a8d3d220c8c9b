#pragma once

#include "app/Globals.h"
#include "settings/CalibrationTables.h"

#include <array>
#include <cstdint>

// The power meter's state, shared by its page, the loss test, the calibration entry and the
// main window's timer. The calibration tables it reads (`OpmZeroOffset`, `OpmReference`,
// `OpmLevelAdjust`, `OpmWholeAdjust`) are kept with the other calibration tables.

inline constexpr int kOpmDefaultWavelengthIndex = 2; // 1310 nm
inline constexpr uint16_t kOpmDefaultGainRange = 4;
inline constexpr uint16_t kOpmDefaultAverageIndex = 5;
inline constexpr uint16_t kOpmMostSensitiveRange = kOpmGainRangeCount - 1;
inline constexpr uint16_t kOpmInvalidCounts = 0xFFFF;

// The meter's calibrated wavelengths in nm, and the constant of its power formula for each (dB).
inline constexpr std::array<uint16_t, kOpmWavelengthCount> OpmWavelengthTable = {
    850, 1300, 1310, 1550, 1490, 1625, 1650};
inline constexpr std::array<double, kOpmWavelengthCount> OpmWavelengthConstant = {
    37.82, 42.5, 42.54, 42.36, 42.45, 41.3, 30.0};

extern uint16_t OpmWavelengthIndex; // into OpmWavelengthTable
extern uint16_t OpmGainRange;       // 0 least sensitive .. 7 most sensitive
extern uint16_t OpmManualRange;     // 0 automatic ranging, 1 fixed at OpmGainRange
extern uint16_t OpmAverageIndex;    // 0..6: 16 .. 1024 words averaged per reading
// 1 while the meter's front end is on (the power meter or the loss test measures); the shell
// knows the same flag as `LightSourceOn`.
inline uint16_t& OpmMeasuring = LightSourceOn;
extern double OpmPowerDbm;        // last computed absolute power
extern uint16_t OpmReadingCounts; // zero-corrected counts of the last reading, or 0xFFFF
// 1 when the last reading since the meter started was valid: the calibration entry derives
// its adjusts only from such a reading.
extern uint8_t OpmReadingValid;
// The loss test's reference per meter wavelength (dBm); in memory only.
extern std::array<double, kOpmWavelengthCount> LossTestReference;

// Back to the values of a fresh start (tests; the tables of "Opm.cfg" are not touched).
void ResetPowerMeterState();
