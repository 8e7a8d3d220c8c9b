/*
 * Fills shapes with the brush and edges them with the pen, in device pixels once origin_ has been
 * added. Solid rectangle frames and ellipses are made of filled areas and row spans, while other
 * rectangle frames and polygon outlines go through DrawSegment, directly or by way of DrawPath.
 * EllipseRows turns a box into one span per row, and Ellipse splits each span into pen and brush
 * parts that do not overlap. Polygon has to fill before it outlines, because there the two do
 * overlap.
 */
#include "platform/gfx/DC.h"
#include "platform/gfx/Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

struct RowSpan {
    int left;
    int right; // exclusive
    bool Empty() const { return right <= left; }
};

// The rows of an ellipse inscribed in a box, sampled at pixel centres: each row's span is
// symmetric about the box's centre line, and every row holds at least its middle pixel(s), so
// the outline stays closed at the poles.
class EllipseRows {
public:
    EllipseRows(const Rect& box) : box_(box), a_(box.Width() / 2.0), b_(box.Height() / 2.0) {}

    RowSpan At(int row) const {
        if (row < 0 || row >= box_.Height())
            return RowSpan{0, 0};
        const double offset = row + 0.5 - b_;
        int inset = 0;
        // The row(s) through the centre reach the sides even on a flat ellipse.
        if (std::abs(offset) > 0.5) {
            const double dy = offset / b_;
            const double half = a_ * std::sqrt(std::max(0.0, 1.0 - dy * dy));
            // Counts the columns whose centre lies outside the curve; the tiny term keeps a centre
            // exactly on the curve inside. In a 10 by 10 box, row 0 has offset -4.5 and half about
            // 2.18, so 5 - 2.18 - 0.5 = 2.32 rounds up to an inset of 3 and the row holds 4
            // pixels.
            inset = static_cast<int>(std::ceil(a_ - half - 0.5 - 1e-9));
            inset = std::clamp(inset, 0, (box_.Width() - 1) / 2);
        }
        return RowSpan{box_.left + inset, box_.right - inset};
    }

    // What is left inside an outline `width` pixels thick: `width` pixels in from the row's
    // ends, and within the rows up to `width` above and below.
    RowSpan InteriorAt(int row, int width) const {
        const RowSpan own = At(row);
        RowSpan in{own.left + width, own.right - width};
        for (int d = 1; d <= width; ++d) {
            for (int r : {row - d, row + d}) {
                // A row closer than `width` to the top or bottom has no interior. The empty span
                // sits at own.left so that the second pen fill in Ellipse covers the whole row.
                if (r < 0 || r >= box_.Height())
                    return RowSpan{own.left, own.left};
                const RowSpan other = At(r);
                in.left = std::max(in.left, other.left);
                in.right = std::min(in.right, other.right);
            }
        }
        if (in.Empty())
            return RowSpan{own.left, own.left};
        return in;
    }

private:
    Rect box_;
    double a_;
    double b_;
};

} // namespace

bool DC::Rectangle(int left, int top, int right, int bottom) {
    Rect d(left, top, right, bottom);
    d.NormalizeRect();
    d.OffsetRect(origin_.x, origin_.y);
    if (pen_.IsNull()) {
        if (!brush_.IsHollow())
            FillDeviceRect(Rect(d.left, d.top, d.right - 1, d.bottom - 1), brush_.Colour());
        return true;
    }
    const int w = pen_.Width();
    if (!brush_.IsHollow())
        FillDeviceRect(Rect(d.left + w, d.top + w, d.right - w, d.bottom - w), brush_.Colour());
    if (pen_.EffectiveStyle() == PS_SOLID) {
        FillInsideFrame(d, w, pen_.Colour());
        return true;
    }
    const Point corners[] = {
        {d.left, d.top}, {d.right - 1, d.top}, {d.right - 1, d.bottom - 1}, {d.left, d.bottom - 1}};
    const LineStyle style = CurrentLineStyle();
    const Rect clip = DeviceClip();
    unsigned phase = 0;
    for (int k = 0; k < 4; ++k) {
        // DrawSegment leaves out its end point, so a corner is stepped on once, as the start of
        // the next side. A 10 by 10 box has four sides of 9 steps, 36 in all, and the phase
        // carried over lets the dashes run on round the corners.
        phase += DrawSegment(corners[k], corners[(k + 1) % 4], style, phase, clip);
        phase %= style.period;
    }
    return true;
}

