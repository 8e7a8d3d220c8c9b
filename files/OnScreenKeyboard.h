#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The save form's on-screen keyboard: 48 push buttons in its lower half. The keys and what
// they do to a text are free of windows; the form applies the result to its edit.

inline constexpr int kKeyboardKeyCount = 48;
inline constexpr int kFirstKeyboardKeyId = 1047;
inline constexpr int kLastKeyboardKeyId = 1095;
// Id 1079 inside the keys' range is the form's cable ID edit, not a key.
inline constexpr int kKeyboardGapId = 1079;

enum class KeyboardAction : uint8_t { Insert, CapsLock, Backspace, Delete };

struct KeyboardKey {
    int id;
    KeyboardAction action;
    char character; // the inserted character (lower case for the letters); 0 for the others
    const char* caption;
    int x;
    int y;
    int width;
    int height;
};

// The keys in key-index order (0..47).
const std::array<KeyboardKey, kKeyboardKeyCount>& KeyboardKeys();
// The index of a key's button id, or -1.
int KeyboardKeyIndex(int id);
bool IsKeyboardLetter(const KeyboardKey& key);
// A key's caption: the letters in upper case while Caps Lock is on.
std::string KeyboardCaption(const KeyboardKey& key, bool capsLock);

// A text after a key: its new content and the caret (UTF-16 units), nothing selected.
struct KeyboardEdit {
    std::string text;
    int caret = 0;
};

// Applies key `index` to `text` whose selection runs from `start` to `end` (UTF-16 units, in
// either order, clamped to the text). Characters replace the selection; Backspace and Delete
// remove it, or one character (both units of a surrogate pair) beside the caret, the other way
// at the ends of the text. Caps Lock and an index outside the keys leave the text and put the
// caret at the selection's start.
KeyboardEdit ApplyKeyboardKey(std::string_view text, int start, int end, int index, bool capsLock);
