#include "acquisition/NearEndSplice.h"

#include "acquisition/TestSteps.h"
#include "acquisition/TraceSaturation.h"
#include "tests/acquisition/AcquisitionHarness.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// A trace of plain fibre: `start` level at point 0, falling `slope` per point.
TraceSlot Fibre(int start, double slope) {
    TraceSlot slot{};
    for (int i = 0; i < kTracePoints; ++i) {
        slot[i] = static_cast<uint16_t>(std::max(0.0, start - slope * i));
    }
    return slot;
}

// A saturated plateau up to `edge`, then plain fibre from 1.5 dB below it.
TraceSlot Saturated(int edge, int plateau, double slope) {
    TraceSlot slot{};
    for (int i = 0; i < kTracePoints; ++i) {
        slot[i] = static_cast<uint16_t>(
            i < edge ? plateau : std::max(0.0, plateau - 1500 - slope * (i - edge)));
    }
    return slot;
}

TEST(NearEndSplice, WindowMeansStayInsideTheSlot) {
    TraceSlot slot{};
    slot.fill(10);
    slot[0] = 100;
    EXPECT_EQ(SlotWindowMean(slot, -30, 60), (100 + 29 * 10) / 30);
    EXPECT_EQ(SlotWindowMean(slot, kTracePoints - 5, 60), 10);
    EXPECT_EQ(SlotWindowMean(slot, kTracePoints + 10, 60), 0);
    EXPECT_EQ(SlotWindowMean(slot, -100, 50), 0);
}

TEST(NearEndSplice, EdgeFinderTrustsAStartBelowTwoHundred) {
    const TraceSlot slot = Saturated(1000, 24000, 0.4);
    for (int start : {0, 20, 199}) {
        EXPECT_EQ(FindSaturationEdgeOn(slot, start, 1000, 2.04), start);
    }
}

TEST(NearEndSplice, EdgeFinderReturnsAnIndexInsideTheSlotFromAnyStart) {
    const TraceSlot slot = Saturated(3000, 24000, 0.4);
    for (int start : {200, 3000, 9999, 16000, 16383, 20000}) {
        for (double spacing : {0.0319, 2.04, 163.0}) {
            const int edge = FindSaturationEdgeOn(slot, start, 20000, spacing);
            EXPECT_GE(edge, 0);
            EXPECT_LT(edge, kTracePoints) << start << " " << spacing;
        }
    }
    EXPECT_EQ(FindSaturationEdgeOn(slot, 500, 1000, 0.0), 500) << "no spacing: left as found";
}

TEST(NearEndSplice, EdgeOnPlainFibreIsKept) {
    // Past the plateau the trace is plain fibre at 0.2 dB/km: the scan point is the edge.
    const double spacing = 2.04;
    const TraceSlot slot = Saturated(2000, 24000, 0.2 * spacing);
    const int edge = FindSaturationEdgeOn(slot, 2300, 1000, spacing);
    EXPECT_EQ(edge, 2300);
}

TEST(NearEndSplice, SplicesMatchTheLevelsOverSixtyPoints) {
    TraceSlot narrow = Fibre(20000, 0.4);
    const TraceSlot wide = Fibre(25000, 0.4);
    SpliceNearEndAt(narrow, wide, 3000);
    EXPECT_EQ(narrow[2999], wide[2999]);
    EXPECT_EQ(narrow[100], wide[100]);
    EXPECT_EQ(narrow[3000], wide[3000]);

    TraceSlot far = Fibre(15000, 0.4);
    const TraceSlot near = Fibre(21000, 0.4);
    SpliceFarEndAt(far, near, 4000);
    EXPECT_EQ(far[10], Fibre(15000, 0.4)[10]);
    EXPECT_EQ(far[4000], Fibre(15000, 0.4)[4000]);

    // Edges at the ends of the slot.
    TraceSlot low = Fibre(100, 0.0);
    SpliceNearEndAt(low, Fibre(30, 0.0), 0);
    EXPECT_EQ(low[0], 30);
    low = Fibre(100, 0.0);
    SpliceNearEndAt(low, Fibre(30000, 0.0), kTracePoints + 5);
    EXPECT_EQ(low[kTracePoints - 1], 30000);
}

