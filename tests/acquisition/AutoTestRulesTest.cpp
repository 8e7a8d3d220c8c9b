#include "acquisition/AutoTestSettings.h"
#include "acquisition/FibreEndScan.h"
#include "platform/device/TraceSynthesizer.h"
#include "settings/ParameterRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <random>
#include <string>

namespace {

double SpacingOf(uint16_t range) {
    return MetresPerPointFor(range, 6, TestParameterSet{}.GroupIndexTable);
}

TraceSlot Flat(uint16_t level) {
    TraceSlot slot{};
    slot.fill(level);
    return slot;
}

TEST(AutoTestRules, MetresPerPointTakesTheGroupIndexOnlyAt1310And1550) {
    std::array<float, 12> table{};
    table.fill(1.3f);
    table[1] = 0.9f; // out of 1.0..2.0
    table[6] = 1.47f;
    const double interval5 = 5 * 14990.0 / 100000.0;
    EXPECT_DOUBLE_EQ(MetresPerPointFor(4, 5, table), interval5 / 1.468) << "1490 nm";
    EXPECT_DOUBLE_EQ(MetresPerPointFor(4, 1, table), interval5 / 1.468) << "1310 nm, 0.9 stored";
    EXPECT_DOUBLE_EQ(MetresPerPointFor(4, 6, table), interval5 / static_cast<double>(1.47f));
    EXPECT_DOUBLE_EQ(MetresPerPointFor(12, 5, table), interval5 / 1.468) << "unknown range";
    EXPECT_DOUBLE_EQ(MetresPerPointFor(9, 5, table), 160 * 14990.0 / (1.468 * 100000.0));
}

TEST(AutoTestRules, NoiseFloorIsTheQuietestBlockNearTheEnd) {
    TraceSlot slot = Flat(3000);
    std::fill(slot.begin() + 14381, slot.begin() + 15381, 2000);
    std::fill(slot.begin() + 15381, slot.begin() + 16381, 1000);
    // The last block is quietest: its deviation window starts one point earlier, at 15380.
    NoiseEstimate e = EstimateNoiseFloorOf(slot, 8, 0);
    EXPECT_EQ(e.floor, 1000);
    EXPECT_EQ(e.amplitude, 1) << "point 15380 (2000) is in the window";

    slot = Flat(3000);
    std::fill(slot.begin() + 14381, slot.begin() + 15381, 1500);
    e = EstimateNoiseFloorOf(slot, 8, 0);
    EXPECT_EQ(e.floor, 1500);
    EXPECT_EQ(e.amplitude, (1500 + 0) / 1000) << "window from 14380, which holds 3000 once";

    // Equal blocks: the one nearer the end wins.
    slot = Flat(2000);
    slot[15380] = 5000;
    EXPECT_EQ(EstimateNoiseFloorOf(slot, 8, 0).amplitude, 3);
}

TEST(AutoTestRules, BelowRangeEightABrightEndIsFibreNotNoise) {
    const TraceSlot slot = Flat(9000);
    EXPECT_EQ(EstimateNoiseFloorOf(slot, 7, 2000).floor, 2000);
    EXPECT_EQ(EstimateNoiseFloorOf(slot, 7, 2000).amplitude, 7000);
    EXPECT_EQ(EstimateNoiseFloorOf(slot, 8, 2000).floor, 9000) << "not at the long ranges";
    EXPECT_EQ(EstimateNoiseFloorOf(Flat(3000), 3, 2000).floor, 3000) << "within 1 dB of dark";
    EXPECT_EQ(EstimateNoiseFloorOf(Flat(3001), 3, 2000).floor, 2000);
}

TEST(AutoTestRules, MarginsFollowTheNoiseAmplitude) {
    struct Case {
        EndMargin table;
        int32_t noise;
        int32_t margin;
    };
    const Case cases[] = {
        {EndMargin::Trial, 0, 3000},          {EndMargin::Trial, 999, 3000},
        {EndMargin::Trial, 1000, 5000},       {EndMargin::Trial, 1500, 7000},
        {EndMargin::LongTrial, 1500, 5000},   {EndMargin::Short, 199, 2000},
        {EndMargin::Short, 200, 2500},        {EndMargin::Short, 500, 3500},
        {EndMargin::Short, 1000, 4000},       {EndMargin::Short, 99999, 5000},
        {EndMargin::Fine, 199, 1000},         {EndMargin::Fine, 499, 2000},
        {EndMargin::Fine, 1499, 5000},        {EndMargin::Multimode, 399, 1000},
        {EndMargin::Multimode, 799, 1500},    {EndMargin::Multimode, 1600, 3000},
        {EndMargin::Multimode, 3000, 4000},   {EndMargin::FarEndNoise, 399, 2000},
        {EndMargin::FarEndNoise, 2399, 3500}, {EndMargin::FarEndNoise, 2400, 4000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndMarginFor(c.table, c.noise), c.margin)
            << static_cast<int>(c.table) << " noise " << c.noise;
    }
}

TEST(AutoTestRules, ScansFindWhereTheFibreMeetsTheFloor) {
    TraceSlot slot = Flat(1000);
    std::fill(slot.begin(), slot.begin() + 5000, 9000);
    EXPECT_EQ(ScanEndBackward(slot, 4000), 5010) << "the block ending at 5010 still holds fibre";
    EXPECT_EQ(ScanEndForward(slot, 4000), 5010) << "the block from 5010 lies below";
    EXPECT_EQ(ScanEndBackward(Flat(1000), 4000), 30) << "nothing above the level";
    EXPECT_EQ(ScanEndForward(Flat(9000), 4000), 16200) << "nothing below it";
    EXPECT_EQ(ScanEndForward(slot, 10000), 50);
    EXPECT_EQ(ScanEndForward(slot, 10000, 8000), 4970) << "blocks above 8 dB are still fibre";
    EXPECT_EQ(ScanEndBackward(slot, 4000, 3000), 3000) << "a later start";
    EXPECT_EQ(EndDistance(5010, 2.0), 10020u);
    EXPECT_EQ(EndDistance(-5, 2.0), 0u);
}

TEST(AutoTestRules, RangeIsTheShortestOneAndAHalfTimesTheFibre) {
    struct Case {
        uint32_t lengthM;
        uint16_t maxRange;
        uint16_t range;
    };
    // The trace of range 1 spans 1045.6 m at 1550 nm: it holds 697 m one and a half times, not
    // 698 m. Range 5's 16.73 km hold 10.7 km, range 7's 66.9 km hold 43 km. Range 0 is never
    // chosen.
    TestParameters.WavelengthCode = kWavelengthCode1550;
    const Case cases[] = {
        {0, 9, 1},     {300, 9, 1},   {697, 9, 1},    {698, 9, 2},   {2000, 9, 3},  {2800, 9, 4},
        {10700, 9, 5}, {11200, 9, 6}, {22000, 9, 6},  {22400, 9, 7}, {43000, 9, 7}, {58000, 9, 8},
        {89000, 9, 8}, {90000, 9, 9}, {400000, 9, 9}, {20000, 5, 5}, {100, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CoveringRange(c.lengthM, c.maxRange), c.range) << c.lengthM;
        if (c.range > 1 && c.range < c.maxRange) {
            EXPECT_GE(TraceLengthM(c.range), 1.5 * c.lengthM);
            EXPECT_LT(TraceLengthM(c.range - 1), 1.5 * c.lengthM);
        }
    }
}

TrialReading Trial(int32_t nearLevel, int32_t endLevel, int32_t floor = 1500) {
    TrialReading t;
    t.range = 6;
    t.pulse = 10; // 1000 ns
    t.attenuation = 2;
    t.cycles = 5;
    t.floor = floor;
    t.endLevel = endLevel;
    t.nearLevel = nearLevel;
    return t;
}

TEST(AutoTestRules, ThePulseIsTheNarrowestThatKeepsTheEndClearOfTheFloor) {
    const PulseLimits limits{4, 10};
    // A strong end: the narrowest pulse of 24 points or more (500 ns at 20 ns a point).
    AutoSetting s = ChooseFinalSetting(Trial(20000, 16000), 6, limits, 5);
    EXPECT_EQ(s.pulse, 8);
    EXPECT_FALSE(s.spliceNearEnd);
    // A weaker end needs a wider pulse.
    const AutoSetting weaker = ChooseFinalSetting(Trial(20000, 10500), 6, limits, 5);
    EXPECT_GT(weaker.pulse, s.pulse);
    // Nothing meets the margin: the widest pulse that leaves the near end unclipped.
    s = ChooseFinalSetting(Trial(20000, 3000), 6, limits, 5);
    EXPECT_EQ(s.pulse, 10);
    EXPECT_FALSE(s.spliceNearEnd);
}

TEST(AutoTestRules, TheGainKeepsTheNearEndBelowFullScale) {
    const TrialReading t = Trial(20000, 15000);
    EXPECT_EQ(NearEndGain(t, 10), 1) << "22500 at attenuation 1";
    EXPECT_EQ(NearEndGain(t, 8), 1) << "half the pulse is 1.5 dB less";
    EXPECT_EQ(NearEndGain(t, 6), 0);
    EXPECT_EQ(NearEndGain(Trial(33000, 15000), 10), 5) << "clips even at attenuation 4";
    // Any setting chosen without a splice leaves the near end unclipped.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> near(15000, 30000);
    std::uniform_int_distribution<int32_t> loss(1000, 25000);
    for (int i = 0; i < 200; ++i) {
        const int32_t n = near(random);
        const TrialReading trial = Trial(n, n - loss(random));
        for (uint16_t range : {3, 6, 8}) {
            const PulseLimits limits = BuildPulseRangeTable(false, false)[range];
            const AutoSetting s = ChooseFinalSetting(trial, range, limits, 5);
            EXPECT_GE(s.pulse, limits.min);
            EXPECT_LE(s.pulse, limits.max);
            if (!s.spliceNearEnd && NearEndGain(trial, s.pulse) <= 4) {
                EXPECT_LE(PredictedLevel(trial.nearLevel, trial, s.pulse, s.attenuation),
                          kFullScaleLevel - kNearEndHeadroom);
            }
        }
    }
}

TEST(AutoTestRules, LongRangesSpliceAWidePulseAtFullGainWhenTheEndIsFar) {
    TrialReading t = Trial(20000, 2500, 1000);
    t.range = 8;
    const AutoSetting s = ChooseFinalSetting(t, 8, {8, 15}, 10);
    EXPECT_TRUE(s.spliceNearEnd);
    EXPECT_GE(s.pulse, kFirstSplicedPulse);
    EXPECT_EQ(s.attenuation, 0);
    // The same fibre on a short range takes its widest unclipped pulse.
    const AutoSetting shorter = ChooseFinalSetting(t, 6, {4, 10}, 10);
    EXPECT_FALSE(shorter.spliceNearEnd);
    EXPECT_EQ(shorter.pulse, 10);
}

TEST(AutoTestRules, PredictionsScaleWithPulseGainAndAveraging) {
    const TrialReading t = Trial(20000, 12000, 3000);
    EXPECT_EQ(PredictedLevel(20000, t, 10, 2), 20000);
    EXPECT_EQ(PredictedLevel(20000, t, 10, 0), 25000);
    EXPECT_EQ(PredictedLevel(12000, t, 8, 2), 12000 - 1505); // half the pulse: 1.5 dB less
    EXPECT_EQ(PredictedLevel(12000, t, 15, 4), 12000 + 6505 - 5000);
    EXPECT_EQ(PredictedFloor(t, 5), 3000);
    EXPECT_EQ(FinalCycles(0, 20), 20u);
    EXPECT_EQ(FinalCycles(3, 20), 5u);
}

// The floor of the final trace predicted from a trial with fewer or more cycles matches the floor
// the conversion makes of noise averaged over the final's cycles: half of it below the dark level
// converts to 0, so it sinks far slower than the noise does.
TEST(AutoTestRules, TheFinalFloorIsPredictedFromTheTrialsCycles) {
    // Over a few draws: a floor read on one trace strays by some 50 levels.
    auto floorOf = [](uint32_t cycles) {
        constexpr int kDraws = 4;
        int32_t sum = 0;
        for (uint32_t seed = 1; seed <= kDraws; ++seed) {
            dev::FibreLink link;
            link.Fibre(500).AngledEnd();
            dev::SynthesisRequest r;
            r.link = link;
            r.metresPerSample = SpacingOf(8);
            r.pulseNs = 1000;
            r.noiseRmsCounts = 8 / std::sqrt(static_cast<double>(cycles));
            r.seed = 100 * cycles + seed;
            const dev::SynthesizedTrace s = dev::SynthesizeTrace(r);
            TraceSlot slot{};
            std::copy(s.samples.begin(), s.samples.begin() + kTracePoints, slot.begin());
            sum += EstimateNoiseFloorOf(slot, 8, 0).floor;
        }
        return sum / kDraws;
    };
    for (uint32_t trialCycles : {1U, 3U, 4U, 5U}) {
        TrialReading t = Trial(20000, 12000, floorOf(trialCycles));
        t.cycles = trialCycles;
        for (uint32_t finalCycles : {3U, 5U, 10U, 50U}) {
            SCOPED_TRACE(std::to_string(trialCycles) + " -> " + std::to_string(finalCycles));
            EXPECT_NEAR(PredictedFloor(t, finalCycles), floorOf(finalCycles), 100);
        }
    }
    EXPECT_EQ(PredictedFloor(Trial(0, 0, 0), 50), 0);
}

TEST(AutoTestRules, AClippedNearEndIsToldFromAClippedReflection) {
    TraceSlot slot{};
    for (int i = 0; i < kTracePoints; ++i) {
        slot[i] = static_cast<uint16_t>(std::max(0, 22000 - i / 4));
    }
    EXPECT_FALSE(NearEndSaturated(slot, 6, 8)) << "plain fibre";
    std::fill(slot.begin(), slot.begin() + 30, 24048); // the front reflection clips
    EXPECT_FALSE(NearEndSaturated(slot, 6, 8));
    std::fill(slot.begin(), slot.begin() + 2000, 24048); // the fibre itself clips
    EXPECT_TRUE(NearEndSaturated(slot, 6, 8));
}

// The trial's levels read from a synthesized trace match the fibre it was made from: the near
// end from the pulse and gain, the end from the near end less the loss, also where the near
// end clipped and had to be extrapolated.
TEST(AutoTestRules, ATrialReadsTheFibresLevels) {
    struct Case {
        double lengthM;
        uint16_t range;
        uint16_t pulse;
        int attenuation;
    };
    const Case cases[] = {{20000, 6, 8, 2}, {40000, 7, 10, 2}, {40000, 7, 11, 0}, {6000, 4, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthM);
        dev::FibreLink link;
        link.Fibre(c.lengthM).End(-14);
        dev::SynthesisRequest r;
        r.link = link;
        r.wavelengthNm = 1550;
        r.metresPerSample = SpacingOf(c.range);
        r.pulseNs = PulseWidthNs[c.pulse];
        r.attenuationStep = c.attenuation;
        r.noiseRmsCounts = 8 / std::sqrt(5.0);
        const dev::SynthesizedTrace s = dev::SynthesizeTrace(r);
        const int end = static_cast<int>(c.lengthM / r.metresPerSample);
        const TrialReading t =
            ReadTrial(s.samples, end + 30, 1500, c.range, c.pulse, c.attenuation, 5);
        const double nearTruth =
            5000 * std::log10(100.0 * r.pulseNs * std::pow(10.0, -0.5 * c.attenuation));
        const double lossTruth = 190.0 * c.lengthM / 1000.0; // 0.19 dB/km in 0.001 dB
        EXPECT_NEAR(t.nearLevel, nearTruth, 700);
        EXPECT_NEAR(t.nearLevel - t.endLevel, lossTruth, 900);
    }
}

// The fibre end in front of the scan's last lit block, on trial traces of ends a technician
// meets: angled, Fresnel (clipped), weak reflections, at the pulses the trials take. The scan's
// block lies past the end by the pulse's fall or the reflection and its fall from clipping; the
// end found is the fibre's own, within two points and a tenth of the pulse.
TEST(AutoTestRules, TheFibreEndIsFoundInFrontOfThePulsesFall) {
    struct Case {
        double lengthM;
        double endDb; // 0: angled
        uint16_t range;
        uint16_t pulse;
        int attenuation;
        int nm;
        int splitter; // ratio of a splitter at a third of the link; 0: a connector there
        uint32_t cycles;
    };
    const Case cases[] = {
        {11117, 0, 5, 8, 2, 1310, 0, 3},  {4848, -15, 5, 8, 2, 1310, 0, 3},
        {2932, -18, 4, 6, 1, 1550, 0, 4}, {2932, -18, 4, 4, 0, 1310, 16, 4},
        {2932, -45, 4, 4, 0, 1550, 0, 4}, {9000, -30, 5, 8, 2, 1550, 0, 3},
        {9000, 0, 5, 8, 2, 1550, 8, 3},   {30000, -14, 7, 10, 2, 1550, 0, 5},
        {58000, 0, 8, 13, 0, 1310, 0, 5}, {45000, -40, 8, 13, 0, 1550, 0, 5},
        {900, -14, 4, 4, 0, 1310, 0, 4},  {14000, 0, 6, 8, 2, 1310, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lengthM) + " m, end " + std::to_string(c.endDb));
        dev::FibreLink link;
        link.Fibre(0.3 * c.lengthM);
        if (c.splitter > 0) {
            link.Splitter(c.splitter, 0.5);
        } else {
            link.Connector(0.4, -50);
        }
        link.Fibre(0.7 * c.lengthM);
        if (c.endDb < 0) {
            link.End(c.endDb);
        } else {
            link.AngledEnd();
        }
        for (uint32_t seed : {1U, 2U, 3U}) {
            dev::SynthesisRequest r;
            r.link = link;
            r.wavelengthNm = c.nm;
            r.metresPerSample = SpacingOf(c.range);
            r.pulseNs = PulseWidthNs[c.pulse];
            r.attenuationStep = c.attenuation;
            r.noiseRmsCounts = 8 / std::sqrt(static_cast<double>(c.cycles));
            r.seed = seed;
            const dev::SynthesizedTrace s = dev::SynthesizeTrace(r);
            TraceSlot slot{};
            std::copy(s.samples.begin(), s.samples.begin() + kTracePoints, slot.begin());
            const NoiseEstimate noise = EstimateNoiseFloorOf(slot, c.range, 0);
            const int32_t level =
                FibreLevel(noise, EndMarginFor(EndMargin::Trial, noise.amplitude));
            const int scan = ScanEndBackward(slot, level, 16200, 2);
            const double truth = c.lengthM / r.metresPerSample;
            const int end = FibreEndIndex(slot, scan, level, c.range, c.pulse);
            EXPECT_NEAR(end, truth, 2 + 0.1 * PulsePoints(c.range, c.pulse)) << "seed " << seed;
        }
    }
}

} // namespace

