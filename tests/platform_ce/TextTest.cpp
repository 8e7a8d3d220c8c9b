/*
 * Checks the ce text helpers against fixed strings: GBK, UTF-8 and UTF-16 conversion, validity,
 * case folding and escaping for messages. Most tests run a table of inputs through one helper and
 * compare exact bytes. The malformed inputs fix how many replacement marks come out, so a decoder
 * that resynchronises differently fails here.
 */
#include "platform/ce/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, GbkRoundTripOfChineseText) {
    const std::string texts[] = {
        "中文", "正在关机，请稍等...", "初始化中断失败!", "系统时间 2026/01/09", "光纤 A-1550",
        "",     "plain ASCII",
    };
    for (const std::string& text : texts) {
        std::string gbk = ce::Utf8ToGbk(text);
        EXPECT_EQ(ce::GbkToUtf8(gbk), text);
    }
    // Exact bytes are needed as well, because a round trip would also pass if both directions
    // shared the same wrong table.
    EXPECT_EQ(ce::Utf8ToGbk("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(ce::GbkToUtf8("\xB9\xE2\xCF\xCB"), "光纤");
}

TEST(Text, BadInputIsReplacedNeverFatal) {
    struct Case {
        std::string in;
        std::string gbk; // Utf8ToGbk
    };
    // A cut-off but well-begun sequence counts as one error, while the overlong pair gives one
    // mark per byte. Literals are split after \xFF because a following b would be read as another
    // hex digit.
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a?b"},            // invalid UTF-8 byte
        {"\xE4\xB8", "?"},  // truncated sequence
        {"x😀y", "x?y"},     // no GBK form
        {"\xC0\x80", "??"}, // overlong NUL
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ce::Utf8ToGbk(c.in), c.gbk);
    }
    EXPECT_EQ(ce::GbkToUtf8("a\xFF"
                            "b"),
              "a\xEF\xBF\xBD"
              "b");                                     // not a GBK lead byte
    EXPECT_EQ(ce::GbkToUtf8("a\xD6"), "a\xEF\xBF\xBD"); // half a character
    // ED A0 80 encodes a surrogate, so none of its three bytes is accepted and three marks appear.
    EXPECT_EQ(ce::SanitizeUtf8("ok\xED\xA0\x80"), "ok\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Text, Utf8Validity) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},          {"abc", true},
        {"中文", true},      {"😀", true},
        {"\xC0\x80", false}, {"\xED\xA0\x80", false},
        {"\xE4\xB8", false}, {"\xF4\x90\x80\x80", false},
        {"\x80", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ce::IsValidUtf8(c.text), c.valid) << c.text;
    }
}

TEST(Text, Utf16ConversionsAndLength) {
    const std::string text = "A中😀";
    std::vector<uint8_t> le = ce::Utf8ToUtf16Le(text);
    // U+1F600 needs the surrogate pair D83D DE00, stored low byte first, which makes the length 1
    // + 1 + 2 = 4 units.
    EXPECT_EQ(le, (std::vector<uint8_t>{0x41, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(ce::Utf16LeToUtf8(le), text);
    EXPECT_EQ(ce::Utf16Length(text), 4u);
    EXPECT_EQ(ce::Utf16Length("Shutting down"), 13u);
    EXPECT_EQ(ce::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx"); // lone surrogate
    // An odd trailing byte becomes one replacement character instead of being dropped.
    EXPECT_EQ(ce::Utf16LeToUtf8(std::vector<uint8_t>{0x41, 0x00, 0x42}), "A\xEF\xBF\xBD");
}

TEST(Text, CaseFoldingIsAsciiOnly) {
    EXPECT_TRUE(ce::EqualsNoCase("Comm\\ETH1\\Parms", "comm\\eth1\\parms"));
    EXPECT_FALSE(ce::EqualsNoCase("abc", "abd"));
    EXPECT_FALSE(ce::EqualsNoCase("É", "é"));
    EXPECT_EQ(ce::ToLowerAscii("AmCap.EXE"), "amcap.exe");
}

} // namespace

// Outside input echoed in a message cannot drive the terminal: controls become escapes.
TEST(Text, PrintableTextEscapesControlCharacters) {
    EXPECT_EQ(ce::PrintableText("plain 光纤"), "plain 光纤");
    EXPECT_EQ(ce::PrintableText("a\x1b[2Jb\tc\n\x7F"), "a\\x1B[2Jb\\x09c\\x0A\\x7F");
    EXPECT_EQ(ce::PrintableText(std::string("nul\0", 4)), "nul\\x00");
    // Broken UTF-8 is replaced, not hex-escaped like a control character.
    EXPECT_EQ(ce::PrintableText("bad\xC3"), "bad\xEF\xBF\xBD");
}
