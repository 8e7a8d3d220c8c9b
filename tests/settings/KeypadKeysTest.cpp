/*
 * Checks the numeric keypad's logic without a window: how a key changes the text, how OK turns the
 * text into a value, and which prompt and range text go with a kind. The kind number runs through
 * all of it, setting the length limit, whether the value keeps its fraction, and the wording.
 * Prompts in the resource language come from the global ResourceTextTable, which the last test
 * fills and clears itself.
 */
#include "settings/KeypadKeys.h"

#include "app/Globals.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Codes follow the key order 1 to 9 and then 0, so a digit's code is one less than the digit,
// except 0 at code 9.
constexpr int kOne = 0, kTwo = 1, kSeven = 6, kZero = 9;

struct Case {
    const char* what;
    uint32_t kind;
    TextEditState before;
    int key;
    TextEditState want;
};

} // namespace

TEST(KeypadKeys, KeysEditTheText) {
    // A text may end one character over the limit: kind 3 takes a character at length 7 and
    // refuses at 8, kind 1 takes at 2 and refuses at 3.
    const std::vector<Case> cases = {
        // The length limit: typing stops once the text is longer than the kind's limit.
        {"kind 3 takes an eighth character", 3, {"1.46800", 7, 7}, kOne, {"1.468001", 8, 8}},
        {"kind 3 refuses a ninth", 3, {"1.468001", 8, 8}, kOne, {"1.468001", 8, 8}},
        {"a selection typed over counts out", 3, {"1.468001", 0, 8}, kTwo, {"2", 1, 1}},
        {"kind 1 takes a third digit", 1, {"50", 2, 2}, kZero, {"500", 3, 3}},
        {"kind 1 refuses a fourth", 1, {"500", 3, 3}, kOne, {"500", 3, 3}},
        {"kind 2 stops at five", 2, {"30000", 5, 5}, kOne, {"30000", 5, 5}},
        {"a digit in the middle", 2, {"15", 1, 1}, kSeven, {"175", 2, 2}},
        // One point only; integer kinds take it too.
        {"a point", 3, {"1", 1, 1}, kKeypadPoint, {"1.", 2, 2}},
        {"a second point", 3, {"1.4", 3, 3}, kKeypadPoint, {"1.4", 3, 3}},
        {"a point into nothing", 2, {"", 0, 0}, kKeypadPoint, {".", 1, 1}},
        // The arrows move the caret and never take text.
        {"left", 3, {"123", 2, 2}, kKeypadLeft, {"123", 1, 1}},
        {"left at the start", 3, {"123", 0, 0}, kKeypadLeft, {"123", 0, 0}},
        {"right at the end", 3, {"123", 3, 3}, kKeypadRight, {"123", 3, 3}},
        {"left over a selection", 3, {"123", 1, 3}, kKeypadLeft, {"123", 0, 0}},
        // Del and BackSpace at the ends and with a selection.
        {"del at the end", 3, {"123", 3, 3}, kKeypadDel, {"12", 2, 2}},
        {"del at the start", 3, {"123", 0, 0}, kKeypadDel, {"23", 0, 0}},
        {"del of a selection", 3, {"123", 1, 2}, kKeypadDel, {"13", 1, 1}},
        {"del in nothing", 3, {"", 0, 0}, kKeypadDel, {"", 0, 0}},
        {"backspace at the start", 3, {"123", 0, 0}, kKeypadBackSpace, {"123", 0, 0}},
        {"backspace at the end", 3, {"123", 3, 3}, kKeypadBackSpace, {"12", 2, 2}},
        {"backspace of a selection", 3, {"1234", 1, 3}, kKeypadBackSpace, {"14", 1, 1}},
        {"ok changes nothing", 3, {"12", 1, 1}, kKeypadOk, {"12", 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProcessKeypadKey(c.before, c.key, c.kind), c.want);
    }
}

// Unlike the calibration entry, nothing is refused here: reading stops at the first character that
// does not fit, and no number gives 0. Kind 2 cuts the fraction, so "12.7" is 12; kind 3 keeps it.
TEST(KeypadKeys, OkReadsTheLeadingNumber) {
    EXPECT_EQ(KeypadValue("12.7", 2), 12.0);
    EXPECT_EQ(KeypadValue("12.7", 3), 12.7);
    EXPECT_EQ(KeypadValue(".", 3), 0.0);
    EXPECT_EQ(KeypadValue("1.2.3", 3), 1.2);
    EXPECT_EQ(KeypadValue("-5", 3), 0.0) << "below zero is zero";
    EXPECT_EQ(KeypadValue("3000", 9), 3000.0);
}

TEST(KeypadKeys, PromptsByKindAndLanguage) {
    // Entry 113 is the word before the range and entry 115 the averaging prompt, both used for
    // language 2.
    ResourceTextTable[113] = "Rango";
    ResourceTextTable[115] = "Promedio";
    EXPECT_EQ(KeypadPrompt(2, 1), "Please input average times");
    EXPECT_EQ(KeypadPrompt(3, 0), "请输入折射率");
    EXPECT_EQ(KeypadRangeText(1, 1), "The value in [3, 50]");
    // The resource language: kinds 1 and 2 share a prompt, kinds 8 and 9 stay English.
    EXPECT_EQ(KeypadPrompt(1, 2), "Promedio");
    EXPECT_EQ(KeypadPrompt(2, 2), "Promedio");
    EXPECT_EQ(KeypadRangeText(2, 2), "Rango [1, 3000]");
    EXPECT_EQ(KeypadPrompt(8, 2), "Please input value of biasvoltage");
    EXPECT_EQ(KeypadRangeText(9, 2), "The value in [0, 4095]");
    // The entries accept what the next start keeps, and say so.
    EXPECT_EQ(KeypadRangeText(5, 1), "The value in [0.01, 10.0]");
    // An unknown kind gives a null pointer, which a caller has to test for.
    EXPECT_EQ(KeypadKindFor(10), nullptr);
    // The table is global, so the texts set above are not left for later tests.
    ResourceTextTable.fill("");
}
