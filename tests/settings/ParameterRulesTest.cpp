/*
 * Checks the rules that turn a module's model code and the settings page's controls into test
 * parameters. DescribeModule gives the wavelengths and range class; the wavelength, range, pulse,
 * attenuation and point spacing rules are then tried one by one with plain inputs.
 * ApplyToParameters is tested as the place where they meet, writing into a local parameter set,
 * and ApplyTestSettings as the same step on the globals. Tests that change module globals use a
 * fixture that puts the default module back.
 */
#include "settings/ParameterRules.h"

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Codes = std::vector<uint16_t>;

// The wavelength array has a fixed size, and just the first wavelengthCount entries belong to the
// module, so the rest are left out of the comparison.
Codes SlotCodes(const ModuleDescription& d) {
    return Codes(d.wavelengths.begin(), d.wavelengths.begin() + d.wavelengthCount);
}

// One model code with its expected description; nm is in slot order, because slot numbers are what
// the selection masks refer to.
struct ModuleCase {
    uint16_t code;
    bool recognised;
    Codes nm;
    uint16_t rangeClass;
};

Codes ToNm(const Codes& codes) {
    Codes nm;
    for (uint16_t c : codes) {
        // at() throws on a code beyond the table, so a bad code fails the test instead of reading
        // past the end.
        nm.push_back(WavelengthTable.at(c));
    }
    return nm;
}

