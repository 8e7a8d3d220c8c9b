#include "app/Artwork.h"
#include "app/ArtworkCanvas.h"
#include "app/ArtworkDrawings.h"

#include <array>

namespace {

using gfx::RGB;

// The key is drawn on the 98 x 87 the button shows; the face's last two columns and rows lie
// outside the button.
constexpr float kKeyRight = 98;
constexpr float kKeyBottom = 87;
constexpr float kKeyRadius = 7;
constexpr gfx::COLORREF kGap = RGB(12, 12, 14);
constexpr gfx::COLORREF kRim = RGB(8, 22, 52);

struct RowShade {
    gfx::COLORREF top;
    gfx::COLORREF bottom;
};
// Deep blue keys, a shade lighter down the column as the rows' brushes are.
constexpr std::array<RowShade, 5> kRows = {{
    {RGB(70, 112, 172), RGB(18, 44, 94)},
    {RGB(74, 116, 176), RGB(21, 48, 99)},
    {RGB(78, 120, 180), RGB(24, 52, 104)},
    {RGB(82, 124, 184), RGB(27, 56, 109)},
    {RGB(86, 128, 188), RGB(30, 60, 114)},
}};

struct LitKey {
    int row; // the row whose face it lights up
    gfx::COLORREF lamp;
};
// Test, power-meter source, fault locator, source channels, loss test: each its own lamp.
constexpr std::array<LitKey, 5> kLit = {{
    {0, RGB(255, 96, 40)},
    {0, RGB(70, 235, 100)},
    {0, RGB(255, 45, 45)},
    {0, RGB(255, 205, 50)},
    {0, RGB(70, 205, 255)},
}};

void DrawKey(ArtworkCanvas& c, const RowShade& shade) {
    c.RoundRect(0, 0, kKeyRight, kKeyBottom, kKeyRadius, kRim);
    c.RoundRect(1.2f, 1.2f, kKeyRight - 1.2f, kKeyBottom - 1.2f, kKeyRadius - 1,
                ArtworkCanvas::Paint(shade.top, shade.bottom, 1, kKeyBottom - 1));
    // A soft gloss over the upper part, where a lit key carries its lamp.
    c.RoundRect(4, 3, kKeyRight - 4, 34, 5,
                ArtworkCanvas::Paint(Lighten(shade.top, 0.28f), shade.top, 3, 34));
}

void DrawLamp(ArtworkCanvas& c, const RowShade& shade, gfx::COLORREF lamp) {
    const float cx = kKeyRight / 2;
    c.Ellipse(cx, 13, 30, 9, BlendColour(shade.top, lamp, 0.35f));
    c.RoundRect(cx - 22, 9, cx + 22, 17, 4, lamp);
    c.RoundRect(cx - 18, 10, cx + 18, 12.5f, 1.5f, Lighten(lamp, 0.55f));
    c.RoundFrame(0.5f, 0.5f, kKeyRight - 0.5f, kKeyBottom - 0.5f, kKeyRadius, 2.2f, lamp);
}

} // namespace

gfx::Bitmap DrawSoftKeyFace(int index) {
    ArtworkCanvas c(kSoftKeyFaceWidth, kSoftKeyFaceHeight, kGap);
    const bool lit = index >= static_cast<int>(kRows.size());
    const LitKey* key = lit ? &kLit[static_cast<size_t>(index) - kRows.size()] : nullptr;
    const RowShade& shade = kRows[static_cast<size_t>(lit ? key->row : index)];
    DrawKey(c, shade);
    if (key != nullptr)
        DrawLamp(c, shade, key->lamp);
    return c.Finish({RGB(0, 0, 0), RGB(0, 0, 255)});
}
