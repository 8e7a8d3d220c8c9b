/*
 * Checks the functions behind the system settings page without opening a window: clock steps,
 * power-off choices, the slider's levels, the language lists and the editing done by the network
 * keys. They take the present state as arguments and return the new one, so a case is just its
 * inputs and the wanted result. Apart from the slider test, the cases stand in tables, and a trace
 * names the row that fails.
 */
#include "settings/SystemSettingsRules.h"

#include "app/Globals.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One step of one clock field. The year and month in date decide how many days there are: with
// {2024, 4} day 30 is the last.
struct StepCase {
    ClockField field;
    int value;
    bool up;
    ShownDate date;
    int want;
};

} // namespace

TEST(SystemSettingsRules, ClockFieldsStepWithinTheirCalendar) {
    // At its edges the year turns back by one: 10000 goes up to 9999, and 1969 goes down to 1970.
    // A 0 jumps straight to 1970. A value already out of range comes back into it, as month 13
    // going up gives 1 and 31 April going down gives 30. 1900 is no leap year, being divisible by
    // 100 but not by 400, so 28 February wraps to 1. 12000 counts as 2000, which is one, so 28
    // goes to 29.
    const std::vector<StepCase> cases = {
        // The year stays inside 1970..10000 the way the page steps it.
        {ClockField::Year, 9999, true, {9999, 1}, 10000},
        {ClockField::Year, 10000, true, {10000, 1}, 9999},
        {ClockField::Year, 1970, false, {1970, 1}, 1969},
        {ClockField::Year, 1969, false, {1969, 1}, 1970},
        {ClockField::Year, 0, true, {0, 1}, 1970},
        {ClockField::Year, 2024, false, {2024, 1}, 2023},
        // Months, hours, minutes and seconds wrap both ways.
        {ClockField::Month, 12, true, {2024, 12}, 1},
        {ClockField::Month, 1, false, {2024, 1}, 12},
        {ClockField::Month, 13, true, {2024, 13}, 1},
        {ClockField::Hour, 23, true, {2024, 1}, 0},
        {ClockField::Hour, 0, false, {2024, 1}, 23},
        {ClockField::Minute, 59, true, {2024, 1}, 0},
        {ClockField::Second, 0, false, {2024, 1}, 59},
        // Days by the month shown, leap years Gregorian.
        {ClockField::Day, 31, true, {2024, 4}, 1},
        {ClockField::Day, 1, false, {2024, 4}, 30},
        {ClockField::Day, 31, false, {2024, 4}, 30},
        {ClockField::Day, 28, true, {2000, 2}, 29},
        {ClockField::Day, 29, true, {2000, 2}, 1},
        {ClockField::Day, 28, true, {1900, 2}, 1},
        {ClockField::Day, 1, false, {2023, 2}, 28},
        {ClockField::Day, 30, true, {2024, 12}, 31},
        // A year the fields cannot hold counts as 2000, a month outside 1..12 as January.
        {ClockField::Day, 29, true, {12000, 2}, 1},
        {ClockField::Day, 28, true, {12000, 2}, 29},
        {ClockField::Day, 30, true, {2023, 0}, 31},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << static_cast<int>(c.field) << " value "
                                        << c.value << (c.up ? " up" : " down"));
        EXPECT_EQ(StepClockField(c.field, c.value, c.up, c.date), c.want);
    }
    // The month is filled up with a space and the minute with a zero.
    EXPECT_EQ(ClockFieldText(ClockField::Year, 2024), "2024");
    EXPECT_EQ(ClockFieldText(ClockField::Month, 3), " 3");
    EXPECT_EQ(ClockFieldText(ClockField::Minute, 7), "07");
}

TEST(SystemSettingsRules, PowerOffTimesSnapToTheChoices) {
    struct Case {
        uint32_t stored;
        int index;
        uint32_t snapped;
    };
    // A stored time rounds up to the next choice: 5 gives 900 and 901 gives 1800. Beyond the
    // longest choice it does not stay at 14400 but turns to 0, not used, so 14401 and 0xFFFFFFFF
    // both give entry 0.
    const Case cases[] = {{0, 0, 0},       {5, 1, 900},       {900, 1, 900}, {901, 2, 1800},
                          {5000, 4, 7200}, {14400, 5, 14400}, {14401, 0, 0}, {359999, 0, 0},
                          {360000, 0, 0},  {0xFFFFFFFF, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PowerOffIndex(c.stored), c.index);
        EXPECT_EQ(SnapPowerOffTime(c.stored), c.snapped);
    }
    EXPECT_EQ(PowerOffCaption(0, 1), "Not Use");
    EXPECT_EQ(PowerOffCaption(1800, 1), "30 Minutes");
    EXPECT_EQ(PowerOffCaption(7200, 1), "2 Hours");
    EXPECT_EQ(PowerOffCaption(7200, 0), "2小时");
}

