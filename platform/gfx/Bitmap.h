#pragma once

#include "platform/gfx/Colour.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <vector>

namespace gfx {

// A 32-bit bitmap with its own pixel buffer: rows top to bottom, no padding, each pixel a
// COLORREF (0x00BBGGRR; an SDL texture of format XBGR8888 shows it as is).
class Bitmap {
public:
    // Larger sides are refused: no page needs them and a bad file must not allocate gigabytes.
    static constexpr int kMaxSide = 16384;

    Bitmap() = default;
    Bitmap(int width, int height, COLORREF fill = 0) { Create(width, height, fill); }

    // (Re)creates the bitmap; false (and an empty bitmap) for a size outside 1..kMaxSide.
    bool Create(int width, int height, COLORREF fill = 0);
    void Clear();

    int Width() const { return width_; }
    int Height() const { return height_; }
    Size GetSize() const { return Size(width_, height_); }
    Rect Bounds() const { return Rect(0, 0, width_, height_); }
    bool IsEmpty() const { return pixels_.empty(); }

    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* Pixels() { return pixels_.data(); }
    const uint32_t* Pixels() const { return pixels_.data(); }

    // Bounds-checked single pixels; CLR_INVALID outside.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF colour);
    void Fill(COLORREF colour);

    bool operator==(const Bitmap&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

} // namespace gfx
