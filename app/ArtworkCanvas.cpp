/*
 * Rasterises shapes by scanline on a bitmap kScale times finer than the picture, then averages it
 * down. Each filled shape works out, at the centre of a fine row, which horizontal spans lie
 * inside its outline, and FillSpans clips and writes them. Strokes reduce to filled quads and
 * circles, arcs to polylines. Drawing is opaque, so a later shape covers an earlier one, and
 * Finish shows what was drawn before it.
 */
#include "app/ArtworkCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kArcStepsPerQuarter = 24;

// How far a rounded corner of radius r pulls the edge in, dy from the corner's centre row.
float CornerInset(float r, float dy) {
    // Here the row lies beside the straight edge, not the corner. With r = 5, a row 3 from the
    // centre is pulled in by 5 - sqrt(25 - 9) = 1.
    if (dy <= 0 || r <= 0)
        return 0;
    dy = std::min(dy, r);
    return r - std::sqrt(r * r - dy * dy);
}

} // namespace

gfx::COLORREF BlendColour(gfx::COLORREF from, gfx::COLORREF to, float t) {
    auto lerp = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return gfx::RGB(lerp(gfx::GetRValue(from), gfx::GetRValue(to)),
                    lerp(gfx::GetGValue(from), gfx::GetGValue(to)),
                    lerp(gfx::GetBValue(from), gfx::GetBValue(to)));
}

ArtworkCanvas::ArtworkCanvas(int width, int height, gfx::COLORREF background)
    : width_(width), height_(height), fine_(width * kScale, height * kScale, background) {}

uint32_t ArtworkCanvas::PaintAt(const Paint& paint, int row) const {
    // A solid paint has y0 = y1 = 0, so this also keeps the division below from dividing by zero.
    if (paint.top == paint.bottom || paint.y1 <= paint.y0)
        return paint.top;
    const float y = (static_cast<float>(row) + 0.5f) / kScale;
    const float t = std::clamp((y - paint.y0) / (paint.y1 - paint.y0), 0.0f, 1.0f);
    return BlendColour(paint.top, paint.bottom, t);
}

// One colour serves the whole row, since gradients run only vertically. The half-open test lets
// adjoining spans meet without gap or overlap: x0 = 1.3 gives ceil(4.7) = 5, whose centre is at
// 1.375.
void ArtworkCanvas::FillSpans(int row, const std::vector<Span>& spans, const Paint& paint) {
    if (row < 0 || row >= fine_.Height())
        return;
    const uint32_t colour = PaintAt(paint, row);
    uint32_t* pixels = fine_.Row(row);
    for (const Span& s : spans) {
        // Fine pixel i is inside when its centre (i + 0.5) / kScale lies in [x0, x1).
        const int from = std::max(0, static_cast<int>(std::ceil(s.x0 * kScale - 0.5f)));
        const int to = std::min(fine_.Width(), static_cast<int>(std::ceil(s.x1 * kScale - 0.5f)));
        for (int i = from; i < to; ++i)
            pixels[i] = colour;
    }
}

namespace {
// First fine row whose centre is at or below y. The loops use it as start and as exclusive end, so
// shapes sharing a horizontal edge do not fill the same row: 5.5 gives 22 for both.
int FirstRow(float y) {
    return static_cast<int>(std::ceil(y * ArtworkCanvas::kScale - 0.5f));
}
float RowCentre(int row) {
    return (static_cast<float>(row) + 0.5f) / ArtworkCanvas::kScale;
}
} // namespace

void ArtworkCanvas::FillRect(float x0, float y0, float x1, float y1, const Paint& paint) {
    for (int row = FirstRow(y0); row < FirstRow(y1); ++row)
        FillSpans(row, {{x0, x1}}, paint);
}

void ArtworkCanvas::RoundRect(float x0, float y0, float x1, float y1, float radius,
                              const Paint& paint) {
    // Capped at half the shorter side so opposite corners cannot overlap; a larger radius gives
    // fully round ends.
    radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    for (int row = FirstRow(y0); row < FirstRow(y1); ++row) {
        const float y = RowCentre(row);
        const float inset =
            std::max(CornerInset(radius, y0 + radius - y), CornerInset(radius, y - (y1 - radius)));
        FillSpans(row, {{x0 + inset, x1 - inset}}, paint);
    }
}

void ArtworkCanvas::RoundFrame(float x0, float y0, float x1, float y1, float radius, float width,
                               const Paint& paint) {
    radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    // Taking the width off the radius gives both outlines the same corner centres, so the band
    // keeps its thickness round the bend. A width of radius or more leaves square inner corners.
    const float inner = std::max(0.0f, radius - width);
    for (int row = FirstRow(y0); row < FirstRow(y1); ++row) {
        const float y = RowCentre(row);
        const float outer =
            std::max(CornerInset(radius, y0 + radius - y), CornerInset(radius, y - (y1 - radius)));
        if (y < y0 + width || y >= y1 - width) {
            FillSpans(row, {{x0 + outer, x1 - outer}}, paint);
            continue;
        }
        const float in = std::max(CornerInset(inner, y0 + width + inner - y),
                                  CornerInset(inner, y - (y1 - width - inner)));
        FillSpans(row, {{x0 + outer, x0 + width + in}, {x1 - width - in, x1 - outer}}, paint);
    }
}

