/*
 * Checks the lookup that turns a message id and a language into a text and a layout, together with
 * the prompt captions and the raw resource entries. Language 0 gives Chinese, 2 reads the resource
 * table, and other values give English. After FillResourceTexts, entry n holds "R" and its number,
 * so an expected "R361" tells which entry was read. Where a test leaves that call out, language 2
 * may give an empty text.
 */
#include "app/MessageTexts.h"

#include "ShellTestWindows.h"

#include <gtest/gtest.h>

namespace {

class MessageTextsTest : public ::testing::Test {
protected:
    // Tests here overwrite globals such as ResourceTextTable. GoogleTest builds a new fixture for
    // each test, so the guard lives for exactly one of them.
    ShellGlobalsGuard globals;
};

struct MessageCase {
    uint32_t id;
    int language;
    const char* text;
    MessageLayout layout;
};

TEST_F(MessageTextsTest, TextAndLayoutFollowTheLanguage) {
    FillResourceTexts();
    const MessageCase cases[] = {
        {2, 0, "设备硬件初始化失败!", {1, 40}},
        {2, 1, "Device Initialization Failed!", {1, 20}},
        {2, 2, "R333", {2, 0}},
        {9, 0, "磁盘空间已满，无法保存!", {1, 35}},
        {9, 1, "Disk is full, You can not save data file!", {2, 0}},
        {28, 2, "R361", {3, 0}},
        {33, 0, "确定删除所有数据文件?（谨慎使用，删除前请先导出）", {2, 0}},
        {8, 2, "R339", {1, 10}},
        {26, 0, "恢复系统成功! ", {1, 50}},
        // Any language but 0 and 2 is English.
        {37, 7, "The value of newwork port is bettween 1024 and 65535.", {2, 0}},
        {37, -1, "The value of newwork port is bettween 1024 and 65535.", {2, 0}},
        // Ids 38 and 39 take their own entries; 39 shares 32's.
        {38, 2, "R374", {2, 0}},
        {39, 2, "R365", {2, 0}},
        {32, 2, "R365", {2, 0}},
        // The shutdown notice has no entry: the resource language shows the English text.
        {99, 2, "Shutting down, please waite a moment...", {2, 0}},
        {99, 0, "正在关机，请稍后...", {1, 40}},
        {17,
         1,
         "Update Error! Please check it:\n     1) U-Disk has been connected!\n     2) there are "
         "update files in otdr directory.",
         {4, 0}},
        {17, 2, "R348\r\n     R349\r\n     R350", {5, 0}},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " language " << c.language);
        const MessageText m = LookUpMessage(c.id, c.language);
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.layout, c.layout);
    }
}

TEST_F(MessageTextsTest, ResourceTextsOfTheNumberedMessagesFollowOneAnother) {
    FillResourceTexts();
    // From entry 332 on, one entry per id; id 17 takes three.
    constexpr uint32_t kFirstEntry = 332;
    for (uint32_t id = 1; id <= 37; ++id) {
        if (!HasMessageText(id) || id == 17)
            continue;
        SCOPED_TRACE(id);
        // Id 17 uses entries 348 to 350, so later ids sit two higher: id 16 maps to 332 + 15 =
        // 347, id 18 to 332 + 17 + 2 = 351. Ids 19 and 21 have no text but still take a number,
        // which puts id 22 at 355.
        const uint32_t entry = kFirstEntry + id - 1 + (id > 17 ? 2 : 0);
        EXPECT_EQ(LookUpMessage(id, 2).text, "R" + std::to_string(entry));
    }
}