namespace {

// A trial whose fibre ends at point 6000 in noise of 200 a point about 1000 (its 256-point
// windows spread by about 12), with the `litWindows` behind the end 300 over it (a faint fade).
TraceSlot FadingTrial(std::initializer_list<int> litWindows) {
    constexpr int kEnd = 6000;
    constexpr int kWindow = 256;
    std::mt19937 draw(7);
    std::normal_distribution<double> noise(0.0, 200.0);
    TraceSlot slot{};
    for (int i = 0; i < kTracePoints; ++i) {
        slot[i] = static_cast<uint16_t>(i < kEnd ? 8000 : std::lround(1000 + noise(draw)));
    }
    for (const int k : litWindows) {
        for (int i = kEnd + k * kWindow; i < kEnd + (k + 1) * kWindow; ++i) {
            slot[i] = static_cast<uint16_t>(slot[i] + 300);
        }
    }
    return slot;
}

} // namespace

// The fade behind the end a scan found goes on while wide windows stand out of the noise, across
// one dark window at most; past such a dip, a lone window over the threshold with dark ones
// either side is the noise's own, never light the fibre goes on with.
TEST(AutoTestRules, AFadeGoesOnPastADipOnlyWhereTheLightStandsOutAgain) {
    constexpr int kEnd = 6000;
    constexpr int kWindow = 256;
    struct Case {
        const char* name;
        std::initializer_list<int> lit; // windows from the end that stand out
        int fadeEnd;                    // window the fade ends in, -1: at the end found
    };
    const Case cases[] = {
        {"the end's own window, then a lone noise window past a dip", {0, 2}, -1},
        {"a fade of three windows", {0, 1, 2}, 2},
        {"a fade dipping once and going on", {0, 1, 3, 4}, 4},
        {"a fade, then a lone noise window past a dip", {0, 1, 3}, 1},
        {"nothing but the end's window", {0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int faded = FadeEndIndex(FadingTrial(c.lit), kEnd, 0);
        EXPECT_EQ(faded, c.fadeEnd < 0 ? kEnd : kEnd + c.fadeEnd * kWindow);
    }
}

// The fade's light ends inside its last lit window, in proportion to that window's light over the
// noise against the fibre's in front of it: the range is chosen on where the fibre ends, not on
// where that window starts.
TEST(AutoTestRules, AFadeEndsWhereItsLastWindowStopsBeingLit) {
    constexpr int kEnd = 6000;
    constexpr int kWindow = 256;
    for (const int lit : {0, 64, 128, 192, kWindow}) {
        SCOPED_TRACE(lit);
        TraceSlot slot = FadingTrial({0, 1, 2});
        const int last = kEnd + 3 * kWindow;
        for (int i = last; i < last + lit; ++i) {
            slot[i] = static_cast<uint16_t>(slot[i] + 300);
        }
        const int faded = FadeEndIndex(slot, kEnd, 0);
        ASSERT_EQ(faded, lit >= kWindow / 4 ? last : kEnd + 2 * kWindow);
        const int lightEnd = faded == last ? last + lit : last;
        EXPECT_NEAR(FadeLightEnd(slot, faded), lightEnd, 16);
    }
}

// Behind an end reflection (here a clipped top of 40 points, the reach one window) the fade
// starts only where the two windows right behind the reflection stand out: light that sinks into
// the noise there and stands out again further on is noise or the reflection's ghost.
TEST(AutoTestRules, PastAnEndReflectionTheFadeStartsRightBehindIt) {
    constexpr int kEnd = 6000;
    constexpr int kWindow = 256;
    constexpr int kTop = 40;
    struct Case {
        const char* name;
        std::initializer_list<int> lit; // windows from the end that stand out
        int fadeEnd;                    // window the fade ends in, -1: at the end found
    };
    const Case cases[] = {
        {"fibre fading on right behind the reflection", {1, 2, 3}, 3},
        {"that fade dipping once and going on", {1, 2, 4, 5}, 5},
        {"noise standing out past a dark window", {2, 3}, -1},
        {"one lit window, a dip, then noise standing out", {1, 3, 4}, -1},
        {"nothing past the reflection", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceSlot slot = FadingTrial(c.lit);
        std::fill(slot.begin() + kEnd, slot.begin() + kEnd + kTop, uint16_t{24000});
        const int faded = FadeEndIndex(slot, kEnd, kWindow);
        EXPECT_EQ(faded, c.fadeEnd < 0 ? kEnd : kEnd + c.fadeEnd * kWindow);
    }
    // Without the reflection, the same light past a dip is a fade going on from the end's window.
    EXPECT_EQ(FadeEndIndex(FadingTrial({0, 2, 3}), kEnd, kWindow), kEnd + 3 * kWindow);
}