TEST(SystemSettingsRules, BacklightLevelFromTheTouch) {
    const SliderRect s = kSliderWithNetwork;
    // The level stays within 1..10 wherever the touch lands: 100 gives the same as 150, and 600
    // the same as 510.
    EXPECT_EQ(BacklightLevelAt(100, s), 1);
    EXPECT_EQ(BacklightLevelAt(150, s), 1);
    EXPECT_EQ(BacklightLevelAt(170, s), 2);
    EXPECT_EQ(BacklightLevelAt(330, s), 6);
    EXPECT_EQ(BacklightLevelAt(510, s), 10);
    EXPECT_EQ(BacklightLevelAt(600, s), 10);
}

TEST(SystemSettingsRules, LanguagesByLanguageSet) {
    // No fixture resets the globals here, so the test puts the language back itself.
    const int16_t savedUi = UiLanguage;
    struct Case {
        uint16_t set;
        uint16_t resource;
        std::vector<LanguageChoice> choices;
        std::vector<std::string> english;
        bool open;
    };
    // A choice pairs a language, 0 Chinese, 1 English or 2 from a resource, with the resource's
    // number, which is 0 for the first two. Sets 4 to 7 take that number from the caller, while 99
    // lists resources 1 to 3 whatever it is given. Chinese is called "Simplified Chinese" once
    // "Tradition Chinese" is in the same list. A set with a single entry is not open to choice.
    const std::vector<Case> cases = {
        {1, 1, {{0, 0}}, {"Chinese"}, false},
        {2, 1, {{1, 0}}, {"English"}, false},
        {3, 1, {{0, 0}, {1, 0}}, {"Chinese", "English"}, true},
        {4, 2, {{2, 2}}, {"Spanish"}, false},
        {5, 3, {{0, 0}, {2, 3}}, {"Simplified Chinese", "Tradition Chinese"}, true},
        {6, 4, {{1, 0}, {2, 4}}, {"English", "French"}, true},
        {7, 5, {{0, 0}, {1, 0}, {2, 5}}, {"Chinese", "English", "Russian"}, true},
        {99,
         5,
         {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {2, 3}},
         {"Simplified Chinese", "English", "Portuguese", "Spanish", "Tradition Chinese"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::vector<LanguageChoice> choices = LanguageChoices(c.set, c.resource);
        EXPECT_EQ(choices, c.choices);
        EXPECT_EQ(LanguageCaptions(choices, 1), c.english);
        EXPECT_EQ(LanguageChoiceOpen(c.set), c.open);
    }
    const std::vector<LanguageChoice> all = LanguageChoices(99, 1);
    // Resource 2 is entry 3, after Chinese, English and resource 1.
    EXPECT_EQ(LanguageSelection(all, 2, 2), 3);
    EXPECT_EQ(LanguageSelection(all, 1, 0), 1);
    EXPECT_EQ(LanguageSelection(all, 2, 5), 0) << "a language the list lacks shows entry 0";
    EXPECT_EQ(LanguageCaptions(LanguageChoices(3, 1), 0),
              (std::vector<std::string>{"中文", "英文"}));
    UiLanguage = savedUi;
}

TEST(SystemSettingsRules, NetworkKeysKeepAddressesAndPortsWellFormed) {
    struct Case {
        TextEditState before;
        int code;
        bool port;
        TextEditState want;
    };
    // Key codes are positions: 0 to 8 type the digits 1 to 9, and 9 types 0. So k2 + 4 is code 5,
    // the key "6", which would turn "25" into 256.
    constexpr int k1 = 0, k2 = 1, k5 = 4, k0 = 9, kPoint = kNetworkKeyPoint,
                  kBack = kNetworkKeyBack;
    const std::vector<Case> cases = {
        {{"", 0, 0}, k1, false, {"1", 1, 1}},
        {{"", 0, 0}, kPoint, false, {"", 0, 0}},         // no leading point
        {{"192.", 4, 4}, kPoint, false, {"192.", 4, 4}}, // no empty part
        {{"25", 2, 2}, k5, false, {"255", 3, 3}},
        {{"25", 2, 2}, k2 + 4, false, {"25", 2, 2}}, // 256
        {{"255", 3, 3}, k1, false, {"255", 3, 3}},   // a fourth digit
        {{"1.2.3.4", 7, 7}, kPoint, false, {"1.2.3.4", 7, 7}},
        {{"192.168.111.24", 14, 14}, k0 + 0, false, {"192.168.111.240", 15, 15}},
        {{"192.168.111.249", 15, 15}, k1, false, {"192.168.111.249", 15, 15}},
        {{"19.168", 2, 2}, k2, false, {"192.168", 3, 3}}, // typed in the middle
        {{"10.0.0.1", 0, 8}, k1, false, {"1", 1, 1}},     // over the selection
        {{"10.0.0.1", 8, 8}, kBack, false, {"10.0.0.", 7, 7}},
        {{"10.0.0.1", 0, 0}, kBack, false, {"10.0.0.1", 0, 0}},
        {{"10.0.0.1", 3, 5}, kBack, false, {"10.0.1", 3, 3}},
        // The port: digits only, at most five.
        {{"500", 3, 3}, k0, true, {"5000", 4, 4}},
        {{"50000", 5, 5}, k1, true, {"50000", 5, 5}},
        {{"50", 2, 2}, kPoint, true, {"50", 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.before.text << "' key " << c.code);
        EXPECT_EQ(ApplyNetworkKey(c.before, c.code, c.port), c.want);
    }
}
