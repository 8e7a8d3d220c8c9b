/*
 * Checks the numbers behind the trace readouts on synthetic traces whose answers can be worked out
 * by hand. Samples are levels in thousandths of a dB, and most cases use 2 m per sample, so 1000
 * samples span 2 km. The first tests cover the section fit, the return loss and the start level by
 * themselves; the later ones pass a ReadoutInputs from InputsFor through ComputeReadouts, which
 * brings those results together according to the mode. The last test works on global settings and
 * puts the changed table entry back.
 */
#include "views/TraceReadouts.h"

#include "analysis/TypicalAttenuation.h"
#include "settings/CalibrationTables.h"
#include "settings/TestParameters.h"
#include "views/TraceTexts.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr uint16_t kCode1550 = 6;

// 20 dB at the start, falling 0.002 dB per sample.
TraceSlot SlopedTrace() {
    TraceSlot t;
    for (int i = 0; i < kTracePoints; ++i) {
        // Reaches 0 at sample 10000. The lower bound keeps the later, negative values from
        // wrapping to large unsigned levels.
        t[i] = static_cast<uint16_t>(std::max(20000 - 2 * i, 0));
    }
    return t;
}

TEST(ComputeSectionLoss, FitsTheLineInLevelUnitsPerMetre) {
    const TraceSlot trace = SlopedTrace();
    const SectionLine line = ComputeSectionLoss(trace, 1000, 5000, 2.0);
    // Two units down per 2 m is -1 unit per metre. The intercept is the level the line has at
    // sample 0, not at the first cursor.
    EXPECT_NEAR(line.slope, -1.0, 1e-6); // 0.002 dB per 2 m: 1 dB/km
    EXPECT_NEAR(line.intercept, 20000.0, 0.05);
    // Compared exactly: the order of the two ends must not matter even in the last bit.
    const SectionLine swapped = ComputeSectionLoss(trace, 5000, 1000, 2.0);
    EXPECT_EQ(swapped.slope, line.slope);
    EXPECT_EQ(swapped.intercept, line.intercept);
}

TEST(ComputeSectionLoss, IsZeroForOneSampleOrAnEndPastTheTrace) {
    const TraceSlot trace = SlopedTrace();
    // One sample gives no line to fit, 16384 is one past the last index, and -1 lies before the
    // first. Such input yields a zero line, not an error.
    for (auto [a, b] : {std::pair{700, 700}, {16200, 16384}, {-1, 100}}) {
        const SectionLine line = ComputeSectionLoss(trace, a, b, 2.0);
        EXPECT_EQ(line.slope, 0.0f) << a << ".." << b;
        EXPECT_EQ(line.intercept, 0.0f) << a << ".." << b;
    }
}

// Sample at is the first with the high level, so cursors on at - 1 and at straddle the step.
TraceSlot StepTrace(int at, uint16_t low, uint16_t high) {
    TraceSlot t;
    for (int i = 0; i < kTracePoints; ++i) {
        t[i] = i < at ? low : high;
    }
    return t;
}

TEST(ComputeReturnLoss, MatchesTheKnownReflection) {
    const TraceSlot trace = StepTrace(1000, 10000, 20000); // a 10 dB rise
    // The 30 is 10 * log10(1000 ns), and 99 is 10^(10 / 5) - 1 for the 10 dB rise. The leading
    // constant depends on the wavelength, which is why 1310 nm comes out 1.4 dB higher.
    const double expected1550 = 80.3 - 30.0 - 10.0 * std::log10(99.0);
    EXPECT_NEAR(ComputeReturnLoss(trace, 999, 1000, 1000, kCode1550).value(), expected1550, 1e-9);
    EXPECT_NEAR(ComputeReturnLoss(trace, 999, 1000, 1000, kWavelengthCode1310).value(),
                expected1550 + 1.4, 1e-9);
    EXPECT_NEAR(expected1550, 30.34, 0.005);
    // Two different refusals: a fall from A to B is a valid input with the value 0, while a cursor
    // past the trace gives no value.
    EXPECT_EQ(ComputeReturnLoss(trace, 1000, 999, 1000, kCode1550), 0.0) << "A above B";
    EXPECT_EQ(ComputeReturnLoss(trace, 999, 16384, 1000, kCode1550), std::nullopt);
}

