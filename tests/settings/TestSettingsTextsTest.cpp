/*
 * Checks the texts of the settings page in its languages: 0 is Chinese, 1 is English, and 2 takes
 * its words from ResourceTextTable. Row texts are built from a label, padding and a value prepared
 * by the row value functions; captions and help notes are looked up by id or row. The table is a
 * global, so each test fills the entries it needs and empties the table at the end.
 */
#include "settings/TestSettingsTexts.h"

#include "app/Globals.h"
#include "settings/TestParameters.h"
#include "settings/TestSettingsRules.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::string Blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// The expected text spells out its padding with Blanks, so a wrong number of spaces shows up as a
// failure.
struct RowCase {
    int row;
    int language;
    std::string value;
    // For row 0 this is the number of wavelengths in the value, and it sets the padding: 11 blanks
    // for one, 8 for two or three, 5 for four. The length of the value does not count: 850 gets
    // the same 11 blanks as 1310.
    int count;
    std::string want;
};

} // namespace

TEST(TestSettingsTexts, RowTextsPerLanguage) {
    ResourceTextTable[9] = "Onda";
    ResourceTextTable[11] = "Pulso";
    const std::vector<RowCase> cases = {
        // Four wavelengths are shown by their short codes.
        {0, 1, WavelengthRowValue({1, 5, 6, 8}), 4, "  Wave    " + Blanks(5) + "13/14/15/16"},
        {0, 1, WavelengthRowValue({1, 6}), 2, "  Wave    " + Blanks(8) + "1310/1550"},
        {0, 0, WavelengthRowValue({10}), 1, "  测量波长" + Blanks(11) + "850"},
        {0, 1, WavelengthRowValue({1, 6, 8}), 3, "  Wave    " + Blanks(8) + "13/15/16"},
        {0, 1, "", 0, "  Wave    "},
        {3, 0, PulseRowValue(7), 1, "  脉冲宽度" + Blanks(7) + "  320 ns"},
        {3, 1, PulseRowValue(0), 1, "  Pulse    " + Blanks(7) + "   3 ns"},
        {3, 1, PulseRowValue(12), 1, "  Pulse    " + Blanks(7) + " 5000 ns"},
        {3, 1, PulseRowValue(15), 1, "  Pulse    " + Blanks(7) + "20000 ns"},
        {3, 1, PulseRowValue(-1), 1, "  Pulse    " + Blanks(7) + " 50 ns"},
        {8, 0, "40.00", 1, "  反射损耗门限   " + Blanks(4) + "40.00"},
        {8, 1, "40.00", 1, "  Return Loss Thre." + Blanks(2) + "40.00"},
        {10, 0, LockRowValue(true, 0), 1, "  锁定A/B光标" + Blanks(8) + "是"},
        {10, 1, LockRowValue(false, 1), 1, "  Lock A/B    " + Blanks(8) + "No"},
        {0, 2, "1310", 1, "  Onda  " + Blanks(11) + "1310"},
        {3, 2, "  320 ns", 1, "  Pulso  " + Blanks(7) + "  320 ns"},
    };
    PulseWidthNs = kPulseWidthNsInitial;
    PulseWidthNs[1] = 3;
    PulseWidthNs[0] = 3;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " language " << c.language);
        EXPECT_EQ(SettingsRowText(c.row, c.language, c.value, c.count), c.want);
    }
    PulseWidthNs = kPulseWidthNsInitial;
    // EXPECT does not end the test on a failure, so this line is reached even when a row was
    // wrong.
    ResourceTextTable.fill("");
}

TEST(TestSettingsTexts, CaptionsAndNotes) {
    ResourceTextTable[47] = "Modo";
    ResourceTextTable[164] = "Desvio";
    ResourceTextTable[244] = "Nota";
    ResourceTextTable[247] = "Alcance";
    EXPECT_EQ(SettingsCaption(1177, 0), "数值：");
    EXPECT_EQ(SettingsCaption(1036, 1), "Splice Loss Thre.:");
    // In language 2 a caption can mix fixed text with a table entry: PON and the colon are fixed,
    // Modo is entry 47.
    EXPECT_EQ(SettingsCaption(1050, 2), "PON Modo:");
    EXPECT_EQ(SettingsCaption(1040, 2), "Desvio:");
    // This caption has no translated form and stays in English for language 2.
    EXPECT_EQ(SettingsCaption(1041, 2), "BiasVoltage:");
    // An id without a caption gives an empty text.
    EXPECT_EQ(SettingsCaption(1999, 1), "");
    EXPECT_EQ(ModeCaption(kModeRealTime, 1), "Real-Test");
    EXPECT_EQ(PulseCaption(320), "320 ns");
    EXPECT_EQ(UnitCaptions(1), (std::vector<std::string>{"km", "kft", "mi"}));
    EXPECT_EQ(RowHelpNote(5, 1), "Note：\r\n  Set Ior value of current fiber, default 1.46800.");
    EXPECT_EQ(RowHelpNote(0, 0), "参数说明：\r\n  选择当前测试波长。");
    // The heading comes from entry 244 and the body from entry 247; the colon, line break and
    // indent are added around them.
    EXPECT_EQ(RowHelpNote(2, 2), "Nota:\r\n  Alcance");
    ResourceTextTable.fill("");
}