TEST_F(MessageTextsTest, IdsWithoutATextHaveNothingToShow) {
    // The gaps in the numbering, the ids just outside 1 to 39, the neighbours of 50 and 99, and
    // the largest id there is.
    for (uint32_t id : {0u, 19u, 21u, 40u, 49u, 51u, 98u, 100u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(HasMessageText(id));
        for (int language : {0, 1, 2}) {
            const MessageText m = LookUpMessage(id, language);
            EXPECT_TRUE(m.text.empty());
            EXPECT_EQ(m.layout.kind, 0);
        }
    }
}

TEST_F(MessageTextsTest, EveryTextHasAPlacementInEveryLanguage) {
    int withText = 0;
    for (uint32_t id = 0; id <= 100; ++id) {
        if (!HasMessageText(id))
            continue;
        ++withText;
        for (int language : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "id " << id << " language " << language);
            const MessageLayout layout = LookUpMessage(id, language).layout;
            EXPECT_GE(layout.kind, kFirstLayoutKind);
            EXPECT_LE(layout.kind, kLastLayoutKind);
            // The table is not filled here, so language 2 may have no text, yet its layout must
            // still be valid.
            if (language != 2) {
                EXPECT_FALSE(LookUpMessage(id, language).text.empty());
            }
        }
    }
    EXPECT_EQ(withText, 39); // 1..18, 20, 22..39, 50 and 99
}

TEST_F(MessageTextsTest, AMissingResourceEntryIsEmptyWithItsLayout) {
    // Id 6 reads entry 332 + 5 = 337, which is empty here. The lookup does not fall back to
    // English, and the layout is returned all the same.
    const MessageText m = LookUpMessage(6, 2);
    EXPECT_TRUE(m.text.empty());
    EXPECT_EQ(m.layout, (MessageLayout{3, 0}));
}

TEST_F(MessageTextsTest, FastSaveNoticeIsComposed) {
    // Language 2 takes its heading from entry 371; the lookup adds the colon, the blank line, the
    // name and ".sor".
    ResourceTextTable[371] = "Rapide";
    EXPECT_EQ(LookUpMessage(50, 0, {2, "OTDR-7"}).text, "一键保存：\n\nOTDR-7.sor");
    EXPECT_EQ(LookUpMessage(50, 1, {1, "20240101-1200"}).text,
              "Fast Save File:\n\n            20240101-1200.sor");
    EXPECT_EQ(LookUpMessage(50, 2, {0, "A"}).text, "Rapide:\n\nA.sor");
    for (int language : {0, 1, 2})
        EXPECT_EQ(LookUpMessage(50, language).layout, (MessageLayout{3, 0}));
}

TEST_F(MessageTextsTest, UpdateQuestionRenamesTheOkButton) {
    FillResourceTexts();
    struct Case {
        int language;
        uint32_t id;
        PromptCaptions captions;
    };
    // Id 16 changes the OK caption alone; title and cancel stay as they are within a language. In
    // language 2 that means entry 331 in place of 44.
    const Case cases[] = {
        {0, 16, {"提示信息......", "升 级", "取 消"}},
        {0, 3, {"提示信息......", "确 定", "取 消"}},
        {1, 16, {"Tip Information...", "Update", "Cancel"}},
        {1, 10, {"Tip Information...", "OK", "Cancel"}},
        {2, 16, {"R330...", "R331", "R45"}},
        {2, 10, {"R330...", "R44", "R45"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " id " << c.id);
        const PromptCaptions got = LookUpPromptCaptions(c.language, c.id);
        EXPECT_EQ(got.title, c.captions.title);
        EXPECT_EQ(got.ok, c.captions.ok);
        EXPECT_EQ(got.cancel, c.captions.cancel);
    }
}

TEST_F(MessageTextsTest, EnglishNeverReadsTheResourceTable) {
    // With the table filled, a wrong read would show here as "R336" instead of the English
    // sentence.
    FillResourceTexts();
    EXPECT_EQ(LookUpMessage(5, 1).text, "Fiber test failed, please check it!");
    EXPECT_EQ(LookUpPromptCaptions(1, 5).ok, "OK");
}

TEST_F(MessageTextsTest, ResourceTextOutsideTheTableIsEmpty) {
    FillResourceTexts();
    // Entry 449 is the last one. An index past either end gives an empty text instead of a read
    // outside the table.
    EXPECT_EQ(ResourceText(449), "R449");
    EXPECT_TRUE(ResourceText(450).empty());
    EXPECT_TRUE(ResourceText(-1).empty());
}

} // namespace
