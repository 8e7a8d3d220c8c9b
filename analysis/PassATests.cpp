#include "analysis/SectionLines.h"
#include "analysis/TraceAnalyzer.h"
#include "analysis/TraceWindow.h"
#include "analysis/TypicalAttenuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace {

constexpr int kPeakSearchLast = 16284;
constexpr int kRingingFootMinimum = 150;
constexpr int kRingingLookBack = 150;
constexpr int kValidateLookAhead = 300;

int ScanWindowFor(int rangeIndex) {
    return (rangeIndex >= 3 && rangeIndex <= 7) ? 15 : 10;
}

// Walks alternately to local maxima and minima; calls visit(isMax, index) at each extreme. The
// search for the next extreme starts at the index where the previous one was found.
template <typename Next, typename Here, typename Visit>
void WalkExtremes(int steps, Next next, Here here, Visit visit) {
    bool wantMax = true;
    int k = 0;
    while (k < steps) {
        const int a = next(k);
        const int b = here(k);
        if (wantMax ? a < b : a > b) {
            visit(wantMax, k);
            wantMax = !wantMax;
            continue;
        }
        ++k;
    }
}

} // namespace

// The quietest of the last three 1000-point windows of the trace; where the light sinks into the
// noise before the trace ends it is the noise's.
int TraceAnalyzer::QuietestNoiseWindow() const {
    int first = kLastNoiseWindow;
    int level = WindowMean(first, first + kNoiseWindow - 1);
    for (int candidate : {kLastNoiseWindow - kNoiseWindow, kLastNoiseWindow - 2 * kNoiseWindow}) {
        const int mean = WindowMean(candidate, candidate + kNoiseWindow - 1);
        if (mean < level) {
            level = mean;
            first = candidate;
        }
    }
    return first;
}

namespace {

// The middle of `values` (the upper one of an even count); reorders them.
int MiddleOf(int* first, int* last) {
    int* middle = first + (last - first) / 2;
    std::nth_element(first, middle, last);
    return *middle;
}

// The median deviation of `values` from their own median; reorders them.
int MedianDeviation(int* first, int* last) {
    const int centre = MiddleOf(first, last);
    std::for_each(first, last, [centre](int& v) { v = std::abs(v - centre); });
    return MiddleOf(first, last);
}

} // namespace

