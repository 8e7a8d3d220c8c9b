#include "remote/RemoteStartRules.h"

#include "settings/ModuleTypes.h"
#include "support/RemoteClient.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

RemoteStartContext Context(uint16_t model) {
    return {DescribeModule(model), BuildPulseRangeTable(false, false), kPulseWidthNsInitial};
}

RemoteStartWords Words(const StartRequest& r) {
    return *ReadStartWords(StartPayload(r));
}

RemoteStartPlan Plan(const StartRequest& r, uint16_t model = ModuleCode(2, 0, 1)) {
    return PlanRemoteStart(Words(r), TestParameterSet{}, Context(model));
}

TEST(RemoteStartRules, OnlyAFortyEightBytePayloadIsAStart) {
    EXPECT_FALSE(ReadStartWords(std::vector<uint8_t>(47)));
    EXPECT_FALSE(ReadStartWords(std::vector<uint8_t>(49)));
    StartRequest r;
    r.averaging = -7;
    r.lossThreshold = 0.5f;
    const RemoteStartWords w = Words(r);
    EXPECT_EQ(w.averaging, -7);
    EXPECT_EQ(w.lossThreshold, 0.5f);
    EXPECT_EQ(w.wavelengthNm, 1550);
}

TEST(RemoteStartRules, WavelengthChoiceAndTheWavelengthReported) {
    struct Case {
        uint16_t model;
        int32_t nm;
        uint16_t code;
        uint16_t mask;
        int32_t reported;
    };
    for (Case c : {Case{ModuleCode(2, 0, 1), 1550, kWavelengthCode1550, 2, 1550},
                   Case{ModuleCode(2, 0, 1), 1310, kWavelengthCode1310, 1, 1310},
                   // No slot measures 1625: slot 1 holds 1550 and measures, and says so.
                   Case{ModuleCode(2, 0, 1), 1625, kWavelengthCode1550, 2, 1550},
                   Case{ModuleCode(1, 0, 2), 1310, kWavelengthCode1550, 1, 1550},
                   Case{ModuleCode(3, 1, 1), 1625, kWavelengthCode1310, 1, 1310},
                   Case{ModuleCode(3, 1, 1), 1490, 5, 2, 1490}}) {
        StartRequest r;
        r.wavelengthNm = c.nm;
        const RemoteStartPlan plan = Plan(r, c.model);
        ASSERT_EQ(plan.refusal, 0) << c.model << " " << c.nm;
        EXPECT_EQ(plan.params.WavelengthCode, c.code) << c.model << " " << c.nm;
        EXPECT_EQ(plan.params.WavelengthMask, c.mask) << c.model << " " << c.nm;
        EXPECT_EQ(plan.params.TraceCount, 1);
        EXPECT_EQ(plan.words.wavelengthNm, c.reported) << c.model << " " << c.nm;
    }
}

// Every refusal, NaN words among them: nothing of the current settings is in a refused plan
// the caller applies, and the code is the one the client is told.
TEST(RemoteStartRules, Refusals) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        StartRequest request;
        uint16_t model;
        int32_t refusal;
    };
    auto with = [](auto change) {
        StartRequest r;
        change(r);
        return r;
    };
    const uint16_t standard = ModuleCode(2, 0, 1);
    const uint16_t multimode = ModuleCode(2, 1, 11);
    for (const Case& c : {
             Case{"group index 1.0", with([](auto& r) { r.groupIndex = 1.0f; }), standard, 17},
             Case{"group index 2.0", with([](auto& r) { r.groupIndex = 2.0f; }), standard, 17},
             Case{"group index NaN", with([&](auto& r) { r.groupIndex = nan; }), standard, 17},
             Case{"mode 3", with([](auto& r) { r.mode = 3; }), standard, 19},
             Case{"mode 0", with([](auto& r) { r.mode = 0; }), standard, 19},
             Case{"850 nm at 100 km", with([](auto& r) {
                      r.wavelengthNm = 850;
                      r.rangeMetres = 100000;
                  }),
                  multimode, 16},
             Case{"1300 nm at 200 km", with([](auto& r) {
                      r.wavelengthNm = 1300;
                      r.rangeMetres = 200000;
                  }),
                  multimode, 16},
             Case{"loss 5 dB", with([](auto& r) { r.lossThreshold = 5.0f; }), standard, 18},
             Case{"loss 0.005 dB", with([](auto& r) { r.lossThreshold = 0.005f; }), standard, 18},
             Case{"loss NaN", with([&](auto& r) { r.lossThreshold = nan; }), standard, 18},
             Case{"loss infinite", with([&](auto& r) { r.lossThreshold = inf; }), standard, 18},
             Case{"loss negative", with([](auto& r) { r.lossThreshold = -0.2f; }), standard, 18},
         }) {
        EXPECT_EQ(Plan(c.request, c.model).refusal, c.refusal) << c.name;
    }
    StartRequest accepted;
    accepted.wavelengthNm = 1300;
    accepted.rangeMetres = 100000;
    const RemoteStartPlan plan = Plan(accepted, multimode);
    EXPECT_EQ(plan.refusal, 0);
    EXPECT_EQ(plan.params.RangeIndex, 8);
}

