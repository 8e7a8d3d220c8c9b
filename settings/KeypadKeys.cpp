/*
 * Turns keypad key codes into edits of a text with a caret or selection, and the finished text
 * into a number. The kind of value selects a row of one table, which sets the length limit, the
 * integer cut and the prompt and range texts. The key functions change no stored state: each takes
 * an edit state and returns the next one, which the caller has to keep. The ranges are display
 * text only; nothing here compares a value with them.
 */
#include "settings/KeypadKeys.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "settings/ParameterRules.h"

#include <cmath>

// Not read by the functions below, which take the kind as an argument.
uint32_t KeypadKind = 0;

namespace {

constexpr int kRangeEntry = 113;
constexpr int kResourceLanguage = 2;

// Kind 0 is opened by no caller; it takes decimals like the threshold kinds.
constexpr std::array<KeypadKindInfo, kKeypadKindCount> kKinds = {{
    {false, 7, "请输入数值", "Please input the value", "数值范围在[0, 1000]",
     "The value in [0, 1000]", 112, " [0, 1000]"},
    {true, 2, "请输入自动测试平均次数", "Please input average times of Auto test mode",
     "数值范围 [3, 50]", "The value in [3, 50]", 115, " [3, 50]"},
    {true, 4, "请输入平均次数", "Please input average times", "数值范围在[1, 3000]",
     "The value in [1, 3000]", 115, " [1, 3000]"},
    {false, 7, "请输入折射率", "Please input value of Ior", "数值范围 [1.0, 2.0]",
     "The value in [1.0, 2.0]", 116, " [1.0, 2.0]"},
    {false, 7, "请输入光缆修正因子", "Please input value of helix", "数值范围 [0.5, 1.0]",
     "The value in [0.5, 1.0]", 117, " [0.5, 1.0]"},
    {false, 7, "请输入事件损耗门限", "Please Input the threshold value of event loss",
     "数值范围 [0.01, 10.0]", "The value in [0.01, 10.0]", 118, " [0.01, 10.0]"},
    {false, 7, "请输入反射损耗门限", "Please Input the threshold value of return loss",
     "数值范围 [10.0, 60.0]", "The value in [10.0, 60.0]", 119, " [10.0, 60.0]"},
    {false, 7, "请输入结束损耗门限", "Please Input the threshold of end loss",
     "数值范围 [1.0, 30.0]", "The value in [1.0, 30.0]", 120, " [1.0, 30.0]"},
    {true, 4, "请输入调偏压值", "Please input value of biasvoltage", "数值范围在[100, 3000]",
     "The value in [100, 3000]", -1, nullptr},
    {true, 4, "请输入调偏码值", "Please input value of offsetcode", "数值范围在[0, 4095]",
     "The value in [0, 4095]", -1, nullptr},
}};

bool IsTyping(int code) {
    return code >= 0 && code <= kKeypadPoint;
}

// Valid only for codes that pass IsTyping. The captions follow the key order, not the digit
// values: code 0 types "1", code 9 types "0" and code 10 types ".".
char KeyChar(int code) {
    return kKeypadKeyCaptions[static_cast<size_t>(code)][0];
}

// Del takes the selection, else the character after the caret, at the end the last one.
TextEditState Delete(const TextEditState& s) {
    if (s.HasSelection()) {
        return s.WithoutSelection();
    }
    // Without this test an empty text would give position -1 below.
    if (s.text.empty()) {
        return s;
    }
    // Marks one character as selected and removes it as a selection. In "12.5" a caret at 1
    // removes the "2"; a caret at 4, the end, falls back to 3 and removes the "5".
    const int at = s.start < s.Length() ? s.start : s.Length() - 1;
    return TextEditState{s.text, at, at + 1}.WithoutSelection();
}

// BackSpace takes the selection, else the character before the caret.
TextEditState BackSpace(const TextEditState& s) {
    if (s.HasSelection()) {
        return s.WithoutSelection();
    }
    if (s.start == 0) {
        return s;
    }
    return TextEditState{s.text, s.start - 1, s.start}.WithoutSelection();
}

} // namespace

// The kind is unsigned, so this one comparison covers every value without a row.
const KeypadKindInfo* KeypadKindFor(uint32_t kind) {
    return kind < kKeypadKindCount ? &kKinds[kind] : nullptr;
}

std::string KeypadPrompt(uint32_t kind, int language) {
    const KeypadKindInfo* k = KeypadKindFor(kind);
    if (k == nullptr) {
        return {};
    }
    // Kinds 8 and 9 have no resource prompt, so their entry of -1 must not reach the lookup.
    if (language == kResourceLanguage && k->promptEntry < 0) {
        return k->promptEnglish;
    }
    return LanguageText(language, k->promptChinese, k->promptEnglish, k->promptEntry);
}

std::string KeypadRangeText(uint32_t kind, int language) {
    const KeypadKindInfo* k = KeypadKindFor(kind);
    if (k == nullptr) {
        return {};
    }
    if (language == kResourceLanguage) {
        return k->rangeSuffix == nullptr ? k->rangeEnglish
                                         : ResourceTextTable[kRangeEntry] + k->rangeSuffix;
    }
    return language == 0 ? k->rangeChinese : k->rangeEnglish;
}

TextEditState ProcessKeypadKey(const TextEditState& before, int code, uint32_t kind) {
    const TextEditState s = before.Normalised();
    if (IsTyping(code)) {
        const KeypadKindInfo* k = KeypadKindFor(kind);
        const int limit = k != nullptr ? k->lengthLimit : kKinds[0].lengthLimit;
        // A selection doesn't count, as the new character replaces it. The test runs before the
        // insertion, so with a limit of 2 a third character is still taken and a fourth refused.
        if (s.Length() - (s.end - s.start) > limit) {
            return s;
        }
        if (code == kKeypadPoint && s.text.find('.') != std::string::npos) {
            return s;
        }
        return s.Replaced(std::string(1, KeyChar(code)));
    }
    // The arrows move the caret; a selection is only given up, never deleted.
    switch (code) {
    case kKeypadLeft:
        return s.WithCaret(s.start - 1);
    case kKeypadRight:
        return s.WithCaret(s.start + 1);
    case kKeypadDel:
        return Delete(s);
    case kKeypadBackSpace:
        return BackSpace(s);
    default:
        return s;
    }
}

double KeypadValue(const std::string& text, uint32_t kind) {
    double value = ReadEditNumber(text);
    // Written as a negated comparison so that NaN becomes 0 along with negative numbers.
    if (!(value >= 0)) {
        value = 0;
    }
    const KeypadKindInfo* k = KeypadKindFor(kind);
    // For integer kinds "12.7" gives 12; the point can be typed there too, and its fraction is
    // dropped only here.
    return k != nullptr && k->integer ? std::trunc(value) : value;
}
