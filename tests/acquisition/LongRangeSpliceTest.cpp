#include "acquisition/LongRangeSplice.h"

#include "acquisition/FibreEndScan.h"
#include "acquisition/TestSteps.h"
#include "settings/ParameterRules.h"
#include "tests/acquisition/AcquisitionHarness.h"
#include "tests/acquisition/TraceChecks.h"

#include <gtest/gtest.h>
#include <set>

namespace {

constexpr uint16_t kPulse20us = 15;
constexpr double kMaxStep = 300; // 0.3 dB
// Splices lie on plain fibre; the 20 us pulse smears each event over 2 km.
constexpr double kEventMarginM = 2500;
// Below about 9 dB the noise of a 30-point mean is itself near the limit.
constexpr int kCheckedAbove = 9000;

// How one test step takes its cycles.
enum class Road { Averaged, RealTime, Staged };

struct LongCase {
    const char* name;
    double lengthKm;
    uint16_t slot; // 0: 1310 nm, 1: 1550 nm
    uint16_t range;
    Road road;
    uint16_t modelCode;
};

dev::FibreLink LinkOf(double km) {
    dev::FibreLink link;
    link.Fibre(km * 300)
        .Splice(0.1)
        .Fibre(km * 400, {0.34, 0.20, 0.22})
        .Connector(0.4, -50)
        .Fibre(km * 300)
        .End(-14);
    return link;
}

// The test parameters of a long-range test at full gain, averaging four cycles a step.
void SetLongTest(uint16_t mode, uint16_t slot, uint16_t range, uint16_t pulse) {
    TestParameters.MeasureMode = mode;
    TestParameters.WavelengthMask = static_cast<uint16_t>(1U << slot);
    TestParameters.RangeIndex = range;
    TestParameters.PulseIndex = pulse;
    TestParameters.AttenuationIndex = 0;
    TestParameters.AverageCount = 4;
}

// One step of the test along its road. The staged road is the network variant's: the step
// returns after its 1000 ns cycle and the frame fetch runs the pass in three calls.
uint16_t StepAlong(AcquisitionEngine& engine, Road road) {
    switch (road) {
    case Road::Averaged:
        return AveragedTestStep(engine);
    case Road::RealTime:
        return InterleavedTestStep(engine);
    case Road::Staged: {
        const uint16_t result = AveragedTestStep(engine);
        if (result == kStepContinue && RealTimeCheck(engine) == 2 && RealTimeAcquire(engine) == 2) {
            RealTimeAdjust(engine);
        }
        const uint32_t target = uint32_t{TestParameters.AverageCount} * kShotsPerCycle;
        return result != kStepContinue ? result
                                       : (AccumulationCount < target ? kStepContinue : kStepDone);
    }
    }
    return kStepAbort;
}

// Pulse index and attenuation index of every acquisition the board started.
std::set<std::pair<int, int>> AcquisitionSettings(dev::Board& board) {
    constexpr int kAttenuationByBits[8] = {1, 1, 1, 4, 0, 1, 2, 3};
    std::set<std::pair<int, int>> out;
    uint32_t laser = 0;
    uint32_t receiver = 0;
    for (const dev::BoardLogEntry& e : board.Log().Of(dev::BoardLogKind::Write)) {
        if (e.address == reg::kLaser) {
            laser = e.value;
        } else if (e.address == reg::kReceiver) {
            receiver = e.value;
        } else if (e.address == reg::kStart) {
            out.insert({static_cast<int>(laser & 0x0F), kAttenuationByBits[(receiver >> 5) & 7]});
        }
    }
    return out;
}

// At ranges 8 and 9 with the 20 us pulse every step rebuilds the trace from a 1000 ns cycle,
// a narrow-pulse near end where the receiver saturates, and the test's own pulse at falling
// attenuation as far as the fibre reaches. Wherever two of them are joined the trace must run
// on as the fibre does.
TEST(LongRangeSplice, TwentyMicrosecondPassesLeaveNoStepAtAnySplice) {
    const std::vector<LongCase> cases = {
        {"30 km, 1550 nm, range 8", 30, 1, 8, Road::Averaged, 2001},
        {"55 km, 1550 nm, range 9", 55, 1, 9, Road::Averaged, 2001},
        {"75 km, 1550 nm, range 8", 75, 1, 8, Road::Averaged, 2001},
        {"100 km, 1550 nm, range 9", 100, 1, 9, Road::Averaged, 2001},
        {"45 km, 1310 nm, range 8", 45, 0, 8, Road::Averaged, 2001},
        {"60 km, 1310 nm, range 9", 60, 0, 9, Road::Averaged, 2001},
        {"70 km, 1550 nm, real time", 70, 1, 9, Road::RealTime, 2001},
        {"40 km, 1310 nm, real time", 40, 0, 8, Road::RealTime, 2001},
        {"65 km, 1550 nm, staged", 65, 1, 8, Road::Staged, 2001},
        {"50 km, 1310 nm, staged", 50, 0, 9, Road::Staged, 2001},
        {"35 km, narrow near-end model", 35, 1, 8, Road::Averaged, 2208},
        {"80 km, class 4", 80, 1, 9, Road::Averaged, 2401},
        {"25 km, class 4, real time", 25, 0, 8, Road::RealTime, 2401},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        const dev::FibreLink link = LinkOf(c.lengthKm);
        AcquisitionHarness h(link);
        ModelCode = c.modelCode;
        SetDynamicRangeClass(c.modelCode);
        ProductVariant = c.road == Road::Staged ? 1 : 2;
        SetLongTest(c.road == Road::RealTime ? kModeRealTime : kModeAverage, c.slot, c.range,
                    kPulse20us);
        RecordingHost host;
        OtdrTestControl control(*h.engine, host);
        control.ToggleOtdrTest();
        ASSERT_EQ(TestRunning, 1);
        h.Board().Log().Clear();

        const int steps = c.road == Road::RealTime ? 3 : 10;
        uint16_t result = kStepContinue;
        for (int i = 0; i < steps && result == kStepContinue; ++i) {
            result = StepAlong(*h.engine, c.road);
        }
        ASSERT_NE(result, kStepAbort);
        ASSERT_NE(result, kStepLight);
        EXPECT_EQ(TestParameters.PulseIndex, kPulse20us) << "the test's pulse is back";

        // The far-end stages ran at the test's own pulse; the fibres reach past 12 km.
        const auto taken = AcquisitionSettings(h.Board());
        bool cycle1us = false;
        bool ownPulse = false;
        for (const auto& [pulse, attenuation] : taken) {
            cycle1us = cycle1us || pulse == 10;
            ownPulse = ownPulse || pulse == kPulse20us || pulse == 12; // class 4 caps it at 12
        }
        EXPECT_TRUE(cycle1us) << "the 1000 ns cycle";
        EXPECT_TRUE(ownPulse) << "a far-end stage at the test's pulse";
        if (c.modelCode != 2001) {
            EXPECT_TRUE(taken.contains({6, 3}) || taken.contains({6, 4})) << "the near-end stage";
        }

        const int nm = c.slot == 0 ? 1310 : 1550;
        const checks::Step worst = checks::LargestStepOnPlainFibre(
            TraceSamples[0], link, nm, MetresPerSample, kEventMarginM, kCheckedAbove);
        EXPECT_LT(worst.size, kMaxStep) << "at point " << worst.at;
        control.ToggleOtdrTest();
        SetDynamicRangeClass(2001); // the pulse table's entry 1 follows the class
    }
}

// A fibre that ends within 12 km needs nothing past the near end: the wide pulse is not
// measured in that step at all.
TEST(LongRangeSplice, AShortFibreEndsThePassAfterTheNearEnd) {
    AcquisitionHarness h(LinkOf(9));
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.WavelengthMask = 0b10;
    TestParameters.RangeIndex = 8;
    TestParameters.PulseIndex = kPulse20us;
    TestParameters.AverageCount = 2;
    RecordingHost host;
    OtdrTestControl control(*h.engine, host);
    control.ToggleOtdrTest();
    ASSERT_EQ(TestRunning, 1);
    h.Board().Log().Clear();
    ASSERT_EQ(AveragedTestStep(*h.engine), kStepContinue);
    for (const auto& [pulse, attenuation] : AcquisitionSettings(h.Board())) {
        EXPECT_NE(pulse, kPulse20us);
    }
    EXPECT_EQ(TestParameters.PulseIndex, kPulse20us);
}

// A board that stops signalling in the middle of the pass: 0, the test's pulse back, and the
// trace as the last completed stage left it.
TEST(LongRangeSplice, AMissingDoneEndsThePassWithTheTestsPulseBack) {
    for (uint32_t more : {0U, 1U, 2U}) {
        SCOPED_TRACE(more);
        AcquisitionHarness h(LinkOf(80));
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.WavelengthMask = 0b10;
        TestParameters.RangeIndex = 9;
        TestParameters.PulseIndex = kPulse20us;
        TestParameters.AttenuationIndex = 2;
        ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
        TestParameters.PulseIndex = 10;
        ASSERT_TRUE(RunCycle(*h.engine, CycleMode::Averaged, 0));
        TestParameters.PulseIndex = kPulse20us;
        MetresPerSample = PointSpacing();
        dev::BoardFaults faults;
        faults.done = dev::DoneFault::FailAfter;
        faults.failAfter = static_cast<uint32_t>(h.Board().Acquisitions()) + more;
        h.Board().SetFaults(faults);
        const TraceSlot before = TraceSamples[0];
        EXPECT_EQ(SpliceLongRange(*h.engine), 0);
        EXPECT_EQ(TestParameters.PulseIndex, kPulse20us);
        if (more == 0) {
            EXPECT_EQ(TraceSamples[0], before) << "no stage completed";
        }
    }
}

} // namespace

