/*
 * Checks pen lines pixel by pixel against an independent model of the same rule. DrawnLine draws
 * on a fresh 40x30 bitmap and returns the inked pixels as a set, which is compared with
 * ReferenceLine or with a set written out by hand. Fixed cases cover the directions and slopes,
 * and seeded random ones cover clipping and reversal. Further tests look at pen widths, dotted and
 * dashed styles, and the current position that LineTo moves and Polyline leaves alone.
 */
#include "PixelTestHelpers.h"
#include "platform/gfx/DC.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace gfx;
using gfxtest::Inked;
using gfxtest::PixelSet;

namespace {

// Three distinct colours, so untouched pixels, pen pixels and the gaps filled by an opaque
// background can be told apart.
constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kPaper = RGB(0, 0, 255);

// The plain line: one pixel per step of the longer axis, the end point left out, the other
// coordinate rounded to the nearest pixel; a tie goes towards the nearer end (at the middle
// step towards the end with the lower longer-axis coordinate). Pixels outside `clip` are
// dropped.
PixelSet ReferenceLine(Point a, Point b, const Rect& clip) {
    PixelSet out;
    // The operands are widened before subtracting, since the distance between two int coordinates
    // may not fit an int.
    const long long dx = std::llabs((long long)b.x - a.x), dy = std::llabs((long long)b.y - a.y);
    const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const long long n = std::max(dx, dy), minor = std::min(dx, dy);
    const int majorSign = xMajor ? sx : sy;
    // When both points coincide n is 0, so the loop is skipped and the divisions by n are not
    // reached.
    for (long long i = 0; i < n; ++i) {
        const double exact = (double)i * minor / n;
        long long offset = (long long)std::floor(exact + 0.5);
        // Exact integer test for a fraction of one half: for (0, 10) to (10, 5), i = 1 gives 2 * 1
        // * 5 = 10, and 10 % 20 equals n.
        const bool tie = (2 * i * minor) % (2 * n) == n;
        // floor(exact + 0.5) has rounded the tie away from the start, so taking one off moves it
        // back. On (0, 10) to (10, 5), step 1 goes from 1 to 0, step 9 keeps 5, and middle step 5
        // goes from 3 to 2, giving y = 8. Drawn the other way the middle keeps 3 and gives 5 + 3 =
        // 8, the same pixel.
        if (tie && (2 * i < n || (2 * i == n && majorSign > 0)))
            offset -= 1;
        const long long x = xMajor ? a.x + sx * i : a.x + sx * offset;
        const long long y = xMajor ? a.y + sy * offset : a.y + sy * i;
        // Clipping drops pixels after they are computed, so it cannot shift those that remain.
        if (clip.PtInRect(Point((int)x, (int)y)))
            out.insert({(int)x, (int)y});
    }
    return out;
}

// The result is bounded by the bitmap as well as by `clip`, so a caller whose clip reaches past
// 40x30 must cut the reference down in the same way.
PixelSet DrawnLine(Point a, Point b, const Rect& clip, int penWidth = 1) {
    Bitmap bmp(40, 30, kBack);
    DC dc(&bmp);
    dc.SelectClipRect(clip);
    dc.SelectPen(Pen(PS_SOLID, penWidth, kInk));
    dc.MoveTo(a);
    dc.LineTo(b);
    return Inked(bmp, kBack);
}

struct LineCase {
    const char* name;
    Point from, to;
};

// These lines stay within 40x30; a clipped one would break the pixel count checked against the
// number of steps.
const LineCase kLineCases[] = {
    {"right", {2, 5}, {12, 5}},      {"left", {12, 5}, {2, 5}},
    {"down", {4, 1}, {4, 20}},       {"up", {4, 20}, {4, 1}},
    {"diagonal", {1, 1}, {11, 11}},  {"antidiagonal", {11, 1}, {1, 11}},
    {"shallow", {0, 0}, {20, 3}},    {"half slope", {0, 10}, {10, 5}},
    {"steep", {5, 0}, {8, 25}},      {"steep back", {30, 25}, {27, 0}},
    {"single step", {7, 7}, {8, 7}}, {"one pixel diag", {7, 7}, {8, 8}},
};

} // namespace

