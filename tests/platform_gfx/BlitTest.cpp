/*
 * Checks how a drawing context copies pixels: plainly, with raster operations, stretched, without
 * a key colour and through a mask. Several sources carry their own coordinates in the colour, so
 * one pixel shows where it was copied from. Helpers then give the box or the set of pixels that
 * differ from the background, which also reveals anything drawn outside the target.
 */
#include "PixelTestHelpers.h"
#include "platform/gfx/DC.h"

#include <gtest/gtest.h>

using namespace gfx;

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);

// A source whose every pixel tells where it came from.
Bitmap Numbered(int w, int h) {
    // Adding 1 and a fixed blue keeps even pixel (0, 0) apart from the black background. One byte
    // per coordinate allows for up to 255 columns and rows.
    Bitmap bmp(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, RGB(x + 1, y + 1, 100));
    return bmp;
}

// The colour expected from source pixel (x, y); it must keep the same formula as Numbered.
COLORREF From(int x, int y) {
    return RGB(x + 1, y + 1, 100);
}

} // namespace

TEST(BitBlt, CopiesWithOffsetsAndClipsBothSides) {
    const Bitmap src = Numbered(8, 6);
    MemoryDC srcDc(8, 6);
    srcDc.BitBlt(0, 0, 8, 6, src, 0, 0);
    ASSERT_EQ(srcDc.Surface(), src);

    Bitmap dst(10, 10, kBack);
    DC dc(&dst);
    // Source area reaches past the source's right edge and the destination's bottom edge.
    EXPECT_TRUE(dc.BitBlt(3, 7, 6, 5, srcDc, 4, 1));
    // From source column 4 only four of the six columns exist, and from row 7 only three of the
    // five rows fit. That leaves x 3 to 6 and y 7 to 9; the box below names its right and bottom
    // edges one further.
    EXPECT_EQ(dst.GetPixel(3, 7), From(4, 1));
    EXPECT_EQ(dst.GetPixel(6, 9), From(7, 3));
    EXPECT_EQ(dst.GetPixel(7, 7), kBack) << "source column 8 does not exist";
    EXPECT_EQ(gfxtest::InkBox(dst, kBack), Rect(3, 7, 7, 10));

    // Negative destination and the source DC's viewport origin.
    dst.Fill(kBack);
    srcDc.SetViewportOrg(2, 1);
    EXPECT_TRUE(dc.BitBlt(-1, -1, 4, 4, srcDc, 0, 0));
    // The first row and column fall off the destination, so (0, 0) takes source (1, 1), which the
    // origin (2, 1) moves to (3, 2).
    EXPECT_EQ(dst.GetPixel(0, 0), From(3, 2));
    EXPECT_EQ(gfxtest::InkBox(dst, kBack), Rect(0, 0, 3, 3));
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, srcDc, 0, 0, 0x12345678)) << "unknown raster operation";
}

TEST(BitBlt, OverlappingCopyOntoItselfEqualsCopyFromACopy) {
    // The moves go in opposite directions because each needs another copying order: going down,
    // for example, a copy from the top row on would overwrite rows it has yet to read. Some moves
    // also run over the edge of the bitmap.
    const Point moves[] = {{3, 2}, {-3, -2}, {2, -1}, {-1, 3}, {0, 1}, {1, 0}};
    for (const Point& m : moves) {
        Bitmap bmp = Numbered(12, 9);
        const Bitmap original = bmp;
        DC dc(&bmp);
        dc.BitBlt(2 + m.x, 2 + m.y, 7, 5, bmp, 2, 2);
        Bitmap expected = original;
        DC ref(&expected);
        ref.BitBlt(2 + m.x, 2 + m.y, 7, 5, original, 2, 2);
        EXPECT_EQ(bmp, expected) << m.x << "," << m.y;
    }
}

