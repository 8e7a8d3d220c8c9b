#pragma once

#include "settings/TextEditState.h"

#include <array>
#include <cstdint>
#include <string>

// The numeric keypad's kinds of value and key processing, as plain functions.

// What the keypad is opened for (0..9, table below); set by the caller before every opening.
extern uint32_t KeypadKind;

inline constexpr uint32_t kKeypadKindCount = 10;

// Key codes, in the order of `kKeypadKeyIds`: 0..8 the digits "1".."9", 9 "0", 10 the point,
// 11 left, 12 right, 13 "Del", 14 "BackSpace", 15 OK, 16 Cancel.
inline constexpr int kKeypadKeyCount = 17;
inline constexpr int kKeypadPoint = 10;
inline constexpr int kKeypadLeft = 11;
inline constexpr int kKeypadRight = 12;
inline constexpr int kKeypadDel = 13;
inline constexpr int kKeypadBackSpace = 14;
inline constexpr int kKeypadOk = 15;
inline constexpr int kKeypadCancel = 16;
inline constexpr std::array<int, kKeypadKeyCount> kKeypadKeyIds = {
    1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1131, 1132, 1133, 1135, 1136, 1134, 1137, 1, 2};
inline constexpr std::array<const char*, kKeypadKeyCount> kKeypadKeyCaptions = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "<", ">", "Del", "BackSpace", "", ""};

struct KeypadKindInfo {
    bool integer;    // the value is cut to its integer part
    int lengthLimit; // characters typed while the text is longer are refused
    const char* promptChinese;
    const char* promptEnglish;
    const char* rangeChinese;
    const char* rangeEnglish;
    int promptEntry;         // resource language: the prompt's entry, -1 the English text
    const char* rangeSuffix; // resource language: entry 113 followed by this
};
// The kind's row; a kind outside 0..9 has none.
const KeypadKindInfo* KeypadKindFor(uint32_t kind);

// The prompt and range text of a kind in a language.
std::string KeypadPrompt(uint32_t kind, int language);
std::string KeypadRangeText(uint32_t kind, int language);

// The text and selection after key `code` (OK and Cancel change nothing).
TextEditState ProcessKeypadKey(const TextEditState& before, int code, uint32_t kind);
// The value OK hands back: the leading number of the text (0 without one), at least 0, cut to
// its integer part for the integer kinds.
double KeypadValue(const std::string& text, uint32_t kind);
