#pragma once

#include "meters/PowerMeterRules.h"

#include <array>
#include <cstdint>
#include <optional>

// The power meter's detector on the board: gain selection, one ranged reading and the zero
// procedure, with the settle times the detector needs. Register accesses are skipped while the
// board is not open (a skipped read gives 0); the waits happen regardless.

inline constexpr uint32_t kOpmSelectSettleMs = 100;
inline constexpr uint32_t kOpmLatchSettleMs = 10;
inline constexpr uint32_t kOpmRangeSettleMs = 20;
inline constexpr uint32_t kOpmParkSettleMs = 10;
inline constexpr uint32_t kOpmZeroDarkSettleMs = 500;

// Cleared before every ranging pass; its first word receives the pass's ADC word, and the
// words averaged at the fitting range follow it.
extern std::array<uint16_t, 1024> OpmSampleBuffer;

// Selects and latches a gain range.
void SelectOpmGainRange(uint16_t range);
// One reading from `OpmGainRange` by its ranging rule, averaged over the words of
// `OpmAverageIndex` at the range that fits; `OpmGainRange` is left at the range read last.
OpmRanging ReadOpmCounts();
// One reading with its conclusions stored: `OpmReadingCounts`, `OpmReadingValid` and, when
// valid, `OpmPowerDbm`. None when there was no reading.
std::optional<OpmPower> TakeOpticalReading();
// The detector's gain to its idle value (127), then its settle time.
void ParkOpmDetector();

// The zero procedure: the dark counts of the eight ranges, each read after its range has
// settled in the dark for 500 ms. It is stepped by its caller, so the screen stays live while
// the ranges settle: Start, then after each settle time ReadRange, until it reports the last.
class PowerMeterZero {
public:
    static constexpr int kProgressFirst = 1;
    static constexpr int kProgressLast = 100;

    bool Running() const { return range_ >= 0; }
    // Selects range 0; the progress bar stands at 29.
    void Start();
    // Reads the dark value of the settled range and selects the next one; true after the
    // last range was read.
    bool ReadRange();
    // Parks the detector; true when the dark values were all usable and replaced the zero
    // offsets (and "Opm.cfg" was written), false when they were refused and nothing changed.
    bool Finish();
    // Leaves without storing anything; the detector parked.
    void Cancel();
    int Progress() const { return progress_; }
    const std::array<uint16_t, 8>& DarkValues() const { return dark_; }

private:
    void SelectRange();

    std::array<uint16_t, 8> dark_{};
    int range_ = -1;
    int progress_ = 0;
};
