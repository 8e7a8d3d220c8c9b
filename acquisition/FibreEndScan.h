#pragma once

#include "acquisition/AcquisitionEngine.h"
#include "acquisition/TraceData.h"

#include <array>
#include <cstdint>

// Where a trace meets its noise floor: the point spacing of the running test, the floor and the
// noise amplitude near the end of the slot, the margins above the floor that count as signal,
// and the scans that find the fibre end. Shared by the automatic test and the long-range
// near-end passes. Levels are in 0.001 dB, so a margin of 3000 is 3 dB above the floor.

// Metres per trace point for the current range and wavelength. Only 1310 and 1550 nm take
// their own group index (when it lies in 1.0..2.0); every other wavelength uses 1.468.
double MetresPerPoint();
double MetresPerPointFor(uint16_t rangeIndex, uint16_t wavelengthCode,
                         const std::array<float, 12>& groupIndexTable);

// The three noise blocks the floor is read from, latest first.
inline constexpr int kNoiseBlock = 1000;
inline constexpr std::array<int, 3> kNoiseBlockFirst = {15381, 14381, 13381};

struct NoiseEstimate {
    int32_t floor = 0;       // level of the quietest stretch near the end
    int32_t amplitude = 0;   // mean absolute deviation from the floor there
    int32_t blockSpread = 0; // the same of the means of the scans' 30-point blocks
};

// The floor is the quietest of the three 1000-point blocks before point 16381. Below range 8 a
// floor far above what dark input converts to (`conversionFloor`) is fibre, not noise: the
// fibre goes on past the range, and the dark level is the floor.
NoiseEstimate EstimateNoiseFloorOf(const TraceSlot& slot, uint16_t rangeIndex,
                                   int32_t conversionFloor);
// The same on the current slot; returns the amplitude and writes the floor.
int32_t EstimateNoiseFloor(AcquisitionEngine& engine, int32_t& floor);

// The margins above the floor, chosen by noise amplitude: noisier traces need a larger margin
// before a level counts as fibre.
enum class EndMargin {
    Trial,      // the automatic test's trial stages 0, 4 and 6
    LongTrial,  // stage 2
    Short,      // stage 13
    Fine,       // stage 15, the end estimate E1 and the later wavelengths' first pass
    Multimode,  // 850 nm in stages 0, 2, 4 and 6
    FarEndNoise // the end estimate E2 (noise over points 14000..16379)
};
int32_t EndMarginFor(EndMargin table, int32_t noiseAmplitude);

// The level a scan block must clear to count as fibre: the floor plus the table's margin, but
// never more than six spreads of the noise's block means (at least 2 dB). The light behind a
// splitter or near a long fibre's end lies a few dB over the floor, well out of the noise, and the
// wide margins (made to judge single points) would end the fibre there.
int32_t FibreLevel(const NoiseEstimate& noise, int32_t tableMargin);

// Backward scan from point 16200 in blocks of 30 points (the block ends at the index): the
// first block whose mean is above `level` ends the fibre. 30 when none is.
// `from` starts the scan elsewhere; with `blocks` more than 1, that many consecutive blocks must
// stand above the level (a single one may be a burst of noise near the margin).
int ScanEndBackward(const TraceSlot& slot, int32_t level, int from = 16200, int blocks = 1);
// Forward scan from point 50 in blocks of 40 points (the block starts at the index): the first
// block whose mean is below `level` and below `ceiling` ends the fibre, unless a later block rises
// above them again: the fibre ends where it sinks into the noise for good, never at a step it
// recovers from. 16200 when no block is below them.
int ScanEndForward(const TraceSlot& slot, int32_t level, int32_t ceiling = INT32_MAX);

// Fibre length in whole metres of an end index.
uint32_t EndDistance(int endIndex, double metresPerSample);

// The end estimates of the long-range passes, on the current slot with `MetresPerSample`:
// E1 from EstimateNoiseFloor with the Fine margins; E2 from the mean and mean deviation of
// points 14000..16379 with the FarEndNoise margins.
uint32_t EndEstimateE1(AcquisitionEngine& engine);
uint32_t EndEstimateE2(const TraceSlot& slot, double metresPerSample);
// The floor and level E2 scans against.
int32_t FarEndScanLevel(const TraceSlot& slot);