// The noise is flat about its mean; lit fibre falls steadily at its attenuation, its scatter
// growing only as slowly as the light falls. The window is lit when the median of each of its
// quarters lies below the one before (within twice the error of their difference), the whole
// fall is half the fibre's typical fall over it at least and stands out of the scatter about the
// fitted line or, on a noisy trace, out of the error of the medians it is read from by five of
// it, the last quarter scatters no more than twice as much as the first (light sinking into the
// noise scatters many times more), and the trace keeps to that line to its last point. Medians
// let a reflection or a step in the window stand.
TraceAnalyzer::TailWindow TraceAnalyzer::ReadTailWindow() const {
    constexpr int kQuarters = 4;
    constexpr int kQuarter = kNoiseWindow / kQuarters;
    constexpr int kFallOverScatter = 2;
    constexpr double kLeastFibreFall = 0.5;
    constexpr int kLeastDrop = 300; // 0.3 dB
    constexpr int kDropOverScatter = 3;
    constexpr int kScatterGrowth = 2;
    constexpr int kDeviationOffset = 255;
    constexpr double kFallErrors = 5.0;
    constexpr double kOrderErrors = 2.0;
    constexpr double kSigmaOfMedianDeviation = 1.4826; // Gaussian noise
    constexpr double kMedianErrorShare = 1.2533;       // of a median against a mean: sqrt(pi / 2)
    TailWindow w;
    w.first = QuietestNoiseWindow();
    const int last = w.first + kNoiseWindow - 1;
    w.level = WindowMean(w.first, last);
    // The noise's deviation is read a quarter window on from where its mean is.
    int64_t flat = 0;
    for (int i = w.first + kDeviationOffset; i < w.first + kDeviationOffset + kNoiseWindow; ++i) {
        flat += std::abs(SampleAt(WorkTrace, i) - w.level);
    }
    w.scatter = static_cast<int>(flat / kNoiseWindow);
    // The line through the quarters' medians: a reflection's peak does not tilt it.
    std::array<int, kNoiseWindow> values{};
    std::array<int, kQuarters> medians{};
    for (int q = 0; q < kQuarters; ++q) {
        int* from = values.data() + q * kQuarter;
        std::copy(WorkTrace.begin() + w.first + q * kQuarter,
                  WorkTrace.begin() + w.first + (q + 1) * kQuarter, from);
        medians[q] = MiddleOf(from, from + kQuarter);
    }
    const double mid = (kNoiseWindow - 1) / 2.0;
    const double slope =
        static_cast<double>(medians[kQuarters - 1] - medians[0]) / ((kQuarters - 1) * kQuarter);
    const double centre = (medians[0] + medians[1] + medians[2] + medians[3]) / 4.0;
    const int fall = static_cast<int>(-slope * (kNoiseWindow - 1));
    const double fibreFall =
        TypicalAttenuation[IsWavelengthCode(TraceWavelengthCode) ? TraceWavelengthCode : 1] *
        SampleSpacing * (kNoiseWindow - 1);
    if (fall < kLeastFibreFall * fibreFall || fall <= 0) {
        return w;
    }
    auto residual = [&](int i) {
        return static_cast<int>(std::lround(WorkTrace[w.first + i] - centre - slope * (i - mid)));
    };
    std::array<int, kQuarters> spreads{};
    for (int q = 0; q < kQuarters; ++q) {
        for (int i = q * kQuarter; i < (q + 1) * kQuarter; ++i) {
            values[i] = residual(i);
        }
        spreads[q] =
            MedianDeviation(values.data() + q * kQuarter, values.data() + (q + 1) * kQuarter);
    }
    for (int i = 0; i < kNoiseWindow; ++i) {
        values[i] = residual(i);
    }
    const int lineScatter =
        std::max(1, MedianDeviation(values.data(), values.data() + kNoiseWindow));
    // A quarter's median is known to the noise of its independent samples.
    const int sampleStep = IndependentSampleStep(WorkTrace, w.first, last);
    const double medianError = kMedianErrorShare * kSigmaOfMedianDeviation * lineScatter *
                               std::sqrt(static_cast<double>(sampleStep) / kQuarter);
    const double fallError =
        std::numbers::sqrt2 * medianError * (kNoiseWindow - 1) / ((kQuarters - 1) * kQuarter);
    const double orderSlack = kOrderErrors * std::numbers::sqrt2 * medianError;
    bool lit = (fall > kFallOverScatter * lineScatter || fall > kFallErrors * fallError) &&
               spreads[kQuarters - 1] <= kScatterGrowth * std::max(1, spreads[0]);
    for (int q = 1; q < kQuarters && lit; ++q) {
        lit = medians[q] < medians[q - 1] + orderSlack;
    }
    lit = lit && LitToTheLastPoint(w.first, centre - slope * (w.first + mid), slope,
                                   std::max(kLeastDrop, kDropOverScatter * lineScatter));
    if (lit) {
        w.lit = true;
        w.scatter = lineScatter;
        w.level = LitTailFloor(static_cast<int>(centre + slope * mid), w.scatter);
    }
    return w;
}

// No block of the trace from `first` on lies more than `offLine` below the line through
// `intercept` (at index 0) with `slope`, as the light sinking into the noise would.
bool TraceAnalyzer::LitToTheLastPoint(int first, double intercept, double slope,
                                      int offLine) const {
    constexpr int kBlock = 40;
    for (int b = first; b <= kLastSample; b += kBlock) {
        const int blockLast = std::min(b + kBlock - 1, kLastSample);
        if (WindowMean(b, blockLast) <= intercept + slope * (b + blockLast) / 2.0 - offLine) {
            return false;
        }
    }
    return true;
}

