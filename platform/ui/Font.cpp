/*
 * Measures and draws text through the drawing library, with a null font standing for the default.
 */
#include "platform/ui/Font.h"

namespace ui {

const Font* DefaultFont() {
    // Built at the first call and shared afterwards, so callers may keep the pointer.
    static const Font font; // the platform's default face and height
    return &font;
}

Size GetTextExtent(const Font* font, std::string_view text) {
    return (font ? font : DefaultFont())->GetTextExtent(text);
}

int GetFontHeight(const Font* font) {
    return (font ? font : DefaultFont())->GetTextMetrics().height;
}

int DrawText(gfx::DC& dc, const Font* font, std::string_view text, Rect rect, UINT format) {
    dc.SelectFont(font ? *font : *DefaultFont());
    return dc.DrawText(text, rect, format);
}

} // namespace ui
