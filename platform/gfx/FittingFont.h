#pragma once

#include "platform/gfx/Font.h"

#include <string_view>

namespace gfx {

// Captions and values that must end before the next text or the edge of their place are drawn
// in a smaller face when the page's face is too wide there, never cut. Below this height a
// face is no longer readable on the screen, so the shrinking stops here.
inline constexpr int kSmallestFittingHeight = 10;

// The face at `height`, or at the largest smaller height (not below kSmallestFittingHeight) at
// which `text` is at most `room` pixels wide. A text that fits keeps the face as asked, even
// one already smaller than kSmallestFittingHeight.
Font FittingFont(std::string_view face, int height, int weight, std::string_view text, int room);

// The same for a font a page already holds: `font` itself when `text` fits `room`.
Font FittingFont(const Font& font, std::string_view text, int room);

} // namespace gfx
