#include "acquisition/TestSteps.h"
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "platform/device/Fibre.h"
#include "tests/acquisition/AcquisitionHarness.h"
#include "tests/acquisition/TraceChecks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <string>

namespace {

using checks::Mean;
using checks::PlainStretch;
using checks::PlainStretches;

// Least-squares slope of the trace over points [from, to), in 0.001 dB per metre, which is
// dB/km.
double SlopeDbPerKm(const TraceSlot& slot, int from, int to, double metresPerPoint) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = to - from;
    for (int i = from; i < to; ++i) {
        const double x = i * metresPerPoint;
        sx += x;
        sy += slot[i];
        sxx += x * x;
        sxy += x * slot[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

struct Scenario {
    const char* name;
    dev::FibreLink link;
    uint16_t moduleSlot; // 0: 1310 nm, 1: 1550 nm
    int nm;
};

std::vector<Scenario> Scenarios() {
    dev::FibreLink other;
    other.Fibre(3500, {0.36, 0.22, 0.25})
        .Connector(0.3, -50)
        .Fibre(6500, {0.34, 0.20, 0.23})
        .Splice(0.05)
        .Fibre(3000, {0.36, 0.22, 0.25})
        .End(-20);
    return {{"default fibre, 1310 nm", dev::DefaultFibreLink(), 0, 1310},
            {"default fibre, 1550 nm", dev::DefaultFibreLink(), 1, 1550},
            {"13 km link, 1310 nm", other, 0, 1310},
            {"13 km link, 1550 nm", other, 1, 1550}};
}

// An averaged test with a pulse wide enough to saturate the receiver near the instrument: the
// near end is measured again with less gain and spliced in. The finished trace must show each
// stretch of fibre with its attenuation, and the splice must not show as a step.
TEST(AveragedTest, SlopeMatchesTheFibreAndTheNearEndSpliceLeavesNoStep) {
    constexpr double kSlopeTolerance = 0.02; // dB/km
    constexpr double kMaxStepDb = 0.3;
    constexpr int kStepWindow = 30;
    constexpr double kMarginM = 400; // pulse length, receiver tail and event dead zones
    for (const Scenario& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        AcquisitionHarness h(s.link);
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.WavelengthMask = static_cast<uint16_t>(1U << s.moduleSlot);
        TestParameters.RangeIndex = 6;  // 32 km
        TestParameters.PulseIndex = 10; // 1000 ns: saturates at the lowest attenuation
        TestParameters.AttenuationIndex = 0;
        TestParameters.AverageCount = 8;
        RecordingHost host;
        OtdrTestControl control(*h.engine, host);
        control.ToggleOtdrTest();
        ASSERT_EQ(TestRunning, 1);

        uint16_t result = kStepContinue;
        int steps = 0;
        while (result == kStepContinue && steps < 20) {
            result = AveragedTestStep(*h.engine);
            ++steps;
        }
        ASSERT_EQ(result, kStepDone);
        EXPECT_EQ(steps, 8);
        EXPECT_EQ(TestParameters.PulseIndex, 10) << "the test's pulse is back";
        EXPECT_EQ(TestParameters.AttenuationIndex, 0) << "and its attenuation";

        const TraceSlot& trace = TraceSamples[0];
        const TraceSlot& wide = h.engine->SavedTrace;
        // The splice point: from there on the trace is the wide-pulse trace itself.
        int edge = kTracePoints;
        while (edge > 0 && trace[edge - 1] == wide[edge - 1]) {
            --edge;
        }
        ASSERT_GT(edge, 100) << "the near end was measured again";
        ASSERT_LT(edge, 8000);

        const double mps = MetresPerSample;
        double expectedFall = 0;
        for (const PlainStretch& p : PlainStretches(s.link, s.nm)) {
            const int from = static_cast<int>((p.fromM + kMarginM) / mps);
            const int to = static_cast<int>((p.toM - kMarginM) / mps);
            if (to - from < 300) {
                continue;
            }
            const double slope = -SlopeDbPerKm(trace, from, to, mps);
            EXPECT_NEAR(slope, p.attenuationDbPerKm, kSlopeTolerance)
                << "stretch " << p.fromM << ".." << p.toM << " m";
            if (edge >= from && edge < to) {
                expectedFall = p.attenuationDbPerKm * kStepWindow * mps;
            }
        }
        const double before = Mean(trace, edge - kStepWindow, kStepWindow);
        const double after = Mean(trace, edge, kStepWindow);
        EXPECT_LT(std::fabs(before - after - expectedFall), kMaxStepDb * 1000)
            << "splice at point " << edge;

        control.ToggleOtdrTest();
        EXPECT_EQ(TestRunning, 0);
    }
}

// Multimode wavelengths with wide pulses: the near end comes from a 500 ns measurement, the rest
// from the test's own pulse at a lower gain, joined where the wide trace has left its start.
TEST(AveragedTest, MultimodePassJoinsTheNarrowNearEndWithoutAStep) {
    constexpr double kMarginM = 500;
    AcquisitionHarness h;
    ModuleWavelengths = {kWavelengthCode850, kWavelengthCode1300, 0, 0};
    h.Board().SetLaserWavelengths({1310, 1550, 850, 1300});
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.WavelengthMask = 0b10; // 1300 nm
    TestParameters.RangeIndex = 7;
    TestParameters.PulseIndex = 10;
    TestParameters.AttenuationIndex = 0;
    TestParameters.AverageCount = 6;
    RecordingHost host;
    OtdrTestControl control(*h.engine, host);
    control.ToggleOtdrTest();
    ASSERT_EQ(TestRunning, 1);
    EXPECT_EQ(MultimodeReceiver, 1);
    uint16_t result = kStepContinue;
    for (int steps = 0; result == kStepContinue && steps < 20; ++steps) {
        result = AveragedTestStep(*h.engine);
    }
    ASSERT_EQ(result, kStepDone);
    EXPECT_EQ(TestParameters.PulseIndex, 10);

    const TraceSlot& trace = TraceSamples[0];
    const TraceSlot& narrow = h.engine->SavedTrace;
    // Before the join the trace is the narrow trace moved by one offset.
    const int offset = trace[50] - narrow[50];
    int edge = 50;
    while (edge < kTracePoints && trace[edge] - narrow[edge] == offset) {
        ++edge;
    }
    ASSERT_GT(edge, 300);
    ASSERT_LT(edge, 12000);
    const double mps = MetresPerSample;
    const dev::FibreLink link = dev::DefaultFibreLink();
    double expectedFall = 0;
    for (const PlainStretch& p : PlainStretches(link, 1300)) {
        const int from = static_cast<int>((p.fromM + kMarginM) / mps);
        const int to = static_cast<int>((p.toM - kMarginM) / mps);
        EXPECT_NEAR(-SlopeDbPerKm(trace, from, to, mps), p.attenuationDbPerKm, 0.02)
            << "stretch " << p.fromM << ".." << p.toM << " m";
        if (edge >= from && edge < to) {
            expectedFall = p.attenuationDbPerKm * 30 * mps;
        }
    }
    const double step = Mean(trace, edge - 30, 30) - Mean(trace, edge, 30) - expectedFall;
    EXPECT_LT(std::fabs(step), 300.0) << "join at point " << edge;
}

TEST(AveragedTest, LightInTheFibreEndsTheStep) {
    AcquisitionHarness h;
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.RangeIndex = 8;
    TestParameters.PulseIndex = 6;
    ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
    h.Board().SetLiveLight(true);
    EXPECT_EQ(AveragedTestStep(*h.engine), kStepLight);
    EXPECT_GT(h.engine->PrePulseLevel, 0xE000);
}

TEST(AveragedTest, ABoardThatStopsSignallingAbortsTheStep) {
    dev::BoardOptions options;
    options.faults.done = dev::DoneFault::FailAfter;
    options.faults.failAfter = 6;
    AcquisitionHarness h(dev::DefaultFibreLink(), options);
    TestParameters.RangeIndex = 5; // 8 phases per cycle
    TestParameters.PulseIndex = 4;
    ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
    TraceSamples[0].fill(321);
    EXPECT_EQ(AveragedTestStep(*h.engine), kStepAbort);
    EXPECT_EQ(TraceSamples[0][1000], 321) << "an incomplete cycle is not converted";
}

TEST(InterleavedTest, RealTimeNearEndSpliceLeavesNoStep) {
    AcquisitionHarness h;
    TestParameters.MeasureMode = kModeRealTime;
    TestParameters.WavelengthMask = 0b10;
    TestParameters.RangeIndex = 6;
    TestParameters.PulseIndex = 10;
    TestParameters.AttenuationIndex = 0;
    RecordingHost host;
    OtdrTestControl control(*h.engine, host);
    control.ToggleOtdrTest();
    ASSERT_EQ(InterleavedTestStep(*h.engine), kStepContinue);
    ASSERT_EQ(InterleavedTestStep(*h.engine), kStepContinue);
    const TraceSlot& trace = TraceSamples[0];
    const TraceSlot& wide = h.engine->SavedTrace;
    int edge = kTracePoints;
    while (edge > 0 && trace[edge - 1] == wide[edge - 1]) {
        --edge;
    }
    ASSERT_GT(edge, 100);
    ASSERT_LT(edge, 8000);
    // One acquisition per point: noise of a single shot, so the means are taken wider.
    const double fall = 0.19 * 60 * MetresPerSample;
    const double step = Mean(trace, edge - 60, 60) - Mean(trace, edge, 60) - fall;
    EXPECT_LT(std::fabs(step), 300.0) << "splice at point " << edge;
    EXPECT_EQ(TestParameters.PulseIndex, 10);
    EXPECT_EQ(TestParameters.AttenuationIndex, 0);
}

TEST(InterleavedTest, RealTimeStepsConvertEachCycleWithDivisorOne) {
    AcquisitionHarness h;
    TestParameters.MeasureMode = kModeRealTime;
    TestParameters.RangeIndex = 6;
    TestParameters.PulseIndex = 6;
    TestParameters.AttenuationIndex = 1;
    RecordingHost host;
    OtdrTestControl control(*h.engine, host);
    control.ToggleOtdrTest();
    ASSERT_EQ(TestRunning, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(InterleavedTestStep(*h.engine), kStepContinue);
    }
    EXPECT_EQ(AccumulationCount, 0u) << "nothing is accumulated in real time";
    EXPECT_GT(TraceSamples[0][500], 10000);
    h.Board().SetLiveLight(true);
    EXPECT_EQ(InterleavedTestStep(*h.engine), kInterleavedLight);
}

// Starts an averaged test at 1310 nm, runs it to its end and analyses its trace as the main
// window does.
testing::AssertionResult RunAveragedAt1310AndAnalyse(AcquisitionHarness& h,
                                                     OtdrTestControl& control) {
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.WavelengthMask = 0b01;
    control.ToggleOtdrTest();
    if (TestRunning != 1) {
        return testing::AssertionFailure() << "the test did not start";
    }
    uint16_t result = kStepContinue;
    for (int steps = 0; result == kStepContinue && steps < 20; ++steps) {
        result = AveragedTestStep(*h.engine);
    }
    if (result != kStepDone) {
        return testing::AssertionFailure() << "the test did not end: " << result;
    }
    auto analyzer = std::make_unique<TraceAnalyzer>();
    if (AnalyseCurrentTrace(*analyzer, CurrentAnalysisRequest(0, 0, 0)) != 1) {
        return testing::AssertionFailure() << "no analysis";
    }
    return testing::AssertionSuccess();
}

// The event of slot 0 found within `within` metres of `metres`; -1 when none is.
int EventWithin(double metres, double within) {
    int found = -1;
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        if (std::fabs(EventTable.EventDistance[0][i] * 1000 - metres) < within) {
            found = i;
        }
    }
    return found;
}

// An averaged test at the default settings (8.4 km range, 160 ns, attenuation 3, five cycles)
// leaves about 0.07 dB of noise on each point near 7.5 km: a 0.15 dB splice there stands
// plain over the few hundred points around it and is found, where it is and as large as it is,
// with the connector and the end.
TEST(AveragedTest, ASmallSpliceOnANoisyStretchOfTheDefaultSettingsIsFound) {
    dev::FibreLink link;
    link.Fibre(3000).Connector(0.4, -50).Fibre(4500).Splice(0.15).Fibre(700).AngledEnd();
    AcquisitionHarness h(link);
    RecordingHost host;
    OtdrTestControl control(*h.engine, host);
    ASSERT_TRUE(RunAveragedAt1310AndAnalyse(h, control));
    const double spacing = MetresPerSample;
    const double pulseM = 160 * 0.1499 / 1.468;
    const int splice = EventWithin(7500, 2 * pulseM);
    ASSERT_GE(splice, 0) << "the 0.15 dB splice";
    EXPECT_NEAR(EventTable.EventDistance[0][splice] * 1000, 7500, 2 * spacing + 0.02 * pulseM);
    EXPECT_NEAR(EventTable.EventLoss[0][splice], 0.15, 0.05);
    ASSERT_EQ(splice + 2, EventTable.EventCount[0]) << "then only the end";
    control.ToggleOtdrTest();
}

// The default settings on a fibre longer than the range, at either of the two lowest receiver
// gains: the trace ends in lit fibre, a connector in its last stretch. The last event found is
// that connector, the slope in front of it is measured.
TEST(AveragedTest, AtTheDefaultSettingsAFibreLongerThanTheRangeEndsAtItsLastEvent) {
    for (const uint16_t attenuation : {3, 4}) {
        SCOPED_TRACE(attenuation);
        AcquisitionHarness h(dev::DefaultFibreLink()); // a connector at 8 km of 20 km
        TestParameters.AttenuationIndex = attenuation;
        RecordingHost host;
        OtdrTestControl control(*h.engine, host);
        ASSERT_TRUE(RunAveragedAt1310AndAnalyse(h, control));
        const int count = EventTable.EventCount[0];
        ASSERT_GE(count, 1);
        EXPECT_NEAR(EventTable.EventDistance[0][count - 1] * 1000, 8000, 20) << "the connector";
        EXPECT_EQ(EventTable.EventFlags[0][count - 1] & AttenuationNotMeasured, 0);
        EXPECT_NEAR(EventTable.EventAvgLoss[0][count - 1], 0.33, 0.02);
        control.ToggleOtdrTest();
    }
}

} // namespace

namespace {

// An averaged test with 3000 ns at full gain on range 7 at 1310 nm on `model`, one a noise draw:
// `check` looks at each joined trace's events.
template <typename Check>
void ForJoinedAveragedRuns(dev::FibreLink link, uint16_t model, Check check) {
    for (const uint32_t seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        link.seed = seed;
        AcquisitionHarness h(link);
        ModelCode = model;
        TestParameters.RangeIndex = 7;
        TestParameters.PulseIndex = 11;
        TestParameters.AttenuationIndex = 0;
        TestParameters.AverageCount = 5;
        RecordingHost host;
        OtdrTestControl control(*h.engine, host);
        ASSERT_TRUE(RunAveragedAt1310AndAnalyse(h, control));
        ASSERT_TRUE(TraceMakeups[0].Joined());
        check();
        control.ToggleOtdrTest();
    }
}

// A splice is found within `withinM` of `atM`, placed where it starts and with its loss.
void ExpectSpliceOnTheFront(double atM, double withinM, double lossDb) {
    const double frontPulseM = TraceMakeups[0].pieces[0].pulseNs * 0.1499 / 1.468;
    const int splice = EventWithin(atM, withinM);
    ASSERT_GE(splice, 0) << "the splice";
    EXPECT_NEAR(EventTable.EventDistance[0][splice] * 1000, atM,
                2 * MetresPerSample + 0.02 * frontPulseM)
        << "join at point " << TraceMakeups[0].pieces[1].firstPoint;
    EXPECT_NEAR(EventTable.EventLoss[0][splice], lossDb, 0.03);
}

// A 0.11 dB splice just in front of where 3000 ns at full gain leaves its plateau: on the joined
// trace its fall must lie whole on the 1000 ns front, not part on it and part spread by the wide
// pulse behind the join, for the splice to be placed where it starts.
TEST(AveragedTest, ASpliceJustInFrontOfTheJoinIsPlacedWhereItStarts) {
    const dev::BandValues a = {0.357, 0.189, 0.200};
    dev::FibreLink link;
    link.Fibre(12708, a).Splice(0.11).Fibre(6317, a).Splice(0.14).Fibre(3845, a).AngledEnd();
    ForJoinedAveragedRuns(link, 2001, [] { ExpectSpliceOnTheFront(12708, 100, 0.11); });
}

// A long-reach module's averaged test with 3000 ns at full gain on 30 km: the wide trace is
// clipped out to 10.6 km, and the front in front of the join must stand clear of its noise
// there, every cycle of it measured alike, for a 0.18 dB splice at 7.7 km to be placed where it
// starts.
TEST(AveragedTest, ASpliceOnTheNearEndFrontFarOutIsPlacedWhereItStarts) {
    const dev::BandValues a = {0.325, 0.197, 0.219};
    dev::FibreLink link;
    link.Fibre(3207, a).Connector(0.29, -36).Fibre(4515, a).Splice(0.18);
    link.Fibre(8575, a).Bend({0.08, 0.25, 0.33}).Fibre(13468, a).AngledEnd();
    ForJoinedAveragedRuns(link, 2208, [] { ExpectSpliceOnTheFront(7722, 50, 0.18); });
}

} // namespace
