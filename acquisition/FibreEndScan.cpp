/*
 * Locates the fibre end on a trace and turns its point index into metres. The far end of the trace
 * yields a noise floor and a noise amplitude, a table maps the amplitude to a margin, and floor
 * plus margin is the level that block means are compared with. One scan walks back from the far
 * end, the other forward from the front. The scans work on the slot and level they are given, but
 * the engine-based functions read the current trace, test parameters and conversion floor from
 * globals, so these must belong to the same measurement.
 */
#include "acquisition/FibreEndScan.h"

#include "acquisition/NearEndSplice.h"
#include "acquisition/TraceConversion.h"
#include "app/Globals.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Sample interval in ns by range index; 5 ns for any other index.
constexpr std::array<double, 10> kIntervalNs = {0.3125, 0.625, 1.25, 2.5, 5, 10, 20, 40, 80, 160};
constexpr double kOtherIntervalNs = 5;
constexpr double kHalfLightSpeed = 14990; // c / 2 in the units of the interval and the index
constexpr double kIndexScale = 100000;
constexpr double kStandardGroupIndex = 1.468;

// Where each noise block's deviation window starts.
constexpr std::array<int, 3> kDeviationFirst = {15380, 14380, 13380};
constexpr int32_t kFibreAboveDark = 1000;
constexpr uint16_t kFirstLongRange = 8;

constexpr int kBackwardFirst = 16200;
constexpr int kBackwardBlock = 30;
constexpr int kForwardFirst = 50;
constexpr int kForwardBlock = 40;
constexpr int kForwardLast = 16199;

constexpr int kFarFirst = 14000;
constexpr int kFarMeanCount = 2380;            // points 14000..16379
constexpr int kFarDeviationEnd = kTracePoints; // deviations summed up to point 16383

struct MarginTable {
    std::array<int32_t, 4> noiseBelow;
    std::array<int32_t, 5> margin; // the last one for any noisier trace
};

// Rows are picked by casting EndMargin to an index, so their order must follow that enum. Limits
// within a row must rise, because the first one above the noise wins.
constexpr std::array<MarginTable, 6> kMargins = {{
    {{200, 500, 1000, 1500}, {3000, 3000, 3000, 5000, 7000}}, // Trial
    {{200, 500, 1000, 1500}, {3000, 3000, 3000, 5000, 5000}}, // LongTrial
    {{200, 500, 1000, 1500}, {2000, 2500, 3500, 4000, 5000}}, // Short
    {{200, 500, 1000, 1500}, {1000, 2000, 3000, 5000, 7000}}, // Fine
    {{400, 800, 1600, 3000}, {1000, 1500, 2000, 3000, 4000}}, // Multimode
    {{400, 800, 1600, 2400}, {2000, 2500, 3000, 3500, 4000}}, // FarEndNoise
}};

// An out-of-range trace number falls back to slot 0, so the reference is valid whatever the global
// holds.
const TraceSlot& CurrentSlot() {
    return TraceSamples[CurrentTrace < kTraceSlots ? CurrentTrace : 0];
}

} // namespace

double MetresPerPointFor(uint16_t rangeIndex, uint16_t wavelengthCode,
                         const std::array<float, 12>& groupIndexTable) {
    const double interval =
        rangeIndex < kIntervalNs.size() ? kIntervalNs[rangeIndex] : kOtherIntervalNs;
    double n = kStandardGroupIndex;
    // Only these two codes index the table. An entry outside 1.0 to 2.0, such as zero, leaves
    // 1.468 in force, which also keeps the divisor below from being zero.
    if (wavelengthCode == kWavelengthCode1310 || wavelengthCode == kWavelengthCode1550) {
        const double own = groupIndexTable[wavelengthCode];
        if (own >= 1.0 && own <= 2.0) {
            n = own;
        }
    }
    // Half the speed of light, since the pulse travels out and back: 2.5 ns at index 1.468 gives
    // 2.5 x 14990 / 146800 = 0.2553 m per point.
    return interval * kHalfLightSpeed / (n * kIndexScale);
}

double MetresPerPoint() {
    return MetresPerPointFor(TestParameters.RangeIndex, TestParameters.WavelengthCode,
                             TestParameters.GroupIndexTable);
}

NoiseEstimate EstimateNoiseFloorOf(const TraceSlot& slot, uint16_t rangeIndex,
                                   int32_t conversionFloor) {
    NoiseEstimate out;
    int window = kDeviationFirst[0];
    for (size_t b = 0; b < kNoiseBlockFirst.size(); ++b) {
        const int32_t mean = SlotWindowMean(slot, kNoiseBlockFirst[b], kNoiseBlock);
        // The block nearer the end wins a tie.
        if (b == 0 || mean < out.floor) {
            out.floor = mean;
            window = kDeviationFirst[b];
        }
    }
    // Even the darkest block lies over 1 dB above the conversion floor, so it is taken as fibre
    // rather than noise. From range 8 on the measured floor stands.
    if (out.floor > conversionFloor + kFibreAboveDark && rangeIndex < kFirstLongRange) {
        out.floor = conversionFloor;
    }
    // Deviations are taken from the floor just chosen, so after the fallback any light in the
    // window counts as noise and can widen the margin.
    int64_t deviation = 0;
    for (int i = window; i < window + kNoiseBlock; ++i) {
        deviation += std::abs(static_cast<int32_t>(slot[i]) - out.floor);
    }
    out.amplitude = static_cast<int32_t>(deviation / kNoiseBlock);
    int64_t blockDeviation = 0;
    int blocks = 0;
    // Averages of 30 points, as the backward scan uses, scatter less than single points; a
    // remainder shorter than 30 is left out.
    for (int i = window; i + kBackwardBlock <= window + kNoiseBlock; i += kBackwardBlock) {
        blockDeviation += std::abs(SlotWindowMean(slot, i, kBackwardBlock) - out.floor);
        ++blocks;
    }
    out.blockSpread = static_cast<int32_t>(blockDeviation / blocks);
    return out;
}

