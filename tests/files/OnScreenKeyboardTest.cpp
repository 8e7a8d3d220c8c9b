/*
 * Checks the key table and the text edits behind the on-screen keyboard. The cases name keys by
 * id, and Key turns an id into the table index that ApplyKeyboardKey takes. The first test pins
 * that mapping, and the second relies on it while it runs a table of single key presses, each with
 * its own text, selection and Caps Lock state.
 */
#include "files/OnScreenKeyboard.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The result is -1 for an id that has no key, so a caller that indexes the key table with it must
// pass the id of a real key.
int Key(int id) {
    return KeyboardKeyIndex(id);
}

constexpr int kKey7 = 1053;
constexpr int kKeyQ = 1058;
constexpr int kKeySpace = 1091;
constexpr int kKeyLess = 1092;
constexpr int kKeyGreater = 1093;
constexpr int kKeyBackspace = 1094;
constexpr int kKeyDelete = 1095;
constexpr int kKeyCaps = 1069;

TEST(OnScreenKeyboard, FortyEightKeysWithTheirIdsAroundTheCableIdEdit) {
    const auto& keys = KeyboardKeys();
    std::set<int> ids;
    for (const KeyboardKey& key : keys) {
        ids.insert(key.id);
        EXPECT_GE(key.id, kFirstKeyboardKeyId);
        EXPECT_LE(key.id, kLastKeyboardKeyId);
        EXPECT_LE(key.x + key.width, 540) << key.id;
        EXPECT_LE(key.y + key.height, 451) << key.id;
    }
    // The ids 1047 to 1095 are 49 numbers, and one of them is the gap, which leaves 48 keys.
    EXPECT_EQ(ids.size(), 48u);
    EXPECT_EQ(ids.count(kKeyboardGapId), 0u);
    EXPECT_EQ(Key(kKeyboardGapId), -1);
    EXPECT_EQ(Key(1047), 0);
    // Indexes follow the ids up to the gap, so 1069 - 1047 = 22. After it they run one lower: 1080
    // - 1047 = 33 gives 32, and 1095 gives 47.
    EXPECT_EQ(Key(kKeyCaps), 22);
    EXPECT_EQ(Key(1080), 32);
    EXPECT_EQ(Key(kKeyDelete), 47);
    EXPECT_EQ(KeyboardCaption(keys[static_cast<size_t>(Key(kKeyQ))], true), "Q");
    EXPECT_EQ(KeyboardCaption(keys[static_cast<size_t>(Key(kKey7))], true), "7");
}

TEST(OnScreenKeyboard, KeysEditTheTextAtTheCaretOrSelection) {
    struct Case {
        const char* name;
        const char* text;
        int start;
        int end;
        int key;
        bool caps;
        const char* after;
        int caret;
    };
    // A selection from 3 to 1 in "ABCD" covers B and C, just as 1 to 3 would. The space replaces
    // both and the caret lands behind it, at 2. The literals are UTF-8, so the end of the
    // four-character Chinese text is position 4 although it takes 12 bytes.
    const Case cases[] = {
        {"a key replaces the whole selection", "OTDR-12", 0, 7, kKey7, false, "7", 1},
        {"a key inserts at the caret", "AB", 1, 1, kKeyQ, false, "AqB", 2},
        {"Caps Lock gives upper case", "AB", 2, 2, kKeyQ, true, "ABQ", 3},
        {"digits ignore Caps Lock", "", 0, 0, kKey7, true, "7", 1},
        {"the selection may run backwards", "ABCD", 3, 1, kKeySpace, false, "A D", 2},
        {"signs are characters", "x", 1, 1, kKeyLess, false, "x<", 2},
        {"signs are characters", "x", 0, 0, kKeyGreater, false, ">x", 1},
        {"Backspace before the caret", "ABC", 2, 2, kKeyBackspace, false, "AC", 1},
        {"Backspace at 0 takes the next", "ABC", 0, 0, kKeyBackspace, false, "BC", 0},
        {"Backspace removes a selection", "ABCD", 1, 3, kKeyBackspace, false, "AD", 1},
        {"Backspace in an empty text", "", 0, 0, kKeyBackspace, false, "", 0},
        {"Delete after the caret", "ABC", 1, 1, kKeyDelete, false, "AC", 1},
        {"Delete at the end takes the last", "ABC", 3, 3, kKeyDelete, false, "AB", 2},
        {"Delete in an empty text", "", 0, 0, kKeyDelete, false, "", 0},
        {"Caps Lock leaves the text", "ABC", 1, 2, kKeyCaps, false, "ABC", 1},
        {"positions beyond the text are clamped", "AB", 9, 9, kKeyQ, false, "ABq", 3},
        // Positions count UTF-16 units: a Chinese character is one.
        {"a Chinese field", "光缆一号", 2, 2, kKey7, false, "光缆7一号", 3},
        {"Backspace in a Chinese field", "光缆一号", 2, 2, kKeyBackspace, false, "光一号", 1},
        {"Delete in a Chinese field", "光缆一号", 4, 4, kKeyDelete, false, "光缆一", 3},
        // A character beyond the basic plane is two units and goes as one.
        {"a surrogate pair before the caret", "A\xF0\x9F\x98\x80", 3, 3, kKeyBackspace, false, "A",
         1},
        {"a surrogate pair after the caret", "\xF0\x9F\x98\x80Z", 0, 0, kKeyDelete, false, "Z", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyboardEdit edit = ApplyKeyboardKey(c.text, c.start, c.end, Key(c.key), c.caps);
        EXPECT_EQ(edit.text, c.after);
        EXPECT_EQ(edit.caret, c.caret);
    }
}

} // namespace
