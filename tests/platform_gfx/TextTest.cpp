/*
 * Checks the text half of the gfx layer against the fonts installed on the machine: face lookup
 * and metrics first, then drawing, wrapping and UTF-8 decoding. The drawing tests render onto a
 * TextCanvas and compare its ink box, the bounds of the pixels that are not paper, with a
 * rectangle worked out from the font's extents and metrics. Glyph shapes are not compared, so
 * limits are mostly relative to cell height or measured width and hold for a Latin and a Chinese
 * face alike. Face registrations outlive the Font objects, so tests that add one remove it again.
 */
#include "PixelTestHelpers.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/TextLayout.h"

#include <gtest/gtest.h>

using namespace gfx;
using gfxtest::InkBox;

namespace {

// Used both to fill the canvas and as the reference colour of the ink box; if the two differed,
// the untouched surface would count as ink.
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

const char* const kFaces[] = {"Arial", "宋体"};
const char* const kSample = "Fibre 1550nm";

struct TextCanvas {
    explicit TextCanvas(int w = 320, int h = 200) : dc(w, h, kPaper) {
        // In OPAQUE mode the cell behind the text is painted too, and the ink box could measure
        // that cell instead of the glyphs.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kInk);
    }
    MemoryDC dc;
    Rect Ink() { return InkBox(dc.Surface(), kPaper); }
};

// Edges may coincide. An empty box is not treated specially, so a test that needs something drawn
// has to check for ink separately.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

TEST(Font, FacesResolveToTheInstalledFamilies) {
    struct Case {
        const char* face;
        const char* family;
    };
    // An alias such as Arial to Liberation Sans does not count as a substitute, and the lookup
    // ignores case.
    const Case cases[] = {
        {"Arial", "Liberation Sans"}, {"宋体", "AR PL UMing CN"}, {"arial", "Liberation Sans"}};
    for (const Case& c : cases) {
        const Font font(c.face, 16);
        EXPECT_EQ(font.FamilyName(), c.family) << c.face;
        EXPECT_FALSE(font.IsSubstitute()) << c.face;
    }
    // 600 lies below FW_BOLD (700) but must already ask for bold: through the real bold face where
    // there is one, by synthetic emboldening where there is none.
    EXPECT_FALSE(Font("Arial", 16, 600).IsSyntheticBold()) << "the bold face is installed";
    EXPECT_TRUE(Font("宋体", 16, 600).IsSyntheticBold()) << "no bold Chinese face is installed";
}

TEST(Font, ExtentsGrowWithHeightAndBoldIsNotNarrower) {
    for (const char* face : kFaces) {
        int previous = 0;
        for (int height = 12; height <= 40; height += 2) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            const Size regular = Font(face, height, FW_NORMAL).GetTextExtent(kSample);
            const Size bold = Font(face, height, 560).GetTextExtent(kSample);
            EXPECT_EQ(regular.cy, height) << "a positive height is the cell height";
            // Not strictly greater, because rounding can give neighbouring heights the same width.
            // The first pass compares with 0.
            EXPECT_GE(regular.cx, previous);
            EXPECT_GE(bold.cx, regular.cx);
            previous = regular.cx;
        }
        // The heights differ by a factor of 40 / 12, about 3.3; asking for more than double leaves
        // room for rounding at the small size.
        EXPECT_GT(Font(face, 40).GetTextExtent(kSample).cx,
                  2 * Font(face, 12).GetTextExtent(kSample).cx);
    }
}

TEST(Font, MetricsAddUpAndNegativeHeightIsTheEmSize) {
    for (const char* face : kFaces) {
        for (int height : {12, 16, 22, 40}) {
            const TextMetrics m = Font(face, height).GetTextMetrics();
            EXPECT_EQ(m.height, height);
            // The sum must be exact at each height, since text is placed by cell and baseline;
            // rounding ascent and descent separately could lose a pixel.
            EXPECT_EQ(m.ascent + m.descent, m.height);
            EXPECT_GT(m.ascent, m.descent);
            EXPECT_GT(m.aveCharWidth, 0);
            EXPECT_GE(m.maxCharWidth, m.aveCharWidth);
        }
        // The cell is taller than the em square in both faces.
        EXPECT_GT(Font(face, -20).GetTextMetrics().height, 20);
    }
}

