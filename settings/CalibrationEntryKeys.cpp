#include "settings/CalibrationEntryKeys.h"

#include <charconv>
#include <cmath>

namespace {

// What the text would hold once the selection is typed over.
int LengthAfterTyping(const TextEditState& s) {
    return s.Length() - (s.end - s.start);
}

TextEditState TypeDigit(const TextEditState& s, char digit) {
    if (LengthAfterTyping(s) >= kCalibrationTextLimit) {
        return s;
    }
    // A lone zero takes no second zero in front of or behind it.
    if (digit == '0' && s.text == "0" && !s.HasSelection()) {
        return s;
    }
    return s.Replaced(std::string(1, digit));
}

TextEditState TypePoint(const TextEditState& s) {
    if (LengthAfterTyping(s) >= kCalibrationTextLimit ||
        s.WithoutSelection().text.find('.') != std::string::npos) {
        return s;
    }
    return s.Replaced(".");
}

// The sign only starts a value: into an empty text or over the whole of it.
TextEditState TypeMinus(const TextEditState& s) {
    const bool whole = s.start == 0 && s.end == s.Length();
    if (!s.text.empty() && !whole) {
        return s;
    }
    return {"-", 1, 1};
}

// With a selection, Del removes exactly the selection. Without one it removes the character
// after the caret, or at the end of the text the one before it.
TextEditState Delete(const TextEditState& s) {
    if (s.HasSelection()) {
        return s.WithoutSelection();
    }
    if (s.text.empty()) {
        return s;
    }
    const int at = s.start < s.Length() ? s.start : s.start - 1;
    return TextEditState{s.text, at, at + 1}.WithoutSelection();
}

} // namespace

TextEditState ApplyCalibrationKey(const TextEditState& before, int code) {
    const TextEditState s = before.Normalised();
    if (code >= 0 && code <= 9) {
        return TypeDigit(s, kCalibrationKeyCaptions[static_cast<size_t>(code)][0]);
    }
    switch (code) {
    case kCalibrationKeyPoint:
        return TypePoint(s);
    case kCalibrationKeyMinus:
        return TypeMinus(s);
    case kCalibrationKeyLeft:
        return s.WithCaret(s.HasSelection() ? s.start : s.start - 1);
    case kCalibrationKeyRight:
        return s.WithCaret(s.HasSelection() ? s.end : s.end + 1);
    case kCalibrationKeyDel:
        return Delete(s);
    default:
        return s;
    }
}

std::optional<double> ParseCalibrationValue(const std::string& text) {
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}
