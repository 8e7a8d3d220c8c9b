/*
 * Compares the strings built for the readouts and the graph's axes with exact expected texts. The
 * formatters convert from km to the chosen unit first and then pick the number of decimals by the
 * size of the converted value. The labels depend on the language, and one language takes its words
 * from the global ResourceTextTable, which that test fills and empties again.
 */
#include "views/TraceTexts.h"

#include "app/Globals.h"
#include "settings/TestParameters.h"
#include "views/ViewText.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Four digits are shown, so decimals shrink as the value grows, and the sign is dropped. The limit
// applies after conversion: 700 dB/km is 1126.5 dB/mi and no longer fits, though 700 itself would.
// NaN and infinity also become dashes.
TEST(FormatAverageLoss, ChoosesDigitsByMagnitudeAndUnit) {
    const struct {
        double perKm;
        uint16_t unit;
        const char* text;
    } cases[] = {
        {0.2, kUnitKm, "0.200 dB/km"},   {-0.2, kUnitKm, "0.200 dB/km"},
        {15.0, kUnitKm, "15.00 dB/km"},  {150.0, kUnitKm, "150.0 dB/km"},
        {1200.0, kUnitKm, "---- dB/km"}, {0.5, kUnitKft, "0.152 dB/kft"},
        {1.0, kUnitMile, "1.609 dB/mi"}, {700.0, kUnitMile, "---- dB/mi"},
        {NAN, kUnitKm, "---- dB/km"},    {INFINITY, kUnitKft, "---- dB/kft"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAverageLoss(c.perKm, c.unit), c.text) << c.perKm;
    }
}

// The window spans 16384 samples divided by the zoom: 0.01 m at zoom 32 gives 5.12 m, shown in
// metres or as 16.8 feet. Miles have no smaller unit here and read 0.00. The last case starts at
// 8192 m, or 26.9 kft, and ends at 16384 m, or 53.8 kft.
TEST(FormatDistanceAxis, SwitchesToMetresOnShortWindows) {
    const struct {
        int start;
        double spacing;
        int zoom;
        uint16_t unit;
        const char* first;
        const char* last;
        const char* unitText;
    } cases[] = {
        {0, 1.0209, 1, kUnitKm, "0.00", "16.7", "/km"},
        {0, 0.3125, 1, kUnitKm, "0.00", "5.12", "/km"},
        {0, 0.01, 32, kUnitKm, "0.0", "5.1", "/m"},
        {0, 0.01, 32, kUnitKft, "0.0", "16.8", "/ft"},
        {0, 0.01, 32, kUnitMile, "0.00", "0.00", "/mi"},
        {0, 8.0, 1, kUnitKm, "0.00", "131", "/km"},
        {8192, 1.0, 2, kUnitKft, "26.9", "53.8", "/kft"},
    };
    for (const auto& c : cases) {
        const DistanceAxis axis = FormatDistanceAxis(c.start, c.spacing, c.zoom, c.unit);
        EXPECT_EQ(axis.numbers.front(), c.first) << c.spacing << " " << c.unit;
        EXPECT_EQ(axis.numbers.back(), c.last) << c.spacing << " " << c.unit;
        EXPECT_EQ(axis.unit, c.unitText) << c.spacing << " " << c.unit;
    }
}

TEST(ReadoutTexts, DistancesAndPositionsInEachUnit) {
    EXPECT_EQ(FormatDistanceValue(12.5, kUnitKm), "12.50000 km");
    // A third digit before the point costs one decimal, so the text keeps its width.
    EXPECT_EQ(FormatDistanceValue(125.0, kUnitKm), "125.0000 km");
    EXPECT_EQ(FormatDistanceValue(1.0, kUnitKft), "3.2808 kft");
    EXPECT_EQ(FormatDistanceValue(1.0, kUnitMile), "0.62137 mi");
    EXPECT_EQ(FormatCursorPosition(0, 2.0, kUnitKm), "A: 2.00000 km");
    EXPECT_EQ(FormatCursorPosition(1, 1.0, kUnitKft), "B: 3.2808 kft");
    EXPECT_EQ(FormatCursorLevel(12.3456), "12.346 dBm");
    EXPECT_EQ(FormatLevelAxisValue(10.0), "10");
    EXPECT_EQ(FormatLevelAxisValue(2.5), "2.5");
}

TEST(ReadoutTexts, KindValueShowsMagnitudes) {
    ReadoutValues v;
    v.eventLoss = -0.25;
    // Losses can be negative internally; the text shows their size, and the mode picks which field
    // is read.
    v.returnLoss = -45.5;
    v.averageLoss = 0.0;
    EXPECT_EQ(FormatKindValue(v, kReadoutEventLoss, kUnitKm), "0.250 dB");
    EXPECT_EQ(FormatKindValue(v, kReadoutReturnLoss, kUnitKm), "45.500 dB");
    EXPECT_EQ(FormatKindValue(v, kReadoutAverageLoss, kUnitKm), "0.000 dB/km");
}

TEST(ReadoutTexts, LabelsInTheThreeLanguages) {
    // These slots supply the words for the resource language; the formatters add the colon and the
    // spacing.
    ResourceTextTable[132] = "Perda";
    ResourceTextTable[136] = "Dist";
    ResourceTextTable[137] = "Media";
    EXPECT_EQ(LossLabel(kLanguageChinese), "损耗(A-B):");
    EXPECT_EQ(LossLabel(kLanguageEnglish), "Loss(A-B): ");
    EXPECT_EQ(LossLabel(kLanguageResource), "Perda:");
    EXPECT_EQ(KindLabel(kLanguageEnglish, kReadoutReturnLoss), "Return-L:");
    EXPECT_EQ(KindLabel(kLanguageChinese, kReadoutEventLoss), "事件损耗:");
    EXPECT_EQ(DistanceLabel(kLanguageEnglish, 0), "  Dis(A-B):");
    EXPECT_EQ(DistanceLabel(kLanguageResource, 2), "  Dist:");
    // The second argument also governs the indent: 2 gives two leading spaces, 3 gives none.
    EXPECT_EQ(DistanceLabel(kLanguageResource, 3), "Dist:");
    // The count is stored in units of 64 per step shown: 640 / 64 = 10.
    EXPECT_EQ(AverageCountText(kLanguageEnglish, 640), "Average Time: 10");
    EXPECT_EQ(AverageCountText(kLanguageChinese, 64), "平均次数: 1");
    EXPECT_EQ(AverageCountText(kLanguageResource, 128), "Media: 2");
    EXPECT_EQ(LanguageText(7, "中", "other", 0), "other") << "unknown languages read English";
    // Empties the global slots again so that later tests do not pick up these words.
    ResourceTextTable[132].clear();
    ResourceTextTable[136].clear();
    ResourceTextTable[137].clear();
}

} // namespace