// Where the trace ends in lit fibre the noise lies below its last level, where the sample noise
// would match the light: the scatter of a 5log level in 0.001 dB is 2171 sigma / P. It lies
// well below the last level at least, so that no margin over the floor reaches into the light.
int TraceAnalyzer::LitTailFloor(int lastLevel, int scatter) {
    constexpr double kLevelPerRelativeNoise = 5000.0 / 2.302585;
    constexpr int kLeastDepth = 6000;
    const int depth =
        static_cast<int>(-5000.0 * std::log10(std::max(1, scatter) / kLevelPerRelativeNoise));
    return lastLevel - std::max(kLeastDepth, depth);
}

bool TraceAnalyzer::TraceEndsLit() const {
    return ReadTailWindow().lit;
}

int TraceAnalyzer::EstimateNoise(int32_t* floor) {
    const TailWindow w = ReadTailWindow();
    if (floor != nullptr) {
        *floor = w.level;
    }
    return w.scatter;
}

int TraceAnalyzer::PeakHeight(int pos, int32_t* peakPos) {
    int best = 0;
    int bestPos = pos;
    if (pos >= 10 && pos <= kPeakSearchLast) {
        const int base = WorkTrace[pos - 10];
        for (int off = 0; off < 100; off += 5) {
            const int height = BlockMean(WorkTrace, pos + off, 5) - base;
            if (height > best) {
                best = height;
                bestPos = pos + off;
            }
        }
    }
    if (peakPos != nullptr) {
        *peakPos = bestPos;
    }
    return best;
}

int TraceAnalyzer::IsMonotonicRise(int end, int start) {
    if (end < 0 || start < 0 || end > kLastSample || start > kLastSample || end < start + 8) {
        return 1;
    }
    for (int i = start; i < end; ++i) {
        if (WorkTrace[i] > WorkTrace[i + 1] + 5) {
            return 0;
        }
    }
    for (int i = start; i < end && i + 3 <= kLastSample; i += 2) {
        if (WorkTrace[i] + WorkTrace[i + 1] > WorkTrace[i + 2] + WorkTrace[i + 3]) {
            return 0;
        }
    }
    return 1;
}

int TraceAnalyzer::IsRingingFree(int pos) {
    if (pos < 0 || pos > kLastSample) {
        return 1;
    }
    int foot = pos;
    while (foot > 0 && WorkTrace[foot - 1] < WorkTrace[foot]) {
        --foot;
    }
    if (foot < kRingingFootMinimum) {
        return 0;
    }
    int last = WorkTrace[foot];
    int largest = 0;
    int sumMax = 0;
    int sumMin = 0;
    int countMax = 0;
    int countMin = 0;
    WalkExtremes(
        kRingingLookBack, [&](int k) { return static_cast<int>(WorkTrace[foot - k - 1]); },
        [&](int k) { return static_cast<int>(WorkTrace[foot - k]); },
        [&](bool isMax, int k) {
            const int value = WorkTrace[foot - k];
            const int swing = std::abs(last - value);
            last = value;
            largest = std::max(largest, swing);
            if (isMax) {
                sumMax += swing;
                ++countMax;
            } else {
                sumMin += swing;
                ++countMin;
            }
        });
    const int meanMax = countMax > 0 ? sumMax / countMax : 0;
    const int meanMin = countMin > 0 ? sumMin / countMin : 0;
    int t = pos + 3;
    while (t < 16000 && t + 3 <= kLastSample &&
           WorkTrace[t + 2] + WorkTrace[t + 3] > WorkTrace[t] + WorkTrace[t + 1]) {
        t += 2;
    }
    const int rise = (SampleAt(WorkTrace, t) + SampleAt(WorkTrace, t + 1)) / 2 - WorkTrace[pos];
    const bool ringing = countMax > 2 && countMin > 2 && meanMax > 50 && meanMin > 50 &&
                         (rise < meanMax + meanMin || rise < 2 * largest);
    return ringing ? 0 : 1;
}

