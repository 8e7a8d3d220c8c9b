#include "analysis/MissedSteps.h"

#include "analysis/SectionLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kStepOverNoise = 5.0;

} // namespace

std::vector<int> FindMissedSteps(TraceAnalyzer& engine, float lossThreshold,
                                 const std::function<int(int point)>& pulseNsAt) {
    const int count = engine.EventList[0];
    if (count == 0) {
        return {};
    }
    const TraceSums& sums = SumsOf(engine, engine.WorkTrace);
    const SectionLines lines(EngineSectionContext(engine, sums, pulseNsAt));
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