// One trace shape with at most one event, and the level expected from it.
struct StartCase {
    const char* name;
    int frontEnd;         // samples 0..frontEnd-1 at the front level
    uint16_t front;       // level of the saturated front
    uint16_t fibre;       // level after the front
    uint16_t farNoise;    // level of the last 1100 samples
    int lastEvent;        // -1: no events
    float cumulativeLoss; // of the last event
    uint16_t expected;
};

// With an event, the level there plus its cumulative loss is one estimate: 15000 + 3000 = 18000.
// With 20 dB of loss it would be 35000, so the front's 30000 plus 100 x 0.38 = 38 limits it. In
// the noisy case the event gives 1500, below the far level of 2000, and the result rises to 2400.
// Two samples of 60000 already exceed 16 bits, which is what the last case is about.
TEST(EstimateStartLevel, TakesTheLowestOfTheEstimates) {
    // 1550 nm typical attenuation 0.19 dB/km at 2 m per sample: a = front x 0.38 units.
    const StartCase cases[] = {
        {"no events: the first samples", 100, 30000, 15000, 0, -1, 0.0f, 30000},
        {"last event lifted by its loss", 100, 30000, 15000, 0, 5000, 3.0f, 18000},
        {"capped at the maximum plus the front's fibre loss", 100, 30000, 15000, 0, 5000, 20.0f,
         30000 + 38},
        {"a front that never falls uses 8000 samples", 8000, 30000, 15000, 0, 9000, 20.0f,
         30000 + 3040},
        {"a noisy far end lifts a low estimate", 100, 3000, 1500, 2000, 5000, 0.0f, 2400},
        {"full-scale samples are summed wide", 100, 60000, 15000, 0, -1, 0.0f, 60000},
    };
    for (const StartCase& c : cases) {
        TraceSlot t;
        for (int i = 0; i < kTracePoints; ++i) {
            // 15284 is 16384 - 1100, the start of the far stretch; it overrides the fibre level
            // but not the front.
            t[i] = i < c.frontEnd ? c.front : i >= 15284 ? c.farNoise : c.fibre;
        }
        // Without an event the position is a mere placeholder, because the count of 0 below keeps
        // it from being used.
        std::array<uint16_t, 1> positions{static_cast<uint16_t>(std::max(c.lastEvent, 0))};
        std::array<float, 1> losses{c.cumulativeLoss};
        const EventLevels events{c.lastEvent < 0 ? 0 : 1, positions, losses};
        EXPECT_EQ(EstimateStartLevel(t, 2.0, 1550, events), c.expected) << c.name;
    }
}

TEST(EstimateStartLevel, KeepsFileEventPositionsOnTheTrace) {
    TraceSlot t;
    t.fill(12000);
    // Bit 15 set and a position past the trace, as a foreign file may hold; and a count
    // larger than the arrays.
    std::array<uint16_t, 2> positions{100, 0xFFFF};
    std::array<float, 2> losses{0.0f, 1.0f};
    // The last event reads the last samples and adds its 1 dB.
    EXPECT_EQ(EstimateStartLevel(t, 2.0, 1550, EventLevels{2, positions, losses}), 13000);
    // The count is limited to the two entries present, so the last event is still the second one:
    // 12000 + 1000 = 13000.
    EXPECT_EQ(EstimateStartLevel(t, 2.0, 1550, EventLevels{500, positions, losses}), 13000);
}

