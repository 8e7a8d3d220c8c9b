/*
 * Computes the page's values from the arguments and constant tables alone, keeping no state
 * between calls. The list from LanguageChoices is what LanguageSelection and LanguageCaptions work
 * on, and all three share its indexes. Clock steps combine a table of ranges with the length of
 * the month shown. A network key is first applied to a copy of the text, and the result is kept if
 * it could still grow into a valid entry.
 */
#include "settings/SystemSettingsRules.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ce/Format.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kHour = 3600;
constexpr uint32_t kMinute = 60;

constexpr int kFirstYear = 1970;
constexpr int kYearStepCeiling = 10000;
constexpr int kLastPlainYear = 9999;
constexpr int kSubstituteYear = 2000;

struct FieldRange {
    int lo;
    int hi;
};
// Rows follow the order of ClockField, which is used as the index. StepClockField sends the year
// to StepYear and replaces the day's upper bound with the length of the month.
constexpr std::array<FieldRange, kClockFieldCount> kFieldRanges = {
    {{kFirstYear, kYearStepCeiling}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}}};
constexpr std::array<const char*, kClockFieldCount> kFieldFormats = {"%4d", "%2d",  "%2d",
                                                                     "%2d", "%02d", "%02d"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int StepYear(int value, bool up) {
    if (value < kFirstYear) {
        return kFirstYear;
    }
    if (value < kYearStepCeiling) {
        return up ? value + 1 : value - 1;
    }
    return kLastPlainYear;
}

// A value outside the range lands on a bound instead of moving by one. With day 31 showing and a
// month of 28 days, down gives 28 and up gives 1.
int StepWrapped(int value, bool up, int lo, int hi) {
    if (up) {
        return value >= hi || value < lo ? lo : value + 1;
    }
    return value <= lo || value > hi ? hi : value - 1;
}

// Language sets and the choices they offer, Chinese first.
constexpr uint16_t kSetChinese = 1;
constexpr uint16_t kSetEnglish = 2;
// The sets up to 7 are sums of 1 Chinese, 2 English and 4 resource language, so 5 is Chinese with
// the resource language; 99 stands outside this scheme.
constexpr uint16_t kSetResource = 4;
constexpr uint16_t kSetChineseResource = 5;
constexpr uint16_t kSetEnglishResource = 6;
constexpr uint16_t kSetAllThree = 7;
constexpr uint16_t kSetEveryLanguage = 99;
constexpr uint16_t kTraditionalChinese = 3; // resource language index

constexpr LanguageChoice kChinese{0, 0};
constexpr LanguageChoice kEnglish{1, 0};

// True for an empty text as well, which lets a port be empty and an address end in a point.
bool DigitsOnly(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text that typing can still complete into a dotted address.
bool IsAddressBeginning(const std::string& text) {
    if (static_cast<int>(text.size()) > kAddressTextLimit) {
        return false;
    }
    // Starting with one empty part makes "" a valid beginning, and "192." splits into "192" and an
    // empty last part.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    if (parts.size() > 4) {
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        // An empty part is allowed at the end only, so "1..2" is refused. The length and digit
        // tests must stay ahead of std::stoi, which then sees one to three digits and cannot
        // throw.
        if ((part.empty() && !last) || part.size() > 3 || !DigitsOnly(part) ||
            (!part.empty() && std::stoi(part) > 255)) {
            return false;
        }
    }
    return true;
}

// No range is checked here: "99999" passes while typing, and the value is judged when the settings
// are applied.
bool IsPortBeginning(const std::string& text) {
    return static_cast<int>(text.size()) <= kPortTextLimit && DigitsOnly(text);
}

} // namespace

// ---- Automatic power-off ----

int PowerOffIndex(uint32_t seconds) {
    if (seconds == 0 || seconds >= kPowerOffNeverFrom) {
        return 0;
    }
    // Finds the first entry not below the time, so 1000 gives 1800 at index 2, while 14401 is past
    // the end and gives index 0. The search relies on PowerOffTable being in ascending order.
    const auto it = std::lower_bound(PowerOffTable.begin(), PowerOffTable.end(), seconds);
    return it == PowerOffTable.end() ? 0 : static_cast<int>(it - PowerOffTable.begin());
}

uint32_t SnapPowerOffTime(uint32_t seconds) {
    return PowerOffTable[static_cast<size_t>(PowerOffIndex(seconds))];
}

std::string PowerOffCaption(uint32_t seconds, int language) {
    const bool chinese = language == 0;
    if (seconds == 0 || seconds >= kPowerOffNeverFrom) {
        return chinese ? "不使用" : "Not Use";
    }
    // Division drops the remainder: 5400 reads as 1 hour. The time is not snapped here, so pass an
    // entry of PowerOffTable to get a caption that agrees with PowerOffIndex.
    if (seconds >= kHour) {
        return ce::Format(chinese ? "%d小时" : "%d Hours", static_cast<int>(seconds / kHour));
    }
    return ce::Format(chinese ? "%d分钟" : "%d Minutes", static_cast<int>(seconds / kMinute));
}

// ---- Clock ----

