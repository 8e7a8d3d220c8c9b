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

// A 59.0 km link at 1550 nm: two bends 4 km apart behind a 1:8 splitter and a connector, on a
// 20 us trace joined behind a 1000 ns one. The second bend's own line past it is cut by the light
// sinking towards the noise a few dozen points past its pulse, still on the end of its spread;
// the plain fibre past the spread runs on to the end. Its loss is read between the lines of plain
// fibre either side of the whole spread.
TEST(WidePulseSteps, ABendWhoseOwnLineEndsOnItsSpreadReadsTheFibrePastIt) {
    const dev::BandValues fibre = {0.3108100821, 0.2055409791, 0.2223253878};
    const double first = 0.1918708284;
    const double second = 0.2501617232;
    dev::FibreLink link;
    link.Fibre(16336.684443, fibre).Splitter(8, 0.2604183217).Fibre(11786.598757, fibre);
    link.Connector(0.5789393316, -41.2651945438).Fibre(7339.615306, fibre);
    link.Bend({first, 3 * first, 4 * first}).Fibre(3961.486078, fibre);
    link.Bend({second, 3 * second, 4 * second}).Fibre(19625.052582, fibre);
    link.End(-18.9454488466);
    link.seed = 3845602538;
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 1);
    ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 20000);
    constexpr double kBendM = 16336.684443 + 11786.598757 + 7339.615306 + 3961.486078;
    const double pulseM = 20000 * 0.1499 / 1.468;
    const std::vector<int> near = EventsWithin(kBendM, pulseM);
    ASSERT_EQ(near.size(), 1U) << "one event at the second bend";
    EXPECT_NEAR(EventTable.EventLoss[0][near[0]], 3 * second, 0.05);
}

// A 52.7 km link at 1310 nm: a 0.19 dB splice 47.0 km out, 5.7 km short of a reflective end, on
// a 5 us trace joined behind a 1000 ns one. The splice's fall spans the pulse's sixty-odd points;
// its lines, on three pulses of fibre either side, reach it only by slopes carried over more than
// two pulses, and over 24 noise draws the placements scattered from -11 to +30 m (a mean of 11 m
// off; the bound is 26.5 m). With the lines over the plain fibre either side, every draw lies
// within the bound and the mean is well inside it, with little bias (the conversion's own share
// of a point, some 6 m, is in every draw).
TEST(WidePulseSteps, ASmallSpliceFarOutLiesAtItsStartOverManyDraws) {
    const dev::BandValues fibre = {0.3231412823, 0.1980039918, 0.2320910878};
    const double bend = 0.2344577442;
    dev::FibreLink link;
    link.Fibre(25173.740794, fibre).Bend({bend, 3 * bend, 4 * bend});
    link.Fibre(21865.829524, fibre).Splice(0.1878974443).Fibre(5681.012502, fibre);
    link.End(-15.5923063708);
    constexpr double kSpliceM = 25173.740794 + 21865.829524;
    constexpr double kMeanOffM = 10.0;
    constexpr double kBiasM = 10.0;
    constexpr int kDraws = 24;
    double sum = 0;
    double sumOff = 0;
    for (uint32_t draw = 0; draw < kDraws; ++draw) {
        SCOPED_TRACE(draw);
        link.seed = 1838792288U + 7919U * draw;
        AcquisitionHarness h(link);
        RunAutomaticAndAnalyse(h, 0);
        ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 5000);
        const double pulseM = 5000 * 0.1499 / 1.468;
        const std::vector<int> near = EventsWithin(kSpliceM, pulseM);
        ASSERT_EQ(near.size(), 1U) << "one event at the splice";
        const double error = EventTable.EventDistance[0][near[0]] * 1000.0 - kSpliceM;
        EXPECT_LE(std::fabs(error), 2 * MetresPerSample + 0.02 * pulseM);
        sum += error;
        sumOff += std::fabs(error);
    }
    EXPECT_LE(sumOff / kDraws, kMeanOffM);
    EXPECT_LE(std::fabs(sum / kDraws), kBiasM);
}

} // namespace
