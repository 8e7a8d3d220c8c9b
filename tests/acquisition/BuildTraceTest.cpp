/*
 * Feeds hand-made sums to BuildTraceFromSums and checks the baseline, divisor and offset it
 * applies on the way to TraceSamples. Each case sets the global test parameters and
 * AccumulationCount, fills the engine's sums, reference sums or head sums, converts, then reads
 * BaselineLevel, HeadLevel or single trace points. Parameters, counts and sums have to be in place
 * before the call, since the conversion takes no argument but the set. Expected levels are either
 * literal numbers or come from LevelOfSum, given sum, baseline and divisor.
 */
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/TraceConversion.h"
#include "app/Globals.h"
#include "settings/CalibrationTables.h"
#include "settings/TestParameters.h"
#include "tests/acquisition/AcquisitionHarness.h"

#include <gtest/gtest.h>

namespace {

// The conversion's baseline and divisor rules on sums written straight into the engine.
class BuildTrace : public ::testing::Test {
protected:
    void SetUp() override {
        // Parameters and tables are globals that outlive a test, so each test starts by resetting
        // them. The launch tables come after the reset, which could otherwise overwrite them.
        AcquisitionHarness::ResetGlobals();
        for (auto& row : WholeLengthTable) {
            row.fill(0.0); // no launch shift: point i shows sum i
        }
    }

    void Fill(int set, uint32_t value) { engine.Set(set).Sums.fill(value); }

