/*
 * Paints the pictures of the mode menu's tiles from simple shapes at fixed pixel coordinates.
 * DrawModeMenuPicture takes an index, looks up the tint in kTiles and the drawing function in
 * kPictures, lays a shaded background and lets the function paint over it. Shapes painted later
 * cover earlier ones, so the order of calls within each function is part of the picture. The
 * caption band below kPictureBottom is settled last: it gets either its own colour or the mask
 * colour.
 */
#include "app/Artwork.h"
#include "app/ArtworkCanvas.h"
#include "app/ArtworkDrawings.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using gfx::RGB;
using P = ArtworkCanvas::PointF;

constexpr float kW = kModeMenuPictureWidth;
// Rows above this line hold the picture; rows from it down belong to the caption band.
constexpr float kPictureBottom = kModeMenuPictureHeight - kModeMenuCaptionBand;
constexpr float kCx = kW / 2;
// Two pixels below the middle of the picture area, not of the whole tile.
constexpr float kCy = kPictureBottom / 2 + 2;
constexpr gfx::COLORREF kInk = RGB(246, 248, 252);
constexpr gfx::COLORREF kMask = RGB(0, 0, 0);

// Each tile's picture is tinted with its caption band's colour. The event map's band is light
// grey, under which the white caption would not read: that picture is tinted darker and
// carries its own band.
struct Tile {
    gfx::COLORREF tint;
    bool ownBand;
};
// Shares its index with kPictures: a tile added or moved in one table needs the same change in the
// other, or a picture is drawn on another tile's tint.
constexpr std::array<Tile, 11> kTiles = {{
    {RGB(0, 47, 108), false},   // OTDR
    {RGB(96, 104, 122), true},  // event map
    {RGB(70, 60, 112), false},  // cable identifier
    {RGB(80, 87, 17), false},   // end-face camera
    {RGB(133, 45, 0), false},   // light source
    {RGB(97, 61, 0), false},    // power meter
    {RGB(138, 126, 94), false}, // fault locator
    {RGB(34, 90, 60), false},   // fibre reel
    {RGB(0, 106, 100), false},  // loss test
    {RGB(76, 73, 72), false},   // system
    {RGB(50, 123, 141), false}, // cloud
}};
constexpr gfx::COLORREF kEventMapBand = RGB(84, 88, 98);

