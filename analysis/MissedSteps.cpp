#include "analysis/MissedSteps.h"

#include "analysis/LossStepPlacement.h"
#include "analysis/SectionLines.h"
#include "analysis/TraceWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kStepOverNoise = 5.0;
constexpr int kLightWindow = 16; // samples averaged as light before the log is taken
constexpr int kFadeBlock = 40;   // the block whose mean tells a section fades
constexpr int kClearBlock = 20;  // the blocks the plain search stops on
constexpr int kFloorBlock = 500; // the blocks the noise's own light is read over
constexpr int kFloorBlocks = 4;
constexpr double kOverFloorLight = 1.5; // light down to half as much again as the noise's own

int LevelOfLight(double light) {
    return light > 1.0 ? static_cast<int>(std::lround(kLevelsPerDecade * std::log10(light))) : 0;
}

// The noise's own light: the quietest mean light of the last few blocks of the trace past
// `from`, 0 when no block is left.
double FloorLight(const TraceSlot& trace, int from) {
    double quietest = 0;
    const int first = std::max(from, kTracePoints - kFloorBlocks * kFloorBlock);
    for (int x = first; x + kFloorBlock <= kTracePoints; x += kFloorBlock) {
        double sum = 0;
        for (int i = x; i < x + kFloorBlock; ++i) {
            sum += PowerOfLevel(trace[static_cast<size_t>(i)]);
        }
        const double mean = sum / kFloorBlock;
        quietest = quietest > 0 ? std::min(quietest, mean) : mean;
    }
    return quietest;
}

// The trace over first..last with each point the level of the mean light of the window of
// samples ending there; the rest as it stands.
void LiftInto(const TraceSlot& trace, int first, int last, TraceSlot& lifted) {
    lifted = trace;
    const int from = std::max(first - kLightWindow + 1, 0);
    std::vector<double> light(static_cast<size_t>(last - from + 1));
    for (int x = from; x <= last; ++x) {
        light[static_cast<size_t>(x - from)] = PowerOfLevel(trace[static_cast<size_t>(x)]);
    }
    double sum = 0;
    for (int x = from; x <= last; ++x) {
        sum += light[static_cast<size_t>(x - from)];
        if (x - from >= kLightWindow) {
            sum -= light[static_cast<size_t>(x - from - kLightWindow)];
        }
        if (x >= first) {
            const int n = std::min(x - from + 1, kLightWindow);
            lifted[static_cast<size_t>(x)] = static_cast<uint16_t>(LevelOfLight(sum / n));
        }
    }
}

// The first point of first..last from which two blocks in a row lie at `level` or below: where
// the plain search stops.
int FadesFrom(const TraceSums& sums, int first, int last, int level) {
    for (int x = first; x + 2 * kClearBlock - 1 <= last; x += kClearBlock) {
        if (sums.Mean(x, x + kClearBlock - 1) <= level &&
            sums.Mean(x + kClearBlock, x + 2 * kClearBlock - 1) <= level) {
            return x;
        }
    }
    return last;
}

// Steps in light sinking towards the noise, behind the last point the plain search reaches. The
// level is the log of light plus noise: as the light nears the noise, the noise's own light and
// the words it drives below one count hold the level's mean up, so the trace no longer falls as
// fibre and lines fitted there bend into false steps; the plain search stops 3 dB over the floor
// for that. The mean light of a few samples, logged, still falls as fibre down to where the
// light is half as much again as the noise's own, and a step there stands out of its noise as
// in clear light. The window's samples count as one independent sample.
void FindStepsInFadingLight(TraceAnalyzer& engine, const SectionContext& context,
                            const std::vector<int>& listed, float lossThreshold,
                            std::vector<int>& found) {
    const TraceSlot& trace = engine.WorkTrace;
    const SectionLines plain(context);
    for (size_t k = 1; k < listed.size(); ++k) {
        const int q = listed[k - 1];
        const int p = listed[k];
        const int last = plain.LastBefore(p);
        const int first = plain.SettledAfter(q, last);
        if (last - first + 1 < 2 * kFadeBlock ||
            context.sums->Mean(last - kFadeBlock + 1, last) > context.stepLevel) {
            continue;
        }
        const double floor = FloorLight(trace, p + 2 * plain.PulsePoints(p));
        if (!(floor > 0)) {
            continue;
        }
        auto lifted = std::make_unique<TraceSlot>();
        LiftInto(trace, first, last, *lifted);
        TraceSums sums;
        sums.Load(*lifted);
        SectionContext c = context;
        c.trace = lifted.get();
        c.sums = &sums;
        c.sampleStep = std::max(context.sampleStep, kLightWindow);
        c.stepLevel = std::max(context.floor, LevelOfLight(kOverFloorLight * floor));
        c.clearLevel = c.stepLevel;
        // The window's own reach behind a step adds to its dead zone.
        const double windowNs = kLightWindow * context.spacing / kPulseMetresPerNs;
        c.pulseNsAt = [pulse = context.pulseNsAt, windowNs](int x) {
            return pulse(x) + static_cast<int>(std::ceil(windowNs));
        };
        const SectionLines lines(c);
        const int fades = FadesFrom(*context.sums, first, last, context.stepLevel);
        for (const SectionStep& step : lines.StepsBetween(q, p, kStepOverNoise)) {
            // Only where the plain search could not look, and behind plain fibre: a line
            // before it that falls faster holds the fall of the event in front.
            const SectionLine before = sums.Fit(step.beforeFirst, step.beforeLast);
            if (step.afterFirst <= fades || before.slope < -context.fibreDropPerSample) {
                continue;
            }
            const int dead = plain.PulsePoints(step.at);
            const bool known = std::any_of(listed.begin(), listed.end(),
                                           [&](int e) { return std::abs(e - step.at) <= dead; }) ||
                               std::any_of(found.begin(), found.end(),
                                           [&](int e) { return std::abs(e - step.at) <= dead; });
            if (step.size >= lossThreshold * 1000.0 && !known) {
                found.push_back(step.at);
            }
        }
    }
}

} // namespace

std::vector<int> FindMissedSteps(TraceAnalyzer& engine, float lossThreshold,
                                 const std::function<int(int point)>& pulseNsAt) {
    const int count = engine.EventList[0];
    if (count == 0) {
        return {};
    }
    const TraceSums& sums = SumsOf(engine, engine.WorkTrace);
    const SectionContext context = EngineSectionContext(engine, sums, pulseNsAt);
    const SectionLines lines(context);
    std::vector<int> found;
    for (int k = 0; k < count; ++k) {
        const int q = k > 0 ? ListedPosition(engine.EventList[k]) : 0;
        const int p = ListedPosition(engine.EventList[k + 1]);
        for (const SectionStep& step : lines.StepsBetween(q, p, kStepOverNoise)) {
            if (std::fabs(step.size) >= lossThreshold * 1000.0) {
                found.push_back(step.at);
            }
        }
    }
    std::vector<int> listed{0};
    for (int k = 0; k < count; ++k) {
        listed.push_back(ListedPosition(engine.EventList[k + 1]));
    }
    FindStepsInFadingLight(engine, context, listed, lossThreshold, found);
    for (int at : found) {
        engine.InsertEvent(static_cast<uint16_t>(at), KindLossStep, 0);
    }
    // Indices move up as later insertions land before them: they are taken by position.
    std::vector<int> indices;
    for (int k = 0; k < engine.EventList[0]; ++k) {
        if (std::find(found.begin(), found.end(), ListedPosition(engine.EventList[k + 1])) !=
            found.end()) {
            indices.push_back(k);
        }
    }
    return indices;
}
