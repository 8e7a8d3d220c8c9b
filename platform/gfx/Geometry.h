/*
 * Plain value types for integer positions, extents and rectangles, usable in constant expressions.
 * A rectangle is stored as four edges, and its size, corners and emptiness are worked out from
 * them on demand. Nothing forces the edges into order: a rectangle may be inverted, and the set
 * operations treat such a one as empty. The moving, resizing and combining methods change the
 * object they are called on, while Intersection returns a new value.
 */
#pragma once

#include <algorithm>

namespace gfx {

struct Point {
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;

    constexpr Size() = default;
    constexpr Size(int w, int h) : cx(w), cy(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// A rectangle as the instrument's code uses it: left and top inside, right and bottom outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr Rect(Point topLeft, Size size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {
    }
    // Layouts are given as (x, y, width x height).
    static constexpr Rect FromSize(int x, int y, int width, int height) {
        // The right and bottom edges are exclusive, so FromSize(10, 5, 20, 8) covers columns 10 to
        // 29 and rows 5 to 12.
        return Rect(x, y, x + width, y + height);
    }

    constexpr bool operator==(const Rect&) const = default;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr Size GetSize() const { return Size(Width(), Height()); }
    constexpr Point TopLeft() const { return Point(left, top); }
    constexpr Point BottomRight() const { return Point(right, bottom); }
    // Integer division truncates toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    constexpr Point CenterPoint() const { return Point((left + right) / 2, (top + bottom) / 2); }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    constexpr void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    // Deflating past the middle inverts the edges: a width of 10 deflated by 6 becomes -2, which
    // counts as empty until NormalizeRect swaps the edges.
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    constexpr void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Becomes the intersection of a and b; false (and an empty rectangle) when they do not meet.
    constexpr bool IntersectRect(const Rect& a, const Rect& b) {
        *this = Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom));
        // Rectangles that only touch do not meet: 0..10 and 10..20 give left 10 and right 10,
        // which is empty.
        if (IsRectEmpty()) {
            *this = Rect();
            return false;
        }
        return true;
    }
    // Becomes the smallest rectangle holding both; an empty one does not count.
    constexpr bool UnionRect(const Rect& a, const Rect& b) {
        if (a.IsRectEmpty()) {
            *this = b.IsRectEmpty() ? Rect() : b;
        } else if (b.IsRectEmpty()) {
            *this = a;
        } else {
            *this = Rect(std::min(a.left, b.left), std::min(a.top, b.top),
                         std::max(a.right, b.right), std::max(a.bottom, b.bottom));
        }
        return !IsRectEmpty();
    }
};

constexpr Rect Intersection(const Rect& a, const Rect& b) {
    Rect r;
    r.IntersectRect(a, b);
    return r;
}

} // namespace gfx
