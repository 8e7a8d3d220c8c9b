#include "views/FileNameNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(IncrementFileNameNumber, AdvancesTheTrailingNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "OTDR-1"},
        {"OTDR-1", "OTDR-2"},
        {"OTDR-9", "OTDR-10"},
        {"Site", "Site1"},
        {"A099", "A100"},
        {"123", "124"},
        {"X12345678", "X12345679"}, // only the last seven digits count
        {"99999999", "910000000"},  // 9 + (9999999 + 1)
        {"测试9", "测试10"},
        {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS1"},  // 19 characters
        {"ABCDEFGHIJKLMNOPQRS1", "ABCDEFGHIJKLMNOPQRS1"}, // 20 characters: unchanged
        {"一二三四五六七八九十一二三四五六七八九十", "一二三四五六七八九十一二三四五六七八九十"},
        {"一二三四五六七八九十一二三四五六七八9", "一二三四五六七八九十一二三四五六七八10"},
    };
    for (const auto& [before, after] : cases) {
        std::string name = before;
        IncrementFileNameNumber(name);
        EXPECT_EQ(name, after) << before;
    }
}

} // namespace

// The save form's proposal counts up to eight digits and leaves an empty name alone.
TEST(NextNumberedName, TheSaveFormsProposal) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"OTDR-1", "OTDR-2"},
        {"OTDR-9", "OTDR-10"},
        {"Line", "Line1"},
        {"A009", "A10"},
        {"X99", "X100"},
        {"N123456789", "N123456790"}, // the last eight digits: 1 + (23456789 + 1)
        {"99999999", "100000000"},
        {"光缆9", "光缆10"},
        {"ABCDEFGHIJKLMNOPQR9", "ABCDEFGHIJKLMNOPQR10"},  // 19 characters, 20 after
        {"ABCDEFGHIJKLMNOPQRS9", "ABCDEFGHIJKLMNOPQRS9"}, // 20 characters: unchanged
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(NextNumberedName(before, 8), after) << before;
    }
}
