#include "app/ImageButton.h"

#include "ShellTestWindows.h"
#include "app/MultiLineImageButton.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

namespace {

using ui::Rect;
using ui::RGB;

constexpr ui::COLORREF kBackground = RGB(0, 47, 108);
constexpr ui::COLORREF kPicture = RGB(200, 30, 30);
constexpr ui::COLORREF kMask = RGB(0, 0, 0);

// A page that gives its buttons white captions, as the main window and the mode menu do.
class CaptionPage : public ui::Window {
protected:
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window*, ui::UINT) override {
        dc->SetTextColor(RGB(255, 255, 255));
        return gfx::Brush(RGB(150, 150, 150));
    }
    bool OnEraseBkgnd(gfx::DC* dc) override {
        dc->FillSolidRect(GetClientRect(), RGB(0, 0, 0));
        return true;
    }
};

bool IsLight(ui::COLORREF c) {
    return gfx::GetRValue(c) > 160 && gfx::GetGValue(c) > 160 && gfx::GetBValue(c) > 160;
}

// Light pixels by row range and column range of the screen.
int LightPixels(const gfx::Bitmap& screen, const Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += IsLight(screen.GetPixel(x, y));
    return n;
}

// Left and right end of the light pixels in a screen rectangle.
std::pair<int, int> LightExtent(const gfx::Bitmap& screen, const Rect& r) {
    int lo = r.right;
    int hi = r.left - 1;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (IsLight(screen.GetPixel(x, y))) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
    }
    return {lo, hi};
}

class ImageButtonTest : public ::testing::Test {
protected:
    ImageButtonTest() {
        page.Create("", ui::WS_POPUP | ui::WS_VISIBLE, Rect(0, 0, 640, 480), nullptr);
        // Images of 60 x 30: the left half picture, the right half the mask colour.
        gfx::Bitmap face(60, 30, kMask);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                face.SetPixel(x, y, kPicture);
        images.Create(60, 30, 1, 1);
        images.Add(face, kMask);
    }
    void Make(ImageButton& b, const char* caption, Rect r = Rect::FromSize(100, 100, 60, 50)) {
        b.Create(caption, ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_OWNERDRAW, r, &page, 100);
        b.SetCaptionStyle(12, 20, kBackground);
        ui.Idle();
    }

    UiHarness ui;
    CaptionPage page;
    gfx::ImageList images;
};

TEST_F(ImageButtonTest, WithoutAnImageListOnlyTheBackgroundIsDrawn) {
    ImageButton b;
    Make(b, "Caption");
    const Rect r = Rect::FromSize(100, 100, 60, 50);
    EXPECT_EQ(CountPixels(ui.Screen(), r, kBackground), 60 * 50);
}

TEST_F(ImageButtonTest, DrawsItsImageMaskedAndTheCaptionInTheBand) {
    ImageButton b;
    Make(b, "WWW");
    b.SetImageList(&images);
    ui.Idle();
    EXPECT_EQ(ui.Pixel(105, 105), kPicture);
    EXPECT_EQ(ui.Pixel(150, 105), kBackground); // masked out: the background shows
    EXPECT_EQ(LightPixels(ui.Screen(), Rect(100, 100, 160, 130)), 0);
    EXPECT_GT(LightPixels(ui.Screen(), Rect(100, 130, 160, 150)), 10);
}

TEST_F(ImageButtonTest, CaptionFollowsItsAlignment) {
    ImageButton left;
    ImageButton right;
    ImageButton centre;
    Make(left, "II", Rect::FromSize(100, 100, 120, 50));
    Make(right, "II", Rect::FromSize(100, 200, 120, 50));
    Make(centre, "II", Rect::FromSize(100, 300, 120, 50));
    for (ImageButton* b : {&left, &right, &centre})
        b->SetImageList(&images);
    left.SetCaptionAlignment(ImageButton::kAlignLeft);
    right.SetCaptionAlignment(ImageButton::kAlignRight);
    ui.Idle();
    auto [l0, l1] = LightExtent(ui.Screen(), Rect(100, 130, 220, 150));
    auto [r0, r1] = LightExtent(ui.Screen(), Rect(100, 230, 220, 250));
    auto [c0, c1] = LightExtent(ui.Screen(), Rect(100, 330, 220, 350));
    EXPECT_LT(l0, 110);
    EXPECT_GT(r1, 210);
    EXPECT_NEAR((c0 + c1) / 2, 160, 3);
}

TEST_F(ImageButtonTest, PressedShowsASunkenEdgeUntilReleased) {
    ImageButton b;
    Make(b, "");
    b.SetImageList(&images);
    ui.Idle();
    EXPECT_EQ(ui.Pixel(100, 100), kPicture);
    ui.StylusDown(120, 120);
    EXPECT_EQ(ui.Pixel(100, 100), gfx::kEdgeShadow);
    ui.StylusUp(120, 120);
    EXPECT_EQ(ui.Pixel(100, 100), kPicture);
}

TEST_F(ImageButtonTest, DisabledCaptionIsGrey) {
    ImageButton b;
    Make(b, "WWW");
    b.SetImageList(&images);
    b.EnableWindow(false);
    ui.Idle();
    EXPECT_EQ(LightPixels(ui.Screen(), Rect(100, 130, 160, 150)), 0);
    EXPECT_GT(CountPixels(ui.Screen(), Rect(100, 130, 160, 150), RGB(128, 128, 128)), 5);
}

TEST_F(ImageButtonTest, ImageIndexPicksTheImage) {
    gfx::Bitmap second(60, 30, RGB(20, 200, 20));
    images.Add(second, kMask);
    ImageButton b;
    Make(b, "");
    b.SetImageList(&images);
    b.SetImageIndex(1);
    ui.Idle();
    EXPECT_EQ(ui.Pixel(150, 105), RGB(20, 200, 20));
}

TEST_F(ImageButtonTest, MultiLineCaptionsStandAtTheirOffsets) {
    MultiLineImageButton b;
    Make(b, "window text is not drawn", Rect::FromSize(100, 100, 98, 87));
    b.SetImageList(&images);
    b.SetCaptionLines(2, 0, 42, "1310 nm");
    b.SetCaptionLines(2, 1, 68, "Wave");
    ui.Idle();
    // Line 1 from 68 above the bottom, line 0 from 42 above it; nothing above line 1.
    EXPECT_EQ(LightPixels(ui.Screen(), Rect(100, 100, 198, 100 + 87 - 68)), 0);
    EXPECT_GT(LightPixels(ui.Screen(), Rect(100, 100 + 87 - 68, 198, 100 + 87 - 42)), 10);
    EXPECT_GT(LightPixels(ui.Screen(), Rect(100, 100 + 87 - 42, 198, 187)), 10);
    EXPECT_EQ(b.GetLineText(1), "Wave");
    EXPECT_EQ(b.GetLineOffset(0), 42);

    // Fewer lines drawn once the count drops; a line outside 0..2 only sets the count.
    b.SetCaptionLines(1, 5, 0, "ignored");
    ui.Idle();
    EXPECT_EQ(b.GetLineCount(), 1);
    EXPECT_EQ(LightPixels(ui.Screen(), Rect(100, 100, 198, 100 + 87 - 42)), 0);
    EXPECT_GT(LightPixels(ui.Screen(), Rect(100, 100 + 87 - 42, 198, 187)), 10);
}

} // namespace
