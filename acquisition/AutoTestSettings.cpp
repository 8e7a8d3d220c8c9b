#include "acquisition/AutoTestSettings.h"

#include "acquisition/FibreEndScan.h"
#include "acquisition/NearEndSplice.h"
#include "acquisition/SamplingPlan.h"
#include "settings/ModuleTypes.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr std::array<double, kRangeCount> kIntervalNs = {0.3125, 0.625, 1.25, 2.5, 5,
                                                         10,     20,    40,   80,  160};
constexpr double kLevelPerDecade = 5000;
constexpr int32_t kLevelPerStep = 2500;     // one attenuation step, 5 dB electrical
constexpr int32_t kDoubledSumsBoost = 1505; // 5000 x log10(2)
constexpr double kReceiverRecoveryNs = 60;  // three receiver time constants
constexpr int kMinDeadZonePoints = 20;
constexpr int kDeadZoneMargin = 10;
constexpr int kLevelWindow = 30;
constexpr int32_t kReflectionStands = 1000; // 1 dB over the fibre in front of it
constexpr int kEndWindow = 60;
constexpr int kNearSearch = 300;
constexpr int kNearSearchStep = 10;
constexpr int32_t kBelowClipping = 500; // clearly off the clipped plateau

double IntervalNs(uint16_t range) {
    return kIntervalNs[ClampRange(range)];
}

double ReceiverRecoveryPoints(uint16_t range) {
    return kReceiverRecoveryNs / IntervalNs(range);
}

// The 30-point mean nearest the front past the dead zone: the near-end backscatter.
int32_t NearestBackscatter(const TraceSlot& slot, int first) {
    int32_t best = 0;
    for (int i = first; i < first + kNearSearch; i += kNearSearchStep) {
        best = std::max(best, static_cast<int32_t>(SlotWindowMean(slot, i, kLevelWindow)));
    }
    return best;
}

// A clipped near end, extrapolated back to the front along the fibre seen behind the clipping.
int32_t ExtrapolatedNearLevel(const TraceSlot& slot, int first, int endCentre, int32_t endLevel) {
    const int32_t clipped = *std::max_element(slot.begin(), slot.begin() + 16000);
    for (int i = first; i + kLevelWindow < endCentre; ++i) {
        const int32_t level = SlotWindowMean(slot, i, kLevelWindow);
        if (level <= clipped - kBelowClipping) {
            const double perPoint =
                static_cast<double>(level - endLevel) / std::max(1, endCentre - i);
            return level + static_cast<int32_t>(std::max(0.0, perPoint) * i);
        }
    }
    return clipped + kBelowClipping;
}

// The noise floor's level as the conversion makes it from averaged noise of `sigma` counts:
// 5000 x log10 of the value where it exceeds one count, 0 elsewhere (below the dark level half
// the time). It sinks far slower than the noise: averaging ten times the cycles takes the noise
// 5 dB down but the floor only a dB or so.
constexpr int kNoiseTableSize = 256;
constexpr double kLeastSigma = 0.05;
constexpr double kSigmaStep = 1.04; // 0.05 to about 1100 counts

double IntegratedFloor(double sigma) {
    constexpr int kSteps = 600;
    const double top = 7 * sigma;
    if (top <= 1) {
        return 0;
    }
    // Over log10(v) from 0 to log10(top): the density of |v| spread evenly over decades.
    const double decades = std::log10(top);
    const double dx = decades / kSteps;
    double sum = 0;
    for (int k = 0; k < kSteps; ++k) {
        const double x = (k + 0.5) * dx;
        const double v = std::pow(10.0, x);
        const double density =
            std::exp(-0.5 * v * v / (sigma * sigma)) / (sigma * std::sqrt(2 * std::numbers::pi));
        sum += kLevelPerDecade * x * density * v * std::log(10.0) * dx;
    }
    return sum;
}

const std::array<double, kNoiseTableSize>& FloorTable() {
    static const std::array<double, kNoiseTableSize> table = [] {
        std::array<double, kNoiseTableSize> t{};
        for (int i = 0; i < kNoiseTableSize; ++i) {
            t[i] = IntegratedFloor(kLeastSigma * std::pow(kSigmaStep, i));
        }
        return t;
    }();
    return table;
}

