/*
 * Checks filled and outlined shapes, clipping and edge drawing by comparing the exact pixels on
 * small bitmaps. Pen, fill and background have different colours, so the helpers can separate
 * outline from inside and compare each with a set built from rectangles. Rectangles use exclusive
 * right and bottom edges throughout, and the expected sets depend on that. Ellipses are tested by
 * properties, such as symmetry, bounding box and a closed outline, instead of by listed pixels.
 */
#include "PixelTestHelpers.h"
#include "platform/gfx/DC.h"

#include <gtest/gtest.h>
#include <random>

using namespace gfx;
using gfxtest::InkBox;
using gfxtest::Inked;
using gfxtest::OfColour;
using gfxtest::PixelSet;

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 255);

PixelSet RectPixels(const Rect& r) {
    // An empty or inverted rectangle gives an empty set, which is how the cases below express that
    // nothing is drawn.
    PixelSet out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.insert({x, y});
    return out;
}

// `a` is taken by value, so the caller's set is not changed by the erasing.
PixelSet Minus(PixelSet a, const PixelSet& b) {
    for (const auto& p : b)
        a.erase(p);
    return a;
}

} // namespace

TEST(Rectangle, EdgesAndFillForPenWidths) {
    struct Case {
        int penStyle;
        int penWidth;
        Rect outline; // what the pen covers (with the fill inside)
        Rect fill;
    };
    // The pen lies inside the rectangle: width 1 leaves the fill one pixel in on each side, width
    // 2 two pixels, and width 0 acts as 1. With no pen the fill starts at the corner (2, 3) but
    // stops one pixel short on the right and bottom, at 11 and 8.
    const Case cases[] = {
        {PS_SOLID, 0, Rect(2, 3, 12, 9), Rect(3, 4, 11, 8)},
        {PS_SOLID, 1, Rect(2, 3, 12, 9), Rect(3, 4, 11, 8)},
        {PS_SOLID, 2, Rect(2, 3, 12, 9), Rect(4, 5, 10, 7)},
        {PS_NULL, 1, Rect(), Rect(2, 3, 11, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.penWidth * 10 + c.penStyle);
        Bitmap bmp(20, 16, kBack);
        DC dc(&bmp);
        dc.SelectPen(Pen(c.penStyle, c.penWidth, kPen));
        dc.SelectBrush(Brush(kFill));
        dc.Rectangle(2, 3, 12, 9);
        EXPECT_EQ(OfColour(bmp, kFill), RectPixels(c.fill));
        EXPECT_EQ(OfColour(bmp, kPen), Minus(RectPixels(c.outline), RectPixels(c.fill)));
    }
}

TEST(Rectangle, HollowBrushLeavesTheInsideAndDottedOutlineGoesRound) {
    Bitmap bmp(20, 16, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen(PS_DOT, 1, kPen));
    dc.SelectBrush(Brush::Hollow());
    dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(Rect(0, 0, 13, 7));
    // With a hollow brush and a transparent background neither the inside nor the gaps may be
    // painted, so every changed pixel lies on the border: x 0 or 12, y 0 or 6.
    const PixelSet ink = Inked(bmp, kBack);
    EXPECT_FALSE(ink.empty());
    for (const auto& [x, y] : ink)
        EXPECT_TRUE(x == 0 || x == 12 || y == 0 || y == 6) << x << "," << y;
    // 3 on, 3 off along the path starting at the top-left corner.
    EXPECT_TRUE(ink.count({0, 0}) && ink.count({2, 0}));
    EXPECT_FALSE(ink.count({3, 0}));
    EXPECT_TRUE(ink.count({6, 0}));
}

TEST(FillRect, RightAndBottomAreOutsideAndNegativeCoordinatesClip) {
    struct Case {
        Rect rect;
        Rect expected;
    };
    // On the 10x8 bitmap, Rect(8, 7, 30, 30) keeps two pixels of the last row. The inverted
    // Rect(6, 6, 3, 3) paints nothing; its corners are not swapped into order.
    const Case cases[] = {
        {Rect(2, 2, 5, 4), Rect(2, 2, 5, 4)},
        {Rect(-3, -2, 2, 3), Rect(0, 0, 2, 3)},
        {Rect(8, 7, 30, 30), Rect(8, 7, 10, 8)},
        {Rect(5, 5, 5, 9), Rect()},
        {Rect(6, 6, 3, 3), Rect()},
    };
    for (const Case& c : cases) {
        Bitmap bmp(10, 8, kBack);
        DC dc(&bmp);
        dc.FillSolidRect(c.rect, kFill);
        EXPECT_EQ(Inked(bmp, kBack), RectPixels(c.expected));
    }
    Bitmap bmp(10, 8, kBack);
    DC dc(&bmp);
    dc.FillRect(Rect(0, 0, 10, 8), Brush::Hollow());
    EXPECT_TRUE(Inked(bmp, kBack).empty());
}

TEST(FrameRect, OnePixelInsideTheRectangle) {
    Bitmap bmp(10, 8, kBack);
    DC dc(&bmp);
    dc.FrameRect(Rect(1, 1, 6, 5), Brush(kPen));
    // The 5x4 rectangle less its 3x2 inside leaves a ring of 14 pixels, in the colour of the brush
    // and not of a pen.
    EXPECT_EQ(Inked(bmp, kBack), Minus(RectPixels(Rect(1, 1, 6, 5)), RectPixels(Rect(2, 2, 5, 4))));
}

TEST(Clip, PageClipSystemClipAndViewportOrigin) {
    Bitmap bmp(20, 20, kBack);
    DC dc(&bmp);
    dc.SetViewportOrg(5, 4);
    dc.SetSystemClip(Rect(5, 4, 15, 12)); // device coordinates: the window on the screen
    // Page coordinates are device coordinates less the origin: the window (5, 4)-(15, 12) reads as
    // (0, 0)-(10, 8).
    EXPECT_EQ(dc.GetClipBox(), Rect(0, 0, 10, 8));
    dc.FillSolidRect(Rect(-5, -5, 3, 2), kFill);
    // The page rectangle becomes (0, -1)-(8, 6) on the device, and the window cuts off its left
    // and top.
    EXPECT_EQ(Inked(bmp, kBack), RectPixels(Rect(5, 4, 8, 6)));

    bmp.Fill(kBack);
    dc.IntersectClipRect(Rect(2, 2, 30, 30));
    dc.FillSolidRect(Rect(0, 0, 100, 100), kFill);
    // The page clip starts at device (7, 6); its right and bottom lie past the window, which sets
    // those two sides.
    EXPECT_EQ(Inked(bmp, kBack), RectPixels(Rect(7, 6, 15, 12)));

    // Resetting the page clip cannot reach outside the window.
    bmp.Fill(kBack);
    dc.ResetClip();
    dc.FillSolidRect(Rect(-50, -50, 100, 100), kFill);
    EXPECT_EQ(Inked(bmp, kBack), RectPixels(Rect(5, 4, 15, 12)));

    // Pixels report clipping.
    EXPECT_EQ(dc.SetPixel(10, 7, kPen), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(9, 7, kPen), kPen);
    EXPECT_EQ(dc.GetPixel(9, 7), kPen);
    EXPECT_EQ(bmp.GetPixel(14, 11), kPen);
    // Page (-1, 0) is device (4, 4), which exists in the bitmap but lies outside the window, so
    // reading is clipped as well.
    EXPECT_EQ(dc.GetPixel(-1, 0), CLR_INVALID);
}

TEST(Clip, NoBitmapDrawsNothingAndDoesNotCrash) {
    // With no bitmap bound, drawing calls do nothing, pixel reads return CLR_INVALID and the clip
    // box is empty.
    DC dc;
    dc.FillSolidRect(Rect(0, 0, 10, 10), kFill);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
    dc.Ellipse(0, 0, 10, 10);
    const Point tri[] = {{0, 0}, {5, 5}, {0, 5}};
    dc.Polygon(tri, 3);
    EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
    EXPECT_TRUE(dc.GetClipBox().IsRectEmpty());
}

TEST(Polygon, TriangleRowsAndNullPenSquare) {
    Bitmap bmp(30, 30, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen::Null());
    dc.SelectBrush(Brush(kFill));
    const Point square[] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    dc.Polygon(square, 4);
    // Without an outline the polygon leaves out its right and bottom edges, x = 8 and y = 6.
    EXPECT_EQ(Inked(bmp, kBack), RectPixels(Rect(2, 2, 8, 6)));

    // The event mark: apex (X, Y + 2), base corners (X -/+ 5, Y + 12), outlined in the fill colour.
    bmp.Fill(kBack);
    dc.SelectPen(Pen(PS_SOLID, 1, kFill));
    const int X = 15, Y = 5;
    const Point tri[] = {{X, Y + 2}, {X - 5, Y + 12}, {X + 5, Y + 12}};
    dc.Polygon(tri, 3);
    // With a pen the corners themselves are drawn, so the box ends one past the base corners, at X
    // + 6 and Y + 13.
    EXPECT_EQ(InkBox(bmp, kBack), Rect(X - 5, Y + 2, X + 6, Y + 13));
    for (int row = Y + 2; row <= Y + 12; ++row) {
        // The starting values make an empty row fail: count stays 0 while maxX - minX + 1 is -100.
        int count = 0, minX = 100, maxX = -1;
        for (int x = 0; x < 30; ++x) {
            if (bmp.GetPixel(x, row) == kFill) {
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        EXPECT_EQ(count, maxX - minX + 1) << "row " << row << " has no holes";
        EXPECT_EQ(X - minX, maxX - X) << "row " << row << " is symmetric";
    }
}

TEST(Polygon, EvenOddLeavesThePentagramCentre) {
    Bitmap bmp(60, 60, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen::Null());
    dc.SelectBrush(Brush(kFill));
    const Point star[] = {{30, 2}, {47, 55}, {3, 22}, {57, 22}, {13, 55}};
    dc.Polygon(star, 5);
    // Going right from (30, 32), two edges are crossed, near x = 39.6 and 43.7; an even count
    // leaves the pixel blank. From (30, 10) a single edge is crossed, near 32.6, so that tip is
    // filled.
    EXPECT_EQ(bmp.GetPixel(30, 32), kBack);
    EXPECT_EQ(bmp.GetPixel(30, 10), kFill);
    EXPECT_EQ(bmp.GetPixel(10, 24), kFill);
}

TEST(Ellipse, SymmetricInsideItsBoxAndTouchingEverySide) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> side(1, 40);
    for (int k = 0; k < 60; ++k) {
        const int w = side(rng), h = side(rng), pen = k % 3;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " pen " + std::to_string(pen));
        Bitmap bmp(50, 50, kBack);
        DC dc(&bmp);
        dc.SelectPen(Pen(PS_SOLID, pen, kPen));
        dc.SelectBrush(Brush(kFill));
        const Rect box = Rect::FromSize(3, 4, w, h);
        dc.Ellipse(box);
        // Holds down to a 1x1 box and for each pen width from 0 to 2: the ellipse reaches all four
        // sides and never passes them.
        EXPECT_EQ(InkBox(bmp, kBack), box);
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                const COLORREF c = bmp.GetPixel(x, y);
                // The mirror of x is left + right - 1 - x because right is exclusive: in a box
                // from 3 to 7, column 3 pairs with column 6.
                ASSERT_EQ(c, bmp.GetPixel(box.left + box.right - 1 - x, y));
                ASSERT_EQ(c, bmp.GetPixel(x, box.top + box.bottom - 1 - y));
            }
        }
        // In a narrow box the outline can cover the centre too, so the fill is looked for just in
        // larger ones.
        if (w > 6 && h > 6) {
            EXPECT_EQ(bmp.GetPixel(box.left + w / 2, box.top + h / 2), kFill);
        }
    }
}