TEST(ModuleTypes, ModelCodesGiveWavelengthsAndClass) {
    // A model code is built as thousands, hundreds and a two-digit rest: 3202 has three
    // wavelengths, class 2 and variant 02. The hundreds digit is not always the class, as 4221 is
    // class 1, so the class has to come from the description.
    const std::vector<ModuleCase> cases = {
        {1001, true, {1310}, 0},
        {1002, true, {1550}, 0},
        {1203, true, {1490}, 2},
        {1004, true, {1650}, 0},
        {1308, true, {1625}, 3},
        {1309, true, {1650}, 3},
        {1405, true, {1625}, 4},
        {1111, true, {850}, 1},
        {1112, true, {1300}, 1},
        {2001, true, {1310, 1550}, 0},
        {2208, true, {1310, 1550}, 2},
        {2402, true, {1310, 1550}, 4},
        {2111, true, {850, 1300}, 1},
        {3001, true, {1310, 1490, 1550}, 0},
        {3202, true, {1310, 1550, 1650}, 2},
        {3303, true, {1310, 1550, 1625}, 3},
        {4101, true, {1310, 1490, 1550, 1650}, 1},
        {4208, true, {1310, 1490, 1550, 1625}, 2},
        {4302, true, {1310, 1490, 1550, 1625}, 3},
        {4221, true, {850, 1300, 1310, 1550}, 1},
        // Not products: 1310/1550 nm and class 1.
        {0, false, {1310, 1550}, 1},
        {1501, false, {1310, 1550}, 1},
        {1211, false, {1310, 1550}, 1},
        {2311, false, {1310, 1550}, 1},
        {4121, false, {1310, 1550}, 1},
        {5001, false, {1310, 1550}, 1},
        {1006, false, {1310, 1550}, 1},
        {65535, false, {1310, 1550}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ModuleDescription d = DescribeModule(c.code);
        // An unknown code still yields a usable description (1310/1550 nm, class 1), so this flag
        // is the way to tell it from a real module.
        EXPECT_EQ(d.recognised, c.recognised);
        EXPECT_EQ(IsRecognisedModelCode(c.code), c.recognised);
        EXPECT_EQ(ToNm(SlotCodes(d)), c.nm);
        EXPECT_EQ(d.rangeClass, c.rangeClass);
    }
}

TEST(ModuleTypes, FamiliesUsedByTheRules) {
    EXPECT_EQ(kDefaultModelCode, 2001);
    EXPECT_EQ(ModuleCode(3, 2, 2), 3202);
    // Family membership depends on the class as well as the variant: 1308 is in S1 but 1208 is
    // not, and 2208 and 4208 are in S2 but 3208 is not.
    EXPECT_TRUE(IsModuleInS1(1308));
    EXPECT_TRUE(IsModuleInS1(1309));
    EXPECT_FALSE(IsModuleInS1(1208));
    EXPECT_TRUE(IsModuleInS2(2208));
    EXPECT_TRUE(IsModuleInS2(4208));
    EXPECT_FALSE(IsModuleInS2(3208));
    for (uint16_t code : {1111, 1112, 2111}) {
        EXPECT_TRUE(IsMultimodeOnlyModule(code)) << code;
    }
    // 4221 has 850 and 1300 nm beside 1310 and 1550 nm, so it is not multimode-only although its
    // multimode slots can be selected. 1111 is the reverse: multimode-only, with a single
    // wavelength.
    EXPECT_FALSE(IsMultimodeOnlyModule(4221));
    EXPECT_TRUE(HasSelectableMultimode(2111));
    EXPECT_TRUE(HasSelectableMultimode(4221));
    EXPECT_FALSE(HasSelectableMultimode(1111));
}

// For tests that switch the module. The setters write to globals, so the default model is set
// again afterwards.
class ModuleGlobals : public ::testing::Test {
protected:
    void TearDown() override {
        // Both setters are needed: one restores the wavelengths, the other the pulse entry and the
        // vertical scale that depend on the class.
        SetModuleWavelengths(kDefaultModelCode);
        SetDynamicRangeClass(kDefaultModelCode);
        ModelCode = kDefaultModelCode;
        TestParameters = TestParameterSet{};
    }
};

TEST_F(ModuleGlobals, ClassSetsPulseEntryOneAndVerticalScale) {
    struct Case {
        uint16_t code;
        uint16_t pulse1;
        double topScale;
    };
    // Classes 0 and 1 have 5 ns at pulse entry 1, classes 2 to 4 have 3 ns. The scale tops out at
    // 48 dB for classes 3 and 4 and at 40 dB below. 1501 is unknown and so behaves as class 1.
    for (const Case& c : {Case{2001, 5, 40}, Case{4101, 5, 40}, Case{2208, 3, 40},
                          Case{1308, 3, 48}, Case{2402, 3, 48}, Case{1501, 5, 40}}) {
        SCOPED_TRACE(c.code);
        SetModuleWavelengths(c.code);
        SetDynamicRangeClass(c.code);
        EXPECT_EQ(PulseWidthNs[1], c.pulse1);
        EXPECT_EQ(PulseWidthNs[0], 3);
        EXPECT_EQ(VerticalScaleDb.back(), c.topScale);
    }
    SetModuleWavelengths(3202);
    EXPECT_EQ(ModuleWavelengthCount, 3);
    // Slot 2 of 3202 is 1650 nm, which is wavelength code 9; the global holds codes, not
    // nanometres.
    EXPECT_EQ(ModuleWavelengths[2], 9);
}

// Bit n of the mask stands for slot n. Bits for slots the module lacks are dropped, so 0xFFFF
// becomes 3 on a two-wavelength module, and a mask left empty becomes 1. The code returned is that
// of the lowest slot still selected.
TEST(WavelengthRules, CurrentWavelengthForMask) {
    const ModuleDescription four = DescribeModule(4208);
    const ModuleDescription two = DescribeModule(2208);
    struct Case {
        const ModuleDescription* module;
        uint16_t mask;
        uint16_t wantMask, wantCount, wantCode;
    };
    const std::vector<Case> cases = {
        {&four, 12, 12, 2, 6}, // slots 2 and 3: 1550 first
        {&four, 15, 15, 4, 1},   {&four, 0, 1, 1, 1},
        {&two, 2, 2, 1, 6},      {&two, 4, 1, 1, 1}, // only a slot the module lacks: slot 0
        {&two, 0xFFFF, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const WavelengthSelection s = SelectWavelengths(c.mask, *c.module);
        EXPECT_EQ(s.mask, c.wantMask);
        EXPECT_EQ(s.count, c.wantCount);
        EXPECT_EQ(s.code, c.wantCode);
    }
}

TEST(RangeRules, RangesAllowedPerMask) {
    struct Case {
        uint16_t model;
        uint16_t mask;
        int ranges;
    };
    // The tightest selected wavelength decides: 850 nm allows 7 ranges, 1300 nm 9 and the
    // single-mode ones 10. Mask 3 on 4221 selects both 850 and 1300 nm and so gets 7.
    for (const Case& c : {Case{4221, 1, 7}, Case{4221, 2, 9}, Case{4221, 3, 7}, Case{4221, 4, 10},
                          Case{4221, 12, 10}, Case{2111, 2, 9}, Case{2111, 3, 7}, Case{1111, 1, 7},
                          Case{1112, 1, 9}, Case{2208, 3, 10}, Case{2208, 4, 10}}) {
        // Packs both inputs into one number for the failure message: model 4221 with mask 12 shows
        // as 422112.
        SCOPED_TRACE(c.model * 100 + c.mask);
        EXPECT_EQ(AllowedRangeCount(c.mask, DescribeModule(c.model)), c.ranges);
    }
    // The first argument is an index and the second a count, so index 8 with 7 ranges becomes 6,
    // the last one allowed.
    EXPECT_EQ(LimitRangeSelection(8, 7), 6);
    EXPECT_EQ(LimitRangeSelection(6, 7), 6);
    EXPECT_EQ(LimitRangeSelection(9, 10), 9);
}

TEST(PulseRules, TableBuild) {
    const PulseRangeRows normal = BuildPulseRangeTable(false, false);
    const PulseRangeRows pon = BuildPulseRangeTable(true, false);
    // Rows 0 to 9 of the table are the single-mode ranges; the multimode limits for the same
    // ranges follow in rows 10 to 19.
    const std::vector<PulseLimits> single = {{1, 6}, {2, 6},  {2, 6},  {2, 6},  {2, 7},
                                             {3, 8}, {4, 10}, {5, 12}, {8, 15}, {8, 15}};
    const std::vector<PulseLimits> multi = {{2, 4},  {2, 6},  {2, 6},  {4, 7},  {6, 8},
                                            {7, 10}, {7, 12}, {7, 12}, {8, 15}, {8, 15}};
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(normal[r], single[r]);
        EXPECT_EQ(normal[r + 10], multi[r]);
        EXPECT_EQ(pon[r + 10], multi[r]); // PON never widens multimode rows
        // PON raises the upper limit in three single-mode rows: row 3 from 6 to 8, row 4 from 7 to
        // 9 and row 5 from 8 to 9. Lower limits stay as they are.
        const int ponMax = r == 3 ? 8 : (r == 4 || r == 5 ? 9 : single[r].max);
        EXPECT_EQ(pon[r], (PulseLimits{single[r].min, ponMax}));
    }
    // With the second flag set, each of the rows opens to the full 0 to 15, multimode rows
    // included.
    for (const PulseLimits& row : BuildPulseRangeTable(true, true)) {
        EXPECT_EQ(row, (PulseLimits{0, 15}));
    }
}

// The selected slot picks the half of the table: range 5 on the 850 nm slot of 4221 reads row 15,
// {7, 10}, while its 1310 nm slot reads row 5, {3, 8}. The checked pulse is then moved to the
// nearest limit, so 9 becomes 7 under {2, 7} and 3 becomes 8 under {8, 15}. Nothing checked is -1
// and ends at the minimum.
TEST(PulseRules, LimitsPerRangeModeAndPon) {
    const ModuleDescription mm = DescribeModule(4221);
    const ModuleDescription sm = DescribeModule(2208);
    const PulseRangeRows normal = BuildPulseRangeTable(false, false);
    const PulseRangeRows pon = BuildPulseRangeTable(true, false);
    struct Case {
        const char* what;
        const PulseRangeRows* table;
        const ModuleDescription* module;
        uint16_t mask, range, mode;
        int checked;
        bool enabled;
        PulseLimits limits;
        int selected;
    };
    const std::vector<Case> cases = {
        {"multimode range 5", &normal, &mm, 1, 5, 2, 9, true, {7, 10}, 9},
        {"multimode with PON", &pon, &mm, 2, 5, 2, 3, true, {7, 10}, 7},
        {"single-mode slot of 4221", &normal, &mm, 4, 5, 2, 8, true, {3, 8}, 8},
        {"PON range 4", &pon, &sm, 1, 4, 1, 9, true, {2, 9}, 9},
        {"no PON range 4 moves 9 to 7", &normal, &sm, 1, 4, 2, 9, true, {2, 7}, 7},
        {"below min moves up", &normal, &sm, 1, 8, 2, 3, true, {8, 15}, 8},
        {"none checked takes min", &normal, &sm, 3, 6, 2, -1, true, {4, 10}, 4},
        {"range above 9 uses row 4", &normal, &sm, 1, 12, 2, 7, true, {2, 7}, 7},
        {"automatic disables all", &normal, &sm, 1, 4, 0, -1, false, {0, 0}, -1},
        {"mode 3 disables all", &normal, &sm, 1, 4, 3, 5, false, {0, 0}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PulseRadioState s =
            EnablePulsesForRange(*c.table, c.mask, *c.module, c.range, c.mode, c.checked);
        EXPECT_EQ(s.enabled, c.enabled);
        // Limits and selection are compared just where the pulse buttons are enabled, which is in
        // modes 1 and 2.
        if (c.enabled) {
            EXPECT_EQ(s.limits, c.limits);
            EXPECT_EQ(s.selected, c.selected);
        }
    }
    // An index outside 0 to 15 is not moved to the nearest end but replaced by 7.
    EXPECT_EQ(SelectPulseIndex(16), 7);
    EXPECT_EQ(SelectPulseIndex(-1), 7);
    EXPECT_EQ(SelectPulseIndex(15), 15);
}

// The mask is needed beside the wavelength code, because some rules look at the slots chosen and
// not at the wavelength.
struct AttenuationCase {
    uint16_t model, mask, code, range, pulse;
    uint16_t want;
};

// The range is the first divider, then the model family or class, then the pulse. On 2001 at range
// 7, pulse 6 gives 0 and pulse 7 gives 2; at range 4 the step lies between pulses 13 and 14. Slot
// 0 of 3202 goes by pulse alone, 4 for pulses 0, 1 and 5 and 3 for pulses 2 and 4, while its slot
// 1 follows the general rule.
TEST(AttenuationRule, Table) {
    // Classes follow the model code unless a case overrides it below.
    const std::vector<AttenuationCase> cases = {
        // (3, 2, 02) with slot 0 overrides every range.
        {3202, 1, 1, 8, 0, 4},
        {3202, 1, 1, 8, 1, 4},
        {3202, 1, 1, 8, 2, 3},
        {3202, 1, 1, 0, 4, 3},
        {3202, 1, 1, 8, 5, 4},
        {3202, 2, 6, 8, 12, 0},
        // Range 0.
        {2001, 1, 1, 0, 3, 3},
        {2208, 1, 1, 0, 3, 4},
        {1308, 1, 8, 0, 3, 4},
        {3303, 1, 1, 0, 3, 4},
        {2402, 1, 1, 0, 3, 4},
        // Ranges 1..3: class 3 alone is not enough.
        {2001, 1, 1, 2, 3, 3},
        {3303, 1, 1, 3, 3, 3},
        {2402, 1, 1, 1, 3, 4},
        {4208, 1, 1, 3, 3, 4},
        {1309, 1, 9, 1, 3, 4},
        // Range 4.
        {4221, 1, 10, 4, 6, 2},
        {4221, 2, 11, 4, 6, 3},
        {2402, 1, 1, 4, 6, 4},
        {2208, 1, 1, 4, 6, 4},
        {3303, 1, 1, 4, 6, 3},
        {2001, 1, 1, 4, 13, 2},
        {2001, 1, 1, 4, 14, 3},
        // Range 5.
        {1308, 1, 8, 5, 6, 4},
        {3303, 1, 1, 5, 6, 3},
        {2208, 1, 1, 5, 6, 3},
        {2001, 1, 1, 5, 6, 2},
        // Range 6.
        {1309, 1, 9, 6, 6, 4},
        {2402, 1, 1, 6, 6, 3},
        {4208, 1, 1, 6, 6, 3},
        {4221, 3, 10, 6, 12, 3},
        {4221, 3, 10, 6, 11, 2},
        {4221, 4, 1, 6, 12, 2},
        {2111, 2, 11, 6, 12, 3},
        {2111, 3, 10, 6, 12, 3},
        {2001, 1, 1, 6, 14, 2},
        // Range 7.
        {1308, 1, 8, 7, 3, 3},
        {3303, 1, 1, 7, 6, 2},
        {3303, 1, 1, 7, 7, 3},
        {2208, 1, 1, 7, 3, 3},
        {2001, 1, 1, 7, 6, 0},
        {2001, 1, 1, 7, 7, 2},
        // Ranges 8 and 9.
        {1308, 1, 8, 9, 15, 2},
        {1309, 1, 9, 8, 3, 2},
        {2001, 1, 1, 8, 12, 0},
        {2001, 1, 1, 8, 13, 2},
        {2208, 1, 1, 9, 10, 0},
        {2402, 1, 1, 9, 15, 2},
        // A range beyond the table counts as range 9.
        {2001, 1, 1, 12, 13, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " mask " << c.mask << " W " << c.code
                                          << " R " << c.range << " P " << c.pulse);
        // Model and class are passed separately because the class does not settle the result: 1308
        // and 3303 are both class 3, yet at range 5 they give 4 and 3.
        const AttenuationInputs in{c.model, c.mask,  c.code,
                                   c.range, c.pulse, DescribeModule(c.model).rangeClass};
        EXPECT_EQ(ChooseAttenuation(in), c.want);
    }
}

// Runs five classes against sixteen pulses on the 850 nm slot, overriding the model's own class.
// The 1300 nm slot is a different case and gives 3 in the table above.
TEST(AttenuationRule, MultimodeAtRangeFourIgnoresClassAndPulse) {
    for (uint16_t k = 0; k <= 4; ++k) {
        for (uint16_t p = 0; p < 16; ++p) {
            EXPECT_EQ(ChooseAttenuation({4221, 1, 10, 4, p, k}), 2);
        }
    }
}

TEST(PointSpacingRule, FollowsIntervalAndGroupIndex) {
    std::array<float, kWavelengthCodeCount> n{};
    // Codes without a value of their own below share 1.468, which is also the fallback, so only
    // code 6 can show that the table is read.
    n.fill(1.468f);
    n[6] = 1.4677f;
    n[2] = 2.5f; // invalid: falls back to 1.468
    // The product is taken in float and the quotient in double, with the float index widened
    // first. EXPECT_DOUBLE_EQ is tight enough to notice a different mix of types.
    auto expected = [](float interval, float index) {
        return static_cast<double>(interval * 14990.0f) / (static_cast<double>(index) * 100000.0);
    };
    // The interval doubles with each range, from 0.3125 ns at range 0 to 5 ns at range 4 (0.3125 x
    // 16) and 160 ns at range 9 (0.3125 x 512).
    EXPECT_DOUBLE_EQ(PointSpacingFor(1, 4, n), expected(5.0f, 1.468f));
    EXPECT_DOUBLE_EQ(PointSpacingFor(6, 9, n), expected(160.0f, 1.4677f));
    EXPECT_DOUBLE_EQ(PointSpacingFor(2, 0, n), expected(0.3125f, 1.468f));
    EXPECT_DOUBLE_EQ(PointSpacingFor(12, 5, n), expected(10.0f, 1.468f));
    // A range past the last one falls back to the 5 ns of range 4, not to the longest interval.
    EXPECT_DOUBLE_EQ(PointSpacingFor(1, 10, n), expected(5.0f, 1.468f));
    EXPECT_NEAR(PointSpacingFor(1, 7, n), 4.0845, 1e-4); // 40 ns at n = 1.468
    for (int r = 1; r < kRangeIndexCount; ++r) {
        EXPECT_NEAR(PointSpacingFor(1, r, n) / PointSpacingFor(1, r - 1, n), 2.0, 1e-9);
    }
}

// ---- Apply ----

TestSettingsControls TypicalControls() {
    // A filled-in page where each entry is acceptable, so a test can change one control and put
    // any difference down to it.
    TestSettingsControls c;
    c.slotChecked = {true, false, false, false};
    c.averageChecked = true;
    c.rangeSelection = 5;
    c.pulseChecked[8] = true;
    c.averagingText = "30";
    c.groupIndexText = "1.46750";
    c.helixText = "1.00000";
    c.eventLossText = "0.20";
    c.returnLossText = "45.00";
    c.endLossText = "8.00";
    return c;
}

// rangeAtOpen is the range when the page was opened. Its default of 4 differs from the 5 selected
// in TypicalControls, so applying reports a changed range.
ApplyContext ContextFor(uint16_t model, uint16_t rangeAtOpen = 4) {
    return {DescribeModule(model), false, rangeAtOpen};
}

TEST(ApplyRule, TypicalAverageTest) {
    TestParameterSet p;
    const ApplyOutcome o = ApplyToParameters(TypicalControls(), ContextFor(2001), p);
    EXPECT_TRUE(o.rangeChanged);
    EXPECT_EQ(p.WavelengthMask, 1);
    EXPECT_EQ(p.TraceCount, 1);
    EXPECT_EQ(p.WavelengthCode, 1);
    EXPECT_EQ(p.MeasureMode, kModeAverage);
    EXPECT_EQ(p.RangeIndex, 5);
    EXPECT_EQ(p.PulseIndex, 8);
    EXPECT_EQ(p.AverageCount, 30);
    // The index goes into the entry of the current wavelength, here code 1, after being read from
    // text.
    EXPECT_FLOAT_EQ(p.GroupIndexTable[1], 1.4675f);
    // No control sets this: it comes from the attenuation rule for a class 0 module at range 5.
    EXPECT_EQ(p.AttenuationIndex, 2);
    EXPECT_FLOAT_EQ(p.ReturnLossThreshold, 45.0f);
    EXPECT_FLOAT_EQ(p.EndLossThreshold, 8.0f);
}

TEST(ApplyRule, OutOfRangeEntriesTakeTheirDefaults) {
    // The lambdas capture nothing, which lets them convert to plain function pointers; what they
    // need comes in as the argument.
    struct Case {
        const char* what;
        void (*edit)(TestSettingsControls&);
        bool (*check)(const TestParameterSet&);
    };
    const std::vector<Case> cases = {
        {"averaging 0 in average mode", [](TestSettingsControls& c) { c.averagingText = "0"; },
         [](const TestParameterSet& p) { return p.AverageCount == 10; }},
        {"averaging 2 in automatic mode",
         [](TestSettingsControls& c) {
             // averageChecked is still true from TypicalControls, so this also shows that
             // automatic wins when both are set. The count of 2 is too low and both counts become
             // 5.
             c.automaticChecked = true;
             c.averagingText = "2";
         },
         [](const TestParameterSet& p) {
             return p.MeasureMode == 0 && p.AutoAverageCount == 5 && p.AverageCount == 5;
         }},
        {"real-time ignores the averaging edit",
         [](TestSettingsControls& c) {
             // With neither box checked the mode is real-time. The text "0" would give 10 in
             // average mode, but here the count ends at 5.
             c.averageChecked = false;
             c.averagingText = "0";
         },
         [](const TestParameterSet& p) { return p.MeasureMode == 1 && p.AverageCount == 5; }},
        {"text that is not a number", [](TestSettingsControls& c) { c.averagingText = "abc"; },
         [](const TestParameterSet& p) { return p.AverageCount == 10; }},
        {"group index 2.5 for the current wavelength only",
         [](TestSettingsControls& c) { c.groupIndexText = "2.5"; },
         [](const TestParameterSet& p) {
             // A refused entry becomes 1.46, not the 1.468 that the other wavelengths keep, so the
             // two cannot be confused.
             return p.GroupIndexTable[1] == 1.46f && p.GroupIndexTable[6] == 1.468f;
         }},
        {"helix 1.6", [](TestSettingsControls& c) { c.helixText = "1.6"; },
         [](const TestParameterSet& p) { return p.HelixFactor == 1.0; }},
        {"helix 1.5 kept", [](TestSettingsControls& c) { c.helixText = "1.5"; },
         [](const TestParameterSet& p) { return p.HelixFactor == 1.5; }},
        {"return loss 61", [](TestSettingsControls& c) { c.returnLossText = "61"; },
         [](const TestParameterSet& p) { return p.ReturnLossThreshold == 40.0f; }},
        {"end loss 0.5", [](TestSettingsControls& c) { c.endLossText = "0.5"; },
         [](const TestParameterSet& p) { return p.EndLossThreshold == 10.0f; }},
        {"range 12", [](TestSettingsControls& c) { c.rangeSelection = 12; },
         [](const TestParameterSet& p) { return p.RangeIndex == 4; }},
        {"unit 3", [](TestSettingsControls& c) { c.unitSelection = 3; },
         [](const TestParameterSet& p) { return p.DistanceUnit == 0; }},
        {"no pulse checked", [](TestSettingsControls& c) { c.pulseChecked = {}; },
         [](const TestParameterSet& p) { return p.PulseIndex == 7; }},
        {"first checked pulse wins",
         [](TestSettingsControls& c) {
             c.pulseChecked = {};
             c.pulseChecked[11] = true;
             // Checked after 11 on purpose of order: the lowest index is taken, whichever box was
             // set first.
             c.pulseChecked[4] = true;
         },
         [](const TestParameterSet& p) { return p.PulseIndex == 4; }},
        {"PON 2", [](TestSettingsControls& c) { c.ponBox = 2; },
         [](const TestParameterSet& p) { return p.PonMode == 0; }},
        {"lock 2", [](TestSettingsControls& c) { c.lockBox = 2; },
         [](const TestParameterSet& p) { return p.LockAB == 0; }},
        {"no slot checked", [](TestSettingsControls& c) { c.slotChecked = {}; },
         [](const TestParameterSet& p) {
             return p.WavelengthMask == 1 && p.TraceCount == 1 && p.WavelengthCode == 1;
         }},
        {"combined box",
         [](TestSettingsControls& c) {
             // The combined box needs no slot box: it selects each slot the module has, which is
             // mask 3 on the two wavelengths of 2001.
             c.slotChecked = {};
             c.combinedChecked = true;
         },
         [](const TestParameterSet& p) {
             return p.WavelengthMask == 3 && p.TraceCount == 2 && p.WavelengthCode == 1;
         }},
        {"slot the module lacks",
         [](TestSettingsControls& c) {
             // Slots 1 and 2 would be mask 6, but 2001 has no slot 2, so mask 2 and the 1550 nm
             // code remain.
             c.slotChecked = {false, true, true, false};
         },
         [](const TestParameterSet& p) {
             return p.WavelengthMask == 2 && p.TraceCount == 1 && p.WavelengthCode == 6;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSettingsControls controls = TypicalControls();
        c.edit(controls);
        // A fresh set for each case keeps one case's results from passing as another's defaults.
        TestParameterSet p;
        ApplyToParameters(controls, ContextFor(2001), p);
        EXPECT_TRUE(c.check(p));
    }
}

TEST(ApplyRule, EngineeringTakesTheListsInsteadOfTheRule) {
    TestSettingsControls c = TypicalControls();
    c.attenuationSelection = 0;
    c.slopeSelection = 1;
    TestParameterSet p;
    ApplyContext context = ContextFor(2208);
    // In engineering mode the attenuation and slope lists are taken as they are, even a 0 where
    // the rule would give 3.
    context.engineering = true;
    ApplyToParameters(c, context, p);
    EXPECT_EQ(p.AttenuationIndex, 0);
    EXPECT_EQ(p.SlopeMode, 1);
    context.engineering = false;
    // The same set is used again, so the list values from the first call must be overwritten by
    // the rule and by slope 0.
    ApplyToParameters(c, context, p);
    EXPECT_EQ(p.AttenuationIndex, 3); // range 5 on an S2 module
    EXPECT_EQ(p.SlopeMode, 0);
}

TEST(ApplyRule, UnchangedRangeNeedsNoNewSpacing) {
    TestParameterSet p;
    // The page was opened at range 5 and still selects 5.
    EXPECT_FALSE(ApplyToParameters(TypicalControls(), ContextFor(2001, 5), p).rangeChanged);
}

TEST(EventLossThreshold, PageAndNextStartAgree) {
    struct Case {
        const char* text;
        float want;
    };
    // Both ends, 0.01 and 10, are accepted. Anything outside becomes 0.2 and is not moved to the
    // nearer end, so 10.01 and 30 give the same result.
    for (const Case& c : {Case{"0.01", 0.01f}, Case{"10", 10.0f}, Case{"10.01", 0.2f},
                          Case{"30", 0.2f}, Case{"0.009", 0.2f}, Case{"2.5", 2.5f}}) {
        SCOPED_TRACE(c.text);
        TestSettingsControls controls = TypicalControls();
        controls.eventLossText = c.text;
        TestParameterSet p;
        ApplyToParameters(controls, ContextFor(2001), p);
        EXPECT_FLOAT_EQ(p.EventLossThreshold, c.want);
    }
    // Whatever the acceptance check lets through survives the load check once stored as f32.
    for (int i = 0; i <= 4000; ++i) {
        const double v = i * 0.005;
        if (IsAcceptedEventLossThreshold(v)) {
            EXPECT_TRUE(ContainsAsFloat(kEventLossThresholdLoadRange, static_cast<float>(v))) << v;
            EXPECT_TRUE(ContainsAsFloat(kEventLossThresholdApplyRange, static_cast<float>(v))) << v;
        }
    }
}

// Reading skips a leading space, takes a sign and stops at the first character that does not fit;
// no number gives 0. The nine-character cut matters for long texts: "1234567890123" is read as
// 123456789, which also keeps it within an int.
TEST(EditNumbers, ReadAsTheInstrumentDoes) {
    EXPECT_EQ(ReadEditNumber("1.46800"), 1.468);
    EXPECT_EQ(ReadEditNumber(" 2.5"), 2.5);
    EXPECT_EQ(ReadEditNumber("+3"), 3.0);
    EXPECT_EQ(ReadEditNumber("-1"), -1.0);
    EXPECT_EQ(ReadEditNumber("12abc"), 12.0);
    EXPECT_EQ(ReadEditNumber(""), 0.0);
    EXPECT_EQ(ReadEditNumber("x1"), 0.0);
    EXPECT_EQ(ReadEditNumber("0.00000000005"), 0.0); // only nine characters are read
    EXPECT_EQ(ReadEditInteger("3000"), 3000);
    EXPECT_EQ(ReadEditInteger("12.7"), 12);
    EXPECT_EQ(ReadEditInteger("1234567890123"), 123456789);
}

TEST_F(ModuleGlobals, ApplyToGlobalsResetsTracesAndSpacing) {
    // The globals are made dirty first, so the checks below prove that applying clears traces and
    // events in slots other than the current one.
    TraceSamples[2][100] = 1234;
    EventTable.EventCount[3] = 7;
    CurrentTrace = 2;
    // Zero is no valid spacing, so a match with PointSpacing() shows that it was worked out again
    // for the new range 5.
    MetresPerSample = 0.0;
    ApplyTestSettings(TypicalControls(), 4);
    EXPECT_EQ(CurrentTrace, 0);
    EXPECT_EQ(TraceSamples[2][100], 0);
    EXPECT_EQ(EventTable.EventCount[3], 0);
    EXPECT_DOUBLE_EQ(MetresPerSample, PointSpacing());
    EXPECT_EQ(TestParameters.RangeIndex, 5);
}

} // namespace