TEST(Font, MissingFaceFallsBackWithOneWarning) {
    // Capture has to start before the first font is made, or its warning would be missed. The two
    // fonts differ in size and weight, so the single warning belongs to the face name and not to
    // the font.
    testing::internal::CaptureStderr();
    const Font a("No Such Face Anywhere", 16);
    const Font b("No Such Face Anywhere", 22, 700);
    EXPECT_TRUE(a.IsSubstitute());
    EXPECT_GT(a.GetTextExtent("abc").cx, 0);
    EXPECT_GT(b.GetTextExtent("abc").cx, 0);
    TextCanvas canvas;
    canvas.dc.SelectFont(a);
    canvas.dc.TextOut(5, 5, "abc");
    EXPECT_FALSE(canvas.Ink().IsRectEmpty());
    const std::string log = testing::internal::GetCapturedStderr();
    size_t count = 0;
    // Counts occurrences of the name, not lines, so the warning must mention the face exactly
    // once. Searching on from pos + 1 steps past the match just counted.
    for (size_t pos = log.find("No Such Face Anywhere"); pos != std::string::npos;
         pos = log.find("No Such Face Anywhere", pos + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
}

TEST(Font, RegisteredFaceDrawsWithItsFamilyUntilUnregistered) {
    ASSERT_TRUE(RegisterFontFace("VelmoLED", "DSEG7 Classic"));
    const Font led("VelmoLED", 36, 600);
    EXPECT_EQ(led.FamilyName(), "DSEG7 Classic");
    EXPECT_FALSE(led.IsSubstitute());
    TextCanvas canvas;
    canvas.dc.SelectFont(led);
    canvas.dc.TextOut(0, 0, "1550");
    EXPECT_FALSE(canvas.Ink().IsRectEmpty());

    // Removing a name reports whether it was registered, so the second call returns false.
    ASSERT_TRUE(UnregisterFontFace("VelmoLED"));
    EXPECT_FALSE(UnregisterFontFace("VelmoLED"));
    EXPECT_EQ(led.FamilyName(), "DSEG7 Classic") << "a font keeps the face it was made with";
    // The fallback warning is expected here; it is captured and dropped to keep it out of the test
    // output.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Font("VelmoLED", 36).IsSubstitute());
    testing::internal::GetCapturedStderr();

    // The second argument may be a font file or a family name. A missing one of either kind is
    // refused at registration instead of falling back later.
    EXPECT_FALSE(RegisterFontFace("Broken", "/no/such/file.ttf"));
    EXPECT_FALSE(RegisterFontFace("Broken", "No Such Family Installed"));
}

TEST(Font, RegisterByFontFile) {
    // The probe decides between running and skipping: an empty path means that Arial does not
    // resolve to Liberation Sans on this machine.
    const std::string file = Font("Arial", 16, 700).FamilyName() == "Liberation Sans"
                                 ? "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
                                 : "";
    if (file.empty())
        GTEST_SKIP() << "Liberation Sans is not installed";
    ASSERT_TRUE(RegisterFontFace("Panel Face", file));
    // The family name comes from the file, not from the registered name, and asking for the
    // default weight still accepts this bold file.
    EXPECT_EQ(Font("Panel Face", 18).FamilyName(), "Liberation Sans");
    EXPECT_FALSE(Font("Panel Face", 18).IsSubstitute());
    UnregisterFontFace("Panel Face");
}

TEST(Text, ChineseInksInBothFaces) {
    for (const char* face : kFaces) {
        TextCanvas canvas;
        canvas.dc.SelectFont(Font(face, 20));
        canvas.dc.TextOut(10, 10, "光纤测试完成");
        const Rect ink = canvas.Ink();
        EXPECT_FALSE(ink.IsRectEmpty()) << face;
        // The string has six characters; ink wider than 5 * 14 = 70 pixels shows that it did not
        // stop after the first few.
        EXPECT_GT(ink.Width(), 5 * 14) << face;
    }
    // A Latin face takes the Chinese characters it lacks from the Chinese face.
    EXPECT_EQ(Font("Arial", 20).GetTextExtent("光纤测试").cx,
              Font("宋体", 20).GetTextExtent("光纤测试").cx);
}

TEST(Text, TextOutInksInsideTheCell) {
    for (const char* face : kFaces) {
        for (int height : {12, 16, 22, 40}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            TextCanvas canvas(400, 100);
            const Font font(face, height);
            canvas.dc.SelectFont(font);
            const Size extent = canvas.dc.GetTextExtent("Hg 测");
            canvas.dc.TextOut(30, 20, "Hg 测");
            const Rect ink = canvas.Ink();
            ASSERT_FALSE(ink.IsRectEmpty());
            // One pixel of slack left and right allows for antialiased edges; vertically the ink
            // must stay exactly within the cell.
            EXPECT_TRUE(Contains(Rect(29, 20, 30 + extent.cx + 1, 20 + extent.cy), ink));
            // Side bearings may leave a gap, but a bounded one: at height 16 the ink starts by x =
            // 34 and ends at most 5 pixels short of the measured width.
            EXPECT_LE(ink.left, 30 + height / 4);
            EXPECT_GE(ink.right, 30 + extent.cx - height / 3);
            // Capitals reach near the ascent line, "g" goes below the baseline.
            const TextMetrics m = font.GetTextMetrics();
            // The baseline is at 20 + ascent. At height 16 the ink must rise at least 8 pixels
            // above it, and as bottom is exclusive, a larger bottom means at least one inked row
            // below.
            EXPECT_LE(ink.top, 20 + m.ascent - height / 2);
            EXPECT_GT(ink.bottom, 20 + m.ascent);
        }
    }
}

TEST(Text, DrawTextAlignmentFlags) {
    struct Case {
        unsigned format;
        int expectLeft; // -1: left edge, 0: centred, 1: right edge
        int expectTop;  // -1: top, 0: centred, 1: bottom
    };
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, -1, -1},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
        {DT_SINGLELINE | DT_CENTER | DT_BOTTOM, 0, 1},
        {DT_SINGLELINE | DT_RIGHT | DT_VCENTER, 1, 0},
        {DT_LEFT | DT_VCENTER, -1, -1}, // vertical centring needs DT_SINGLELINE
    };
    // At 220 by 80 the box is larger than the text both ways, so clipping cannot hide a wrong
    // position.
    const Rect box(40, 30, 260, 110);
    for (const char* face : kFaces) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(face) + " format " + std::to_string(c.format));
            TextCanvas canvas;
            const Font font(face, 18);
            canvas.dc.SelectFont(font);
            const Size extent = font.GetTextExtent("Trace 光纤");
            canvas.dc.DrawText("Trace 光纤", box, c.format);
            // Expected cell, with integer division for centring. For the 18 pixel font the top is
            // 30, 30 + (80 - 18) / 2 = 61 or 110 - 18 = 92.
            const int cellLeft = c.expectLeft < 0   ? box.left
                                 : c.expectLeft > 0 ? box.right - extent.cx
                                                    : box.left + (box.Width() - extent.cx) / 2;
            const int cellTop = c.expectTop < 0   ? box.top
                                : c.expectTop > 0 ? box.bottom - extent.cy
                                                  : box.top + (box.Height() - extent.cy) / 2;
            const Rect cell(cellLeft - 1, cellTop, cellLeft + extent.cx + 1, cellTop + extent.cy);
            const Rect ink = canvas.Ink();
            EXPECT_TRUE(Contains(cell, ink))
                << ink.left << "," << ink.top << " " << ink.right << "," << ink.bottom;
            // Containment alone would accept a fragment of the text, so the ink must also cover
            // most of the measured width.
            EXPECT_GT(ink.Width(), extent.cx * 3 / 4);
        }
    }
}

