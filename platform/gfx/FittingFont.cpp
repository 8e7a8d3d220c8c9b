#include "platform/gfx/FittingFont.h"

#include <algorithm>

namespace gfx {

Font FittingFont(std::string_view face, int height, int weight, std::string_view text, int room) {
    if (height <= 0) {
        return FittingFont(Font(face, height, weight), text, room);
    }
    for (int h = height; h > kSmallestFittingHeight; --h) {
        Font font(face, h, weight);
        if (font.GetTextExtent(text).cx <= room) {
            return font;
        }
    }
    return Font(face, std::min(height, kSmallestFittingHeight), weight);
}

Font FittingFont(const Font& font, std::string_view text, int room) {
    if (font.GetTextExtent(text).cx <= room) {
        return font;
    }
    // A zero or negative height asks for the default or an em height: shrink from the cell
    // height it gives.
    const int height =
        font.Height() > 0 ? font.Height() : std::max(1, font.GetTextMetrics().height);
    return FittingFont(font.FaceName(), height, font.Weight(), text, room);
}

} // namespace gfx
