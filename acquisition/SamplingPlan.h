#pragma once

#include "acquisition/TraceData.h"

#include <array>
#include <cstdint>

// How each distance range is sampled. The ADC runs at 80 ns on every range; short ranges take
// several shots with a stepped sampling delay and interleave them (equivalent-time sampling).

inline constexpr int kRangeCount = 10;
inline constexpr uint16_t kMaxRangeIndex = 9;
inline constexpr uint16_t kMaxPulseIndex = 15;
inline constexpr uint16_t kMaxWavelengthCode = 11;
inline constexpr uint16_t kMaxAttenuationIndex = 4;

inline constexpr int kRefRawSize = 150;
inline constexpr int kRefSumsSize = 1200;
inline constexpr int kHeadRawSize = 10;
inline constexpr int kHeadSumsSize = 320;
inline constexpr int kHeadWordsSummed = 8; // of the ten head words, the first eight are summed
inline constexpr int kWorkSumsSize = 2000;

inline constexpr uint16_t kPhaseDelayStart = 120;
// Sums stop growing after 3000 cycles of 64 shots.
inline constexpr uint32_t kAccumulationLimit = 192000;
inline constexpr uint32_t kShotsPerCycle = 64;
inline constexpr uint32_t kMaxDivisor = 3000;

struct RangeSampling {
    uint16_t phases;        // acquisitions per interleave cycle
    uint16_t stride;        // distance of one phase's points in the sums
    uint16_t rawPerPhase;   // raw samples read per phase
    uint16_t delayStep;     // phase-delay decrement from one phase to the next
    uint16_t refFirst;      // first memory sample of the reference window
    uint16_t refRead;       // reference samples read into RefRaw, 0 = no reference window
    uint16_t refUsed;       // reference samples accumulated
    uint16_t refSumsUsed;   // reference sums averaged for the baseline
    uint16_t headSumsUsed;  // head sums averaged for HeadLevel
    uint16_t tailBaseline;  // without a reference: sum points before 16200 averaged
    uint16_t zoom;          // trace points per sum on the zoomed ranges 0..2, else 1
    uint16_t prePulseFirst; // raw-sample window where normally only noise is seen
    uint16_t prePulseCount;
    double pointsPerTenNs; // launch-offset unit (10 ns) in trace points
};

inline constexpr std::array<RangeSampling, kRangeCount> kRangeSampling = {{
    {32, 32, 512, 1, 938, 28, 25, 800, 256, 0, 8, 490, 16, 32.0},
    {32, 32, 512, 1, 938, 28, 25, 800, 256, 0, 4, 490, 16, 16.0},
    {32, 32, 512, 1, 938, 28, 25, 800, 256, 0, 2, 490, 16, 8.0},
    {32, 32, 512, 1, 938, 28, 25, 800, 256, 0, 1, 490, 16, 4.0},
    {16, 16, 1024, 2, 1906, 62, 62, 990, 128, 0, 1, 980, 32, 2.0},
    {8, 8, 2048, 4, 2200, 126, 125, 1000, 64, 0, 1, 1960, 64, 1.0},
    {4, 4, 4096, 8, 0, 0, 0, 0, 32, 1000, 1, 3920, 128, 0.5},
    {2, 2, 8192, 16, 0, 0, 0, 0, 16, 500, 1, 7840, 256, 0.25},
    {1, 1, 16384, 0, 0, 0, 0, 0, 8, 500, 1, 15680, 512, 0.125},
    {1, 1, 16384, 0, 0, 0, 0, 0, 8, 500, 1, 15680, 512, 0.0625},
}};

// Range 9 reads every second word of both memory banks.
inline constexpr uint16_t kTwoBankRange = 9;
inline constexpr int kWordsPerBankRead = kTracePoints / 2;

inline constexpr uint16_t ClampRange(uint16_t range) {
    return range > kMaxRangeIndex ? kMaxRangeIndex : range;
}
inline constexpr uint16_t ClampPulse(uint16_t pulse) {
    return pulse > kMaxPulseIndex ? kMaxPulseIndex : pulse;
}
inline constexpr uint16_t ClampWavelength(uint16_t code) {
    return code > kMaxWavelengthCode ? kMaxWavelengthCode : code;
}
inline constexpr uint16_t ClampAttenuation(uint16_t index) {
    return index > kMaxAttenuationIndex ? kMaxAttenuationIndex : index;
}

inline constexpr const RangeSampling& SamplingOf(uint16_t range) {
    return kRangeSampling[ClampRange(range)];
}