TEST(Line, EndPixelLeftOutAndSlopesMatchReference) {
    const Rect all(0, 0, 40, 30);
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        const PixelSet drawn = DrawnLine(c.from, c.to, all);
        EXPECT_EQ(drawn, ReferenceLine(c.from, c.to, all));
        EXPECT_TRUE(drawn.count({c.from.x, c.from.y})) << "start pixel is drawn";
        EXPECT_FALSE(drawn.count({c.to.x, c.to.y})) << "end pixel is left out";
        const size_t steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        EXPECT_EQ(drawn.size(), steps);
    }
}

TEST(Line, ZeroLengthDrawsNothingAndMovesThePosition) {
    Bitmap bmp(10, 10, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen(PS_SOLID, 1, kInk));
    dc.MoveTo(3, 3);
    dc.LineTo(3, 3);
    EXPECT_TRUE(Inked(bmp, kBack).empty());
    // Starts from (3, 3), where the zero-length line ended, and the first pixel is drawn now
    // although that line left it out.
    dc.LineTo(6, 3);
    EXPECT_EQ(dc.GetCurrentPosition(), Point(6, 3));
    EXPECT_EQ(Inked(bmp, kBack), (PixelSet{{3, 3}, {4, 3}, {5, 3}}));
}

TEST(Line, ClippedRandomLinesMatchReference) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> near(-20, 60);
    std::uniform_int_distribution<int> far(-3000, 3000);
    for (int k = 0; k < 400; ++k) {
        // Every fourth line starts up to 3000 pixels away, so the clipped part must keep the slope
        // and rounding of the whole line.
        const bool useFar = k % 4 == 0;
        Point a(useFar ? far(rng) : near(rng), useFar ? far(rng) : near(rng));
        Point b(near(rng), near(rng));
        if (k % 2)
            std::swap(a, b);
        // The ranges keep left below right and top below bottom, so the clip has an area; right
        // and bottom may exceed the bitmap, hence the intersection below.
        const Rect clip(std::uniform_int_distribution<int>(0, 15)(rng),
                        std::uniform_int_distribution<int>(0, 10)(rng),
                        std::uniform_int_distribution<int>(20, 45)(rng),
                        std::uniform_int_distribution<int>(15, 35)(rng));
        const Rect effective = Intersection(clip, Rect(0, 0, 40, 30));
        ASSERT_EQ(DrawnLine(a, b, clip), ReferenceLine(a, b, effective))
            << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    }
}

TEST(Line, HugeCoordinatesAreClippedWithoutWalkingThem) {
    const Rect all(0, 0, 40, 30);
    // The x distance is 4,000,000,000, more than a 32-bit int holds, and far too many steps to
    // visit one by one.
    const Point a(-2000000000, 15), b(2000000000, 15);
    PixelSet expected;
    for (int x = 0; x < 40; ++x)
        expected.insert({x, 15});
    EXPECT_EQ(DrawnLine(a, b, all), expected);
    // A steep far line crossing the bitmap still lands on the reference pixels.
    const Point c(10, -1000000), d(30, 1000000);
    PixelSet ref;
    for (int y = 0; y < 30; ++y) {
        // Row 0 lies halfway, so t = 0.5 and x = 10 + 10 = 20; over 30 rows x moves by about
        // 0.0003, so the expected pixels form the column x = 20.
        const double t = (double)(y + 1000000) / 2000000.0;
        ref.insert({10 + (int)std::floor(t * 20 + 0.5), y});
    }
    EXPECT_EQ(DrawnLine(c, d, all), ref);
}

TEST(Line, PenWidthZeroAndOneAreOnePixelTwoIsTwo) {
    const Rect all(0, 0, 40, 30);
    // The one-pixel path covers x 2 to 11, since 12 is left out; the stamp's right neighbour
    // brings column 12 back in, so the loop below runs to 12 inclusive.
    EXPECT_EQ(DrawnLine({2, 5}, {12, 5}, all, 0), DrawnLine({2, 5}, {12, 5}, all, 1));
    // A two-pixel pen stamps the path pixel and its right/lower neighbours.
    PixelSet expected;
    for (int x = 2; x <= 12; ++x)
        for (int y = 5; y <= 6; ++y)
            expected.insert({x, y});
    EXPECT_EQ(DrawnLine({2, 5}, {12, 5}, all, 2), expected);
    expected.clear();
    for (int y = 2; y <= 9; ++y)
        for (int x = 5; x <= 6; ++x)
            expected.insert({x, y});
    EXPECT_EQ(DrawnLine({5, 2}, {5, 9}, all, 2), expected);
}