int TraceAnalyzer::ValidateReflection(int pos, int lowLevel, int highLevel) {
    if (pos < 50 || pos > 15500) {
        return 1;
    }
    int peak = WindowMean(pos - 1, pos + 1);
    for (int i = 1; i < 100; ++i) {
        peak = std::max(peak, WindowMean(pos + i - 1, pos + i + 1));
    }
    if (highLevel < peak + 3000 && peak > WorkTrace[pos] + 500) {
        return 1;
    }
    const int pre = std::min(WindowMean(pos - 19, pos), WindowMean(pos - 49, pos - 30));
    int height = peak - pre;
    if (height > 2000) {
        return 1;
    }
    if (pre < lowLevel) {
        height = peak - WorkTrace[pos];
    }
    int t = std::max(pos - 100, 10);
    while (t > 0 && WorkTrace[t - 1] < WorkTrace[t]) {
        --t;
    }
    if (t < 2) {
        return 0;
    }
    int last = WorkTrace[t];
    int bigUp = 0;
    int bigDown = 0;
    WalkExtremes(
        kValidateLookAhead, [&](int k) { return static_cast<int>(WorkTrace[t + k + 1]); },
        [&](int k) { return static_cast<int>(WorkTrace[t + k]); },
        [&](bool isMax, int k) {
            const int value = WorkTrace[t + k];
            const int d = std::abs(last - value);
            last = value;
            if (d > height / 2) {
                (isMax ? bigUp : bigDown) += 1;
            }
        });
    return (bigUp > 4 && bigDown > 3) ? 0 : 1;
}

int TraceAnalyzer::CutAtFibreEnd(int first, int count, const int32_t* list, int noiseFloor) {
    if (first >= count) {
        return first;
    }
    const double typ =
        TypicalAttenuation[IsWavelengthCode(TraceWavelengthCode) ? TraceWavelengthCode : 1];
    for (int i = std::max(first, 1); i < count; ++i) {
        const int e = list[i];
        const int p = list[i - 1];
        if (e < 100 || WindowMean(e - 29, e) <= noiseFloor + 3000) {
            return i;
        }
        double estimate = 0.0;
        if (IsCleanSection(e, p, &estimate) != 0) {
            continue;
        }
        const int n = e - p;
        if (n <= 50) {
            return i;
        }
        const int h = e - (2 * n) / 3;
        int saturated = 0;
        for (int j = h; j < h + n / 2; ++j) {
            saturated += SampleAt(WorkTrace, j) >= TraceMax ? 1 : 0;
        }
        if (saturated >= 4) {
            return i;
        }
        const int block = (n / 2) / 8;
        std::array<int, 8> b{};
        for (int k = 0; k < 8; ++k) {
            b[k] = BlockMean(WorkTrace, h + k * block, block);
        }
        const int threshold = 2 * (static_cast<int>(typ * 7 * block * SampleSpacing) + 100);
        if (b[0] - b[7] >= threshold) {
            return i;
        }
        bool everyHalfFalls = true;
        for (int k = 0; k < 4; ++k) {
            everyHalfFalls = everyHalfFalls && b[k] - b[k + 4] >= threshold;
        }
        if (everyHalfFalls) {
            return i;
        }
    }
    return count;
}

