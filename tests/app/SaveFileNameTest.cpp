#include "app/SaveFileName.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct NameCase {
    const char* why;
    std::string name;
    bool valid;
};

} // namespace

TEST(SaveFileName, LengthCountsCharactersAndFolderEscapesAreRefused) {
    const NameCase cases[] = {
        {"empty", "", false},
        {"one character", "a", true},
        {"20 characters", std::string(20, 'a'), true},
        {"21 characters", std::string(21, 'a'), false},
        // 20 Chinese characters are 60 bytes; the rule counts characters.
        {"20 Chinese characters",
         [] {
             std::string s;
             for (int i = 0; i < 20; ++i) {
                 s += "光";
             }
             return s;
         }(),
         true},
        {"21 Chinese characters",
         [] {
             std::string s;
             for (int i = 0; i < 21; ++i) {
                 s += "纤";
             }
             return s;
         }(),
         false},
        {"a character outside the first plane", "A\xF0\x9F\x98\x80", true},
        {"typical name", "OTDR-7 east", true},
        {"backslash", "a\\b", false},
        {"slash", "a/b", false},
        {"parent folder", "..", false},
        {"dots inside", "a..b", false},
        {"one dot", "a.b", true},
        {"control character", "a\tb", false},
        {"delete character", "a\x7F", false},
        {"C1 control", "a\xC2\x85", false},
        {"quote", "a\"b", false},
        {"star", "a*", false},
        {"colon", "c:", false},
        {"less", "a<b", false},
        {"greater", "a>b", false},
        {"question", "a?", false},
        {"bar", "a|b", false},
        {"broken UTF-8", "a\xC3", false},
        {"NUL inside", std::string("a\0b", 3), false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(IsValidSaveName(c.name), c.valid) << c.why;
    }
}
