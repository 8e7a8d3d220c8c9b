#include "acquisition/TestSteps.h"
#include "analysis/EventTable.h"
#include "platform/device/Fibre.h"
#include "tests/acquisition/AcquisitionHarness.h"
#include "tests/analysis/AveragedTestRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The events of the shown trace within `window` of `metres`.
std::vector<int> EventsWithin(double metres, double window) {
    std::vector<int> found;
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        if (std::fabs(EventTable.EventDistance[0][i] * 1000.0 - metres) < window) {
            found.push_back(i);
        }
    }
    return found;
}

// A 52.8 km link with a 1:8 splitter 41.3 km out: the automatic test at 1310 nm joins a 20 us
// trace behind a 1000 ns one, and the splitter's fall spreads over the pulse's 2 km. The passes
// fire both ahead of the fall and at its bottom; the two are one step, placed where the fall
// starts, with the whole loss between the fibre in front and the fibre past the spread.
TEST(WidePulseSteps, ASplitterSpreadByA20usPulseIsOneEventAtItsStart) {
    const dev::BandValues fibre = {0.3381092166, 0.1981994767, 0.2354311966};
    dev::FibreLink link;
    link.Fibre(41309.443709, fibre).Splitter(8, 0.2784574367).Fibre(11514.837313, fibre);
    link.AngledEnd();
    link.seed = 3328785741;
    const double splitterDb = dev::ElementLossDb(link.elements[1], 1310);
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 0);
    ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 20000);
    constexpr double kSplitterM = 41309.443709;
    const double pulseM = 20000 * 0.1499 / 1.468;
    const std::vector<int> near = EventsWithin(kSplitterM, 1.5 * pulseM);
    ASSERT_EQ(near.size(), 1U) << "one event over the splitter's spread";
    EXPECT_NEAR(EventTable.EventDistance[0][near[0]] * 1000.0, kSplitterM,
                2 * MetresPerSample + 0.02 * pulseM);
    EXPECT_NEAR(EventTable.EventLoss[0][near[0]], splitterDb, 0.1);
}

} // namespace
