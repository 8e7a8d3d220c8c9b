#pragma once

#include "platform/gfx/DC.h"
#include "platform/ui/Types.h"

#include <string_view>

namespace gfx {
class Font;
}

namespace ui {

// Fonts are the drawing library's; windows hold a pointer to one the page owns.
using Font = gfx::Font;

// The face controls use until a page sets its own.
const Font* DefaultFont();

// Text through the window's font: the controls' only way to measure and draw text.
Size GetTextExtent(const Font* font, std::string_view text);
int GetFontHeight(const Font* font);
// DrawText with the drawing library's flags (left/centre/right, top/vcentre/bottom,
// single line, word break); returns the height of the text drawn.
int DrawText(gfx::DC& dc, const Font* font, std::string_view text, Rect rect, UINT format);

// DrawText flags, as the drawing library defines them.
inline constexpr UINT kDtLeft = 0x0;
inline constexpr UINT kDtCenter = 0x1;
inline constexpr UINT kDtRight = 0x2;
inline constexpr UINT kDtVCenter = 0x4;
inline constexpr UINT kDtBottom = 0x8;
inline constexpr UINT kDtWordBreak = 0x10;
inline constexpr UINT kDtSingleLine = 0x20;
inline constexpr UINT kDtNoPrefix = 0x800;

} // namespace ui
