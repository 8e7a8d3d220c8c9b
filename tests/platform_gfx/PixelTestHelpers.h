#pragma once

#include "platform/gfx/Bitmap.h"

#include <set>
#include <utility>

// Small pixel queries shared by the drawing tests.
namespace gfxtest {

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel that differs from `background`.
inline PixelSet Inked(const gfx::Bitmap& bmp, gfx::COLORREF background) {
    PixelSet out;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.GetPixel(x, y) != background)
                out.insert({x, y});
    return out;
}

// Every pixel of exactly `colour`.
inline PixelSet OfColour(const gfx::Bitmap& bmp, gfx::COLORREF colour) {
    PixelSet out;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.GetPixel(x, y) == colour)
                out.insert({x, y});
    return out;
}

// The bounding box of the pixels that differ from `background` (empty when none do).
inline gfx::Rect InkBox(const gfx::Bitmap& bmp, gfx::COLORREF background) {
    gfx::Rect box;
    bool any = false;
    for (int y = 0; y < bmp.Height(); ++y) {
        for (int x = 0; x < bmp.Width(); ++x) {
            if (bmp.GetPixel(x, y) == background)
                continue;
            if (!any) {
                box = gfx::Rect(x, y, x + 1, y + 1);
                any = true;
            }
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

} // namespace gfxtest