int32_t FibreLevel(const NoiseEstimate& noise, int32_t tableMargin) {
    constexpr int32_t kMinMargin = 2000; // 2 dB
    constexpr int32_t kSpreads = 6;
    // The table margin is a cap, even below 2 dB. A spread of 500 with a table margin of 5000
    // gives floor + 3000; a table margin of 1000 gives floor + 1000.
    return noise.floor + std::min(tableMargin, std::max(kMinMargin, kSpreads * noise.blockSpread));
}

int32_t EstimateNoiseFloor(AcquisitionEngine&, int32_t& floor) {
    const NoiseEstimate e =
        EstimateNoiseFloorOf(CurrentSlot(), TestParameters.RangeIndex, ConversionFloor);
    floor = e.floor;
    return e.amplitude;
}

int32_t EndMarginFor(EndMargin table, int32_t noiseAmplitude) {
    const MarginTable& t = kMargins[static_cast<size_t>(table)];
    for (size_t i = 0; i < t.noiseBelow.size(); ++i) {
        // The limit itself belongs to the next step: in the Fine row 499 gives 2000 and 500 gives
        // 3000.
        if (noiseAmplitude < t.noiseBelow[i]) {
            return t.margin[i];
        }
    }
    return t.margin.back();
}

// Returns the last point of the first block, coming from the far end, that lies above the level
// together with the blocks before it, `blocks` in all. With no such block from 16200 the result is
// 30, not 0 or a negative value.
int ScanEndBackward(const TraceSlot& slot, int32_t level, int from, int blocks) {
    int n = std::min(from, kBackwardFirst);
    while (n > kBackwardBlock) {
        bool fibre = true;
        for (int b = 0; b < blocks && fibre; ++b) {
            const int last = n - b * kBackwardBlock;
            fibre = SlotWindowMean(slot, last - (kBackwardBlock - 1), kBackwardBlock) > level;
        }
        if (fibre) {
            break;
        }
        n -= kBackwardBlock;
    }
    return n;
}

int ScanEndForward(const TraceSlot& slot, int32_t level, int32_t ceiling) {
    int firstDark = -1; // the first dark block after the last block of fibre
    for (int i = kForwardFirst; i <= kForwardLast; i += kForwardBlock) {
        const int32_t mean = SlotWindowMean(slot, i, kForwardBlock);
        // The lower of level and ceiling decides. A lit block cancels an earlier dark one, so a
        // dip within the fibre is not taken for its end; a wholly dark trace gives 50.
        if (mean >= level || mean >= ceiling) {
            firstDark = -1;
        } else if (firstDark < 0) {
            firstDark = i;
        }
    }
    return firstDark < 0 ? kBackwardFirst : firstDark;
}

uint32_t EndDistance(int endIndex, double metresPerSample) {
    const double metres = std::max(0, endIndex) * metresPerSample;
    // Fractions of a metre are cut off: 10000 points of 0.25528 m give 2552.
    return metres > 0 ? static_cast<uint32_t>(metres) : 0;
}

uint32_t EndEstimateE1(AcquisitionEngine& engine) {
    int32_t floor = 0;
    const int32_t noise = EstimateNoiseFloor(engine, floor);
    const int n = ScanEndBackward(CurrentSlot(), floor + EndMarginFor(EndMargin::Fine, noise));
    return EndDistance(n, MetresPerSample);
}

// The plain mean from point 14000 on serves as floor with no test for light, so fibre reaching
// into that stretch raises the level. A noise of 900 gives floor + 3000.
int32_t FarEndScanLevel(const TraceSlot& slot) {
    const int32_t floor = SlotWindowMean(slot, kFarFirst, kFarMeanCount);
    int64_t deviation = 0;
    for (int i = kFarFirst; i < kFarDeviationEnd; ++i) {
        deviation += std::abs(static_cast<int32_t>(slot[i]) - floor);
    }
    const auto noise = static_cast<int32_t>(deviation / kFarMeanCount);
    return floor + EndMarginFor(EndMargin::FarEndNoise, noise);
}

uint32_t EndEstimateE2(const TraceSlot& slot, double metresPerSample) {
    return EndDistance(ScanEndBackward(slot, FarEndScanLevel(slot)), metresPerSample);
}