    AcquisitionEngine engine;
};

struct BaselineCase {
    const char* rule;
    uint16_t range;
    uint16_t pulse;
    int set;
    uint32_t reference; // mean of the reference sums
    uint32_t tail;      // sums at the end of the trace (points 12000 on)
    uint32_t head;      // head sums
    uint32_t count;     // AccumulationCount
    uint32_t baseline;  // BaselineLevel after the conversion
};

TEST_F(BuildTrace, BaselineRules) {
    // The head rule lowers a baseline that stands clearly above the head: 1200 against a head of
    // 1000 becomes 1000, while 1020 stays. On range 8 it does not apply, so 1500 over a head of
    // 1000 is kept. Set 1 keeps its reference of 9000 although the end of the trace is at 1200, so
    // the search for a quieter window belongs to set 0.
    const BaselineCase cases[] = {
        {"reference window", 3, 6, 0, 1000, 0, 1000, 64, 1000},
        {"reference of range 4", 4, 6, 0, 2000, 0, 2000, 640, 2000},
        {"light in the reference: quietest end window, then the head", 3, 6, 0, 9000, 1200, 1000,
         64, 1000},
        {"light in the reference: quietest end window", 3, 6, 0, 9000, 1020, 1000, 64, 1020},
        {"reference above the head", 5, 6, 0, 1200, 0, 1000, 6400, 1000},
        {"other sets keep their reference", 3, 6, 1, 9000, 1200, 1000, 64, 9000},
        {"end of the trace on range 6", 6, 6, 0, 0, 1500, 1500, 64, 1500},
        {"end of the trace on range 8, no head rule", 8, 6, 0, 0, 1500, 1000, 64, 1500},
        {"widest pulse on range 9 doubles", 9, 15, 0, 0, 1500, 1500, 64, 3000},
        {"widest pulse on range 7 does not", 7, 15, 0, 0, 1500, 1500, 64, 1500},
    };
    for (const BaselineCase& c : cases) {
        TestParameters.RangeIndex = c.range;
        TestParameters.PulseIndex = c.pulse;
        AccumulationCount = c.count;
        SumSet& set = engine.Set(c.set);
        // 50000 lies far above every expected baseline, so a window that reached in front of point
        // 12000 would show up in the result. The tail has to be written after this fill.
        set.Sums.fill(50000);
        std::fill(set.Sums.begin() + 12000, set.Sums.end(), c.tail);
        set.RefSums.fill(c.reference);
        engine.HeadSums.fill(c.head);
        engine.BuildTraceFromSums(c.set);
        EXPECT_EQ(BaselineLevel, c.baseline) << c.rule;
        EXPECT_EQ(HeadLevel, c.head) << c.rule;
    }
}

TEST_F(BuildTrace, DivisorFollowsTheCycles) {
    TestParameters.RangeIndex = 3;
    engine.Set(0).RefSums.fill(4000);
    engine.HeadSums.fill(4000);
    struct Case {
        uint32_t count;
        uint32_t sum;
        uint16_t level;
    };
    // The divisor is AccumulationCount / 64 and a level is 5000 * log10((sum - baseline) /
    // divisor). With 640 cycles the divisor is 10, so 100 over the baseline gives 10 and level
    // 5000. A count of 0 works as divisor 1. 192000 gives 3000, and 400000 must give the same
    // level for the same sum: uncapped it would divide by 6250 and show about 3406.
    const Case cases[] = {
        {64, 4000 + 1, 0},
        {64, 4000 + 10, 5000},
        {640, 4000 + 100, 5000},
        {640, 4000 + 10, 0},
        {640, 4000 + 10000, 15000},
        {0, 4000 + 10, 5000},
        {192000, 4000 + 30000, 5000},
        {400000, 4000 + 30000, 5000},
    };
    for (const Case& c : cases) {
        AccumulationCount = c.count;
        Fill(0, c.sum);
        engine.BuildTraceFromSums(0);
        EXPECT_EQ(TraceSamples[0][5000], c.level) << c.count << " " << c.sum;
    }
}

TEST_F(BuildTrace, WidestPulseRisesByAnOctaveOnTheLongRanges) {
    TestParameters.RangeIndex = 8;
    AccumulationCount = 64;
    Fill(0, 1000);
    // Only the first 8000 sums carry signal. The rest stay at 1000, and on range 8 the baseline is
    // taken from that end of the trace.
    std::fill(engine.Set(0).Sums.begin(), engine.Set(0).Sums.begin() + 8000, 21000);
    TestParameters.PulseIndex = 14;
    engine.BuildTraceFromSums(0);
    const uint16_t narrow = TraceSamples[0][100];
    TestParameters.PulseIndex = 15;
    engine.BuildTraceFromSums(0);
    // Pulse 15 doubles both the sum and the baseline, so 21000 over 1000 becomes 42000 over 2000.
    EXPECT_EQ(TraceSamples[0][100], LevelOfSum(2 * 21000, 2000, 1));
    // Twice the difference adds 5000 * log10(2), about 1505. The tolerance of 1 covers the
    // rounding of the two levels.
    EXPECT_NEAR(TraceSamples[0][100] - narrow, 1505, 1);
}

TEST_F(BuildTrace, RawDisplayShowsTheLowSixteenBits) {
    TestParameters.EngineeringMode = 1;
    TestParameters.RawTraceMode = 1;
    Fill(0, 70000);
    engine.BuildTraceFromSums(0);
    // 70000 - 65536 = 4464: the sum is cut to 16 bits, with no baseline and no logarithm.
    EXPECT_EQ(TraceSamples[0][123], 4464);
}

TEST_F(BuildTrace, LaunchOffsetOfTheSettingShiftsTheTrace) {
    TestParameters.RangeIndex = 3;
    TestParameters.WavelengthCode = kWavelengthCode1550;
    TestParameters.PulseIndex = 7;
    WholeLengthTable[kWavelengthCode1550][3] = 10.0;
    LengthTable[kWavelengthCode1550][3][7] = 3.0; // v = 13: 20 points on range 3
    AccumulationCount = 64;
    engine.Set(0).RefSums.fill(0);
    engine.HeadSums.fill(0);
    for (int i = 0; i < kTracePoints; ++i) {
        // Each sum differs from its neighbours, so the level at a point tells which sum it was
        // built from.
        engine.Set(0).Sums[i] = 2 + static_cast<uint32_t>(i);
    }
    engine.BuildTraceFromSums(0);
    EXPECT_EQ(TraceSamples[0][0], LevelOfSum(2 + 20, 0, 1));
    // With a shift of 20 the last 20 points have no sum of their own. The final one must hold the
    // level found 38 points earlier.
    EXPECT_EQ(TraceSamples[0][kTracePoints - 1], TraceSamples[0][kTracePoints - 39]);
}

TEST_F(BuildTrace, OutOfRangeParametersAreClampedBeforeTheyIndexATable) {
    TestParameters.RangeIndex = 3;
    TestParameters.WavelengthCode = 40;
    TestParameters.PulseIndex = 99;
    TestParameters.AttenuationIndex = 17;
    AccumulationCount = 64;
    Fill(0, 5000);
    engine.BuildTraceFromSums(0);
    EXPECT_EQ(TraceSamples[0][10], LevelOfSum(5000, 0, 1));
    CurrentTrace = 9; // a slot index from outside never writes past the four slots
    // A new sum tells this conversion from the one before, so slot 0 must really have been
    // rewritten.
    Fill(0, 6000);
    engine.BuildTraceFromSums(0);
    EXPECT_EQ(TraceSamples[0][10], LevelOfSum(6000, 0, 1));
    for (int slot = 1; slot < kTraceSlots; ++slot) {
        EXPECT_EQ(TraceSamples[slot][10], 0);
    }
}

} // namespace
