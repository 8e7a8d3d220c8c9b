#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// Text is UTF-8 in memory, but positions in text controls count UTF-16 units, as the
// instrument's controls did (a Chinese character is one unit, a character beyond the basic
// plane two).
int Utf16Length(std::string_view text);
// The byte offset of a unit position, clamped to the text; a position inside a character
// moves to its end.
size_t Utf8OffsetOfUnit(std::string_view text, int unit);
// The text between two unit positions.
std::string Utf16Mid(std::string_view text, int fromUnit, int toUnit);
std::string EncodeUtf8(uint32_t codePoint);

} // namespace ui
