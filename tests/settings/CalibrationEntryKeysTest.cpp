/*
 * Checks the two halves of calibration entry without a window. ApplyCalibrationKey takes a text
 * with its selection and one key code and returns the next text and selection;
 * ParseCalibrationValue then decides whether the finished text is a number at all. Editing lets
 * half-typed texts such as "-" and "12." stand, so refusing an unusable text is left to the
 * parser.
 */
#include "settings/CalibrationEntryKeys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A digit key's code is the digit less one, with 0 in last place: 5 is code 4 and 0 is code 9.
constexpr int kOne = 0, kFive = 4, kZero = 9;

// A state is the text, the selection start and the selection end; equal ends mean a caret.
struct Case {
    const char* what;
    TextEditState before;
    int key;
    TextEditState want;
};

} // namespace

TEST(CalibrationEntryKeys, KeysEditTheValue) {
    // The limit of six characters leaves out the selected part: "-14.00" fully selected still
    // takes a 1, while "12.345" with a bare caret refuses a 5.
    const std::vector<Case> cases = {
        {"digit over the whole text", {"93.70", 0, 5}, kFive, {"5", 1, 1}},
        {"digit over a six-character text", {"-14.00", 0, 6}, kOne, {"1", 1, 1}},
        {"sixth character", {"12.34", 5, 5}, kFive, {"12.345", 6, 6}},
        {"no seventh character", {"12.345", 6, 6}, kFive, {"12.345", 6, 6}},
        {"zero after a lone zero", {"0", 1, 1}, kZero, {"0", 1, 1}},
        {"zero before a lone zero", {"0", 0, 0}, kZero, {"0", 0, 0}},
        {"five after a lone zero", {"0", 1, 1}, kFive, {"05", 2, 2}},
        {"five before a lone zero", {"0", 0, 0}, kFive, {"50", 1, 1}},
        {"point", {"12", 2, 2}, kCalibrationKeyPoint, {"12.", 3, 3}},
        {"second point", {"1.2", 3, 3}, kCalibrationKeyPoint, {"1.2", 3, 3}},
        {"point over the point", {"1.2", 1, 2}, kCalibrationKeyPoint, {"1.2", 2, 2}},
        {"sign into an empty text", {"", 0, 0}, kCalibrationKeyMinus, {"-", 1, 1}},
        {"sign over the whole text", {"93.70", 0, 5}, kCalibrationKeyMinus, {"-", 1, 1}},
        {"sign inside a text", {"93.70", 2, 2}, kCalibrationKeyMinus, {"93.70", 2, 2}},
        {"digit after the sign", {"-", 1, 1}, kFive, {"-5", 2, 2}},
        {"left", {"123", 2, 2}, kCalibrationKeyLeft, {"123", 1, 1}},
        {"left at the start", {"123", 0, 0}, kCalibrationKeyLeft, {"123", 0, 0}},
        {"left from a selection", {"123", 0, 3}, kCalibrationKeyLeft, {"123", 0, 0}},
        {"right", {"123", 1, 1}, kCalibrationKeyRight, {"123", 2, 2}},
        {"right at the end", {"123", 3, 3}, kCalibrationKeyRight, {"123", 3, 3}},
        // Del: exactly the selection, else the character after the caret, at the end the one
        // before it.
        {"del with everything selected", {"93.70", 0, 5}, kCalibrationKeyDel, {"", 0, 0}},
        {"del of a selection at the end", {"93.70", 3, 5}, kCalibrationKeyDel, {"93.", 3, 3}},
        {"del of a selection inside", {"93.70", 1, 3}, kCalibrationKeyDel, {"970", 1, 1}},
        {"del after the caret", {"123", 1, 1}, kCalibrationKeyDel, {"13", 1, 1}},
        {"del at the end", {"123", 3, 3}, kCalibrationKeyDel, {"12", 2, 2}},
        {"del in an empty text", {"", 0, 0}, kCalibrationKeyDel, {"", 0, 0}},
        {"a selection given backwards", {"123", 3, 1}, kCalibrationKeyDel, {"1", 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ApplyCalibrationKey(c.before, c.key), c.want);
    }
}

// A number may end in its point, so "12." reads as 12. A lone sign or point, trailing characters
// and values too large for a double give an empty optional.
TEST(CalibrationEntryKeys, OnlyAWholeNumberIsAValue) {
    EXPECT_EQ(ParseCalibrationValue("50"), 50.0);
    EXPECT_EQ(ParseCalibrationValue("-12.5"), -12.5);
    EXPECT_EQ(ParseCalibrationValue("0.75"), 0.75);
    EXPECT_EQ(ParseCalibrationValue("12."), 12.0);
    for (const char* text : {"", "-", ".", "-.", "1.2.3", "5-", "1e999", "nan", "inf"}) {
        EXPECT_FALSE(ParseCalibrationValue(text).has_value()) << text;
    }
}
