#include "platform/ui/Font.h"

// Stand-in until the drawing library's fonts land: fixed 8 x 16 cells, nothing drawn.
namespace ui {
namespace {
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
} // namespace

const Font* DefaultFont() {
    return nullptr;
}

Size GetTextExtent(const Font*, std::string_view text) {
    int units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++units;
    }
    return Size(units * kCellWidth, kCellHeight);
}

int GetFontHeight(const Font*) {
    return kCellHeight;
}

int DrawText(gfx::DC&, const Font*, std::string_view, Rect, UINT) {
    return kCellHeight;
}

} // namespace ui