namespace {

// Geometry of one edge search, shared by the walk rules of LocateEventEdge.
struct EdgeFrame {
    int lo = 0;
    int pk = 0;
    int peak = 0;
    int floor = 0;
    int step = 20;
};

bool StepHasEnded(const TraceSlot& w, int n, int g, int jump) {
    const int before = SampleAt(w, n - 1);
    const int step = before - SampleAt(w, n - 2);
    const bool flat = step < g || (g < 20 && step < 2 * g && before + 2 * g < w[n]);
    const bool notJump = before < w[n] + jump || (before < w[n] && before < SampleAt(w, n + 1));
    return flat && notJump;
}

// Height of the rising stretch that ends at n - 2, walked back while samples keep growing.
int RiseTopBefore(const TraceSlot& w, int n) {
    int j = n - 2;
    while (j > 0 && w[j - 1] > w[j]) {
        --j;
    }
    return w[std::max(j, 0)];
}

} // namespace

int TraceAnalyzer::LocateEventEdge(int pos, int mode, int prevPos) {
    const TraceSlot& w = WorkTrace;
    const int window = ScanWindowFor(TraceRangeIndex);
    EdgeFrame f;
    f.lo = pos - window;
    if (f.lo < 0 || pos > kLastSample) {
        return pos;
    }
    f.lo = std::max(f.lo, prevPos + 8);
    if (f.lo >= pos) {
        return pos;
    }
    const int hi = std::min(pos + 2 * (window + 10) + (mode == 2 ? 50 : 0), kTracePoints);
    f.pk = pos;
    for (int i = pos; i < hi; ++i) {
        if (w[i] > w[f.pk]) {
            f.pk = i;
        }
    }
    f.peak = w[f.pk];
    int floorAt = f.lo;
    for (int i = f.lo; i < hi; ++i) {
        if (w[i] <= w[floorAt]) {
            floorAt = i;
        }
    }
    f.floor = w[floorAt];
    if (mode != 1 && floorAt > f.pk && f.lo < f.pk) {
        f.floor = *std::min_element(w.begin() + f.lo, w.begin() + f.pk);
    }
    const int rise = f.peak - f.floor;
    int g = 20;
    if (f.lo < f.pk) {
        switch (mode) {
        case 0:
            g = rise / 100;
            if (TraceRangeIndex == 0 && f.pk <= 199) {
                for (int s = 0; s < 19 && f.pk + 1 <= kLastSample && w[f.pk + 1] > w[f.pk] + 200;
                     ++s) {
                    ++f.pk;
                }
                f.peak = w[f.pk];
                int m = f.pk;
                while (m > f.lo && w[m] >= (f.floor + f.peak) / 2) {
                    --m;
                }
                g = ((f.peak - f.floor) / std::max(f.pk - m, 5)) / 2;
            } else if (TraceRangeIndex == 0) {
                g /= 2;
            }
            break;
        case 2:
        case 3: {
            int64_t sum = 0;
            for (int i = f.lo; i < f.pk; ++i) {
                sum += std::abs(w[i + 1] - w[i]);
            }
            g = static_cast<int>(sum / (3 * (f.pk - f.lo)));
            break;
        }
        case 4:
        case 5:
            g = 0;
            break;
        default:
            g = 20;
            break;
        }
        int smallest = 0;
        for (int i = f.pk; i > f.lo; --i) {
            const int up = w[i] - w[i - 1];
            if (up > 0 && (smallest == 0 || up < smallest)) {
                smallest = up;
            }
        }
        g = std::max(g, 2 * smallest);
        g = std::max(g, 2);
        if (g > 200 && f.pk > 200) {
            g = 200;
        }
    }
    f.step = g;

    auto walkBack = [&](int from, int lowest, const std::function<bool(int)>& stop) {
        for (int n = from; n > lowest; --n) {
            if (n - 2 < 0) {
                return std::max(n - 1, 0);
            }
            if (stop(n)) {
                return n - 1;
            }
        }
        return lowest;
    };
    auto dipStops = [&](int n, int margin) {
        return w[n - 1] < w[n - 2] && RiseTopBefore(w, n) > w[n - 1] + margin &&
               w[n - 1] + rise / 3 < f.peak;
    };

    switch (mode) {
    case 0:
    case 2:
        return walkBack(f.pk, f.lo, [&](int n) {
            if (!StepHasEnded(w, n, g, 1000)) {
                return false;
            }
            const int level = w[n - 1] - f.floor;
            if (n <= 200 && level <= rise / 10) {
                return true;
            }
            if (mode == 0) {
                return w[n - 1] < f.floor + 600 || level <= rise / 5 || dipStops(n, 50);
            }
            if (w[n - 1] < f.floor + 200 && level <= rise / 10) {
                return true;
            }
            return prevPos + 30 < f.lo ? dipStops(n, 20) : w[n - 1] < w[n - 2];
        });
    case 1: {
        const int q1 = BlockMean(w, pos - 32, 16);
        const int q2 = BlockMean(w, pos - 16, 16);
        const int q3 = BlockMean(w, pos, 16);
        int n = pos;
        for (int i = pos; i < std::min(pos + 32, kTracePoints); ++i) {
            if (w[i] > w[n]) {
                n = i;
            }
        }
        if (q2 + 200 < q3 || (q2 < q3 && q1 + 200 < q3)) {
            return walkBack(n, std::max(pos - 40, 0), [&](int m) {
                return StepHasEnded(w, m, g, 1000) && (w[m - 1] < f.floor + 1500 || dipStops(m, 5));
            });
        }
        while (n < pos + 32 && n + 3 <= kLastSample) {
            if (ClippedMean(w, n + 1, n + 3) < q3 && w[n + 2] >= w[n + 1]) {
                break;
            }
            ++n;
        }
        return n;
    }
    case 3:
        return walkBack(f.pk, f.lo, [&](int n) {
            return StepHasEnded(w, n, g, 200) && w[n - 1] < f.floor + rise / 5;
        });
    case 4: {
        std::array<int, 10> mean{};
        for (int k = 0; k < 10; ++k) {
            mean[k] = BlockMean(w, pos + 32 * k, 32);
        }
        for (int k = 0; k < 9; ++k) {
            if ((mean[k] - mean[k + 1]) / (32.0 * SampleSpacing) < 0.1) {
                return pos + 32 * k;
            }
        }
        return pos + 288;
    }
    case 5:
        return walkBack(pos, f.lo, [&](int n) {
            return StepHasEnded(w, n, g, 1000) && (w[n - 1] < f.floor + 600 || dipStops(n, 50));
        });
    default:
        return pos;
    }
}

