#include "analysis/TraceAnalyzer.h"
#include "analysis/TraceWindow.h"

#include <algorithm>
#include <array>

// The secondary peaks of a reflective group around a candidate: peaks before it that stand on
// its rising side, and peaks after its pulse (ringing or close reflections behind it).
namespace {

constexpr int kGuardLast = 15784;
constexpr int kPlateauRise = 5000;
constexpr int kPlateauSpan = 50;
constexpr int kMinStepThreshold = 300;
constexpr int kMinLevel = 4000;
constexpr int kMaxPeaksPerSide = 10;
constexpr int kAfterSlot = 10;
constexpr int kMaxReach = 600;

int RangeFactor(int rangeIndex) {
    return rangeIndex == 0 ? 8 : rangeIndex == 1 ? 4 : rangeIndex == 2 ? 2 : 1;
}

// Runs of consecutive samples above the plateau level in pos .. pos + 49: (runs of 5 or more,
// runs of 3 or 4).
std::array<int, 2> PlateauRuns(const TraceSlot& w, int pos, int above) {
    std::array<int, 2> runs{};
    int run = 0;
    for (int i = pos; i <= pos + kPlateauSpan; ++i) {
        if (i < pos + kPlateauSpan && w[i] > above) {
            ++run;
            continue;
        }
        runs[0] += run >= 5 ? 1 : 0;
        runs[1] += (run >= 3 && run < 5) ? 1 : 0;
        run = 0;
    }
    return runs;
}

// Mean of the two tallest rising runs (consecutive increasing samples) of a quiet stretch,
// the step a peak must clear twice; at least 300.
int StepThreshold(const TraceSlot& w, int from, int to) {
    std::array<int, 2> tallest{};
    int i = std::max(from, 1);
    while (i < to) {
        int j = i;
        while (j < to && w[j] > w[j - 1]) {
            ++j;
        }
        const int height = w[j - 1] - w[i - 1];
        if (height > tallest[1]) {
            tallest[1] = height;
            if (tallest[1] > tallest[0]) {
                std::swap(tallest[0], tallest[1]);
            }
        }
        i = j + 1;
    }
    return std::max((tallest[0] + tallest[1]) / 2, kMinStepThreshold);
}

// The foot of the rising edge of the peak at i: down the rise (not before from), then forward to
// where the rise exceeds one hundredth of the peak-to-foot difference.
int FootOf(const TraceSlot& w, int i, int from) {
    int foot = i;
    while (foot > from && w[foot - 1] < w[foot]) {
        --foot;
    }
    const int target = w[foot] + (w[i] - w[foot]) / 100;
    while (foot < i && w[foot] <= target) {
        ++foot;
    }
    return foot;
}

// Local peaks of from .. to that clear the running base (the last local minimum) by twice the
// step threshold, the base above 4000; up to ten, stored as the feet of their rises, each at
// least 4 samples after the one before and passing accept(foot).
template <typename Accept>
int CollectPeaks(const TraceSlot& w, int from, int to, int threshold, int32_t* out, Accept accept) {
    int stored = 0;
    int lastStored = -1000;
    int base = w[from];
    for (int i = from + 1; i < to && i < kLastSample && stored < kMaxPeaksPerSide; ++i) {
        if (w[i] < w[i - 1] && w[i] <= w[i + 1]) {
            base = w[i];
            continue;
        }
        const bool isPeak = w[i] >= w[i - 1] && w[i] > w[i + 1];
        if (!isPeak || w[i] <= base + 2 * threshold || base <= kMinLevel) {
            continue;
        }
        const int foot = FootOf(w, i, from);
        if (foot >= lastStored + 4 && accept(stored, foot)) {
            out[stored++] = foot;
            lastStored = foot;
        }
    }
    return stored;
}

} // namespace

int TraceAnalyzer::CheckEchoCandidate(int32_t subPeaks[20], int32_t subCounts[2], int level,
                                      int window, int windowStart, int pos) {
    subCounts[0] = 0;
    subCounts[1] = 0;
    const int f = RangeFactor(TraceRangeIndex);
    if (pos < 8 * window || pos > kGuardLast || windowStart < 12 * window * f ||
        windowStart > kGuardLast || level < 3000) {
        return 0;
    }
    const TraceSlot& w = WorkTrace;
    // Without a tall plateau after the candidate, its rise must stand ten times clearer of the
    // level than anything in the stretch before the scan window.
    const std::array<int, 2> runs = PlateauRuns(w, pos, level + kPlateauRise);
    if (runs[0] == 0 && runs[1] < 2) {
        int after = 0;
        for (int i = pos; i <= pos + kPlateauSpan; ++i) {
            after = std::max(after, w[i] - level);
        }
        int before = 0;
        for (int i = std::max(windowStart - 8 * window, 0); i < windowStart; ++i) {
            before = std::max(before, w[i] - level);
        }
        if (after < 10 * before) {
            return 0;
        }
    }
    const int threshold = StepThreshold(w, std::max(windowStart - 2 * window * f, 1), windowStart);
    if (level <= kMinLevel) {
        return 0;
    }

    int start = std::max(pos - 6 * window, 1);
    while (start + 1 < pos && w[start + 1] <= w[start]) {
        ++start;
    }
    subCounts[0] = CollectPeaks(w, start, pos, threshold, subPeaks,
                                [&](int, int foot) { return foot < pos - 3; });

    int reach = TracePulseNs < 10000   ? 100
                : TracePulseNs < 20000 ? 150
                : TraceRangeIndex == 9 ? 200
                                       : 400;
    while (reach < kMaxReach && pos + reach + 10 <= kLastSample &&
           BlockMean(w, pos + reach, 10) > level + 2000) {
        reach += 10;
    }
    const int end = std::min(pos + reach, kLastSample);
    int peakAt = pos;
    for (int i = pos; i <= end; ++i) {
        if (w[i] > w[peakAt]) {
            peakAt = i;
        }
    }
    const int halfWay = (w[peakAt] + level) / 2;
    int tail = peakAt;
    while (tail < end && w[tail + 1] > halfWay) {
        ++tail;
    }
    // The first peak after the pulse counts only when its own rise starts clear of the
    // candidate: its foot, walked back while the sample before (2 or 4 back on the short ranges)
    // is more than 10 lower, lies more than 5 F samples after pos.
    const int look = f == 2 ? 2 : f == 4 ? 4 : 1;
    auto acceptAfter = [&](int stored, int foot) {
        if (foot <= pos + 3) {
            return false;
        }
        if (stored > 0) {
            return true;
        }
        int edge = foot;
        while (edge - look > pos && w[edge - look] + 10 < w[edge]) {
            --edge;
        }
        return edge > pos + 5 * f;
    };
    subCounts[1] = CollectPeaks(w, tail, end, threshold, subPeaks + kAfterSlot, acceptAfter);
    return subCounts[0] + subCounts[1];
}