TEST(Ellipse, OutlineIsClosedAndHollowBrushKeepsTheInside) {
    Bitmap bmp(40, 40, kBack);
    DC dc(&bmp);
    dc.SelectPen(Pen(PS_SOLID, 1, kPen));
    dc.SelectBrush(Brush::Hollow());
    dc.Ellipse(2, 2, 33, 21);
    const PixelSet outline = OfColour(bmp, kPen);
    EXPECT_EQ(outline, Inked(bmp, kBack));
    // Flood from the centre through 4-neighbours stays inside the outline.
    PixelSet seen;
    // (17, 11) is the middle of the drawn pixels, x 2 to 32 and y 2 to 20.
    std::vector<std::pair<int, int>> todo{{17, 11}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // Outline pixels stop the flood. Steps go sideways or up and down, so an outline whose
        // pixels touch at corners still holds, while a missing pixel lets the flood through to the
        // assertion.
        if (x < 0 || y < 0 || x >= 40 || y >= 40 || seen.count({x, y}) || outline.count({x, y}))
            continue;
        seen.insert({x, y});
        ASSERT_TRUE(x > 2 && x < 32 && y > 2 && y < 20) << "leaked at " << x << "," << y;
        todo.push_back({x + 1, y});
        todo.push_back({x - 1, y});
        todo.push_back({x, y + 1});
        todo.push_back({x, y - 1});
    }
    // Guards against a flood that never got going: had the centre been inked, `seen` would be
    // empty and no leak could show. The inside measures roughly 29x17, about 387 pixels for an
    // ellipse.
    EXPECT_GT(seen.size(), 300u);
}

