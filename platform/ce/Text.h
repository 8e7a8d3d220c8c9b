#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

// Text is UTF-8 in memory. The conversions below never fail and never crash on bad input:
// an invalid sequence (bad UTF-8, a lone UTF-16 surrogate, a byte pair that is not GBK) becomes
// U+FFFD, and a character GBK cannot hold becomes '?', as the instrument's own conversions
// put their default character. Embedded NULs are converted like any other character; fixed
// 8-bit fields are cut at their NUL by the caller.

bool IsValidUtf8(std::string_view text);
// `text` with every invalid sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);
// `text` fit for a terminal line: control characters (and DEL) written as "\xNN", invalid
// sequences as U+FFFD, so outside input echoed in a message can neither move the cursor nor
// hide what follows.
std::string PrintableText(std::string_view text);

// GBK is code page 936, the instrument's 8-bit code page (settings text fields, old files).
std::string Utf8ToGbk(std::string_view text);
std::string GbkToUtf8(std::string_view bytes);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Little-endian byte forms, as UTF-16 text sits in files (no byte-order mark added or expected;
// a leading U+FEFF is kept as a character). An odd last byte becomes U+FFFD.
std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text);
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);

// Length in UTF-16 units, as the instrument counts characters for its length rules.
size_t Utf16Length(std::string_view text);

// ASCII-only case folding, as the instrument's file system and registry compare names.
char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace ce