double FloorOfNoise(double sigma) {
    const auto& t = FloorTable();
    const double at = std::log(std::max(sigma, kLeastSigma) / kLeastSigma) / std::log(kSigmaStep);
    const int i = std::min(static_cast<int>(at), kNoiseTableSize - 2);
    const double f = std::min(at - i, 1.0);
    return t[i] + f * (t[i + 1] - t[i]);
}

// The noise that gives `floor`: the table is rising, so the first entry above it bounds it.
double NoiseOfFloor(double floor) {
    const auto& t = FloorTable();
    const auto above = std::upper_bound(t.begin(), t.end(), floor);
    if (above == t.begin()) {
        return kLeastSigma;
    }
    const int i = std::min(static_cast<int>(above - t.begin()), kNoiseTableSize - 1);
    const double span = t[i] - t[i - 1];
    const double f = span > 0 ? std::clamp((floor - t[i - 1]) / span, 0.0, 1.0) : 0.0;
    return kLeastSigma * std::pow(kSigmaStep, i - 1 + f);
}

// A centred mean over `half` points either side.
int32_t CentredMean(const TraceSlot& slot, int at, int half) {
    return SlotWindowMean(slot, at - half, 2 * half + 1);
}

// Going back from `from` to no earlier than `stop`, the first point where the trace no longer
// rises steeply towards the front: the pulse's trailing edge falls at least 2171 / pulse points
// (5000 / ln 10 over the pulse) a point, plain fibre a small fraction of that.
int WhereTheFallStarts(const TraceSlot& slot, int from, int stop, double pulsePoints, int half) {
    const double steep = kLevelPerDecade / std::log(10.0) / (2 * pulsePoints);
    const int step = 2 * half + 1;
    for (int i = from; i > stop; --i) {
        const double rise = CentredMean(slot, i - step, half) - CentredMean(slot, i + step, half);
        if (rise < steep * 2 * step) {
            return i;
        }
    }
    return -1;
}

} // namespace

int EndReflectionPoints(uint16_t rangeIndex, uint16_t pulseIndex) {
    return static_cast<int>(PulsePoints(rangeIndex, pulseIndex) +
                            3 * ReceiverRecoveryPoints(rangeIndex)) +
           kDeadZoneMargin;
}