TEST(Text, LineBreaksAndCalcRect) {
    const Font font("Arial", 16);
    // Both orders of CRLF and LF must give three lines. Counting CR and LF as separate breaks
    // would make four, a height of 64 instead of 48.
    for (const char* text : {"First\r\nSecond line\nThird", "First\nSecond line\r\nThird"}) {
        TextCanvas canvas;
        canvas.dc.SelectFont(font);
        const int height = canvas.dc.DrawText(text, Rect(10, 10, 300, 190), DT_LEFT);
        EXPECT_EQ(height, 3 * 16);
        const Rect ink = canvas.Ink();
        // The third line occupies y = 42 to 58, so ink below 42 proves that it was drawn.
        EXPECT_GT(ink.bottom, 10 + 2 * 16);
        EXPECT_LE(ink.bottom, 10 + 3 * 16);
        Rect calc(10, 10, 300, 190);
        canvas.dc.DrawText(text, &calc, DT_CALCRECT);
        // Measuring keeps the top left corner and shrinks the right edge to the widest line and
        // the bottom to 10 + 3 * 16.
        EXPECT_EQ(calc, Rect(10, 10, 10 + font.GetTextExtent("Second line").cx, 10 + 48));
    }
    // Single-line text ignores the breaks.
    TextCanvas canvas;
    canvas.dc.SelectFont(font);
    EXPECT_EQ(canvas.dc.DrawText("one\r\ntwo", Rect(0, 0, 300, 100), DT_SINGLELINE), 16);
    Rect calc(0, 0, 300, 100);
    canvas.dc.DrawText("one\r\ntwo", &calc, DT_SINGLELINE | DT_CALCRECT);
    // The break characters are dropped without leaving a gap: the width is that of the two words
    // run together.
    EXPECT_EQ(calc.Width(), font.GetTextExtent("onetwo").cx);
}