TEST(NearEndSplice, SplicedLevelsStayWithinTheirUnits) {
    TraceSlot narrow = Fibre(60000, 0.0);
    SpliceNearEndAt(narrow, Fibre(65000, 0.0), 2000); // would pass 65535 unclamped
    narrow[0] = 60000;
    TraceSlot shifted = Fibre(60000, 0.0);
    shifted[10] = 65000;
    SpliceNearEndAt(shifted, Fibre(65000, 0.0), 2000);
    EXPECT_EQ(shifted[10], 0xFFFF);
    TraceSlot lowered = Fibre(5000, 0.0);
    lowered[10] = 100;
    SpliceNearEndAt(lowered, Fibre(1000, 0.0), 2000);
    EXPECT_EQ(lowered[10], 0);
}

TEST(NearEndSplice, NarrowPulseSettingsByClassAndModel) {
    struct Case {
        uint16_t rangeClass;
        uint16_t model;
        uint16_t code;
        uint16_t pulse;
        uint16_t attenuation;
        NearEndSettings want;
    };
    const Case cases[] = {
        {4, 4221, 1, 10, 0, {6, 4}},  {4, 4221, 1, 5, 0, {5, 4}},   {2, 2208, 1, 12, 1, {6, 3}},
        {1, 4208, 6, 8, 0, {6, 3}},   {0, 2001, 1, 12, 0, {10, 2}}, {2, 2001, 1, 8, 1, {8, 2}},
        {2, 2001, 6, 9, 2, {9, 3}},   {3, 1308, 1, 12, 0, {6, 4}},  {3, 1309, 6, 5, 2, {6, 4}},
        {3, 3001, 8, 13, 0, {10, 2}}, {3, 3001, 9, 7, 1, {7, 2}},   {3, 3001, 6, 9, 0, {6, 3}},
        {3, 3001, 6, 6, 1, {6, 1}},
    };
    for (const Case& c : cases) {
        const NearEndSettings got =
            NarrowPulseSettings(c.rangeClass, c.model, c.code, c.pulse, c.attenuation);
        EXPECT_EQ(got.pulseIndex, c.want.pulseIndex) << c.rangeClass << " " << c.model;
        EXPECT_EQ(got.attenuationIndex, c.want.attenuationIndex) << c.rangeClass << " " << c.model;
    }
}

// The test's own 3000 ns trace at full gain, read at the join: its level there and after the
// front connector decide the front. The module's 160 ns at attenuation 3 stays where it stands
// 10 dB over the noise at the join; else the narrowest wider pulse that does, at the module's gain
// or less where that would clip the near end; the module's front when no pulse up to 1000 ns
// does.
TEST(NearEndSplice, TheFrontMeetsTheEndMarginAtTheJoin) {
    struct Case {
        int32_t atJoin;
        int32_t nearEnd;
        NearEndSettings want;
    };
    const Case cases[] = {
        {26000, 27100, {6, 3}}, // 11.2 dB over the noise at 160 ns
        {23619, 27100, {7, 3}}, // 8.8 dB at 160 ns, 10.3 dB at 320 ns
        {24000, 35000, {9, 4}}, // 320 and 500 ns clip at attenuation 3 and fall short at 4
        {20000, 27100, {6, 3}}, // not even 1000 ns reaches the margin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atJoin);
        TrialReading back;
        back.range = 7;
        back.pulse = 11;
        back.attenuation = 0;
        back.cycles = 1;
        back.floor = 950;
        back.endLevel = c.atJoin;
        back.nearLevel = c.nearEnd;
        const NearEndSettings got = FrontMeetingMargin(back, {6, 3}, 10, 1);
        EXPECT_EQ(got.pulseIndex, c.want.pulseIndex);
        EXPECT_EQ(got.attenuationIndex, c.want.attenuationIndex);
    }
}

