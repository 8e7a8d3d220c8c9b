/*
 * Checks the strings of the information bar: measuring range, average link loss, the event summary
 * and test parameter rows, and file names cut to a width. The row functions read the globals
 * EventTable, CurrentTrace and TestParameters, so the tests set these first and then compare rows
 * by index. File names are fitted with a width function passed in by the caller, which lets the
 * tests do without a real font.
 */
#include "views/InfoBarTexts.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "settings/TestParameters.h"
#include "views/ViewText.h"

#include <gtest/gtest.h>

namespace {

TEST(RangeValueText, FollowsTheUnitAndIndex) {
    const struct {
        uint16_t index;
        uint16_t unit;
        const char* text;
    } cases[] = {
        {0, kUnitKm, "500 m"},     {1, kUnitKm, "1000 m"},    {2, kUnitKm, "2.0 km"},
        {4, kUnitKm, "8 km"},      {9, kUnitKm, "256 km"},    {2, kUnitKft, "6.6 kft"},
        {3, kUnitKft, "13 kft"},   {2, kUnitMile, "1.2  mi"}, {9, kUnitMile, "159  mi"},
        {7, kUnitMile, "39.8 mi"}, {0, kUnitMile, "0.31 mi"}, {12, kUnitKm, "8 km"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RangeValueText(c.index, c.unit), c.text) << c.index << " " << c.unit;
    }
}

TEST(LinkAverageLossText, DashesForLargeOrUndefinedValues) {
    EXPECT_EQ(LinkAverageLossText(5.0f, 25.0f, kUnitKm), "0.200 dB/km");
    EXPECT_EQ(LinkAverageLossText(5.0f, 25.0f, kUnitMile), "0.322 dB/mi");
    // This would be 1000 dB/km, too large to show. The next two divide by zero, giving infinity
    // for 1 / 0 and NaN for 0 / 0. NaN fails every ordered comparison, so a plain upper limit test
    // alone would let it through.
    EXPECT_EQ(LinkAverageLossText(1.0f, 0.001f, kUnitKm), "------");
    EXPECT_EQ(LinkAverageLossText(1.0f, 0.0f, kUnitKm), "------");
    EXPECT_EQ(LinkAverageLossText(0.0f, 0.0f, kUnitKft), "------") << "0 / 0";
}

TEST(EventSummaryRows, LabelsAloneWithoutEvents) {
    EventTable = EventTableData{};
    CurrentTrace = 0;
    TestParameters.DistanceUnit = kUnitKm;
    auto rows = EventSummaryRows(kLanguageEnglish);
    EXPECT_EQ(rows[0].label, "Link Length:");
    for (const InfoBarRow& row : rows) {
        EXPECT_TRUE(row.value.empty()) << row.label;
    }
    // With two events the link values come from index 1, the last event. Its 5.0 dB over 12.5 km
    // gives the 0.400 dB/km in the third row.
    EventTable.EventCount[0] = 2;
    EventTable.EventDistance[0][1] = 12.5f;
    EventTable.EventCumulativeLoss[0][1] = 5.0f;
    rows = EventSummaryRows(kLanguageChinese);
    EXPECT_EQ(rows[0].label, "链路长度:");
    EXPECT_EQ(rows[0].value, "12.5000 km");
    EXPECT_EQ(rows[1].value, "5.000 dB");
    EXPECT_EQ(rows[2].value, "0.400 dB/km");
    EXPECT_EQ(rows[3].value, "2");
    EventTable = EventTableData{};
}

TEST(TestParameterRows, RealTimeShowsNoAveragingCount) {
    // The rows are built from the global parameters, so the whole set is saved here and restored
    // at the end.
    const TestParameterSet saved = TestParameters;
    TestParameters.MeasureMode = kModeRealTime;
    TestParameters.WavelengthCode = 6;
    TestParameters.PulseIndex = 10;
    auto rows = TestParameterRows(kLanguageEnglish);
    EXPECT_EQ(rows[0].value, "1550 nm");
    EXPECT_EQ(rows[2].value, "1000 ns");
    EXPECT_EQ(rows[3].label, "Av. Times:");
    EXPECT_TRUE(rows[3].value.empty());
    // In automatic mode the count is taken from AutoAverageCount, and the row that was empty in
    // real time mode gets its value.
    TestParameters.MeasureMode = kModeAutomatic;
    TestParameters.AutoAverageCount = 7;
    EXPECT_EQ(TestParameterRows(kLanguageEnglish)[3].value, "7");
    TestParameters = saved;
}

TEST(FitFileName, CutsWithAnEllipsisUntilItFits) {
    const auto tenPerCharacter = [](std::string_view s) {
        int n = 0;
        for (unsigned char c : s) {
            // Counts the bytes that start a UTF-8 character by skipping continuation bytes of the
            // form 10xxxxxx. A Chinese character of three bytes is therefore 10 wide, like a Latin
            // letter, and a cut in mid-character would show up in the result.
            n += (c & 0xC0) != 0x80;
        }
        return n * 10;
    };
    EXPECT_EQ(FitFileName("SHORT", 60, tenPerCharacter), "SHORT");
    // A width of 60 holds six characters, so three letters remain beside the three dots. At a
    // width of 5 nothing fits, and one letter is kept all the same.
    EXPECT_EQ(FitFileName("ABCDEFGHIJ", 60, tenPerCharacter), "ABC...");
    EXPECT_EQ(FitFileName("测试测试测试测试", 60, tenPerCharacter), "测试测...");
    EXPECT_EQ(FitFileName("ABCDEFGHIJ", 5, tenPerCharacter), "A...") << "the shortest cut";

    // From the left, the end stays: the counter or the seconds that tell saves apart.
    EXPECT_EQ(FitFileNameFromLeft("a.sor", 60, tenPerCharacter), "a.sor");
    // A width of 100 holds ten characters: three dots and the last seven of the name.
    EXPECT_EQ(FitFileNameFromLeft("20261231142233.sor", 100, tenPerCharacter), "...233.sor");
    EXPECT_EQ(FitFileNameFromLeft("测试测试测试.sor", 80, tenPerCharacter), "...试.sor");
    EXPECT_EQ(FitFileNameFromLeft("ABCDEFGHIJ", 5, tenPerCharacter), "...J") << "the shortest";
}

} // namespace
