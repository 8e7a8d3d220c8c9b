/*
 * Runs the engine against the simulated board and checks both ends: the register writes in the
 * board's log and the samples and counts left in the globals. Parameters are set after the harness
 * is built, since building it resets them. The cycle tests first call RunTestAcquisition, which
 * must return 1, and then run one cycle; those that count writes clear the log in between, so that
 * the set-up's own writes stay out. Failures are provoked through the board's faults.
 */
#include "acquisition/SamplingPlan.h"
#include "acquisition/TestSteps.h"
#include "acquisition/TraceConversion.h"
#include "tests/acquisition/AcquisitionHarness.h"

#include <gtest/gtest.h>

namespace {

dev::BoardOptions RampBoard() {
    dev::BoardOptions options;
    options.pattern = dev::TestPattern::Ramp;
    return options;
}

void RawTraceMode() {
    TestParameters.EngineeringMode = 1;
    TestParameters.RawTraceMode = 1;
}

// In the raw display every point shows its sum; with the ramp pattern a word holds its own
// sample time in 2.5 ns steps, so point j of a correct read-out is 32 s + j x (32 / phases) for
// start word s, and 32 s + 64 j on range 9 (every second word, bank 1 after bank 0).
TEST(AcquisitionSequence, RawTraceShowsInterleaveOrderBanksAndStartWord) {
    struct Offset {
        double whole;
        double length;
        uint32_t startWord;
    };
    // The second case differs from the first only in the length and the third only in the whole
    // length, so the effect of each table shows by itself.
    for (Offset offset : {Offset{93.7, 0.0, 11}, Offset{93.7, 12.5, 13}, Offset{40.0, 0.0, 5}}) {
        for (uint16_t range = 0; range <= 9; ++range) {
            // A new harness for each combination, so that no tables, samples or phase position
            // carry over from the one before.
            AcquisitionHarness h(dev::DefaultFibreLink(), RampBoard());
            RawTraceMode();
            TestParameters.RangeIndex = range;
            TestParameters.WavelengthCode = kWavelengthCode1550;
            WholeLengthTable[kWavelengthCode1550][range] = offset.whole;
            LengthTable[kWavelengthCode1550][range][TestParameters.PulseIndex] = offset.length;
            ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
            ASSERT_TRUE(RunCycle(*h.engine, CycleMode::Averaged, 0));
            // Range 9 has the phase count of entry 8 but a step of its own. A range with 16 phases
            // steps by 2, one with 32 phases by 1.
            const uint32_t phases = kRangeSampling[std::min<uint16_t>(range, 8)].phases;
            const uint32_t step = range == 9 ? 64 : 32 / phases;
            for (uint32_t j = 0; j < kTracePoints; ++j) {
                // Samples have 16 bits, so the expected value wraps: on range 9 with start word
                // 11, point 1018 is 65504 and point 1019 is 32. The assertion ends the test at the
                // first wrong point instead of reporting thousands.
                ASSERT_EQ(TraceSamples[0][j], (32 * offset.startWord + step * j) & 0xFFFF)
                    << "range " << range << " point " << j << " start " << offset.startWord;
            }
        }
    }
}

TEST(AcquisitionSequence, RangeNineReadsBothBanks) {
    AcquisitionHarness h(dev::DefaultFibreLink(), RampBoard());
    RawTraceMode();
    TestParameters.RangeIndex = 9;
    ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
    h.Board().Log().Clear();
    ASSERT_TRUE(RunCycle(*h.engine, CycleMode::Interleaved, 0));
    const std::vector<dev::BoardLogEntry> banks = h.Board().Log().WritesTo(reg::kBank);
    ASSERT_EQ(banks.size(), 3u);
    EXPECT_EQ(banks[0].value, 0u);
    EXPECT_EQ(banks[1].value, 0u);
    EXPECT_EQ(banks[2].value, 1u);
}

TEST(AcquisitionSequence, PhaseDelayStepsThroughTheCycle) {
    AcquisitionHarness h;
    TestParameters.RangeIndex = 4; // 16 phases, 2 steps each
    ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
    h.Board().Log().Clear();
    ASSERT_TRUE(RunCycle(*h.engine, CycleMode::Averaged, 0));
    std::vector<uint32_t> delays;
    for (const dev::BoardLogEntry& e : h.Board().Log().WritesTo(reg::kPhaseDelay)) {
        delays.push_back(e.value);
    }
    ASSERT_EQ(delays.size(), 16u);
    // The first 15 writes run 118, 116 and so on down to 90. The cycle's own starting value of 120
    // is not among them, as it was in place before the log was cleared.
    for (uint32_t ph = 0; ph + 1 < 16; ++ph) {
        EXPECT_EQ(delays[ph], 120 - 2 * (ph + 1)) << ph;
    }
    EXPECT_EQ(delays.back(), 120u) << "the next cycle starts again at 120";
    EXPECT_EQ(AccumulationCount, 64u);
    EXPECT_EQ(h.engine->CycleComplete, 1);
}

TEST(AcquisitionSequence, ACycleAfterAnInterruptedOneStartsAtItsFirstPhase) {
    AcquisitionHarness h;
    TestParameters.RangeIndex = 3; // 32 phases
    ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
    dev::BoardFaults faults;
    faults.done = dev::DoneFault::FailAfter;
    // Counted from the acquisitions already made, because the set-up may have used some. Five more
    // succeed and the next fails, which leaves the phase index at 5.
    faults.failAfter = h.Board().Acquisitions() + 5;
    h.Board().SetFaults(faults);
    EXPECT_FALSE(RunCycle(*h.engine, CycleMode::Averaged, 0));
    EXPECT_EQ(h.engine->PhaseIndex, 5);
    EXPECT_EQ(AccumulationCount, 0u);

    h.Board().SetFaults({});
    h.Board().Log().Clear();
    ASSERT_TRUE(RunCycle(*h.engine, CycleMode::Averaged, 0));
    // All 32 phases run again, not just the 27 that the interrupted cycle still lacked.
    EXPECT_EQ(h.Board().Log().WritesTo(reg::kStart).size(), 32u);
    const std::vector<dev::BoardLogEntry> delays = h.Board().Log().WritesTo(reg::kPhaseDelay);
    // One write more than there are phases: the leading 120 puts back the delay that the
    // interrupted cycle had moved.
    ASSERT_EQ(delays.size(), 33u);
    EXPECT_EQ(delays[0].value, 120u) << "the phase delay is back at its start";
    EXPECT_EQ(delays[1].value, 119u);
    EXPECT_EQ(AccumulationCount, 64u);
}

TEST(AcquisitionSequence, DarkLevelAcquisitionMeasuresTheOffset) {
    AcquisitionHarness h;
    const uint32_t level = h.engine->RunSingleTest();
    EXPECT_NEAR(level, 1000, 5); // the default offset code gives about 1000 counts
    EXPECT_EQ(ReceiverPathBit, 1);
    EXPECT_EQ(TestParameters.RangeIndex, 4) << "the test's range is back";
    EXPECT_EQ(TestParameters.AttenuationIndex, 3);
}

TEST(AcquisitionSequence, FailedAcquisitionsLeaveTheSlotUnchanged) {
    dev::BoardOptions options;
    options.faults.done = dev::DoneFault::Never;
    AcquisitionHarness h(dev::DefaultFibreLink(), options);
    // A marker other than 0, so that a slot cleared by mistake shows up as well as one overwritten
    // with samples.
    TraceSamples[0].fill(777);
    EXPECT_EQ(h.engine->AcquireSingle(), 0);
    EXPECT_EQ(TraceSamples[0][100], 777);
    // Each complete cycle counts 64, so a run that fails has to stay below the full 192.
    EXPECT_LT(h.engine->AcquireAveraged(3, 0), 3u * 64);
    EXPECT_EQ(TraceSamples[0][100], 777);
    EXPECT_EQ(TraceSamples[0][16000], 777);
    EXPECT_EQ(TestParameters.AutoAverageCount, 5) << "the averaging setting is restored";
    // Failure reads as 0, far from the level of about 1000 that a working board gives.
    EXPECT_EQ(h.engine->RunSingleTest(), 0u);
}

TEST(AcquisitionSequence, AveragedAcquisitionStopsAtItsCount) {
    AcquisitionHarness h;
    TestParameters.RangeIndex = 6;
    TestParameters.PulseIndex = 6;
    TestParameters.AttenuationIndex = 0;
    // AcquireAveraged is called here without RunTestAcquisition, so the three settings are passed
    // on to the engine by hand.
    h.engine->SetRangeCode();
    h.engine->SetLaserAndPulse();
    h.engine->SetReceiverGain();
    EXPECT_EQ(h.engine->AcquireAveraged(4, 0), 4u * 64);
    EXPECT_GT(TraceSamples[0][200], 10000);
    // With the flag and a receiver attenuation the count is 5 whatever is asked.
    TestParameters.AttenuationIndex = 2;
    EXPECT_EQ(h.engine->AcquireAveraged(2, 1), 5u * 64);
}

TEST(AcquisitionSequence, TraceMaximumAndSmoothing) {
    AcquisitionHarness h;
    TraceSlot& slot = TraceSamples[0];
    slot.fill(100);
    // The last large value that still counts; the larger one at 16100 must not win.
    slot[15999] = 900;
    slot[16100] = 5000; // beyond the maximum's window
    h.engine->TraceMaximum();
    EXPECT_EQ(h.engine->TraceMax, 900);

    slot.fill(0);
    slot[1000] = 500;
    h.engine->SmoothTrace(0);
    // An argument of 0 leaves the trace as it was.
    EXPECT_EQ(slot[1000], 500);
    h.engine->SmoothTrace(1);
    // In place: each point uses the points before it already smoothed.
    EXPECT_EQ(slot[998], 100);
    // The mean takes two points on either side. Point 998 has become 500 / 5 = 100, so point 999
    // gives 600 / 5 = 120 and point 1000 gives 720 / 5 = 144; smoothing from a copy would give 100
    // at all three.
    EXPECT_EQ(slot[999], (100 + 500) / 5);
    EXPECT_EQ(slot[1000], (100 + 120 + 500) / 5);
}

} // namespace