// A narrow front that just meets the end margin stands about 10 dB over its noise at the join. A
// 0.11 dB step there, 52 points in front of where 3000 ns leaves its plateau, lies through that
// wide pulse on both traces: the edge moves past where the back still holds any of its fall. The
// noise of a front 6 dB over its floor, falling as fibre does, moves nothing.
TEST(NearEndSplice, AStepJustInFrontOfTheEdgeStaysWholeOnAFrontTenDecibelsOverItsNoise) {
    constexpr int kEdge = 3166;
    constexpr int kStep = kEdge - 52;
    constexpr int32_t kFloor = 1000;
    constexpr double kSpacing = 4.0845;
    constexpr double kFall = 1.4; // 0.34 dB/km
    constexpr int32_t kFullScale = 24000;
    constexpr int kBackPulse = 75; // 3000 ns
    struct Case {
        const char* name;
        int32_t overFloor; // at the edge
        double noise;      // per point
        int32_t step;
        bool moves;
    };
    const Case cases[] = {
        {"a 0.11 dB step, 10 dB over the floor", 10000, 25, 110, true},
        {"plain fibre, 10 dB over the floor", 10000, 25, 0, false},
        {"plain fibre in heavy noise, 6.5 dB over the floor", 6500, 300, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 draw(11);
        std::normal_distribution<double> noise(0.0, c.noise);
        std::normal_distribution<double> floorNoise(0.0, 200.0);
        TraceSlot front{};
        TraceSlot back{};
        for (int i = 0; i < kTracePoints; ++i) {
            const double fibre =
                kFloor + c.overFloor + kFall * (kEdge - i) - (i >= kStep ? c.step : 0);
            const bool lit = i < 13000;
            front[i] = static_cast<uint16_t>(
                std::lround(lit ? fibre + noise(draw) : kFloor + floorNoise(draw)));
            // The wide pulse spreads the step over its length, 8 dB brighter and smooth.
            const double spread =
                std::clamp((i - kStep) / static_cast<double>(kBackPulse), 0.0, 1.0);
            back[i] = static_cast<uint16_t>(std::lround(
                lit ? kFloor + c.overFloor + 8000 + kFall * (kEdge - i) - spread * c.step : 500.0));
        }
        const JoinPlan plan = PlanJoin(front, {0, 320, 3, kFullScale}, back,
                                       {0, 3000, 0, kFullScale + 8000}, kEdge, kSpacing);
        if (c.moves) {
            EXPECT_GE(plan.edge, kStep + kBackPulse);
        } else {
            EXPECT_EQ(plan.edge, kEdge);
        }
    }
}

// A 1000 ns front 9 dB over its noise sinks into that noise behind a 6.7 dB splitter whose fall
// the 5000 ns back spreads over its 125 points. With the edge proposed on the splitter's fall, a
// window across it matched the front's sharp fall to the back's spread one and raised the front
// by some 2 dB. The edge comes in front of the fall, the levels matched on the fibre there; on
// plain fibre the edge and its window stay.
TEST(NearEndSplice, AJoinOnAFallTheFrontSinksIntoItsNoiseBehindComesInFrontOfIt) {
    constexpr int kSplitter = 5356;
    constexpr int32_t kFloor = 1000;
    constexpr double kSpacing = 4.0832;
    constexpr double kFall = 1.44; // 0.35 dB/km
    constexpr int32_t kFullScale = 24048;
    constexpr int kFrontPulse = 24; // 1000 ns
    constexpr int kBackPulse = 125; // 5000 ns
    constexpr int32_t kRatio = 11075;
    struct Case {
        const char* name;
        int edge;
        int32_t step;
    };
    const Case cases[] = {
        {"the edge 5 points behind the splitter", kSplitter + 5, 6729},
        {"the edge 15 points in front of it", kSplitter - 15, 6729},
        {"plain fibre", kSplitter + 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 draw(26);
        std::normal_distribution<double> noise(0.0, 150.0);
        std::normal_distribution<double> floorNoise(0.0, 1500.0);
        TraceSlot front{};
        TraceSlot back{};
        for (int i = 0; i < kTracePoints; ++i) {
            const double fibre = kFloor + 9000 + kFall * (kSplitter - i);
            const auto fallen = [&](int pulse) {
                return std::clamp((i - kSplitter) / static_cast<double>(pulse), 0.0, 1.0) * c.step;
            };
            const double level = fibre - fallen(kFrontPulse);
            const bool sunk = level < kFloor + 3000 || i >= 13000;
            front[i] = static_cast<uint16_t>(
                std::max(0.0, std::round(sunk ? std::max<double>(kFloor, level) + floorNoise(draw)
                                              : level + noise(draw))));
            back[i] = static_cast<uint16_t>(std::lround(fibre + kRatio - fallen(kBackPulse)));
        }
        const JoinPlan plan = PlanJoin(front, {0, 1000, 3, kFullScale}, back,
                                       {0, 5000, 0, kFullScale}, c.edge, kSpacing);
        EXPECT_NEAR(plan.shift, kRatio, 50);
        if (c.step > 0) {
            EXPECT_LE(plan.edge, kSplitter - 10) << "the splitter kept whole on the back";
            EXPECT_GE(plan.edge, kSplitter - kBackPulse);
        } else {
            EXPECT_EQ(plan.edge, c.edge);
        }
    }
}

TEST(NearEndSplice, NarrowPulsesAndUnsaturatedTracesAreLeftAlone) {
    AcquisitionHarness h;
    TestParameters.RangeIndex = 6;
    TestParameters.AttenuationIndex = 0;
    MetresPerSample = 2.04;
    // Pulse index 4 never takes the near-end pass.
    TestParameters.PulseIndex = 4;
    TraceSamples[0] = Saturated(3000, 24000, 0.4);
    h.Board().Log().Clear();
    SpliceNearEnd(*h.engine, CycleMode::Averaged);
    EXPECT_EQ(h.Board().Log().Size(), 0u) << "no acquisition";
    EXPECT_EQ(TraceSamples[0], Saturated(3000, 24000, 0.4));
    // Fewer than 100 points at the maximum: no saturation to mend.
    TestParameters.PulseIndex = 10;
    TraceSamples[0] = Saturated(90, 24000, 0.4);
    SpliceNearEnd(*h.engine, CycleMode::Averaged);
    EXPECT_EQ(h.Board().Log().Size(), 0u);
    EXPECT_EQ(TraceSamples[0], Saturated(90, 24000, 0.4));
    EXPECT_EQ(TestParameters.PulseIndex, 10);
}

TEST(PrePulseLevel, AveragesTheEndOfThePhaseReadOut) {
    AcquisitionEngine engine;
    AcquisitionHarness::ResetGlobals();
    struct Case {
        uint16_t range;
        int first;
        int count;
    };
    for (Case c :
         {Case{0, 490, 16}, Case{3, 490, 16}, Case{4, 980, 32}, Case{5, 1960, 64},
          Case{6, 3920, 128}, Case{7, 7840, 256}, Case{8, 15680, 512}, Case{9, 15680, 512}}) {
        engine.RawSamples.fill(7);
        std::fill(engine.RawSamples.begin() + c.first,
                  engine.RawSamples.begin() + c.first + c.count, 57345);
        TestParameters.RangeIndex = c.range;
        EXPECT_EQ(PrePulseLevel(engine), 57345) << c.range;
        engine.RawSamples[c.first] = 7;
        EXPECT_LT(PrePulseLevel(engine), 57345) << c.range;
    }
}

TEST(TraceSaturation, GradesTheStartOfTheTrace) {
    struct Case {
        const char* name;
        uint16_t range;
        int firstBelow; // first sample below 98 % of the maximum
        uint16_t grade;
    };
    const Case cases[] = {
        {"range 0 is always good", 0, 5000, 1},
        {"plateau over the whole scan", 4, 5000, 2},
        {"first low sample at 1000", 4, 1000, 1},
        {"first low sample at 1001", 4, 1001, 2},
        {"short plateau", 6, 250, 1},
        {"no plateau", 6, 0, 1},
    };
    for (const Case& c : cases) {
        const TraceSlot slot = Saturated(c.firstBelow, 24000, 1.0);
        EXPECT_EQ(CheckTraceSaturationOf(slot, c.range), c.grade) << c.name;
    }
}

} // namespace