TEST(Line, NullPenDrawsNothing) {
    Bitmap bmp(10, 10, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen::Null());
    dc.MoveTo(0, 0);
    dc.LineTo(9, 9);
    EXPECT_TRUE(Inked(bmp, kBack).empty());
}

namespace {

// The colours along a horizontal dotted/dashed line from x = 0, one letter per pixel:
// 'i' ink, 'p' paper (background colour), '.' untouched.
std::string StyledRow(int style, int mode, int length, int splitAt = -1) {
    Bitmap bmp(64, 3, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen(style, 1, kInk));
    dc.SetBkColor(kPaper);
    dc.SetBkMode(mode);
    dc.MoveTo(0, 1);
    // With a split at 4 the second LineTo begins inside the first gap, pixels 3 to 5; a pattern
    // that started afresh there would ink pixel 4.
    if (splitAt > 0)
        dc.LineTo(splitAt, 1);
    dc.LineTo(length, 1);
    std::string row;
    for (int x = 0; x < 64; ++x) {
        const COLORREF c = bmp.GetPixel(x, 1);
        row += c == kInk ? 'i' : c == kPaper ? 'p' : '.';
    }
    return row;
}

} // namespace

TEST(Line, DottedAndDashedPatterns) {
    struct Case {
        int style;
        int mode;
        std::string expected;
    };
    // The lines are 30 pixels long in a row of 64, so the last 34 letters must stay untouched.
    // Dots repeat as 3 on, 3 off; the dash as 18 on, 6 off, which leaves 6 inked pixels of its
    // second period.
    const std::string tail(64 - 30, '.');
    const Case cases[] = {
        {PS_DOT, TRANSPARENT, "iii...iii...iii...iii...iii..." + tail},
        {PS_DOT, OPAQUE, "iiipppiiipppiiipppiiipppiiippp" + tail},
        {PS_DASH, TRANSPARENT, std::string(18, 'i') + "......" + "iiiiii" + tail},
        {PS_DASH, OPAQUE, std::string(18, 'i') + "pppppp" + "iiiiii" + tail},
        {PS_SOLID, OPAQUE, std::string(30, 'i') + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style * 10 + c.mode);
        EXPECT_EQ(StyledRow(c.style, c.mode, 30), c.expected);
    }
    // The pattern carries on from one LineTo to the next.
    EXPECT_EQ(StyledRow(PS_DOT, TRANSPARENT, 30, 4), cases[0].expected);
    // A styled pen wider than one pixel draws solid.
    Bitmap bmp(20, 4, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen(PS_DOT, 2, kInk));
    dc.MoveTo(0, 1);
    dc.LineTo(12, 1);
    EXPECT_EQ(gfxtest::OfColour(bmp, kInk).size(), 26u); // 13 stamp columns, 2 rows
}

TEST(Polyline, DrawsEverySegmentWithoutItsEndAndKeepsThePosition) {
    Bitmap bmp(20, 20, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen(PS_SOLID, 1, kInk));
    dc.MoveTo(15, 15);
    const Point pts[] = {{1, 1}, {5, 1}, {5, 4}, {2, 4}};
    EXPECT_TRUE(dc.Polyline(pts, 4));
    EXPECT_EQ(dc.GetCurrentPosition(), Point(15, 15));
    // Each corner is left out by the segment that ends there and drawn by the next one; the last
    // point, (2, 4), has no successor and stays blank.
    PixelSet expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                         {5, 2}, {5, 3}, {5, 4}, {4, 4}, {3, 4}};
    EXPECT_EQ(Inked(bmp, kBack), expected);
    // One point makes no segment, and the call reports failure.
    EXPECT_FALSE(dc.Polyline(pts, 1));
}

TEST(Line, SameInnerPixelsInBothDirections) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> coord(0, 39);
    const Rect all(0, 0, 40, 30);
    for (int k = 0; k < 300; ++k) {
        // The remainder keeps y within the 30 rows, so no pixel is lost to clipping.
        const Point a(coord(rng), coord(rng) % 30), b(coord(rng), coord(rng) % 30);
        if (a == b)
            continue;
        PixelSet forward = DrawnLine(a, b, all), backward = DrawnLine(b, a, all);
        // Each direction draws its own start and omits its end, so the two sets differ at the end
        // points. With the starts removed the rest must agree, which depends on ties being settled
        // the same way from both sides.
        forward.erase({a.x, a.y});
        backward.erase({b.x, b.y});
        ASSERT_EQ(forward, backward) << a.x << "," << a.y << " - " << b.x << "," << b.y;
    }
}
