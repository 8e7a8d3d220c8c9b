#pragma once

#include "platform/gfx/FontInstance.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfx::detail {

// UTF-8 to code points; a malformed sequence becomes U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);

// Pen advance of a run of code points.
int MeasureRun(FontInstance& font, std::u32string_view text);

// Splits text into lines at "\r\n", "\n" and "\r".
std::vector<std::u32string_view> SplitLines(std::u32string_view text);

// Breaks one line to fit `maxWidth`: after spaces and around Chinese characters; a word wider
// than a whole line is broken between characters. Spaces at the end of a broken line take no
// room and are dropped.
std::vector<std::u32string_view> WrapLine(FontInstance& font, std::u32string_view line,
                                          int maxWidth);

} // namespace gfx::detail