TEST(BitBlt, RasterOperations) {
    struct Case {
        uint32_t rop;
        COLORREF expected;
    };
    // Chosen so that the four operations give four different colours: 0xFF0FF0, 0xF00000, 0xFFFFFF
    // and 0x0FFFFF. A mix-up cannot pass unnoticed.
    const COLORREF d = 0x00F0F00F, s = 0x00FF0FF0;
    const Case cases[] = {{SRCCOPY, s}, {SRCAND, d & s}, {SRCPAINT, d | s}, {SRCINVERT, d ^ s}};
    for (const Case& c : cases) {
        Bitmap dst(4, 4, d), src(4, 4, s);
        DC dc(&dst);
        dc.BitBlt(0, 0, 4, 4, src, 0, 0, c.rop);
        EXPECT_EQ(dst.GetPixel(2, 2), c.expected);
        Bitmap scaled(4, 4, d);
        DC sdc(&scaled);
        // Doubles a 2 x 2 part, so the operations are checked while stretching too.
        sdc.StretchBlt(0, 0, 4, 4, src, 0, 0, 2, 2, c.rop);
        EXPECT_EQ(scaled.GetPixel(1, 3), c.expected);
    }
}

TEST(StretchBlt, EnlargesAndShrinksByNearestPixel) {
    const Bitmap src = Numbered(4, 3);
    Bitmap dst(20, 20, kBack);
    DC dc(&dst);
    EXPECT_TRUE(dc.StretchBlt(1, 1, 8, 6, src, 0, 0, 4, 3));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst.GetPixel(1 + x, 1 + y), From(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(gfxtest::InkBox(dst, kBack), Rect(1, 1, 9, 7));

    dst.Fill(kBack);
    // Halving the width takes the source columns under the pixel centres: (0 + 0.5) * 2 = 1 and (1
    // + 0.5) * 2 = 3. The rows stay as they are.
    EXPECT_TRUE(dc.StretchBlt(0, 0, 2, 3, src, 0, 0, 4, 3));
    EXPECT_EQ(dst.GetPixel(0, 0), From(1, 0));
    EXPECT_EQ(dst.GetPixel(1, 2), From(3, 2));
    EXPECT_FALSE(dc.StretchBlt(0, 0, 2, 3, src, 0, 0, 0, 3));
}

TEST(TransparentBlt, LeavesTheKeyColourOut) {
    const COLORREF key = RGB(0, 0, 255);
    Bitmap src(4, 4, RGB(200, 10, 10));
    src.SetPixel(1, 1, key);
    src.SetPixel(2, 3, key);
    Bitmap dst(10, 10, RGB(5, 5, 5));
    DC dc(&dst);
    dc.TransparentBlt(2, 2, 4, 4, src, 0, 0, 4, 4, key);
    EXPECT_EQ(dst.GetPixel(3, 3), RGB(5, 5, 5));
    EXPECT_EQ(dst.GetPixel(4, 5), RGB(5, 5, 5));
    EXPECT_EQ(dst.GetPixel(2, 2), RGB(200, 10, 10));
    // 16 pixels less the two in the key colour.
    EXPECT_EQ(gfxtest::OfColour(dst, RGB(200, 10, 10)).size(), 14u);
    // Stretched: the key pixel becomes a 2 x 2 hole.
    dst.Fill(RGB(5, 5, 5));
    dc.TransparentBlt(0, 0, 8, 8, src, 0, 0, 4, 4, key);
    // 36 pixels lie outside the 8 x 8 target, and two holes of four pixels add 8, which makes 44.
    EXPECT_EQ(gfxtest::OfColour(dst, RGB(5, 5, 5)).size(), 100u - 64u + 8u);
    EXPECT_EQ(dst.GetPixel(3, 3), RGB(5, 5, 5));
}

TEST(MaskBlt, CopiesWhereTheMaskIsNotBlack) {
    MemoryDC src(4, 4, RGB(9, 9, 9));
    Bitmap mask(4, 4, RGB(0, 0, 0));
    mask.SetPixel(0, 0, RGB(255, 255, 255));
    mask.SetPixel(3, 2, RGB(255, 255, 255));
    Bitmap dst(6, 6, kBack);
    DC dc(&dst);
    dc.MaskBlt(1, 1, 4, 4, src, 0, 0, mask, 0, 0);
    // The two white mask pixels (0, 0) and (3, 2) move by the destination offset (1, 1); the rest
    // keeps the background.
    EXPECT_EQ(gfxtest::Inked(dst, kBack), (gfxtest::PixelSet{{1, 1}, {4, 3}}));
}