int DaysInShownMonth(ShownDate date) {
    // Any year of the Gregorian calendar counts as itself (1900 has no 29 February); only a
    // year the fields cannot hold stands for 2000.
    const int year = date.year < 1 || date.year > kLastPlainYear ? kSubstituteYear : date.year;
    // Replacing a bad month keeps the index into kDays within 0..11.
    const int month = date.month < 1 || date.month > 12 ? 1 : date.month;
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

int StepClockField(ClockField field, int value, bool up, ShownDate date) {
    if (field == ClockField::Year) {
        return StepYear(value, up);
    }
    const FieldRange r = kFieldRanges[static_cast<size_t>(field)];
    // The date matters for the day field alone. Stepping the month or year does not adjust the
    // day; that is left to the caller.
    const int hi = field == ClockField::Day ? DaysInShownMonth(date) : r.hi;
    return StepWrapped(value, up, r.lo, hi);
}

std::string ClockFieldText(ClockField field, int value) {
    return ce::Format(kFieldFormats[static_cast<size_t>(field)], value);
}

// ---- Backlight slider ----

int BacklightLevelAt(int x, const SliderRect& s) {
    if (x < s.left) {
        return 1;
    }
    if (x > s.right) {
        return 10;
    }
    // With the slider from 150 to 510 each level spans 40 pixels, and the 22 shifts the steps
    // left: x = 167 gives 39 * 9 / 360 + 1 = 1, x = 168 gives 2 and x = 488 gives 10. The slider's
    // right must be greater than its left, or the division fails at x = left. The cap takes effect
    // on sliders no wider than 198.
    return std::min(10, (x - s.left + 22) * 9 / (s.right - s.left) + 1);
}

// ---- Languages ----

std::vector<LanguageChoice> LanguageChoices(uint16_t languageSet, uint16_t resourceIndex) {
    const LanguageChoice resource{2, resourceIndex};
    switch (languageSet) {
    case kSetChinese:
        return {kChinese};
    case kSetEnglish:
        return {kEnglish};
    case kSetResource:
        return {resource};
    case kSetChineseResource:
        return {kChinese, resource};
    case kSetEnglishResource:
        return {kEnglish, resource};
    case kSetAllThree:
        return {kChinese, kEnglish, resource};
    case kSetEveryLanguage:
        // Offers fixed resource indexes 1 to 3; the resourceIndex argument is ignored for this
        // set.
        return {kChinese, kEnglish, {2, 1}, {2, 2}, {2, 3}};
    default:
        return {kChinese, kEnglish};
    }
}

int LanguageSelection(const std::vector<LanguageChoice>& choices, int16_t uiLanguage,
                      uint16_t resourceIndex) {
    for (size_t i = 0; i < choices.size(); ++i) {
        const LanguageChoice& c = choices[i];
        // The resource index is compared for language 2 alone, so a leftover index does not stop
        // Chinese or English from matching.
        if (c.uiLanguage == uiLanguage && (uiLanguage != 2 || c.resourceIndex == resourceIndex)) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

std::vector<std::string> LanguageCaptions(const std::vector<LanguageChoice>& choices,
                                          int language) {
    const bool chinese = language == 0;
    // Beside traditional Chinese the built-in one is called simplified.
    const bool simplified =
        std::any_of(choices.begin(), choices.end(), [](const LanguageChoice& c) {
            return c.uiLanguage == 2 && c.resourceIndex == kTraditionalChinese;
        });
    std::vector<std::string> captions;
    for (const LanguageChoice& c : choices) {
        if (c.uiLanguage == 2) {
            // An index beyond the name tables falls back to entry 0 rather than reading past them.
            const size_t i = c.resourceIndex < kLanguageCount ? c.resourceIndex : 0;
            captions.push_back(chinese ? LanguageNamesChinese[i] : LanguageNames[i]);
        } else if (c.uiLanguage == 1) {
            captions.emplace_back(chinese ? "英文" : "English");
        } else if (simplified) {
            captions.emplace_back(chinese ? "简体中文" : "Simplified Chinese");
        } else {
            captions.emplace_back(chinese ? "中文" : "Chinese");
        }
    }
    return captions;
}

bool LanguageChoiceOpen(uint16_t languageSet) {
    // These are the sets for which LanguageChoices returns a single entry; keep the two in step.
    return languageSet != kSetChinese && languageSet != kSetEnglish && languageSet != kSetResource;
}

// ---- Network fields ----

TextEditState ApplyNetworkKey(const TextEditState& before, int code, bool portField) {
    // A refused key returns this normalised state, not the argument as it came.
    const TextEditState s = before.Normalised();
    if (code == kNetworkKeyBack) {
        if (s.HasSelection()) {
            return s.WithoutSelection();
        }
        // Deletes by selecting the character before the caret, so caret 4 removes the one from 3
        // to 4. Deletions are not checked: "1.2.3" may become "1..3", and the next key must then
        // give a valid beginning.
        return s.start == 0 ? s : TextEditState{s.text, s.start - 1, s.start}.WithoutSelection();
    }
    if (code < 0 || code > kNetworkKeyPoint) {
        return s;
    }
    // The whole resulting text is tested, wherever the caret was: "25" with "6" added gives 256
    // and is refused.
    const TextEditState after = s.Replaced(kNetworkKeyCaptions[static_cast<size_t>(code)]);
    const bool ok = portField ? IsPortBeginning(after.text) : IsAddressBeginning(after.text);
    return ok ? after : s;
}