int TraceAnalyzer::IsFallOfReflection(int q, int p) const {
    constexpr int kAboveBackscatter = 1000;
    constexpr int kDarkBelow = 3000;
    constexpr int kStep = 3;
    constexpr int kFallSlack = 100; // samples of receiver recovery after the pulse
    const int pre = WindowMean(q - 20, q - 11);
    bool above = false;
    for (int x = std::max(q, 0); x <= std::min(p, kLastSample); ++x) {
        if (WorkTrace[x] > pre + kAboveBackscatter) {
            above = true;
            continue;
        }
        if (!above || WorkTrace[x] > pre) {
            continue;
        }
        // From the crossing on, the fall goes on without a pause down to p (a backscatter
        // plateau between them would make p an event of its own, an end behind a patch cord);
        // once it is down in the dark, the noise there may wander as it likes. A reflection's
        // fall is over within a couple of pulses: fibre farther on that fades slowly is no part
        // of it.
        const int pulse = static_cast<int>(TracePulseNs * kMetresPerPulseNs /
                                           std::max(SampleSpacing, kMinSpacing));
        if (p - x > 2 * pulse + kFallSlack) {
            return 0;
        }
        for (int i = x + kStep; i <= p; i += kStep) {
            const int mean = WindowMean(i, i + kStep - 1);
            if (mean + kDarkBelow < pre) {
                break;
            }
            if (mean >= WindowMean(i - kStep, i - 1)) {
                return 0;
            }
        }
        return WindowMean(p + 1, p + 40) + kDarkBelow < pre ? 1 : 0;
    }
    return 0;
}
