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
        // "a." would be saved as "a..sor", which no load takes; a FAT volume drops the dot.
        {"ends in a dot", "a.", false},
        {"a dot alone", ".", false},
        {"leading dot", ".a", true},
        // Our temporary files are hidden from the listings and removed at start.
        {"temporary-file prefix", ".otdr-tmp-1", false},
        {"temporary-file prefix in capitals", ".OTDR-TMP-x", false},
        {"prefix not at the start", "a.otdr-tmp-1", true},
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

// One rule for the save and the load: every name the save takes gives a file name the load
// takes back, and the names the save refuses for their form are refused by the load too.
TEST(SaveFileName, TheLoadTakesBackWhatTheSaveTakes) {
    for (const char* base : {"a", "a.b", ".a", "OTDR-7 east", "a.", ".", ".otdr-tmp-1", "a..b"}) {
        const std::string file = std::string(base) + ".sor";
        EXPECT_EQ(IsPlainFileName(file), IsValidSaveName(base)) << base;
    }
}
