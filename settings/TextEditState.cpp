/*
 * Every operation builds a new value from the current one; both kinds of replacement go through
 * the clamping and ordering of the selection first.
 */
#include "settings/TextEditState.h"

#include <algorithm>

TextEditState TextEditState::Normalised() const {
    const int n = Length();
    int a = std::clamp(start, 0, n);
    int b = std::clamp(end, 0, n);
    if (a > b) {
        std::swap(a, b);
    }
    return {text, a, b};
}

TextEditState TextEditState::WithoutSelection() const {
    return Replaced("");
}

TextEditState TextEditState::Replaced(const std::string& insert) const {
    const TextEditState s = Normalised();
    // With "1550", the selection 1 to 3 and the insert "3", the text becomes "130" and the caret
    // stands at 2.
    std::string t = s.text.substr(0, static_cast<size_t>(s.start)) + insert +
                    s.text.substr(static_cast<size_t>(s.end));
    const int caret = s.start + static_cast<int>(insert.size());
    return {std::move(t), caret, caret};
}

TextEditState TextEditState::WithCaret(int pos) const {
    const int caret = std::clamp(pos, 0, Length());
    return {text, caret, caret};
}
