/*
 * Converts between byte offsets in UTF-8 text and positions counted in UTF-16 units. Each function
 * walks from the start of the text, taking the length of a character from its lead byte, so the
 * cost grows with the position.
 */
#include "platform/ui/TextUnits.h"

#include <algorithm>

namespace ui {
namespace {

// Length in bytes of the UTF-8 sequence starting with `lead`; a stray byte counts as one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

} // namespace

int Utf16Length(std::string_view text) {
    int units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        // A four-byte sequence lies beyond the basic plane and takes a surrogate pair in UTF-16.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

size_t Utf8OffsetOfUnit(std::string_view text, int unit) {
    if (unit <= 0)
        return 0;
    int units = 0;
    size_t i = 0;
    while (i < text.size() && units < unit) {
        size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        units += n == 4 ? 2 : 1;
        // A sequence cut off at the end of the text would otherwise push the offset past it.
        i = std::min(text.size(), i + n);
    }
    return i;
}

// Both ends move to the end of a split character: for one four-byte character, 0..1 returns it
// whole and 1..2 returns nothing. A reversed range gives an empty string.
std::string Utf16Mid(std::string_view text, int fromUnit, int toUnit) {
    size_t a = Utf8OffsetOfUnit(text, fromUnit);
    size_t b = Utf8OffsetOfUnit(text, toUnit);
    return b > a ? std::string(text.substr(a, b - a)) : std::string();
}

// U+4E2D takes the three-byte branch and gives E4 B8 AD. Values from 0x110000 up give an empty
// string.
std::string EncodeUtf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

} // namespace ui
