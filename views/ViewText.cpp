/*
 * Picks a label's language form and draws text shrunk to the space available.
 */
#include "views/ViewText.h"

std::string LanguageLabel(int16_t language, const ViewText& text) {
    std::string label = LanguageText(language, text.chinese, text.english, text.resourceEntry);
    return language == kLanguageResource ? label + ":" : label;
}

void TextOutWithin(gfx::DC& dc, int x, int y, int limit, std::string_view text, const char* face,
                   int height, int weight) {
    // The width allowed is limit - x: x = 10 and limit = 110 leave 100.
    const gfx::Font old = dc.SelectFont(FittingFont(face, height, weight, text, limit - x));
    dc.TextOut(x, y, text);
    dc.SelectFont(old);
}
