#pragma once

#include <cstdint>

namespace gfx {

// A colour as the instrument's code writes it: 0x00BBGGRR. Bitmap pixels use the same layout, so
// a pixel and a COLORREF compare directly (the top byte of a pixel is always 0).
using COLORREF = uint32_t;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr COLORREF kColourMask = 0x00FFFFFF;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

} // namespace gfx