// Stores the address of the trace, which therefore has to outlive the returned inputs; do not pass
// a temporary. Factors of 1.0 leave distance and loss unscaled, so expected values follow directly
// from the samples.
ReadoutInputs InputsFor(const TraceSlot& trace, int a, int b, uint16_t mode) {
    ReadoutInputs in;
    in.samples = &trace;
    in.cursorA = a;
    in.cursorB = b;
    in.metresPerSample = 2.0;
    in.helixFactor = 1.0;
    in.readoutMode = mode;
    in.lossFactor = 1.0;
    in.pulseNs = 1000;
    in.wavelengthCode = kCode1550;
    return in;
}

TEST(ComputeReadouts, AverageLossBetweenTheCursors) {
    const TraceSlot trace = SlopedTrace();
    // 4000 samples of 2 m are 8 km, and the levels 20 - 2 = 18 dB and 20 - 10 = 10 dB differ by 8
    // dB, hence 1 dB/km.
    const ReadoutValues v = ComputeReadouts(InputsFor(trace, 1000, 5000, kReadoutAverageLoss));
    EXPECT_NEAR(v.distanceAB, 8.0, 1e-12);
    EXPECT_NEAR(v.positionA, 2.0, 1e-12);
    EXPECT_NEAR(v.positionB, 10.0, 1e-12);
    EXPECT_NEAR(v.levelA, 18.0, 1e-12);
    EXPECT_NEAR(v.levelB, 10.0, 1e-12);
    EXPECT_NEAR(v.lossAB, 8.0, 1e-12);
    EXPECT_NEAR(v.shownLoss, 8.0, 1e-12);
    EXPECT_NEAR(v.averageLoss, 1.0, 1e-5);
}

TEST(ComputeReadouts, SameSampleGivesZeros) {
    const TraceSlot trace = SlopedTrace();
    for (uint16_t mode : {kReadoutAverageLoss, kReadoutEventLoss, kReadoutReturnLoss}) {
        const ReadoutValues v = ComputeReadouts(InputsFor(trace, 3000, 3000, mode));
        EXPECT_EQ(v.distanceAB, 0.0);
        EXPECT_EQ(v.lossAB, 0.0);
        // The distance is 0 here, so a plain division would give NaN; the readout has to be a real
        // zero.
        EXPECT_EQ(v.averageLoss, 0.0);
        EXPECT_EQ(v.eventLoss, 0.0);
        EXPECT_EQ(v.returnLoss, 0.0);
        EXPECT_NEAR(v.shownLevelA, 14.0, 1e-12);
    }
}

TEST(ComputeReadouts, EventLossIsTheGapBetweenTheFittedLines) {
    // 0.5 dB step between sample 4000 and 4001 on a sloped trace.
    TraceSlot t = SlopedTrace();
    // A stands on the last sample before the step and B on the first one behind it, so the lines
    // fitted on either side differ by the 500 units subtracted here.
    for (int i = 4001; i < kTracePoints; ++i) {
        t[i] = static_cast<uint16_t>(std::max(int{t[i]} - 500, 0));
    }
    const ReadoutValues v = ComputeReadouts(InputsFor(t, 4000, 4001, kReadoutEventLoss));
    EXPECT_NEAR(v.eventLoss, 0.5, 0.002);

    // Only 84 samples lie from B to the end of the trace, too few for the second line.
    const ReadoutValues end = ComputeReadouts(InputsFor(t, 4000, 16300, kReadoutEventLoss));
    EXPECT_EQ(end.line.slope, 0.0f) << "B within 200 samples of the end fits no second line";
    EXPECT_EQ(end.line.intercept, 0.0f);
}

TEST(ComputeReadouts, ReturnLossMode) {
    const TraceSlot trace = StepTrace(1000, 10000, 20000);
    const ReadoutValues v = ComputeReadouts(InputsFor(trace, 999, 1000, kReadoutReturnLoss));
    EXPECT_NEAR(v.returnLoss, 30.34, 0.005);
}

