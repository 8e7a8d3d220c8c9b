#pragma once

#include "platform/gfx/Colour.h"

namespace gfx {

// Pen styles with the values the instrument's code passes.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_NULL = 5,
};

// A pen is a small value: selecting one into a DC copies it, so nothing dangles when the
// page's pen object goes away. Width 0 and 1 draw one pixel; a styled pen wider than one pixel
// draws solid, as the instrument's GDI did.
class Pen {
public:
    constexpr Pen() = default;
    constexpr Pen(int style, int width, COLORREF colour)
        : style_(IsKnownStyle(style) ? style : PS_SOLID), width_(width < 1 ? 1 : width),
          colour_(colour & kColourMask) {}
    static constexpr Pen Null() { return Pen(PS_NULL, 1, 0); }

    constexpr int Style() const { return style_; }
    constexpr int Width() const { return width_; }
    constexpr COLORREF Colour() const { return colour_; }
    constexpr bool IsNull() const { return style_ == PS_NULL; }
    // The style the rasteriser follows: dots and dashes only on one-pixel pens.
    constexpr int EffectiveStyle() const { return width_ > 1 && !IsNull() ? PS_SOLID : style_; }

    constexpr bool operator==(const Pen&) const = default;

private:
    static constexpr bool IsKnownStyle(int s) {
        return s == PS_SOLID || s == PS_DASH || s == PS_DOT || s == PS_NULL;
    }

    int style_ = PS_SOLID;
    int width_ = 1;
    COLORREF colour_ = 0;
};

// Solid or hollow. A default-constructed brush is hollow (draws nothing).
class Brush {
public:
    constexpr Brush() = default;
    constexpr explicit Brush(COLORREF colour) : hollow_(false), colour_(colour & kColourMask) {}
    static constexpr Brush Hollow() { return Brush(); }

    constexpr bool IsHollow() const { return hollow_; }
    constexpr COLORREF Colour() const { return colour_; }

    constexpr bool operator==(const Brush&) const = default;

private:
    bool hollow_ = true;
    COLORREF colour_ = 0;
};

} // namespace gfx
