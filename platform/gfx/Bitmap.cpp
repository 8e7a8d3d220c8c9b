/*
 * Creates, clears and fills the pixel buffer and gives bounds-checked access to single pixels,
 * masking each colour it stores so that the top byte stays 0.
 */
#include "platform/gfx/Bitmap.h"

#include <algorithm>

namespace gfx {

bool Bitmap::Create(int width, int height, COLORREF fill) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        // A refused size also drops the old pixels, so a failed Create leaves no stale picture.
        Clear();
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height, fill & kColourMask);
    return true;
}

void Bitmap::Clear() {
    width_ = 0;
    height_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

COLORREF Bitmap::GetPixel(int x, int y) const {
    // CLR_INVALID has its top byte set, so no masked pixel can be mistaken for it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return CLR_INVALID;
    return Row(y)[x];
}

void Bitmap::SetPixel(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Row(y)[x] = colour & kColourMask;
}

void Bitmap::Fill(COLORREF colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour & kColourMask);
}

} // namespace gfx