bool DC::Ellipse(int left, int top, int right, int bottom) {
    Rect d(left, top, right, bottom);
    d.NormalizeRect();
    d.OffsetRect(origin_.x, origin_.y);
    const Rect clip = DeviceClip();
    const Rect visible = Intersection(d, clip);
    if (visible.IsRectEmpty())
        return true;

    const EllipseRows rows(d);
    const bool outline = !pen_.IsNull();
    // Clips columns only; y already comes from the rows of `visible`.
    auto fill = [&](int y, int x0, int x1, COLORREF colour) {
        x0 = std::max(x0, clip.left);
        x1 = std::min(x1, clip.right);
        if (x0 < x1)
            raster::FillSpan(*bitmap_, y, x0, x1, colour);
    };
    for (int y = visible.top; y < visible.bottom; ++y) {
        const int row = y - d.top;
        const RowSpan span = rows.At(row);
        const RowSpan inner = outline ? rows.InteriorAt(row, pen_.Width()) : span;
        if (!brush_.IsHollow())
            fill(y, inner.left, inner.right, brush_.Colour());
        if (outline) {
            fill(y, span.left, inner.left, pen_.Colour());
            fill(y, std::max(inner.right, inner.left), span.right, pen_.Colour());
        }
    }
    return true;
}

// Even-odd fill sampled at integer rows and columns (vertices on pixel centres): a row takes
// the pixels from each entering crossing up to, but not including, the leaving one.
bool DC::Polygon(std::span<const Point> points) {
    if (points.size() < 2)
        return false;
    const Rect clip = DeviceClip();
    if (!brush_.IsHollow() && points.size() >= 3 && !clip.IsRectEmpty()) {
        int yMin = points[0].y, yMax = points[0].y;
        for (const Point& p : points) {
            yMin = std::min(yMin, p.y);
            yMax = std::max(yMax, p.y);
        }
        const int rowFirst = std::max(yMin + origin_.y, clip.top);
        const int rowEnd = std::min(yMax + origin_.y, clip.bottom);
        std::vector<double> crossings;
        crossings.reserve(points.size());
        for (int y = rowFirst; y < rowEnd; ++y) {
            const double ly = y - origin_.y;
            crossings.clear();
            for (size_t k = 0; k < points.size(); ++k) {
                const Point& p0 = points[k];
                const Point& p1 = points[(k + 1) % points.size()];
                // An edge owns its end with the smaller y but not the other, so a vertex passed
                // through counts once and a peak or dip twice or not at all. That keeps the
                // crossings in pairs. A horizontal edge never matches, so the division below
                // cannot be by zero.
                if ((p0.y <= ly && ly < p1.y) || (p1.y <= ly && ly < p0.y)) {
                    const double t = (ly - p0.y) / (double(p1.y) - p0.y);
                    crossings.push_back(p0.x + t * (double(p1.x) - p0.x));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // Rounding both ends up gives the half-open run: crossings at 2.3 and 5.0 fill
                // columns 3 and 4. A polygon that shares the right edge starts at column 5,
                // without gap or overlap.
                const double x0 = std::ceil(crossings[k]) + origin_.x;
                const double x1 = std::ceil(crossings[k + 1]) + origin_.x;
                const int from = static_cast<int>(std::max<double>(x0, clip.left));
                const int to = static_cast<int>(std::min<double>(x1, clip.right));
                if (from < to)
                    raster::FillSpan(*bitmap_, y, from, to, brush_.Colour());
            }
        }
    }
    // Two points get here without a fill, and the closed path runs there and back.
    DrawPath(points, true);
    return true;
}

bool DC::Polygon(const Point* points, int count) {
    if (points == nullptr || count < 2)
        return false;
    return Polygon(std::span<const Point>(points, static_cast<size_t>(count)));
}

} // namespace gfx
