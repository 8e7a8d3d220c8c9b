#include "platform/gfx/DC.h"

#include <cstdlib>

namespace gfx {

namespace {

__extension__ typedef __int128 Wide;

Wide FloorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

Wide CeilDiv(Wide a, Wide b) {
    return -FloorDiv(-a, b);
}

// Steps i for which start + sign * i lies in [lo, hi].
void StepsWithin(int64_t start, int sign, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
    if (sign > 0) {
        first = lo - start;
        last = hi - start;
    } else {
        first = start - hi;
        last = start - lo;
    }
}

// One-pixel dot and dash runs as on/off lengths, laid out as bit patterns.
struct DashPattern {
    int style;
    uint32_t bits;
    unsigned period;
};

constexpr uint32_t OnRun(unsigned on) {
    return (1u << on) - 1u;
}

constexpr DashPattern kDashPatterns[] = {
    {PS_DASH, OnRun(18), 24}, // 18 on, 6 off
    {PS_DOT, OnRun(3), 6},    // 3 on, 3 off
};

// Where a pattern of `period` steps stands after `steps` (no division for solid pens).
unsigned PhaseAfter(int64_t steps, unsigned period) {
    return period == 1 ? 0u : static_cast<unsigned>(steps % period);
}

// The visible steps of one segment, with everything the pixel loop needs held by value.
struct Walk {
    int64_t first, last, dMajor, dMinor, m0, n0;
    int sm, sn;
    bool xMajor;
    int lo, hi;
    unsigned step;
};

template <typename Style>
void WalkSegment(Walk w, const Style& styleRef, const Rect& clipRef, uint32_t* pixels,
                 size_t stride) {
    // Copies: a pixel store could otherwise alias the style and clip fields.
    const Style style = styleRef;
    const Rect clip = clipRef;
    const int64_t twoMajor = 2 * w.dMajor, twoMinor = 2 * w.dMinor;
    int64_t j = 0, rem = w.dMajor;
    if (w.first > 0) {
        const Wide num = Wide(2) * w.first * w.dMinor + w.dMajor;
        j = static_cast<int64_t>(num / twoMajor);
        rem = static_cast<int64_t>(num % twoMajor);
    }
    unsigned step = w.step;
    for (int64_t i = w.first; i <= w.last; ++i) {
        // j rounds a tie away from the start. Ties in the first half go back towards the start
        // and the middle one towards the lower major coordinate, so a segment lays the same
        // pixels both ways and mirrored shapes stay symmetric.
        int64_t jj = j;
        if (rem == 0 && (2 * i < w.dMajor || (2 * i == w.dMajor && w.sm > 0)))
            --jj;
        const int m = static_cast<int>(w.m0 + w.sm * i);
        const int n = static_cast<int>(w.n0 + w.sn * jj);
        const int x = w.xMajor ? m : n;
        const int y = w.xMajor ? n : m;
        const bool on = (style.pattern >> step) & 1u;
        if (++step == style.period)
            step = 0;
        if (on || style.paintGaps) {
            const uint32_t colour = on ? style.colour : style.gapColour;
            if (style.width <= 1) {
                if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
                    pixels[static_cast<size_t>(y) * stride + x] = colour;
            } else {
                const Rect stamp =
                    Intersection(Rect(x + w.lo, y + w.lo, x + w.hi + 1, y + w.hi + 1), clip);
                for (int py = stamp.top; py < stamp.bottom; ++py) {
                    uint32_t* row = pixels + static_cast<size_t>(py) * stride;
                    std::fill(row + stamp.left, row + stamp.right, colour);
                }
            }
        }
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            ++j;
        }
    }
}

} // namespace

DC::LineStyle DC::CurrentLineStyle() const {
    LineStyle s;
    s.colour = pen_.Colour();
    s.width = pen_.Width();
    s.gapColour = bkColour_;
    s.paintGaps = bkMode_ == OPAQUE;
    for (const DashPattern& p : kDashPatterns) {
        if (p.style == pen_.EffectiveStyle()) {
            s.pattern = p.bits;
            s.period = p.period;
        }
    }
    return s;
}