TEST(Text, WordBreakKeepsEveryLineInsideTheWidth) {
    struct Case {
        const char* face;
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"Arial", "The fibre end was not found, please check the connection.", 120},
        {"宋体", "未检测到光纤末端，请检查连接器是否清洁并重新测试。", 100},
        {"Arial", "Mixed 中文 and English text 一起换行", 90},
        {"Arial", "Averyveryverylongwordwithoutspaces", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Font font(c.face, 16);
        TextCanvas canvas(400, 300);
        canvas.dc.SelectFont(font);
        Rect calc(20, 20, 20 + c.width, 280);
        // Measures first, then draws at the same width. The measured height bounds the ink below,
        // so measuring and drawing must wrap at the same places.
        const int height = canvas.dc.DrawText(c.text, &calc, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_GT(height, 16);
        EXPECT_LE(calc.Width(), c.width);
        // DT_NOCLIP matters here: with clipping, a line running past the width would be cut off
        // and the check could not see it.
        canvas.dc.DrawText(c.text, Rect(20, 20, 20 + c.width, 280), DT_WORDBREAK | DT_NOCLIP);
        const Rect ink = canvas.Ink();
        EXPECT_TRUE(Contains(Rect(19, 20, 21 + c.width, 20 + height), ink))
            << ink.right << " " << ink.bottom;
    }
    // Words stay whole where they fit: "please" is not split.
    const Font font("Arial", 16);
    auto& instance = font.Instance();
    const std::u32string text = detail::DecodeUtf8("check please now");
    // Wide enough for "check plea", so wrapping by character would give "check plea" and "se now";
    // neither is among the accepted lines.
    const int width = font.GetTextExtent("check plea").cx;
    for (std::u32string_view line : detail::WrapLine(instance, text, width))
        EXPECT_TRUE(line == U"check" || line == U"please now" || line == U"please" ||
                    line == U"now");
}

TEST(Text, DrawTextClipsToItsRectangleUnlessNoClip) {
    TextCanvas canvas;
    canvas.dc.SelectFont(Font("Arial", 30));
    const Rect box(20, 20, 60, 35);
    // The clipped draw must come first, because ink accumulates on the canvas and the unclipped
    // text would already lie outside the box.
    canvas.dc.DrawText("Overflowing", box, DT_LEFT);
    EXPECT_TRUE(Contains(box, canvas.Ink()));
    canvas.dc.DrawText("Overflowing", box, DT_LEFT | DT_NOCLIP);
    EXPECT_FALSE(Contains(box, canvas.Ink()));
}

TEST(Text, OpaqueFillsTheCellAndTransparentBlends) {
    TextCanvas canvas;
    const Font font("Arial", 20);
    canvas.dc.SelectFont(font);
    canvas.dc.SetBkMode(OPAQUE);
    canvas.dc.SetBkColor(RGB(0, 0, 255));
    canvas.dc.SetTextColor(RGB(255, 0, 0));
    canvas.dc.TextOut(10, 10, "Wave");
    const Size extent = font.GetTextExtent("Wave");
    // The blue fill differs from the paper, so the ink box is now the whole cell and can be
    // compared exactly.
    EXPECT_EQ(canvas.Ink(), Rect::FromSize(10, 10, extent.cx, extent.cy));

    // Antialiased edges mix text and background colours and never leave their range.
    TextCanvas blended;
    blended.dc.FillSolidRect(Rect(0, 0, 320, 200), RGB(0, 0, 255));
    blended.dc.SelectFont(font);
    blended.dc.SetTextColor(RGB(255, 0, 0));
    blended.dc.TextOut(10, 10, "Wave");
    int mixed = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const COLORREF c = blended.dc.GetPixel(x, y);
            // Neither colour has any green, so a green value would mean that a third colour, such
            // as the white paper, got into the blend. ASSERT stops at the first such pixel.
            ASSERT_EQ(GetGValue(c), 0);
            if (c != RGB(255, 0, 0) && c != RGB(0, 0, 255)) {
                ++mixed;
                // Red and blue share 255 by coverage: a pixel with red 100 should have blue 155.
                // The tolerance of 2 covers rounding in the two channels.
                EXPECT_NEAR(GetRValue(c) + GetBValue(c), 255, 2);
            }
        }
    }
    EXPECT_GT(mixed, 10);
}

TEST(Text, ViewportAndClipApplyToText) {
    TextCanvas canvas;
    canvas.dc.SelectFont(Font("Arial", 20));
    canvas.dc.SetViewportOrg(100, 50);
    // The clip is given in logical coordinates and follows the origin set just above: (0, 0, 20,
    // 30) becomes (100, 50, 120, 80) on the surface.
    canvas.dc.IntersectClipRect(Rect(0, 0, 20, 30));
    canvas.dc.TextOut(0, 0, "Clipped text");
    const Rect ink = canvas.Ink();
    EXPECT_FALSE(ink.IsRectEmpty());
    EXPECT_TRUE(Contains(Rect(100, 50, 120, 80), ink));
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // A bad byte yields one replacement character and decoding resumes at the next byte, so the
    // two bytes of a cut-off sequence give two, and the "a" after 0xFF survives. That literal is
    // split because "\xFFa" would be read as a single hex escape.
    const Case cases[] = {
        {"A\xE5\x85\x89Z", U"A\u5149Z"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},
        {"\xE5\x85", U"\uFFFD\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xFF"
         "a",
         U"\uFFFDa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::DecodeUtf8(c.in), c.out);
}