// On a trace joined from a 100 ns near end and the test's 1000 ns behind it, B on the near
// stretch reads with 100 ns: 10 dB weaker than the test's pulse would make it. B on a level
// at the stretch's full scale reads as a bound.
TEST(ComputeReadouts, ReturnLossTakesThePulseAndFullScaleOfTheStretchUnderB) {
    const TraceSlot trace = StepTrace(1000, 10000, 20000);
    // The stretches meet at sample 5000. B at 1000 takes the 100 ns of the near one, and 10 *
    // log10(1000 / 100) gives the extra 10 dB, although the inputs still say 1000 ns.
    const TraceMakeup makeup =
        JoinMakeups(WholeMakeup(100, 3, 30000), 0, WholeMakeup(1000, 0, 20010), 5000);
    ReadoutInputs in = InputsFor(trace, 999, 1000, kReadoutReturnLoss);
    in.makeup = &makeup;
    const ReadoutValues nearB = ComputeReadouts(in);
    EXPECT_NEAR(nearB.returnLoss, 30.34 + 10.0, 0.005);
    EXPECT_FALSE(nearB.returnLossBound);

    // Moves the same step behind the join. The far stretch has its full scale at 20010, so B's
    // 20000 counts as clipped; on the near one, with 30000, it did not.
    in.cursorA = 5999;
    in.cursorB = 6000;
    const TraceSlot far = StepTrace(6000, 10000, 20000);
    in.samples = &far;
    const ReadoutValues clipped = ComputeReadouts(in);
    EXPECT_NEAR(clipped.returnLoss, 30.34, 0.005);
    EXPECT_TRUE(clipped.returnLossBound);
    EXPECT_EQ(FormatKindValue(clipped, kReadoutReturnLoss, kUnitKm), "<30.344 dB");
}

TEST(ComputeReadouts, CursorAtTheStartUsesTheStartLevelEstimate) {
    TraceSlot t;
    for (int i = 0; i < kTracePoints; ++i) {
        t[i] = i < 100 ? 30000 : 15000;
    }
    const ReadoutValues nearB = ComputeReadouts(InputsFor(t, 0, 40, kReadoutAverageLoss));
    EXPECT_NEAR(nearB.shownLoss, nearB.lossAB, 1e-12) << "B at 40 keeps level A - level B";
    EXPECT_NEAR(nearB.shownLoss, 0.0, 1e-12);

    const ReadoutValues farB = ComputeReadouts(InputsFor(t, 0, 5000, kReadoutAverageLoss));
    // No events: the estimate is the mean of the first samples, 30 dB.
    EXPECT_NEAR(farB.shownLoss, 15.0, 1e-12);
    EXPECT_NEAR(farB.shownLevelA, 30.0, 1e-12);
    // 30 dB less 15 dB over 5000 samples of 2 m, which is 10 km.
    EXPECT_NEAR(farB.averageLoss, 15.0 / 10.0, 1e-12);
}

TEST(ComputeReadouts, CursorsPastTheTraceReadTheLastSample) {
    TraceSlot t;
    t.fill(5000);
    // A different last value shows which sample was read: 4.0 can only come from index 16383.
    t[kTracePoints - 1] = 4000;
    const ReadoutValues v = ComputeReadouts(InputsFor(t, 100, 40000, kReadoutAverageLoss));
    EXPECT_NEAR(v.levelB, 4.0, 1e-12);
    EXPECT_TRUE(std::isfinite(v.averageLoss));
}

TEST(CurrentReadoutLossFactor, RepairsTheIndicesFirst) {
    TestParameters.PulseIndex = 20;
    TestParameters.WavelengthCode = 15;
    LossFactorTable[kWavelengthCode1310][6] = 1.25;
    EXPECT_EQ(CurrentReadoutLossFactor(), 1.25);
    // The repaired indices are written back to the global settings, not merely clamped for the
    // lookup.
    EXPECT_EQ(TestParameters.PulseIndex, 6);
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1310);
    // The table is global, so the entry goes back to 1.0 for the tests that follow.
    LossFactorTable[kWavelengthCode1310][6] = 1.0;
}

} // namespace