TEST(RemoteStartRules, ModeRangePulseAndThresholds) {
    StartRequest r;
    r.rangeMetres = 0;
    r.mode = 9; // not read for an automatic test
    r.averaging = 12000;
    RemoteStartPlan plan = Plan(r);
    ASSERT_EQ(plan.refusal, 0);
    EXPECT_EQ(plan.params.MeasureMode, kModeAutomatic);
    EXPECT_EQ(plan.params.AutoAverageCount, 6);
    EXPECT_EQ(plan.params.RangeIndex, TestParameterSet{}.RangeIndex) << "the current range";
    EXPECT_FALSE(plan.timedAveraging);

    struct Case {
        int32_t metres;
        uint16_t range;
    };
    for (Case c : {Case{500, 0}, Case{600, 1}, Case{1000, 1}, Case{256000, 9}, Case{999999, 9}}) {
        StartRequest rr;
        rr.rangeMetres = c.metres;
        EXPECT_EQ(Plan(rr).params.RangeIndex, c.range) << c.metres;
    }

    r = StartRequest{};
    r.mode = 2;
    r.rangeMetres = 4000;
    r.pulseNs = 25; // not below (10 + 30) / 2, below (30 + 50) / 2
    plan = Plan(r);
    EXPECT_EQ(plan.params.MeasureMode, kModeRealTime);
    EXPECT_EQ(plan.params.RangeIndex, 3);
    EXPECT_EQ(plan.params.PulseIndex, 3);

    r = StartRequest{};
    r.rangeMetres = 2000;
    r.pulseNs = 20000; // clamped to the range's widest pulse
    plan = Plan(r);
    EXPECT_EQ(plan.params.PulseIndex, BuildPulseRangeTable(false, false)[2].max);

    r = StartRequest{};
    r.endThreshold = 35.0f;
    r.lossThreshold = 0.0f;
    r.groupIndex = 1.47f;
    plan = Plan(r);
    EXPECT_EQ(plan.params.EndLossThreshold, 10.0f);
    EXPECT_EQ(plan.words.endThreshold, 10.0f);
    EXPECT_EQ(plan.params.EventLossThreshold, 0.2f);
    EXPECT_EQ(plan.params.LossMarkThreshold, 0.2f);
    EXPECT_EQ(plan.params.GroupIndexTable[kWavelengthCode1550], 1.47f);
    EXPECT_EQ(plan.params.GroupIndexTable[kWavelengthCode1310], 1.468f) << "only its own";
    r.endThreshold = 22.5f;
    r.lossThreshold = 3.0f;
    plan = Plan(r);
    EXPECT_EQ(plan.params.EndLossThreshold, 22.5f);
    EXPECT_EQ(plan.params.EventLossThreshold, 3.0f);
}

TEST(RemoteStartRules, AveragingCountOfATimedAveragedTest) {
    struct Case {
        int32_t metres;
        int32_t intermediate;
        int32_t averaging;
        uint16_t count;
    };
    // Range 6 (32 km): 2600 ms per count with frames, 1200 without; 80 ns is pulse 5.
    for (Case c : {Case{20000, 1, 26000, 10}, Case{20000, 0, 26000, 21}, Case{20000, 0, 100, 2},
                   Case{20000, 0, 100000000, 3000}, Case{20000, 0, -1, 3000}}) {
        StartRequest r;
        r.rangeMetres = c.metres;
        r.intermediate = c.intermediate;
        r.averaging = c.averaging;
        const RemoteStartPlan plan = Plan(r);
        EXPECT_EQ(plan.params.AverageCount, c.count) << c.averaging << " " << c.intermediate;
        EXPECT_TRUE(plan.timedAveraging);
    }
    StartRequest realTime;
    realTime.mode = 2;
    EXPECT_EQ(Plan(realTime).params.AverageCount, TestParameterSet{}.AverageCount);
}