// Angles in the drawings run counter-clockwise from the right. Since y grows downwards, callers
// subtract the sine: 90 degrees at radius 40 lands 40 pixels above the centre.
float Rad(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Covers the picture area only, so the caption band still has the canvas's kMask ground when
// DrawModeMenuPicture comes to it.
void Background(ArtworkCanvas& c, gfx::COLORREF tint) {
    c.FillRect(0, 0, kW, kPictureBottom,
               ArtworkCanvas::Paint(Lighten(tint, 0.38f), Darken(tint, 0.1f), 0, kPictureBottom));
}

void DrawOtdr(ArtworkCanvas& c, gfx::COLORREF) {
    const float l = 30, t = 14, r = 149, b = 106;
    c.RoundRect(l - 3, t - 3, r + 3, b + 3, 8, kInk);
    c.RoundRect(l, t, r, b, 6, RGB(14, 24, 40));
    // Three lines quarter the screen's height of 92, at y = 37, 60 and 83; the edges get none.
    for (int i = 1; i < 4; ++i) {
        const float y = t + (b - t) * static_cast<float>(i) / 4;
        c.FillRect(l + 4, y, r - 4, y + 0.8f, RGB(40, 60, 84));
    }
    for (int i = 1; i < 5; ++i) {
        const float x = l + (r - l) * static_cast<float>(i) / 5;
        c.FillRect(x, t + 4, x + 0.8f, b - 4, RGB(40, 60, 84));
    }
    const gfx::COLORREF trace = RGB(120, 255, 120);
    // A larger y is a weaker signal. The launch spike peaks at x = 39, the drop from y = 52 to 57
    // at x = 72 is a loss without reflection, the spike at 102 is a reflection, and after the end
    // peak at 124 the line only jitters between 93 and 97.
    c.Polyline({{36, 34},
                {39, 22},
                {42, 36},
                {72, 52},
                {73, 57},
                {100, 70},
                {102, 44},
                {105, 72},
                {122, 80},
                {124, 40},
                {127, 96},
                {131, 93},
                {134, 97},
                {137, 94},
                {141, 97}},
               2.2f, trace);
    // Cursor over the reflective event.
    c.FillRect(102.5f, t + 3, 103.6f, b - 3, RGB(255, 200, 60));
}

void CheckMark(ArtworkCanvas& c, float x, float y, float s) {
    // s is half the width: at (62, 64) with s = 6 the stroke runs from (56, 64) down to (60.2,
    // 68.2) and up to (68, 59.8).
    c.Polyline({{x - s, y}, {x - s * 0.3f, y + s * 0.7f}, {x + s, y - s * 0.7f}}, 2.4f, kInk);
}

void Cross(ArtworkCanvas& c, float x, float y, float s) {
    c.Line(x - s, y - s, x + s, y + s, 2.4f, kInk);
    c.Line(x - s, y + s, x + s, y - s, 2.4f, kInk);
}

void DrawEventMap(ArtworkCanvas& c, gfx::COLORREF) {
    const float y = 64;
    // The fibre goes down first so that the markers painted afterwards sit on top of it.
    c.Line(18, y, 161, y, 4, kInk);
    // Launch, two good events, a failed one and the fibre end.
    c.RoundRect(12, y - 12, 34, y + 12, 4, RGB(60, 140, 230));
    c.FillRect(19, y - 5, 27, y + 5, kInk);
    const gfx::COLORREF good = RGB(40, 170, 80);
    const gfx::COLORREF bad = RGB(220, 50, 45);
    c.Circle(62, y, 13, good);
    CheckMark(c, 62, y, 6);
    c.Circle(96, y, 13, good);
    CheckMark(c, 96, y, 6);
    c.Circle(130, y, 13, bad);
    Cross(c, 130, y, 5);
    c.Polygon({{154, y - 14}, {168, y}, {154, y + 14}}, RGB(240, 190, 40));
    // Distance ticks under the fibre.
    for (float x = 18; x <= 162; x += 24)
        c.FillRect(x - 0.6f, y + 22, x + 0.6f, y + 30, kInk);
    // The ticks above stand at 18, 42, 66 and so on up to 162. A float holds these values exactly,
    // so the loop reaches its last tick at the right end of this base line.
    c.FillRect(18, y + 29, 162, y + 30.5f, kInk);
}

void DrawCableIdentifier(ArtworkCanvas& c, gfx::COLORREF tint) {
    const float cx = 70, cy = kCy;
    c.Circle(cx, cy, 40, kInk);
    c.Circle(cx, cy, 33, Darken(tint, 0.35f));
    constexpr std::array<gfx::COLORREF, 6> fibres = {RGB(60, 130, 240),  RGB(255, 150, 40),
                                                     RGB(70, 200, 90),   RGB(170, 110, 60),
                                                     RGB(200, 200, 200), RGB(240, 70, 70)};
    // Six fibres at 60 degree steps put neighbouring centres 19 apart, the same as the circle they
    // lie on. With a radius of 8 each, that leaves gaps of 3; a radius above 9.5 would make them
    // overlap.
    for (size_t i = 0; i < fibres.size(); ++i) {
        const float a = Rad(60.0f * static_cast<float>(i));
        c.Circle(cx + 19 * std::cos(a), cy - 19 * std::sin(a), 8, fibres[i]);
    }
    c.Circle(cx, cy, 7, kInk);
    // The identification tone.
    for (int i = 0; i < 3; ++i)
        c.Arc(cx + 30, cy, 24.0f + 12.0f * static_cast<float>(i), -35, 35, 3.2f, kInk);
}

void DrawEndFace(ArtworkCanvas& c, gfx::COLORREF) {
    const float cx = kCx, cy = kCy;
    // Filled discs from the largest to the smallest: each leaves only a rim of the one before
    // visible, so they cannot be reordered.
    c.Circle(cx, cy, 47, kInk);
    c.Circle(cx, cy, 43, RGB(24, 26, 34));
    c.Circle(cx, cy, 30, RGB(120, 128, 150));
    c.Circle(cx, cy, 27, RGB(170, 180, 200));
    c.Circle(cx, cy, 7, RGB(250, 250, 220));
    c.Ring(cx, cy, 7, 1.4f, RGB(90, 96, 110));
    // Reticle.
    c.FillRect(cx - 40, cy - 0.6f, cx - 10, cy + 0.6f, RGB(120, 255, 140));
    // Like the other arms, this one stops 10 from the centre, which leaves the core of radius 7
    // and its ring uncovered.
    c.FillRect(cx + 10, cy - 0.6f, cx + 40, cy + 0.6f, RGB(120, 255, 140));
    c.FillRect(cx - 0.6f, cy - 40, cx + 0.6f, cy - 10, RGB(120, 255, 140));
    c.FillRect(cx - 0.6f, cy + 10, cx + 0.6f, cy + 40, RGB(120, 255, 140));
    // A speck of dirt for the camera to find.
    c.Circle(cx + 15, cy - 14, 2.6f, RGB(60, 50, 40));
}

// Samples a sine once per pixel from x0 to x1. The phase counts from x0, so a wave starts on its
// centre line y wherever it is placed, and the minus sign makes it rise first.
void Wave(ArtworkCanvas& c, float x0, float x1, float y, float amplitude, float period,
          gfx::COLORREF colour) {
    std::vector<P> points;
    for (float x = x0; x <= x1; x += 1.0f)
        points.push_back(
            {x, y - amplitude * std::sin((x - x0) / period * 2 * std::numbers::pi_v<float>)});
    c.Polyline(points, 3, colour);
}

void DrawLightSource(ArtworkCanvas& c, gfx::COLORREF) {
    c.RoundRect(16, 30, 76, 92, 8, kInk);
    c.RoundRect(22, 38, 58, 58, 3, RGB(30, 36, 48));
    c.Circle(30, 76, 5, RGB(70, 220, 90));
    c.Circle(46, 76, 5, RGB(200, 200, 200));
    c.RoundRect(76, 52, 90, 70, 2, RGB(200, 204, 212));
    // Over the 72 pixels from 94 to 166, periods of 24 and 18 give three and four full waves. The
    // centre lines lie 19 apart and each wave swings 14 in all, so they do not touch.
    Wave(c, 94, 166, 42, 7, 24, RGB(255, 90, 60));
    Wave(c, 94, 166, 61, 7, 18, RGB(255, 210, 60));
    Wave(c, 94, 166, 80, 7, 14, RGB(120, 230, 255));
}

void DrawPowerMeter(ArtworkCanvas& c, gfx::COLORREF tint) {
    const float cx = kCx, cy = 72;
    c.Arc(cx, cy, 48, -20, 200, 8, kInk);
    // Eleven ticks divide the arc's 220 degrees into steps of 22, from 200 at the left through 90
    // at the top (i = 5) to -20 at the right. Ticks 0, 5 and 10 start further in and so come out
    // longer.
    for (int i = 0; i <= 10; ++i) {
        const float a = Rad(200.0f - 22.0f * static_cast<float>(i));
        const float inner = i % 5 == 0 ? 30.0f : 35.0f;
        c.Line(cx + inner * std::cos(a), cy - inner * std::sin(a), cx + 40 * std::cos(a),
               cy - 40 * std::sin(a), 2.2f, kInk);
    }
    // 138 degrees on from the scale's start at 200, so the needle points a little past tick 6.
    const float needle = Rad(62);
    c.Line(cx, cy, cx + 42 * std::cos(needle), cy - 42 * std::sin(needle), 3.2f, RGB(255, 70, 50));
    c.Circle(cx, cy, 8, kInk);
    c.Circle(cx, cy, 4, Darken(tint, 0.3f));
    c.RoundRect(cx - 30, 92, cx + 30, 108, 3, RGB(20, 24, 30));
    for (int i = 0; i < 5; ++i) {
        const float x = cx - 25 + 10.5f * static_cast<float>(i);
        c.FillRect(x, 96, x + 7, 104, i < 3 ? RGB(120, 255, 120) : RGB(60, 80, 70));
    }
}

void DrawFaultLocator(ArtworkCanvas& c, gfx::COLORREF) {
    const float y = 62;
    // The pen.
    c.RoundRect(12, y - 11, 74, y + 11, 6, kInk);
    c.RoundRect(20, y - 5, 36, y + 5, 2, RGB(220, 40, 40));
    c.Polygon({{74, y - 8}, {88, y - 4}, {88, y + 4}, {74, y + 8}}, RGB(190, 194, 204));
    // Beam and glow where the light leaves the fibre.
    c.FillRect(88, y - 6, 168, y + 6, RGB(255, 120, 110));
    // The narrow bright core lies over the wider pale strip, so the strip shows as a halo above
    // and below it.
    c.FillRect(88, y - 2.2f, 168, y + 2.2f, RGB(255, 30, 30));
    const float gx = 140;
    c.Circle(gx, y, 17, RGB(255, 150, 140));
    c.Circle(gx, y, 10, RGB(255, 40, 40));
    for (int i = 0; i < 8; ++i) {
        // The offset of half a step keeps the rays off the horizontal, where one would be lost in
        // the beam.
        const float a = Rad(22.5f + 45.0f * static_cast<float>(i));
        c.Line(gx + 20 * std::cos(a), y - 20 * std::sin(a), gx + 30 * std::cos(a),
               y - 30 * std::sin(a), 3, RGB(255, 60, 50));
    }
}

void DrawFibreReel(ArtworkCanvas& c, gfx::COLORREF tint) {
    const float cx = 78, cy = kCy;
    c.Circle(cx, cy, 46, kInk);
    c.Circle(cx, cy, 41, Darken(tint, 0.35f));
    for (int i = 0; i < 5; ++i)
        c.Ring(cx, cy, 38.0f - 4.5f * static_cast<float>(i), 2.2f, RGB(255, 200, 60));
    c.Circle(cx, cy, 14, kInk);
    c.Circle(cx, cy, 6, Darken(tint, 0.35f));
    // The loose end starts about 38 from the centre, on the outermost winding, and runs on to x =
    // 160, inside the connector that is painted over it next.
    c.Polyline({{cx + 38, cy + 6}, {140, cy + 30}, {160, cy + 30}}, 2.6f, RGB(255, 200, 60));
    c.RoundRect(156, cy + 24, 170, cy + 36, 2, kInk);
}

void DrawLossTest(ArtworkCanvas& c, gfx::COLORREF) {
    // Source on the left, meter on the right, the fibre under test between them.
    c.RoundRect(10, 58, 60, 104, 6, kInk);
    c.Circle(24, 90, 5, RGB(70, 220, 90));
    c.RoundRect(18, 66, 52, 80, 2, RGB(30, 36, 48));
    c.RoundRect(119, 58, 169, 104, 6, kInk);
    c.RoundRect(126, 66, 162, 84, 2, RGB(30, 36, 48));
    for (int i = 0; i < 3; ++i)
        c.FillRect(130.0f + 10.0f * static_cast<float>(i), 70,
                   136.0f + 10.0f * static_cast<float>(i), 80, RGB(120, 255, 120));
    c.Polyline({{35, 58}, {35, 34}, {60, 18}, {119, 18}, {144, 34}, {144, 58}}, 3.2f,
               RGB(255, 200, 60));
    // The loss.
    const float ax = kCx;
    // The shaft ends at 62, two pixels inside the head that begins at 60, so no seam shows between
    // them.
    c.FillRect(ax - 5, 30, ax + 5, 62, kInk);
    c.Polygon({{ax - 15, 60}, {ax + 15, 60}, {ax, 80}}, kInk);
}

void DrawGear(ArtworkCanvas& c, gfx::COLORREF tint) {
    const float cx = kCx, cy = kCy;
    constexpr int kTeeth = 10;
    constexpr float kRoot = 36, kTip = 48;
    // Each tooth: up its flank from the root circle, across the tip, down the other flank.
    constexpr std::array<std::pair<float, float>, 4> kTooth = {
        {{-13.0f, kRoot}, {-7.0f, kTip}, {7.0f, kTip}, {13.0f, kRoot}}};
    // Four corners for each of ten teeth, in order of rising angle so that the outline does not
    // cross itself. Teeth are 36 degrees apart and 26 wide at the root: tooth 0 ends at 13, tooth
    // 1 starts at 23, and the straight edge between them forms the gap.
    std::vector<P> outline;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = 360.0f / kTeeth * static_cast<float>(i);
        for (const auto& [da, r] : kTooth)
            outline.push_back({cx + r * std::cos(Rad(a + da)), cy - r * std::sin(Rad(a + da))});
    }
    c.Polygon(outline, kInk);
    c.Circle(cx, cy, 17, Darken(tint, 0.2f));
    c.Ring(cx, cy, 28, 3, Darken(tint, 0.05f));
}