// Bresenham from `from` towards `to`, one step per pixel along the major axis, the minor
// coordinate rounded to the nearest pixel. Only the steps that can reach the clip are walked, so
// far-away coordinates cost nothing.
unsigned DC::DrawSegment(Point from, Point to, const LineStyle& style, unsigned phase,
                         const Rect& clip) {
    const int64_t dx = std::llabs(int64_t(to.x) - from.x);
    const int64_t dy = std::llabs(int64_t(to.y) - from.y);
    const int sx = to.x >= from.x ? 1 : -1;
    const int sy = to.y >= from.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t dMajor = xMajor ? dx : dy;
    const int64_t dMinor = xMajor ? dy : dx;
    if (dMajor == 0 || clip.IsRectEmpty())
        return 0;

    // A wide pen stamps a square from lo to hi around each path pixel.
    const int lo = -(style.width - 1) / 2;
    const int hi = style.width / 2;
    const int64_t m0 = xMajor ? from.x : from.y;
    const int64_t n0 = xMajor ? from.y : from.x;
    const int sm = xMajor ? sx : sy;
    const int sn = xMajor ? sy : sx;
    const int64_t mLo = (xMajor ? clip.left : clip.top) - int64_t(hi);
    const int64_t mHi = (xMajor ? clip.right : clip.bottom) - 1 - int64_t(lo);
    const int64_t nLo = (xMajor ? clip.top : clip.left) - int64_t(hi);
    const int64_t nHi = (xMajor ? clip.bottom : clip.right) - 1 - int64_t(lo);

    int64_t first = 0, last = dMajor - 1;
    const bool inside = std::min<int64_t>(from.x, to.x) + lo >= clip.left &&
                        std::max<int64_t>(from.x, to.x) + hi < clip.right &&
                        std::min<int64_t>(from.y, to.y) + lo >= clip.top &&
                        std::max<int64_t>(from.y, to.y) + hi < clip.bottom;
    if (!inside) {
        int64_t a = 0, b = 0;
        StepsWithin(m0, sm, mLo, mHi, a, b);
        first = std::max(first, a);
        last = std::min(last, b);
        int64_t jFirst = 0, jLast = 0;
        StepsWithin(n0, sn, nLo, nHi, jFirst, jLast);
        if (dMinor == 0) {
            if (jFirst > 0 || jLast < 0)
                return PhaseAfter(dMajor, style.period);
        } else {
            // j(i) = floor((2 i dMinor + dMajor) / (2 dMajor)) is monotonic in i. One step of
            // slack each side for the tie rule below; the pixel test drops the extra.
            const Wide twoMajor = Wide(2) * dMajor, twoMinor = Wide(2) * dMinor;
            first = std::max<int64_t>(first, CeilDiv(twoMajor * jFirst - dMajor, twoMinor) - 1);
            last = std::min<int64_t>(last,
                                     FloorDiv(twoMajor * (jLast + 1) - dMajor - 1, twoMinor) + 1);
        }
    }

    if (first <= last) {
        Walk walk;
        walk.first = first;
        walk.last = last;
        walk.dMajor = dMajor;
        walk.dMinor = dMinor;
        walk.m0 = m0;
        walk.n0 = n0;
        walk.sm = sm;
        walk.sn = sn;
        walk.xMajor = xMajor;
        walk.lo = lo;
        walk.hi = hi;
        walk.step = PhaseAfter(phase + first, style.period);
        WalkSegment(walk, style, clip, bitmap_->Pixels(), static_cast<size_t>(bitmap_->Width()));
    }
    return PhaseAfter(dMajor, style.period);
}

void DC::DrawPath(std::span<const Point> logical, bool close) {
    if (pen_.IsNull() || logical.size() < 2)
        return;
    const LineStyle style = CurrentLineStyle();
    const Rect clip = DeviceClip();
    unsigned phase = 0;
    const size_t segments = close ? logical.size() : logical.size() - 1;
    for (size_t k = 0; k < segments; ++k) {
        const Point& a = logical[k];
        const Point& b = logical[(k + 1) % logical.size()];
        phase = PhaseAfter(
            phase + DrawSegment(ToDevice(a.x, a.y), ToDevice(b.x, b.y), style, phase, clip),
            style.period);
    }
}

Point DC::MoveTo(int x, int y) {
    Point old = position_;
    position_ = Point(x, y);
    linePhase_ = 0;
    return old;
}

bool DC::LineTo(int x, int y) {
    if (!pen_.IsNull()) {
        const LineStyle style = CurrentLineStyle();
        linePhase_ =
            PhaseAfter(linePhase_ + DrawSegment(ToDevice(position_.x, position_.y), ToDevice(x, y),
                                                style, linePhase_, DeviceClip()),
                       style.period);
    }
    position_ = Point(x, y);
    return true;
}

bool DC::Polyline(std::span<const Point> points) {
    if (points.size() < 2)
        return false;
    DrawPath(points, false);
    return true;
}

bool DC::Polyline(const Point* points, int count) {
    if (points == nullptr || count < 2)
        return false;
    return Polyline(std::span<const Point>(points, static_cast<size_t>(count)));
}

} // namespace gfx
