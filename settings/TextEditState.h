#pragma once

#include <string>

// The text of an on-screen key pad's edit and its selection, as the key processing of the
// keypad, the calibration entry and the network fields sees it. Positions count characters
// (the texts are ASCII digits, points and signs); start <= end, equal without a selection,
// the caret standing at `end`.
struct TextEditState {
    std::string text;
    int start = 0;
    int end = 0;

    bool HasSelection() const { return end > start; }
    int Length() const { return static_cast<int>(text.size()); }
    // The selection clamped into the text and put in order.
    TextEditState Normalised() const;
    // The selection removed; the caret where it began.
    TextEditState WithoutSelection() const;
    // The selection replaced by `insert`, the caret after it.
    TextEditState Replaced(const std::string& insert) const;
    // No selection, the caret at `pos` clamped into the text.
    TextEditState WithCaret(int pos) const;

    friend bool operator==(const TextEditState&, const TextEditState&) = default;
};