void DrawCloud(ArtworkCanvas& c, gfx::COLORREF tint) {
    const float base = 90;
    c.Circle(62, 66, 24, kInk);
    c.Circle(96, 52, 32, kInk);
    c.Circle(128, 70, 20, kInk);
    // Joins the three puffs. Its bottom edge at 90 is also the lowest point of both outer circles
    // (66 + 24 and 70 + 20), which gives the cloud a flat underside.
    c.RoundRect(40, 64, 148, base, 13, kInk);
    const gfx::COLORREF arrow = Darken(tint, 0.15f);
    c.FillRect(90, 58, 102, 84, arrow);
    c.Polygon({{80, 60}, {112, 60}, {96, 40}}, arrow);
    // Wireless link under the cloud.
    for (int i = 0; i < 3; ++i)
        c.Arc(96, 114, 6.0f + 6.0f * static_cast<float>(i), 50, 130, 2.4f, kInk);
    c.Circle(96, 114, 2, kInk);
}

using PictureFn = void (*)(ArtworkCanvas&, gfx::COLORREF);
// One signature for all the drawings lets the table call them alike; those that have no use for
// the tint leave the parameter unnamed.
constexpr std::array<PictureFn, 11> kPictures = {
    DrawOtdr,        DrawEventMap,   DrawCableIdentifier, DrawEndFace,
    DrawLightSource, DrawPowerMeter, DrawFaultLocator,    DrawFibreReel,
    DrawLossTest,    DrawGear,       DrawCloud,
};

} // namespace

// An index outside the table yields a default-constructed bitmap, and both tables are read only
// after that check. The event map's band is painted after its picture, so it covers whatever the
// drawing put below kPictureBottom.
gfx::Bitmap DrawModeMenuPicture(int index) {
    if (index < 0 || index >= static_cast<int>(kPictures.size()))
        return {};
    const Tile& tile = kTiles[static_cast<size_t>(index)];
    ArtworkCanvas c(kModeMenuPictureWidth, kModeMenuPictureHeight, kMask);
    Background(c, tile.tint);
    kPictures[static_cast<size_t>(index)](c, tile.tint);
    if (tile.ownBand)
        c.FillRect(0, kPictureBottom, kW, kModeMenuPictureHeight, kEventMapBand);
    gfx::Bitmap picture = c.Finish({kMask});
    // Runs on the finished bitmap and writes the exact mask colour into every pixel of the band,
    // so nothing a drawing spilled below the picture area remains there.
    if (!tile.ownBand) {
        for (int y = static_cast<int>(kPictureBottom); y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                picture.SetPixel(x, y, kMask);
    }
    return picture;
}