void ArtworkCanvas::Ellipse(float cx, float cy, float rx, float ry, const Paint& paint) {
    if (rx <= 0 || ry <= 0)
        return;
    for (int row = FirstRow(cy - ry); row < FirstRow(cy + ry); ++row) {
        const float dy = (RowCentre(row) - cy) / ry;
        if (std::abs(dy) >= 1)
            continue;
        const float half = rx * std::sqrt(1 - dy * dy);
        FillSpans(row, {{cx - half, cx + half}}, paint);
    }
}

void ArtworkCanvas::Ring(float cx, float cy, float r, float width, const Paint& paint) {
    const float inner = std::max(0.0f, r - width);
    for (int row = FirstRow(cy - r); row < FirstRow(cy + r); ++row) {
        const float dy = RowCentre(row) - cy;
        if (std::abs(dy) >= r)
            continue;
        const float outerHalf = std::sqrt(r * r - dy * dy);
        // Rows that miss the hole are one span. With r = 5 and width 2 the hole's radius is 3, and
        // a row through the centre gets two spans 2 wide; a width of r or more fills the disc.
        if (std::abs(dy) >= inner) {
            FillSpans(row, {{cx - outerHalf, cx + outerHalf}}, paint);
            continue;
        }
        const float innerHalf = std::sqrt(inner * inner - dy * dy);
        FillSpans(row, {{cx - outerHalf, cx - innerHalf}, {cx + innerHalf, cx + outerHalf}}, paint);
    }
}

void ArtworkCanvas::FillEvenOdd(const std::vector<PointF>& points, const Paint& paint) {
    if (points.size() < 3)
        return;
    float top = points[0].y;
    float bottom = points[0].y;
    for (const PointF& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<float> xs;
    std::vector<Span> spans;
    for (int row = FirstRow(top); row < FirstRow(bottom); ++row) {
        const float y = RowCentre(row);
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const PointF& a = points[i];
            const PointF& b = points[(i + 1) % points.size()];
            // An end exactly on the row counts as above it. A vertex the outline passes through is
            // then crossed once, the crossings stay even in number, and horizontal edges are
            // skipped, so b.y - a.y below is never zero.
            if ((a.y <= y) == (b.y <= y))
                continue;
            xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        // Crossings arrive in outline order; sorted, they pair into inside stretches: 2, 5, 8, 11
        // fills 2 to 5 and 8 to 11.
        std::sort(xs.begin(), xs.end());
        spans.clear();
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            spans.push_back({xs[i], xs[i + 1]});
        FillSpans(row, spans, paint);
    }
}

void ArtworkCanvas::Polygon(std::initializer_list<PointF> points, const Paint& paint) {
    FillEvenOdd(std::vector<PointF>(points), paint);
}

void ArtworkCanvas::Polygon(const std::vector<PointF>& points, const Paint& paint) {
    FillEvenOdd(points, paint);
}

void ArtworkCanvas::Line(float x0, float y0, float x1, float y1, float width, const Paint& paint) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::hypot(dx, dy);
    const float half = width / 2;
    // A zero-length line has no direction and becomes a dot from its end circles. (nx, ny) is the
    // normal scaled to half the width: (0, 0) to (3, 4) at width 2 gives (-0.8, 0.6).
    if (length > 0) {
        const float nx = -dy / length * half;
        const float ny = dx / length * half;
        FillEvenOdd(
            {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
            paint);
    }
    Circle(x0, y0, half, paint);
    Circle(x1, y1, half, paint);
}

// End circles of neighbouring segments coincide and round off the joint. The overlap does not
// show, as colour depends on the row alone. Fewer than two points draw nothing.
void ArtworkCanvas::Polyline(const std::vector<PointF>& points, float width, const Paint& paint) {
    for (size_t i = 0; i + 1 < points.size(); ++i)
        Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, width, paint);
}

void ArtworkCanvas::Arc(float cx, float cy, float r, float a0, float a1, float width,
                        const Paint& paint) {
    // A quarter turn gets 24 segments of 3.75 degrees, and a short sweep still gets two. With a1
    // below a0 the arc runs clockwise.
    const int steps =
        std::max(2, static_cast<int>(std::abs(a1 - a0) / 90.0f * kArcStepsPerQuarter));
    std::vector<PointF> points;
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) *
                        std::numbers::pi_v<float> / 180.0f;
        // Minus, because rows grow downwards.
        points.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    Polyline(points, width, paint);
}

// Averages each 4 x 4 block per channel; adding 8 before dividing by 16 rounds to nearest.
// Reserved colours are tested after averaging, because blending at an edge can produce a mask
// colour that no shape used.
gfx::Bitmap ArtworkCanvas::Finish(std::initializer_list<gfx::COLORREF> reserved) const {
    gfx::Bitmap out(width_, height_);
    constexpr int kSamples = kScale * kScale;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int r = 0;
            int g = 0;
            int b = 0;
            for (int j = 0; j < kScale; ++j) {
                const uint32_t* row = fine_.Row(y * kScale + j) + x * kScale;
                for (int i = 0; i < kScale; ++i) {
                    r += gfx::GetRValue(row[i]);
                    g += gfx::GetGValue(row[i]);
                    b += gfx::GetBValue(row[i]);
                }
            }
            gfx::COLORREF c = gfx::RGB((r + kSamples / 2) / kSamples, (g + kSamples / 2) / kSamples,
                                       (b + kSamples / 2) / kSamples);
            if (std::find(reserved.begin(), reserved.end(), c) != reserved.end())
                c ^= 1; // one step of red off a mask colour: invisible, and never cut out
            out.SetPixel(x, y, c);
        }
    }
    return out;
}
