/*
 * Draws the prompt, title bar and testing pictures, each on its own canvas at its final size.
 * Shapes go down back to front, so the order of calls decides what stays visible: rims first,
 * faces and highlights over them. Where a mask colour is passed to Finish, no drawn pixel comes
 * out in it.
 */
#include "app/Artwork.h"
#include "app/ArtworkCanvas.h"
#include "app/ArtworkDrawings.h"

#include <cmath>
#include <numbers>

namespace {

using gfx::RGB;

constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kTitleBar = RGB(30, 30, 30); // the title bar's panel colour 0x1E1E1E
constexpr gfx::COLORREF kBoxMask = RGB(0, 0, 255);
constexpr gfx::COLORREF kBlack = RGB(0, 0, 0);

constexpr float kIconW = kTitleBarIconWidth;
constexpr float kIconH = kTitleBarIconHeight;

} // namespace

gfx::Bitmap DrawPromptIcon() {
    ArtworkCanvas c(22, 19, kWhite);
    // The smaller triangle on top leaves this darker one showing as a rim.
    c.Polygon({{11, 0.4f}, {21.8f, 18.6f}, {0.2f, 18.6f}}, RGB(160, 96, 0));
    c.Polygon({{11, 2.6f}, {20, 17.4f}, {2, 17.4f}}, RGB(250, 180, 20));
    c.RoundRect(9.7f, 6.2f, 12.3f, 13, 1.2f, RGB(40, 30, 10));
    c.Circle(11, 15.2f, 1.45f, RGB(40, 30, 10));
    return c.Finish();
}

gfx::Bitmap DrawPromptButtonFace(bool ok) {
    ArtworkCanvas c(80, 29, kWhite);
    const gfx::COLORREF rim = ok ? RGB(60, 100, 165) : RGB(118, 118, 128);
    const gfx::COLORREF top = ok ? RGB(240, 246, 253) : RGB(247, 247, 247);
    const gfx::COLORREF bottom = ok ? RGB(190, 210, 238) : RGB(206, 206, 211);
    c.RoundRect(0, 0, 80, 29, 5, rim);
    // Inset by 1.3 pixels, which is the width of rim left showing.
    c.RoundRect(1.3f, 1.3f, 78.7f, 27.7f, 4, ArtworkCanvas::Paint(top, bottom, 1, 28));
    return c.Finish({kBoxMask});
}

gfx::Bitmap DrawBatteryIcon(int level) {
    ArtworkCanvas c(kTitleBarIconWidth, kTitleBarIconHeight, kTitleBar);
    const gfx::COLORREF outline = level == 0 ? RGB(240, 70, 60) : RGB(225, 225, 225);
    c.RoundFrame(1, 1.5f, 26, 13.5f, 2, 1.5f, outline);
    c.RoundRect(26, 5, 29, 10, 1, outline);
    const gfx::COLORREF fill = level >= 3   ? RGB(80, 210, 80)
                               : level == 2 ? RGB(240, 200, 40)
                                            : RGB(240, 70, 60);
    constexpr float kCellWidth = 4.3f;
    constexpr float kCellPitch = 5.3f;
    // The frame's opening runs from 2.5 to 24.5. The fourth cell starts at 3.6 + 3 * 5.3 = 19.5
    // and ends at 23.8, so a fifth would not fit. Level 0 draws no cell and shows by its red
    // outline.
    for (int i = 0; i < level && i < 4; ++i) {
        const float x = 3.6f + kCellPitch * static_cast<float>(i);
        c.FillRect(x, 4, x + kCellWidth, 11, fill);
    }
    return c.Finish({kBlack});
}

gfx::Bitmap DrawChargerPlugIcon() {
    ArtworkCanvas c(kTitleBarIconWidth, kTitleBarIconHeight, kTitleBar);
    // A lightning bolt as one concave outline, which the even-odd fill takes without splitting.
    c.Polygon({{18, 0.5f}, {8, 8.5f}, {14, 8.5f}, {11, 14.5f}, {22, 6}, {16, 6}, {20, 0.5f}},
              RGB(255, 214, 40));
    return c.Finish({kBlack});
}

gfx::Bitmap DrawUsbDiskIcon() {
    ArtworkCanvas c(kTitleBarIconWidth, kTitleBarIconHeight, kTitleBar);
    c.RoundRect(2, 2.5f, 21, 12.5f, 2, RGB(90, 150, 230));
    c.Circle(8, 7.5f, 2, RGB(230, 240, 255));
    c.FillRect(21, 4, 28.5f, 11, RGB(205, 208, 215));
    c.FillRect(23, 5.6f, 25, 7, RGB(60, 60, 66));
    c.FillRect(23, 8, 25, 9.4f, RGB(60, 60, 66));
    return c.Finish({kBlack});
}

gfx::Bitmap DrawFaultLocatorIcon() {
    ArtworkCanvas c(kTitleBarIconWidth, kTitleBarIconHeight, kTitleBar);
    // The beam starts at 10, within the disc that reaches to 14, so the disc drawn afterwards
    // hides its square end.
    c.FillRect(10, 5.5f, kIconW, 9.5f, RGB(150, 30, 30));
    c.FillRect(10, 6.7f, kIconW, 8.3f, RGB(255, 60, 50));
    c.Circle(7.5f, kIconH / 2, 6.5f, RGB(150, 30, 30));
    c.Circle(7.5f, kIconH / 2, 4.2f, RGB(255, 50, 40));
    c.Circle(6.6f, 6.4f, 1.4f, RGB(255, 190, 180));
    return c.Finish({kBlack});
}

gfx::Bitmap DrawTestingIndicator() {
    // One step off the reserved black, so the corners outside the rounded frame pass through
    // Finish unchanged.
    ArtworkCanvas c(93, 35, RGB(1, 1, 1));
    const gfx::COLORREF amber = RGB(255, 176, 40);
    c.RoundRect(0, 0, 93, 35, 7, amber);
    c.RoundRect(2, 2, 91, 33, 5.5f, RGB(28, 24, 18));
    // A train of laser pulses going out along the fibre.
    c.FillRect(9, 26, 72, 27.6f, amber);
    for (int i = 0; i < 3; ++i) {
        // Pulses start at 12, 31 and 50 with heights 16, 12 and 8, and blend 0, 0.35 and 0.7 of
        // the way to amber.
        const float x = 12.0f + 19.0f * static_cast<float>(i);
        const float h = 16.0f - 4.0f * static_cast<float>(i);
        c.FillRect(x, 26 - h, x + 6, 26, BlendColour(RGB(255, 70, 40), amber, 0.35f * i));
    }
    // Starts 2 pixels before the fibre line ends at 72, so no gap shows between them.
    c.Polygon({{70, 20.5f}, {83, 26.8f}, {70, 33}}, amber);
    return c.Finish({kBlack});
}
