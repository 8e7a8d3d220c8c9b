#pragma once

#include "settings/TextEditState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The rules of the system settings page as plain functions: the power-off choices, the clock
// field steps, the backlight slider, the language choices a module offers and the network
// fields' keys. The page, the start-up loader and the tests share them.

// ---- Automatic power-off ----

inline constexpr int kPowerOffChoiceCount = 6;
// Idle seconds of each choice; 0 never. A time from here up also counts as never.
inline constexpr std::array<uint32_t, kPowerOffChoiceCount> PowerOffTable = {0,    900,  1800,
                                                                             3600, 7200, 14400};
inline constexpr uint32_t kPowerOffNeverFrom = 360000;

// The choice that shows a stored time: the first not below it, else "never".
int PowerOffIndex(uint32_t seconds);
// The stored time as the page would show and store it again.
uint32_t SnapPowerOffTime(uint32_t seconds);
// "不使用" / "Not Use", "%d Hours", "%d Minutes", in the language (2 shows English).
std::string PowerOffCaption(uint32_t seconds, int language);

// ---- Clock ----

enum class ClockField { Year, Month, Day, Hour, Minute, Second };
inline constexpr int kClockFieldCount = 6;

struct ShownDate {
    int year;
    int month;
};
// Days of the month shown (Gregorian); a year outside 1..9999 counts as 2000, a month outside
// 1..12 as 1.
int DaysInShownMonth(ShownDate date);
// The field's value one step up or down. Month, day, hour, minute and second wrap; the year
// stays within 1970..10000 as the page steps it.
int StepClockField(ClockField field, int value, bool up, ShownDate date);
// The field's text: "%4d" for the year, "%2d" for month, day and hour, "%02d" for the others.
std::string ClockFieldText(ClockField field, int value);

// ---- Backlight slider ----

struct SliderRect {
    int left;
    int top;
    int right;
    int bottom;
};
inline constexpr SliderRect kSliderWithNetwork{150, 220, 510, 232};
inline constexpr SliderRect kSliderWithoutNetwork{150, 240, 510, 252};
inline constexpr int kSliderTouchMargin = 10;
inline constexpr int kSliderDragMargin = 40;

// The level 1..10 a touch at x sets.
int BacklightLevelAt(int x, const SliderRect& slider);

// ---- Languages ----

// A language the page offers: `UiLanguage` and, for the resource language, its index.
struct LanguageChoice {
    int16_t uiLanguage;
    uint16_t resourceIndex; // used when uiLanguage is 2
    friend bool operator==(const LanguageChoice&, const LanguageChoice&) = default;
};

// The combo's entries for the module's language set.
std::vector<LanguageChoice> LanguageChoices(uint16_t languageSet, uint16_t resourceIndex);
// The entry showing the current language; 0 when none does.
int LanguageSelection(const std::vector<LanguageChoice>& choices, int16_t uiLanguage,
                      uint16_t resourceIndex);
// The entries' captions in the page's language.
std::vector<std::string> LanguageCaptions(const std::vector<LanguageChoice>& choices, int language);
// Language sets whose combo can be changed; the others offer a single language.
bool LanguageChoiceOpen(uint16_t languageSet);

// ---- Network fields ----

// The network digit keys by code: "1".."9", "0", ".", "<--".
inline constexpr int kNetworkKeyCount = 12;
inline constexpr int kNetworkKeyPoint = 10;
inline constexpr int kNetworkKeyBack = 11;
inline constexpr std::array<const char*, kNetworkKeyCount> kNetworkKeyCaptions = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "<--"};
inline constexpr int kAddressTextLimit = 15;
inline constexpr int kPortTextLimit = 5;

// The field after key `code`: insertions that would not leave a valid beginning of a dotted
// address (at most 15 characters, four parts of at most three digits up to 255) or of a port
// (at most five digits) are refused; "<--" deletes the selection or the character before the
// caret.
TextEditState ApplyNetworkKey(const TextEditState& before, int code, bool portField);