// A far trace that fades into the noise along the fibre's own fall at the far-end stage's
// attenuation 4 (a 1:4 splitter at 1310 nm, 12 km before the end) has its reach set by the gain:
// the pass goes on at more gain and the trace holds the fibre out to its end. A fibre that ends
// in a step well out of the noise at that stage needs no more.
TEST(LongRangeSplice, AFarTraceThatFadesBeforeItsEndTakesMoreGain) {
    constexpr uint16_t kPulse8us = 13;
    struct FadeCase {
        const char* name;
        dev::FibreLink link;
        uint16_t slot;
        double endM;
        bool moreGain;
    };
    dev::FibreLink faded;
    faded.Fibre(15000).Splitter(4, 0.5).Fibre(12000).Splice(0.2).Fibre(12000).AngledEnd();
    dev::FibreLink clear;
    clear.Fibre(15000).Splice(0.2).Fibre(15000).End(-30);
    const std::vector<FadeCase> cases = {
        {"39 km behind a splitter, 1310 nm", faded, 0, 39000, true},
        {"30 km plain, 1550 nm", clear, 1, 30000, false},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        AcquisitionHarness h(c.link);
        SetLongTest(kModeAverage, c.slot, 8, kPulse8us);
        RecordingHost host;
        OtdrTestControl control(*h.engine, host);
        control.ToggleOtdrTest();
        ASSERT_EQ(TestRunning, 1);
        h.Board().Log().Clear();
        uint16_t result = kStepContinue;
        for (int i = 0; i < 10 && result == kStepContinue; ++i) {
            result = AveragedTestStep(*h.engine);
        }
        ASSERT_EQ(result, kStepDone);
        EXPECT_EQ(AcquisitionSettings(h.Board()).contains({kPulse8us, 2}), c.moreGain)
            << "the test's pulse at attenuation 2";
        constexpr double kWithinM = 1000;
        EXPECT_NEAR(EndEstimateE2(TraceSamples[0], MetresPerSample), c.endM, kWithinM);
        control.ToggleOtdrTest();
    }
}
