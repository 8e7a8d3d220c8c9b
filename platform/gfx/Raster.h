#pragma once

#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cstdint>

// Span primitives the DC builds on. Callers clip first; these trust their arguments.
namespace gfx::raster {

inline void FillSpan(Bitmap& bmp, int y, int x0, int x1, uint32_t colour) {
    uint32_t* row = bmp.Row(y);
    std::fill(row + x0, row + x1, colour);
}

inline void XorSpan(Bitmap& bmp, int y, int x0, int x1, uint32_t mask) {
    uint32_t* row = bmp.Row(y);
    for (int x = x0; x < x1; ++x)
        row[x] ^= mask;
}

// Blends `colour` over `dst` with coverage 0..255.
inline uint32_t Blend(uint32_t dst, uint32_t colour, unsigned coverage) {
    const unsigned a = coverage + (coverage >> 7); // 0..256
    const uint32_t rb = ((colour & 0xFF00FF) * a + (dst & 0xFF00FF) * (256 - a)) >> 8;
    const uint32_t g = ((colour & 0x00FF00) * a + (dst & 0x00FF00) * (256 - a)) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

} // namespace gfx::raster
