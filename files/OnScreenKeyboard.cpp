/*
 * Holds the fixed table of on-screen keys and works out what a pressed key does to a text and its
 * caret. An edit runs on UTF-16 units, the units in which the selection is given, and the result
 * goes back to UTF-8 with the new caret. The selection is clamped and put in order once at the
 * entry, and the helpers for erasing rely on that. Nothing here keeps state: the caller holds the
 * Caps Lock setting and passes it in.
 */
#include "files/OnScreenKeyboard.h"

#include "platform/ce/Text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

using A = KeyboardAction;

constexpr int kRow1 = 200;
constexpr int kRow2 = 246;
constexpr int kRow3 = 294;
constexpr int kRow4 = 344;
constexpr int kRow5 = 396;
constexpr int kKeyHeight = 36;
constexpr int kKeyWidth = 40;
// Left edges of the eleven key columns. The steps are 44 or 46 pixels, so 40-pixel keys leave a
// gap of 4 or 6.
constexpr std::array<int, 11> kColumns = {28, 72, 116, 160, 206, 250, 294, 338, 384, 428, 472};

constexpr KeyboardKey Plain(int id, char c, const char* caption, int column, int y) {
    return {id, A::Insert, c,         caption, kColumns[static_cast<size_t>(column)],
            y,  kKeyWidth, kKeyHeight};
}

// A key's place in this table is its key index, which callers store and pass back, so the order
// matters as much as the ids. Caps Lock is 84 wide and ends at 112, which is why the letters of
// its row start at column 2 (116).
constexpr std::array<KeyboardKey, kKeyboardKeyCount> kKeys = {{
    Plain(1047, '1', "1", 0, kRow1),
    Plain(1048, '2', "2", 1, kRow1),
    Plain(1049, '3', "3", 2, kRow1),
    Plain(1050, '4', "4", 3, kRow1),
    Plain(1051, '5', "5", 4, kRow1),
    Plain(1052, '6', "6", 5, kRow1),
    Plain(1053, '7', "7", 6, kRow1),
    Plain(1054, '8', "8", 7, kRow1),
    Plain(1055, '9', "9", 8, kRow1),
    Plain(1056, '0', "0", 9, kRow1),
    Plain(1057, '-', "-", 10, kRow1),
    Plain(1058, 'q', "q", 0, kRow2),
    Plain(1059, 'w', "w", 1, kRow2),
    Plain(1060, 'e', "e", 2, kRow2),
    Plain(1061, 'r', "r", 3, kRow2),
    Plain(1062, 't', "t", 4, kRow2),
    Plain(1063, 'y', "y", 5, kRow2),
    Plain(1064, 'u', "u", 6, kRow2),
    Plain(1065, 'i', "i", 7, kRow2),
    Plain(1066, 'o', "o", 8, kRow2),
    Plain(1067, 'p', "p", 9, kRow2),
    Plain(1068, '.', ".", 10, kRow2),
    {1069, A::CapsLock, 0, "Caps Lock", 28, kRow3, 84, kKeyHeight},
    Plain(1070, 'a', "a", 2, kRow3),
    Plain(1071, 's', "s", 3, kRow3),
    Plain(1072, 'd', "d", 4, kRow3),
    Plain(1073, 'f', "f", 5, kRow3),
    Plain(1074, 'g', "g", 6, kRow3),
    Plain(1075, 'h', "h", 7, kRow3),
    Plain(1076, 'j', "j", 8, kRow3),
    Plain(1077, 'k', "k", 9, kRow3),
    Plain(1078, 'l', "l", 10, kRow3),
    Plain(1080, 'z', "z", 0, kRow4),
    Plain(1081, 'x', "x", 1, kRow4),
    Plain(1082, 'c', "c", 2, kRow4),
    Plain(1083, 'v', "v", 3, kRow4),
    Plain(1084, 'b', "b", 4, kRow4),
    Plain(1085, 'n', "n", 5, kRow4),
    Plain(1086, 'm', "m", 6, kRow4),
    Plain(1087, '(', "(", 7, kRow4),
    Plain(1088, ')', ")", 8, kRow4),
    Plain(1089, '%', "%", 9, kRow4),
    Plain(1090, '#', "#", 10, kRow4),
    {1091, A::Insert, ' ', "", 28, kRow5, 100, kKeyHeight},
    {1092, A::Insert, '<', "<", 140, kRow5, 88, kKeyHeight},
    {1093, A::Insert, '>', ">", 240, kRow5, 78, kKeyHeight},
    {1094, A::Backspace, 0, "Backspace", 332, kRow5, 88, kKeyHeight},
    {1095, A::Delete, 0, "Delete", 432, kRow5, 80, kKeyHeight},
}};

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Units of the character that ends at `pos` (1, or 2 for a surrogate pair).
int UnitsBefore(const std::u16string& text, int pos) {
    // A low surrogate counts as half of a pair only when a high one stands before it; a lone one
    // is removed as a single unit. `pos` must be at least 1.
    const auto p = static_cast<size_t>(pos);
    return p >= 2 && IsLowSurrogate(text[p - 1]) && IsHighSurrogate(text[p - 2]) ? 2 : 1;
}