namespace {

// Whether a reflection stands at `fibreEnd`: within `reach` behind it the trace rises 1 dB over
// the fibre in front, where a plain end only falls.
bool ReflectionStandsAt(const TraceSlot& slot, int fibreEnd, int reach) {
    constexpr int kPeakWindow = 8;
    const int front = fibreEnd - kDeadZoneMargin - kLevelWindow;
    if (front < 0) {
        return false;
    }
    const int32_t fibre = SlotWindowMean(slot, front, kLevelWindow);
    const int last = std::min(fibreEnd + reach, kTracePoints - kPeakWindow);
    for (int i = fibreEnd; i <= last; ++i) {
        if (SlotWindowMean(slot, i, kPeakWindow) > fibre + kReflectionStands) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Wide windows hold the noise of their mean far below a scan block's: a few tenths of a dB over
// the floor is light there. The floor's windows lie where the floor estimate looks.
constexpr int kFadeWindow = 256;
constexpr int kFadeNoiseFirst = kNoiseBlockFirst.back();

struct WindowNoise {
    double mean = 0; // of the floor's windows
    double lit = 0;  // what a window of light stands over
};

WindowNoise NoiseOfWindows(const TraceSlot& slot) {
    constexpr int kNoiseWindows =
        kNoiseBlock * static_cast<int>(kNoiseBlockFirst.size()) / kFadeWindow;
    constexpr double kSpreads = 3;
    std::array<double, kNoiseWindows> noise{};
    double mean = 0;
    for (int k = 0; k < kNoiseWindows; ++k) {
        noise[k] = SlotWindowMean(slot, kFadeNoiseFirst + k * kFadeWindow, kFadeWindow);
        mean += noise[k] / kNoiseWindows;
    }
    double square = 0;
    for (double n : noise) {
        square += (n - mean) * (n - mean) / kNoiseWindows;
    }
    return {mean, mean + kSpreads * std::sqrt(square)};
}

} // namespace

int FadeLightEnd(const TraceSlot& slot, int lastLit) {
    if (lastLit < kFadeWindow || lastLit + kFadeWindow > kFadeNoiseFirst) {
        return lastLit;
    }
    // Each point of the window is fibre or noise, so its mean lies between the fibre's level (the
    // window in front) and the noise's in proportion to the points the fibre still lights.
    const double noise = NoiseOfWindows(slot).mean;
    const double last = SlotWindowMean(slot, lastLit, kFadeWindow) - noise;
    const double fibre = SlotWindowMean(slot, lastLit - kFadeWindow, kFadeWindow) - noise;
    const double lit = fibre > last && last > 0 ? last / fibre : 1.0;
    return lastLit + static_cast<int>(lit * kFadeWindow);
}

int FadeEndIndex(const TraceSlot& slot, int fibreEnd, int endReach) {
    constexpr int kWindow = kFadeWindow;
    constexpr int kNoiseFirst = kFadeNoiseFirst;
    constexpr int kFadeWindows = 2; // one lit window may be the end's own fall or recovery
    if (fibreEnd < 0 || fibreEnd + kFadeWindows * kWindow > kNoiseFirst) {
        return fibreEnd;
    }
    const double lit = NoiseOfWindows(slot).lit;
    // One window of a faint fade may dip into the noise; two in a row are where it sank. Past a
    // dip the fade goes on only where two windows in a row stand out again: a lone window over
    // the threshold between dark ones is the noise's own (the tail holds tens of windows).
    // An end reflection and the receiver's fall from it light the stretch behind the end
    // whatever lies further: fibre goes on past it only where the windows right behind that
    // stretch stand out of the noise as well, as a fade does from its start. Light that sinks into
    // the noise there and stands out again further on is the reflection's tail or ghost over the
    // noise, never fibre fading.
    const bool reflective = ReflectionStandsAt(slot, fibreEnd, endReach);
    const int first = reflective ? fibreEnd + endReach : fibreEnd;
    int lastLit = -1;
    int windows = 0;
    int dark = 0;
    int run = 0; // lit windows in a row since the last dip
    int runFirst = -1;
    for (int i = first; i + kWindow <= kNoiseFirst && dark < kFadeWindows; i += kWindow) {
        if (SlotWindowMean(slot, i, kWindow) <= lit) {
            if (reflective && windows < kFadeWindows) {
                break;
            }
            ++dark;
            run = 0;
            continue;
        }
        dark = 0;
        runFirst = run == 0 ? i : runFirst;
        ++run;
        const bool afterDip = windows > 0 && runFirst > lastLit + kWindow;
        if (!afterDip || run >= kFadeWindows) {
            windows += afterDip && run == kFadeWindows ? kFadeWindows : 1;
            lastLit = i;
        }
    }
    return windows >= kFadeWindows ? lastLit : fibreEnd;
}

int FibreEndIndex(const TraceSlot& slot, int scanEnd, int32_t level, uint16_t rangeIndex,
                  uint16_t pulseIndex) {
    constexpr int32_t kClearOfLevel = 1000; // 1 dB: on the fall, out of the noise
    constexpr int32_t kFlatTop = 1000;      // a reflection's top within 1 dB
    constexpr int kBlock = 30;              // the scan's block
    const double pulse = std::max(1.0, PulsePoints(rangeIndex, pulseIndex));
    const int half = std::clamp(static_cast<int>(pulse / 8), 1, 15);
    // An end reflection and its fall from clipping take a few pulses; the block adds its length.
    const int reach = static_cast<int>(6 * pulse + ReceiverRecoveryPoints(rangeIndex)) + 2 * kBlock;
    const int stop = std::max(FrontDeadZonePoints(rangeIndex, pulseIndex), scanEnd - reach);
    int from = scanEnd;
    while (from > stop && CentredMean(slot, from, half) < level + kClearOfLevel) {
        --from;
    }
    const int flat = from > stop ? WhereTheFallStarts(slot, from, stop, pulse, half) : -1;
    if (flat < 0) {
        return scanEnd;
    }
    // A flat top standing over the fibre in front of it is an end reflection (clipped, its top
    // lasts past the pulse by the receiver's fall from full scale): the end is its rising edge.
    const int32_t top = CentredMean(slot, flat - half, half);
    const int plateau = static_cast<int>(pulse + 3 * ReceiverRecoveryPoints(rangeIndex)) +
                        4 * half + kDeadZoneMargin;
    int rise = flat;
    while (rise > flat - plateau && rise > stop &&
           CentredMean(slot, rise, half) >= top - kFlatTop) {
        --rise;
    }
    const int32_t fibre = SlotWindowMean(slot, rise - kDeadZoneMargin - kLevelWindow, kLevelWindow);
    if (rise <= flat - plateau || rise <= stop || top <= fibre + kReflectionStands) {
        return flat;
    }
    const int32_t midway = (top + fibre) / 2;
    int edge = rise + kDeadZoneMargin;
    while (edge > rise - kDeadZoneMargin && CentredMean(slot, edge, half) > midway) {
        --edge;
    }
    return edge;
}

int32_t ConversionBoost(uint16_t rangeIndex, uint16_t pulseIndex) {
    return ClampRange(rangeIndex) >= 8 && ClampPulse(pulseIndex) == kMaxPulseIndex
               ? kDoubledSumsBoost
               : 0;
}

double PulsePoints(uint16_t rangeIndex, uint16_t pulseIndex) {
    return PulseWidthNs[ClampPulse(pulseIndex)] / IntervalNs(rangeIndex);
}

int FrontDeadZonePoints(uint16_t rangeIndex, uint16_t pulseIndex) {
    const double points =
        PulsePoints(rangeIndex, pulseIndex) + ReceiverRecoveryPoints(rangeIndex) + kDeadZoneMargin;
    return std::max(kMinDeadZonePoints, static_cast<int>(std::ceil(points)));
}

uint16_t CoveringRange(uint32_t lengthM, uint16_t maxRange) {
    const double needM = kRangeCoverFactor * lengthM;
    const uint16_t last = std::min<uint16_t>(maxRange, kMaxRangeIndex);
    for (uint16_t r = kShortestAutoRange; r < last; ++r) {
        if (TraceLengthM(r) >= needM) {
            return r;
        }
    }
    return std::max(last, std::min(kShortestAutoRange, maxRange));
}

double TraceLengthM(uint16_t rangeIndex) {
    return kTracePoints * MetresPerPointFor(rangeIndex, TestParameters.WavelengthCode,
                                            TestParameters.GroupIndexTable);
}

uint16_t MaxAutoRange() {
    const int count = AllowedRangeCount(TestParameters.WavelengthMask, CurrentModule());
    return static_cast<uint16_t>(std::clamp(count, 1, kRangeCount) - 1);
}

int32_t PredictedLevel(int32_t level, const TrialReading& trial, uint16_t pulse,
                       uint16_t attenuation) {
    const double widthRatio = static_cast<double>(PulseWidthNs[ClampPulse(pulse)]) /
                              PulseWidthNs[ClampPulse(trial.pulse)];
    return level + static_cast<int32_t>(kLevelPerDecade * std::log10(widthRatio)) -
           kLevelPerStep * (static_cast<int32_t>(attenuation) - trial.attenuation);
}

int32_t PredictedFloor(const TrialReading& trial, uint32_t cycles) {
    const uint32_t now = std::max<uint32_t>(trial.cycles, 1);
    const uint32_t then = std::max<uint32_t>(cycles, 1);
    if (then == now || trial.floor <= 0) {
        return std::max(0, trial.floor);
    }
    const double sigma = NoiseOfFloor(trial.floor) * std::sqrt(static_cast<double>(now) / then);
    return static_cast<int32_t>(std::lround(FloorOfNoise(sigma)));
}

uint16_t NearEndGain(const TrialReading& trial, uint16_t pulse) {
    for (uint16_t a = 0; a <= kMaxAttenuationIndex; ++a) {
        if (PredictedLevel(trial.nearLevel, trial, pulse, a) <=
            kFullScaleLevel - kNearEndHeadroom) {
            return a;
        }
    }
    return kMaxAttenuationIndex + 1;
}

uint32_t FinalCycles(uint16_t attenuation, uint16_t autoAverageCount) {
    constexpr uint32_t kAttenuatedCycles = 5;
    return attenuation != 0 ? kAttenuatedCycles : std::max<uint32_t>(autoAverageCount, 1);
}

AutoSetting ChooseFinalSetting(const TrialReading& trial, uint16_t range, PulseLimits limits,
                               uint16_t autoAverageCount) {
    const auto first = static_cast<uint16_t>(std::clamp<int32_t>(limits.min, 0, kMaxPulseIndex));
    const auto last = static_cast<uint16_t>(std::clamp<int32_t>(limits.max, first, kMaxPulseIndex));
    // The final's cycles depend only on whether it attenuates: two floors serve every pulse.
    const int32_t fullGainFloor = PredictedFloor(trial, FinalCycles(0, autoAverageCount));
    const int32_t attenuatedFloor = PredictedFloor(trial, FinalCycles(1, autoAverageCount));
    auto clearOfFloor = [&](uint16_t pulse, uint16_t attenuation) {
        const int32_t end = PredictedLevel(trial.endLevel, trial, pulse, attenuation);
        return end - (attenuation == 0 ? fullGainFloor : attenuatedFloor) >= kEndAboveFloor;
    };
    const bool spliced = range >= kFirstSplicedRange && last >= kFirstSplicedPulse;
    const uint16_t lastUnspliced = spliced ? std::max<uint16_t>(first, kNearEndSplicePulse) : last;
    bool anyUnclipped = false;
    AutoSetting widest{range, first, kMaxAttenuationIndex, false};
    for (uint16_t p = first; p <= std::min(last, lastUnspliced); ++p) {
        if (p < lastUnspliced &&
            (PulsePoints(range, p) < kMinPulsePoints || PulseWidthNs[p] < kMinPulseNs)) {
            continue; // no finer than the sampling resolves
        }
        const uint16_t a = NearEndGain(trial, p);
        if (a > kMaxAttenuationIndex) {
            break; // every wider pulse clips too
        }
        anyUnclipped = true;
        widest = {range, p, a, false};
        if (clearOfFloor(p, a)) {
            return widest;
        }
    }
    if (spliced) {
        for (uint16_t p = std::max(first, kFirstSplicedPulse); p <= last; ++p) {
            if (p < last && PulsePoints(range, p) < kMinPulsePoints) {
                continue;
            }
            if (clearOfFloor(p, 0)) {
                return {range, p, 0, true};
            }
        }
        return {range, last, 0, true};
    }
    return anyUnclipped ? widest : AutoSetting{range, first, kMaxAttenuationIndex, false};
}

PulseLimits AutoPulseLimits(uint16_t range) {
    const PulseRangeRows rows = BuildPulseRangeTable(TestParameters.PonMode != 0, false);
    return rows[PulseRangeRow(range, IsMultimodeWavelengthCode(TestParameters.WavelengthCode))];
}

bool NearEndSaturated(const TraceSlot& slot, uint16_t rangeIndex, uint16_t pulseIndex) {
    const int first = FrontDeadZonePoints(rangeIndex, pulseIndex);
    const int last = std::min(first + kSaturationWindow, kTracePoints);
    if (last <= first) {
        return false;
    }
    const uint16_t maximum = *std::max_element(slot.begin(), slot.begin() + 16000);
    const auto clipped = std::count(slot.begin() + first, slot.begin() + last, maximum);
    return maximum > 0 && 2 * clipped >= last - first;
}

TrialReading ReadTrial(const TraceSlot& slot, int endIndex, int32_t floor, uint16_t range,
                       uint16_t pulse, uint16_t attenuation, uint32_t cycles) {
    TrialReading t{range, pulse, attenuation, std::max<uint32_t>(cycles, 1), 0, 0, 0};
    const int32_t boost = ConversionBoost(range, pulse);
    const int deadZone = FrontDeadZonePoints(range, pulse);
    // The end window stops short of the end's reflection: the scan's block, the pulse and the
    // receiver's recovery before the index it found.
    const int reflection =
        static_cast<int>(2 * PulsePoints(range, pulse) + ReceiverRecoveryPoints(range)) +
        kLevelWindow + kDeadZoneMargin;
    const int endLast = std::max(endIndex - reflection, deadZone + kEndWindow);
    const int32_t endLevel = SlotWindowMean(slot, endLast - kEndWindow, kEndWindow);
    const int32_t nearLevel =
        NearEndSaturated(slot, range, pulse)
            ? ExtrapolatedNearLevel(slot, deadZone, endLast - kEndWindow / 2, endLevel)
            : NearestBackscatter(slot, deadZone);
    t.floor = std::max(0, floor - boost);
    t.endLevel = endLevel - boost;
    t.nearLevel = nearLevel - boost;
    return t;
}

uint16_t ModuleAttenuationSteps(uint16_t modelCode, uint16_t rangeClass, uint16_t wavelengthMask) {
    if (rangeClass == 4 || IsModelAmong(modelCode, {1308, 1309})) {
        return 2;
    }
    if (rangeClass == 3 || IsModelAmong(modelCode, {1004, 2208, 4208}) ||
        FirstSlotOn3202(modelCode, wavelengthMask)) {
        return 1;
    }
    return 0;
}
