#include "app/LanguageResource.h"

#include "app/Globals.h"
#include "platform/ce/Paths.h"
#include "platform/ce/Text.h"
#include "support/TestDataFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class LanguageResourceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(folder_.path()));
        ResourceTextTable.fill("");
        savedLanguage_ = UiLanguage;
    }
    void TearDown() override { UiLanguage = savedLanguage_; }

    // Writes the language file of `index`: a byte-order mark, then the UTF-16LE text.
    void WriteLanguageFile(int index, const std::string& utf8, bool oddByte = false) {
        std::vector<uint8_t> bytes = {0xFF, 0xFE};
        std::vector<uint8_t> text = ce::Utf8ToUtf16Le(utf8);
        bytes.insert(bytes.end(), text.begin(), text.end());
        if (oddByte) {
            bytes.push_back('x');
        }
        WriteRaw(index, bytes);
    }
    void WriteRaw(int index, const std::vector<uint8_t>& bytes) {
        std::string host;
        ASSERT_TRUE(ce::MapPath(LanguageFilePath(index), &host));
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream out(host, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    TestDataFolder folder_;
    int16_t savedLanguage_ = 0;
};

} // namespace

TEST_F(LanguageResourceTest, FileNamesByIndex) {
    EXPECT_EQ(LanguageFilePath(1), "\\UserFlash\\APP\\Resource_Portuguese.ini");
    EXPECT_EQ(LanguageFilePath(3), "\\UserFlash\\APP\\Resource_Tradition Chinese.ini");
    EXPECT_EQ(LanguageFilePath(0), "");
    EXPECT_EQ(LanguageFilePath(6), "");
}

TEST_F(LanguageResourceTest, RefusesIndexOutsideOneToFive) {
    ResourceTextTable[0] = "kept";
    for (int index : {-1, 0, 6, 100}) {
        EXPECT_EQ(LoadLanguageResource(index), kLanguageIndexInvalid) << index;
    }
    EXPECT_EQ(ResourceTextTable[0], "kept");
}

TEST_F(LanguageResourceTest, MissingFileKeepsTheTable) {
    ResourceTextTable[0] = "kept";
    EXPECT_EQ(LoadLanguageResource(2), kLanguageFileMissing);
    EXPECT_EQ(ResourceTextTable[0], "kept");
}

TEST_F(LanguageResourceTest, SplitsAtDollarSkippingEmptyTexts) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"Menu$Teste$Sistema", {"Menu", "Teste", "Sistema"}},
        {"$Menu$Teste", {"Menu", "Teste"}},
        {"Menu$$Teste$", {"Menu", "Teste"}},
        {"linha 1\r\nlinha 2$Olá", {"linha 1\r\nlinha 2", "Olá"}},
        {"Меню$繁體", {"Меню", "繁體"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResourceTextTable.fill("");
        WriteLanguageFile(1, c.text);
        ASSERT_EQ(LoadLanguageResource(1), kLanguageLoaded);
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(ResourceTextTable[i], c.entries[i]) << i;
        }
        EXPECT_EQ(ResourceTextTable[c.entries.size()], "");
    }
}

TEST_F(LanguageResourceTest, FillsAtMost450Entries) {
    std::string text;
    for (int i = 0; i < 451; ++i) {
        text += "t" + std::to_string(i) + "$";
    }
    WriteLanguageFile(4, text);
    ASSERT_EQ(LoadLanguageResource(4), kLanguageLoaded);
    EXPECT_EQ(ResourceTextTable[0], "t0");
    EXPECT_EQ(ResourceTextTable[449], "t449");
    EXPECT_EQ(ResourceTextTable.size(), 450u);
}

TEST_F(LanguageResourceTest, SecondLanguageKeepsEntriesItDoesNotReach) {
    WriteLanguageFile(1, "a$b$c");
    WriteLanguageFile(2, "x");
    ASSERT_EQ(LoadLanguageResource(1), kLanguageLoaded);
    ASSERT_EQ(LoadLanguageResource(2), kLanguageLoaded);
    EXPECT_EQ(ResourceTextTable[0], "x");
    EXPECT_EQ(ResourceTextTable[1], "b");
    EXPECT_EQ(ResourceTextTable[2], "c");
}

TEST_F(LanguageResourceTest, ShortOrOddFilesReadAsFarAsWhole) {
    ResourceTextTable[0] = "kept";
    WriteRaw(5, {});
    EXPECT_EQ(LoadLanguageResource(5), kLanguageLoaded);
    WriteRaw(5, {0xFF});
    EXPECT_EQ(LoadLanguageResource(5), kLanguageLoaded);
    EXPECT_EQ(ResourceTextTable[0], "kept");

    WriteLanguageFile(5, "ab$cd", true);
    ASSERT_EQ(LoadLanguageResource(5), kLanguageLoaded);
    EXPECT_EQ(ResourceTextTable[0], "ab");
    EXPECT_EQ(ResourceTextTable[1], "cd");
}

TEST_F(LanguageResourceTest, TextEndsAtANulCharacter) {
    WriteLanguageFile(3, std::string("ab$c\0d$e", 8));
    ASSERT_EQ(LoadLanguageResource(3), kLanguageLoaded);
    EXPECT_EQ(ResourceTextTable[0], "ab");
    EXPECT_EQ(ResourceTextTable[1], "c");
    EXPECT_EQ(ResourceTextTable[2], "");
}

TEST_F(LanguageResourceTest, TextChoiceByLanguage) {
    ResourceTextTable[145] = "Menu (pt)";
    UiLanguage = 0;
    EXPECT_EQ(LanguageText("主菜单", "Menu", 145), "主菜单");
    EXPECT_STREQ(LanguageFace(), "宋体");
    UiLanguage = 1;
    EXPECT_EQ(LanguageText("主菜单", "Menu", 145), "Menu");
    EXPECT_STREQ(LanguageFace(), "Arial");
    UiLanguage = 2;
    EXPECT_EQ(LanguageText("主菜单", "Menu", 145), "Menu (pt)");
    EXPECT_EQ(LanguageText("主菜单", "Menu", 450), "");
    UiLanguage = 7;
    EXPECT_EQ(LanguageText("主菜单", "Menu", 145), "Menu");
}
