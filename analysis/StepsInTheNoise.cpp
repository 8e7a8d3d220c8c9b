#include "analysis/StepsInTheNoise.h"

#include "analysis/EventTable.h"
#include "analysis/SectionLines.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kStepOverNoise = 5.0;
constexpr double kPeakOverNoise = 5.0;
constexpr int kPeakWindowsPerPulse = 4;
// Levels are whole numbers: a trace without noise still spreads by its rounding.
constexpr double kRoundingSpread = 0.2887; // 1 / sqrt(12)

// How many standard errors the step at p between the lines over the two stretches stands out; 0
// when either stretch is too short to fit a line on.
double SpreadsBetween(const TraceSums& sums, int sampleStep, int p, int b0, int b1, int a0,
                      int a1) {
    if (b1 - b0 + 1 < SectionLines::kMinPoints || a1 - a0 + 1 < SectionLines::kMinPoints) {
        return 0.0;
    }
    SectionLine before = sums.Fit(b0, b1);
    SectionLine after = sums.Fit(a0, a1);
    for (SectionLine* line : {&before, &after}) {
        line->sampleStep = sampleStep;
        line->sigma = std::max(line->sigma, kRoundingSpread);
    }
    const double error = std::hypot(before.LevelError(p), after.LevelError(p));
    return std::fabs(before.At(p) - after.At(p)) / error;
}

// How far the top of the reflection at p rises over the backscatter line before it (the plain
// fibre right in front of it, else the line its loss was read on), in spreads about that line;
// 0 without such a line. A reflection's light lasts its pulse, so its top is the highest mean
// over a quarter pulse (one sample for a pulse of a few), judged by the spread of such means:
// noise that the receiver or the interpolation of a zoomed range carries over a few samples
// rises no further than its own spread over a stretch that long.
double PeakSpreads(const TraceSums& sums, int sampleStep, int p, int b0, int b1,
                   const std::array<uint32_t, kFitRangeFields>& measured, int pulsePoints) {
    if (b1 - b0 + 1 < SectionLines::kMinPoints) {
        b0 = static_cast<int>(measured[FitBeforeStart]);
        b1 = static_cast<int>(measured[FitBeforeEnd]);
    }
    if (b1 - b0 + 1 < SectionLines::kMinPoints) {
        return 0.0;
    }
    const SectionLine before = sums.Fit(b0, b1);
    const int width = std::max(1, pulsePoints / kPeakWindowsPerPulse);
    const int first = std::max(p, 0);
    const int last = std::min(p + pulsePoints + 2, kTracePoints - 1);
    double top = 0;
    for (int x = first; x + width - 1 <= last; ++x) {
        top = std::max(top, sums.Mean(x, x + width - 1));
    }
    const double spread = std::max(before.sigma, kRoundingSpread) *
                          std::sqrt(std::min(1.0, static_cast<double>(sampleStep) / width));
    return (top - before.At(p)) / spread;
}

// How far the step stands out between lines of plain fibre either side: an event found on its
// fall may lie up to a pulse behind where the fall starts, and lines meeting there cut into the
// fall, so each start up to a pulse in front of it is tried.
double LocalSpreads(const SectionLines& lines, int q, int p, int next) {
    int first = 0;
    int last = 0;
    if (!lines.StepStretch(q, next, p, first, last)) {
        return 0.0;
    }
    double best = 0;
    for (int t = std::max(first, p - lines.PulsePoints(p)); t <= p; ++t) {
        best = std::max(best, lines.StepBetweenLines(first, t, last).spreads);
    }
    return best;
}

} // namespace

std::vector<int> StepsInTheNoise(TraceAnalyzer& engine, int slot,
                                 const std::function<int(int point)>& pulseNsAt,
                                 std::vector<int>* noReflections) {
    std::vector<int> out;
    const int count = std::min<int>(EventTable.EventCount[slot], engine.EventList[0]);
    if (count < 2) {
        return out;
    }
    const TraceSums& sums = SumsOf(engine, engine.WorkTrace);
    const SectionLines lines(EngineSectionContext(engine, sums, pulseNsAt));
    const int step = TraitsOf(engine, engine.WorkTrace).sampleStep;
    for (int i = 0; i + 1 < count; ++i) {
        const int p = EventTable.EventPosition[slot][i];
        if (ListedPosition(engine.EventList[i + 1]) != p) {
            continue;
        }
        const auto& r = EventTable.EventFitRanges[slot][i];
        const auto at = [&r](int field) { return static_cast<int>(r[field]); };
        const double measured = SpreadsBetween(sums, step, p, at(FitBeforeStart), at(FitBeforeEnd),
                                               at(FitAfterStart), at(FitAfterEnd));
        const int q = i > 0 ? EventTable.EventPosition[slot][i - 1] : 0;
        const int next = EventTable.EventPosition[slot][i + 1];
        const int lineEnd = lines.LastBefore(p);
        const bool reflective = IsReflectiveEntry(engine.EventList[i + 1]);
        const bool peaks =
            reflective && PeakSpreads(sums, step, p, lines.SettledAfter(q, lineEnd), lineEnd, r,
                                      lines.PulsePoints(p)) >= kPeakOverNoise;
        if (measured >= kStepOverNoise || LocalSpreads(lines, q, p, next) >= kStepOverNoise) {
            // A step whose reflection does not rise out of the noise is a loss step.
            if (reflective && !peaks && noReflections != nullptr &&
                EventTable.EventType[slot][i] == EventTypeCode::Reflect &&
                !(EventTable.EventFlags[slot][i] & ReflectanceIsBound)) {
                noReflections->push_back(i);
            }
            continue;
        }
        if (peaks) {
            continue;
        }
        out.push_back(i);
    }
    return out;
}