TEST(RemoteStartRules, ReestimateFillsTheRequestedTime) {
    // 40 % of 10 x 64 runs after 2 s: 128 runs a second, so 10 s hold 20 counts.
    EXPECT_EQ(ReestimateAverageCount(256, 10, 10000, 2000), 20);
    EXPECT_EQ(ReestimateAverageCount(255, 10, 10000, 2000), std::nullopt) << "too early";
    // Above 10 s, 2 s are kept for the rest of the test.
    EXPECT_EQ(ReestimateAverageCount(256, 10, 12000, 2000), 20);
    EXPECT_EQ(ReestimateAverageCount(256, 10, 1000, 60000), 2);
    EXPECT_EQ(ReestimateAverageCount(100000, 10, 1000000, 1), 3000);
    EXPECT_EQ(ReestimateAverageCount(256, 10, 10000, 0), std::nullopt);
}

TEST(RemoteStartRules, AutomaticPulseTable) {
    struct Case {
        uint16_t range;
        uint16_t rangeClass;
        uint16_t model;
        uint16_t code;
        PulseAndAttenuation want;
    };
    const uint16_t s1 = ModuleCode(1, 3, 8);
    const uint16_t s2 = ModuleCode(2, 2, 8);
    const uint16_t plain = ModuleCode(2, 0, 1);
    for (Case c : {Case{0, 0, plain, 6, {2, 3}},   Case{0, 3, plain, 6, {2, 4}},
                   Case{0, 0, s2, 6, {2, 4}},      Case{12, 0, plain, 6, {2, 3}},
                   Case{1, 1, plain, 6, {4, 3}},   Case{1, 4, plain, 6, {2, 4}},
                   Case{1, 3, s1, 1, {2, 4}},      Case{1, 3, s1, 6, {3, 4}},
                   Case{1, 2, plain, 6, {2, 3}},   Case{2, 3, s1, 1, {3, 4}},
                   Case{2, 3, s1, 6, {4, 4}},      Case{2, 2, plain, 6, {4, 3}},
                   Case{3, 0, plain, 10, {6, 2}},  Case{3, 1, plain, 11, {6, 3}},
                   Case{3, 4, plain, 1, {2, 4}},   Case{4, 3, s1, 6, {5, 4}},
                   Case{4, 3, plain, 6, {4, 2}},   Case{4, 1, plain, 6, {6, 2}},
                   Case{5, 0, plain, 10, {10, 2}}, Case{5, 2, s2, 1, {4, 3}},
                   Case{6, 4, plain, 6, {5, 3}},   Case{6, 2, s2, 6, {6, 3}},
                   Case{7, 0, plain, 11, {12, 2}}, Case{7, 4, plain, 1, {7, 3}},
                   Case{7, 0, plain, 6, {10, 2}},  Case{8, 0, plain, 6, {14, 0}},
                   Case{9, 4, plain, 6, {15, 0}}}) {
        EXPECT_EQ(RemoteAutomaticPulse(c.range, c.rangeClass, c.model, c.code), c.want)
            << "range " << c.range << " class " << c.rangeClass << " model " << c.model;
    }
}

TEST(RemoteStartRules, AttenuationDiffersFromThePageOnlyWhereTheCommandSaysSo) {
    const uint16_t plain = ModuleCode(2, 0, 1);
    auto in = [&](uint16_t model, uint16_t code, uint16_t range, uint16_t pulse, uint16_t k) {
        return AttenuationInputs{model, 1, code, range, pulse, k};
    };
    // Range 4 without the multimode cases of the page.
    EXPECT_EQ(ChooseAttenuation(in(plain, kWavelengthCode850, 4, 6, 1)), 2);
    EXPECT_EQ(RemoteAttenuation(in(plain, kWavelengthCode850, 4, 14, 1)), 3);
    EXPECT_EQ(RemoteAttenuation(in(plain, kWavelengthCode1300, 4, 6, 1)), 2);
    EXPECT_EQ(RemoteAttenuation(in(ModuleCode(1, 3, 8), 6, 4, 6, 3)), 4);
    EXPECT_EQ(RemoteAttenuation(in(plain, 6, 4, 6, 3)), 3);
    // Class 4 at ranges 7, 8 and 9.
    EXPECT_EQ(RemoteAttenuation(in(plain, 6, 7, 3, 4)), 3);
    EXPECT_EQ(RemoteAttenuation(in(plain, 6, 8, 3, 4)), 2);
    EXPECT_EQ(RemoteAttenuation(in(plain, 6, 9, 3, 0)), 0);
    EXPECT_EQ(RemoteAttenuation(in(plain, 6, 9, 13, 0)), 2);
    // Elsewhere the page's rule.
    for (uint16_t range : {0, 1, 2, 3, 5, 6}) {
        for (uint16_t k = 0; k <= 4; ++k) {
            const AttenuationInputs a = in(plain, 6, range, 8, k);
            EXPECT_EQ(RemoteAttenuation(a), ChooseAttenuation(a)) << range << " " << k;
        }
    }
}

} // namespace