// Units of the character that starts at `pos`.
int UnitsAfter(const std::u16string& text, int pos) {
    const auto p = static_cast<size_t>(pos);
    // The test for a following unit comes first, so a high surrogate at the very end of the text
    // is not read past.
    return p + 1 < text.size() && IsHighSurrogate(text[p]) && IsLowSurrogate(text[p + 1]) ? 2 : 1;
}

// Needs 0 <= from <= to <= length. The caret lands where the removed part began.
KeyboardEdit Erase(std::u16string text, int from, int to) {
    text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    return {ce::Utf16ToUtf8(text), from};
}

// With "abc" and the caret at 3 this gives "ab" and caret 2; with the caret at 0 it gives "bc" and
// caret 0. An empty text comes back empty.
KeyboardEdit Backspace(const std::u16string& text, int s, int e) {
    const int n = static_cast<int>(text.size());
    if (s != e) {
        return Erase(text, s, e);
    }
    if (s > 0) {
        return Erase(text, s - UnitsBefore(text, s), s);
    }
    // At the start the key takes the character after the caret instead.
    return n > 0 ? Erase(text, 0, UnitsAfter(text, 0)) : KeyboardEdit{ce::Utf16ToUtf8(text), 0};
}

// Mirror of Backspace: "abc" with the caret at 1 gives "ac" and caret 1, while the caret at 3
// gives "ab" and caret 2.
KeyboardEdit Delete(const std::u16string& text, int s, int e) {
    const int n = static_cast<int>(text.size());
    if (s != e) {
        return Erase(text, s, e);
    }
    if (s < n) {
        return Erase(text, s, s + UnitsAfter(text, s));
    }
    // At the end the key takes the character before the caret instead.
    return n > 0 ? Erase(text, s - UnitsBefore(text, s), s)
                 : KeyboardEdit{ce::Utf16ToUtf8(text), 0};
}

} // namespace

const std::array<KeyboardKey, kKeyboardKeyCount>& KeyboardKeys() {
    return kKeys;
}

int KeyboardKeyIndex(int id) {
    // Searched rather than computed from the first id, because the gap at 1079 shifts the later
    // keys: 1078 has index 31 and 1080 has index 32.
    const auto it = std::find_if(kKeys.begin(), kKeys.end(),
                                 [id](const KeyboardKey& key) { return key.id == id; });
    return it == kKeys.end() ? -1 : static_cast<int>(it - kKeys.begin());
}

bool IsKeyboardLetter(const KeyboardKey& key) {
    return key.character >= 'a' && key.character <= 'z';
}

std::string KeyboardCaption(const KeyboardKey& key, bool capsLock) {
    if (IsKeyboardLetter(key) && capsLock) {
        return std::string(1, static_cast<char>(std::toupper(key.character)));
    }
    return key.caption;
}

KeyboardEdit ApplyKeyboardKey(std::string_view text, int start, int end, int index, bool capsLock) {
    const std::u16string units = ce::Utf8ToUtf16(text);
    const int n = static_cast<int>(units.size());
    // The caller's positions may be stale or reversed; after these steps 0 <= s <= e <= n holds,
    // which the substr and erase calls below need.
    int s = std::clamp(start, 0, n);
    int e = std::clamp(end, 0, n);
    if (s > e) {
        std::swap(s, e);
    }
    if (index < 0 || index >= kKeyboardKeyCount) {
        return {std::string(text), s};
    }
    const KeyboardKey& key = kKeys[static_cast<size_t>(index)];
    switch (key.action) {
    case A::Insert: {
        const char c = IsKeyboardLetter(key) && capsLock
                           ? static_cast<char>(std::toupper(key.character))
                           : key.character;
        // Rebuilt as the part before the selection, the character and the part after it. "Line01"
        // with 4 to 6 selected and the key 7 becomes "Line7" with the caret at 5. With nothing
        // selected s equals e and the character is simply inserted.
        std::u16string out = units.substr(0, static_cast<size_t>(s));
        out.push_back(static_cast<char16_t>(c));
        out += units.substr(static_cast<size_t>(e));
        // The table's characters are all ASCII and take one UTF-16 unit, so the caret moves by
        // one.
        return {ce::Utf16ToUtf8(out), s + 1};
    }
    case A::Backspace:
        return Backspace(units, s, e);
    case A::Delete:
        return Delete(units, s, e);
    case A::CapsLock:
        break;
    }
    return {std::string(text), s};
}