TEST(FocusRect, DrawnTwiceRestoresThePixels) {
    Bitmap bmp(20, 20, RGB(10, 200, 30));
    const Bitmap before = bmp;
    DC dc(&bmp);
    dc.DrawFocusRect(Rect(2, 3, 15, 11));
    EXPECT_NE(bmp, before);
    const PixelSet changed = Inked(bmp, RGB(10, 200, 30));
    for (const auto& [x, y] : changed) {
        EXPECT_TRUE(x == 2 || x == 14 || y == 3 || y == 10);
        // Changed pixels are inverted: RGB(10, 200, 30) becomes RGB(245, 55, 225), and inverting
        // again gives the old colour back. That is why a second identical call removes the
        // rectangle.
        EXPECT_EQ(bmp.GetPixel(x, y), RGB(10, 200, 30) ^ 0xFFFFFF);
    }
    // The border has 38 pixels; a lower bound proves that a good part is drawn without fixing the
    // pattern.
    EXPECT_GT(changed.size(), 15u);
    dc.DrawFocusRect(Rect(2, 3, 15, 11));
    EXPECT_EQ(bmp, before);
}

TEST(DrawEdge, SunkenAndRaisedColours) {
    struct Case {
        unsigned edge;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    // Each edge is two one-pixel rings, and every ring has one colour for top and left and another
    // for bottom and right. Raised uses the same four colours as sunken in other places.
    const Case cases[] = {
        {EDGE_SUNKEN, kEdgeShadow, kEdgeHighlight, kEdgeDarkShadow, kEdgeLight},
        {EDGE_RAISED, kEdgeLight, kEdgeDarkShadow, kEdgeHighlight, kEdgeShadow},
    };
    for (const Case& c : cases) {
        Bitmap bmp(20, 20, RGB(1, 2, 3));
        DC dc(&bmp);
        dc.DrawEdge(Rect(2, 2, 12, 10), c.edge, BF_RECT);
        // For Rect(2, 2, 12, 10) the outer ring lies on x 2 and 11, y 2 and 9, and the inner ring
        // one pixel further in. The sample points sit away from the corners, apart from (11, 2),
        // where two sides meet.
        EXPECT_EQ(bmp.GetPixel(5, 2), c.outerTopLeft);
        EXPECT_EQ(bmp.GetPixel(2, 5), c.outerTopLeft);
        EXPECT_EQ(bmp.GetPixel(11, 5), c.outerBottomRight);
        EXPECT_EQ(bmp.GetPixel(5, 9), c.outerBottomRight);
        EXPECT_EQ(bmp.GetPixel(11, 2), c.outerBottomRight); // corners go to the lower-right line
        EXPECT_EQ(bmp.GetPixel(5, 3), c.innerTopLeft);
        EXPECT_EQ(bmp.GetPixel(10, 5), c.innerBottomRight);
        // BF_RECT draws the four sides and leaves the middle unpainted.
        EXPECT_EQ(bmp.GetPixel(5, 5), RGB(1, 2, 3));
        EXPECT_EQ(InkBox(bmp, RGB(1, 2, 3)), Rect(2, 2, 12, 10));
    }
}
