#pragma once

#include "platform/gfx/DC.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Types.h"

#include <string_view>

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

// DrawText flags: the drawing library's.
inline constexpr UINT kDtLeft = gfx::DT_LEFT;
inline constexpr UINT kDtCenter = gfx::DT_CENTER;
inline constexpr UINT kDtRight = gfx::DT_RIGHT;
inline constexpr UINT kDtVCenter = gfx::DT_VCENTER;
inline constexpr UINT kDtBottom = gfx::DT_BOTTOM;
inline constexpr UINT kDtWordBreak = gfx::DT_WORDBREAK;
inline constexpr UINT kDtSingleLine = gfx::DT_SINGLELINE;
inline constexpr UINT kDtNoPrefix = gfx::DT_NOPREFIX;

} // namespace ui
