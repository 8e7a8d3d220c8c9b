#pragma once

#include "platform/gfx/Bitmap.h"

#include <initializer_list>
#include <vector>

// Flat vector drawing for the instrument's artwork. Shapes are laid on a grid kScale times
// finer than the picture and averaged down, so edges stay smooth at the small sizes the
// screen shows them. Coordinates are pixels of the finished picture, (0, 0) its top-left
// corner; a shape covers what lies inside its outline.
class ArtworkCanvas {
public:
    static constexpr int kScale = 4;

    struct PointF {
        float x;
        float y;
    };

    // A solid colour, or a vertical gradient from `top` at y0 to `bottom` at y1.
    struct Paint {
        Paint(gfx::COLORREF colour) : top(colour), bottom(colour) {} // NOLINT: a colour is a paint
        Paint(gfx::COLORREF t, gfx::COLORREF b, float from, float to)
            : top(t), bottom(b), y0(from), y1(to) {}
        gfx::COLORREF top;
        gfx::COLORREF bottom;
        float y0 = 0;
        float y1 = 0;
    };

    ArtworkCanvas(int width, int height, gfx::COLORREF background);

    int Width() const { return width_; }
    int Height() const { return height_; }

    void FillRect(float x0, float y0, float x1, float y1, const Paint& paint);
    void RoundRect(float x0, float y0, float x1, float y1, float radius, const Paint& paint);
    // A rounded frame of `width` inside the rectangle.
    void RoundFrame(float x0, float y0, float x1, float y1, float radius, float width,
                    const Paint& paint);
    void Ellipse(float cx, float cy, float rx, float ry, const Paint& paint);
    void Circle(float cx, float cy, float r, const Paint& paint) { Ellipse(cx, cy, r, r, paint); }
    void Ring(float cx, float cy, float r, float width, const Paint& paint);
    // Even-odd fill of the outline.
    void Polygon(std::initializer_list<PointF> points, const Paint& paint);
    void Polygon(const std::vector<PointF>& points, const Paint& paint);
    // Strokes with round ends and joints.
    void Line(float x0, float y0, float x1, float y1, float width, const Paint& paint);
    void Polyline(const std::vector<PointF>& points, float width, const Paint& paint);
    // An arc of the circle from angle a0 to a1 (degrees, counter-clockwise from 3 o'clock,
    // y pointing up as on a dial).
    void Arc(float cx, float cy, float r, float a0, float a1, float width, const Paint& paint);

    // The picture at its own size. No pixel comes out as one of the `reserved` colours (the
    // mask colours the image lists cut out), so only what the caller clears afterwards is
    // transparent.
    gfx::Bitmap Finish(std::initializer_list<gfx::COLORREF> reserved = {}) const;

private:
    struct Span {
        float x0;
        float x1;
    };
    void FillSpans(int row, const std::vector<Span>& spans, const Paint& paint);
    void FillEvenOdd(const std::vector<PointF>& points, const Paint& paint);
    uint32_t PaintAt(const Paint& paint, int row) const;

    int width_;
    int height_;
    gfx::Bitmap fine_;
};

// Colour from `from` towards `to` by t (0..1).
gfx::COLORREF BlendColour(gfx::COLORREF from, gfx::COLORREF to, float t);
inline gfx::COLORREF Lighten(gfx::COLORREF c, float t) {
    return BlendColour(c, gfx::RGB(255, 255, 255), t);
}
inline gfx::COLORREF Darken(gfx::COLORREF c, float t) {
    return BlendColour(c, gfx::RGB(0, 0, 0), t);
}
