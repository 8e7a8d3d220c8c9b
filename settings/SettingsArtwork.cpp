/*
 * Draws the bitmaps of the settings pages in code and puts them into the resource table under
 * their ids. Small functions without arguments each produce one picture, several by calling a
 * shared shape function with another colour or direction. The kPictures table ties such a function
 * to an id and size; RegisterSettingsArtwork walks it to draw and register, and SettingsArtwork
 * hands out the ids and sizes without drawing. A page that loads a picture by id needs the
 * registration to have run before.
 */
#include "settings/SettingsArtwork.h"

#include "app/ArtworkCanvas.h"
#include "platform/gfx/DC.h"

#include <iterator>

namespace {

using gfx::RGB;

constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kBlack = RGB(0, 0, 0);
constexpr gfx::COLORREF kBlueMask = RGB(0, 0, 255);
constexpr gfx::COLORREF kNavy = RGB(0, 47, 108);
constexpr gfx::COLORREF kPageBlue = RGB(26, 188, 255);
constexpr gfx::COLORREF kHelpBlue = RGB(42, 167, 226);
constexpr gfx::COLORREF kHelpGrey = RGB(170, 170, 172);
constexpr gfx::COLORREF kStepGrey = RGB(113, 113, 114);

using Draw = gfx::Bitmap (*)();

// draw is a plain function pointer, so a shape function that takes arguments needs a wrapper
// without them, such as Minus for StepSign(false).
struct Picture {
    ArtworkEntry entry;
    Draw draw;
};

gfx::Bitmap RowButton() {
    // The row caption is drawn over it by the button, in the blue of the page.
    ArtworkCanvas c(207, 36, kBlack);
    c.RoundRect(0.5f, 0.5f, 206.5f, 35.5f, 5, RGB(40, 80, 140));
    c.RoundRect(1.8f, 1.8f, 205.2f, 34.2f, 4,
                ArtworkCanvas::Paint(RGB(12, 40, 84), RGB(0, 14, 40), 2, 34));
    return c.Finish({kBlack});
}

gfx::Bitmap FocusMarker() {
    ArtworkCanvas c(13, 13, kPageBlue);
    c.Polygon({{2, 1}, {12, 6.5f}, {2, 12}}, RGB(250, 60, 30));
    return c.Finish();
}

gfx::Bitmap RowArrow() {
    ArtworkCanvas c(20, 20, kBlack);
    c.Polygon({{3, 2}, {18, 10}, {3, 18}}, kPageBlue);
    return c.Finish();
}

gfx::Bitmap StepSign(bool plus) {
    ArtworkCanvas c(17, 17, kWhite);
    c.RoundRect(0.5f, 0.5f, 16.5f, 16.5f, 3, RGB(40, 40, 40));
    c.RoundRect(1.6f, 1.6f, 15.4f, 15.4f, 2.4f, RGB(235, 235, 238));
    c.FillRect(4, 7.6f, 13, 9.4f, RGB(30, 30, 30));
    if (plus) {
        c.FillRect(7.6f, 4, 9.4f, 13, RGB(30, 30, 30));
    }
    return c.Finish();
}
gfx::Bitmap Minus() {
    return StepSign(false);
}
gfx::Bitmap Plus() {
    return StepSign(true);
}

gfx::Bitmap ClockButton() {
    ArtworkCanvas c(58, 25, kWhite);
    c.RoundRect(0, 0, 58, 25, 5, RGB(60, 100, 165));
    c.RoundRect(1.3f, 1.3f, 56.7f, 23.7f, 4,
                ArtworkCanvas::Paint(RGB(240, 246, 253), RGB(190, 210, 238), 1, 24));
    return c.Finish({kBlueMask});
}

gfx::Bitmap StepArrow(bool up) {
    ArtworkCanvas c(24, 20, kWhite);
    if (up) {
        c.Polygon({{12, 3}, {21, 17}, {3, 17}}, kStepGrey);
    } else {
        c.Polygon({{3, 3}, {21, 3}, {12, 17}}, kStepGrey);
    }
    return c.Finish();
}
gfx::Bitmap StepUp() {
    return StepArrow(true);
}
gfx::Bitmap StepDown() {
    return StepArrow(false);
}

// Each cap is one end of a bar wider than the 7 pixel canvas. The left one runs from 0.5 to 13, so
// its right end falls outside and just the rounded left end shows; the right one starts at -6 for
// the same reason. The radius of 6 is half the height of 12.
gfx::Bitmap SliderCap(bool left) {
    ArtworkCanvas c(7, 12, kWhite);
    if (left) {
        c.RoundRect(0.5f, 0, 13, 12, 6, RGB(153, 204, 187));
    } else {
        c.RoundRect(-6, 0, 6.5f, 12, 6, RGB(209, 209, 209));
    }
    return c.Finish();
}
gfx::Bitmap LeftCap() {
    return SliderCap(true);
}
gfx::Bitmap RightCap() {
    return SliderCap(false);
}

// Knobs are drawn hard-edged so the magenta around them cuts out cleanly.
gfx::Bitmap Knob(gfx::COLORREF rim, gfx::COLORREF face, gfx::COLORREF mark) {
    // The surface starts in the mask colour, and what the ellipses leave uncovered keeps it; rim,
    // face and mark must therefore differ from magenta.
    gfx::MemoryDC dc(24, 24, kKnobMask);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 2, rim));
    dc.SelectBrush(gfx::Brush(face));
    dc.Ellipse(1, 1, 23, 23);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, mark));
    dc.SelectBrush(gfx::Brush(mark));
    dc.Ellipse(8, 8, 16, 16);
    // Moved out, as dc and its surface end with this function.
    return std::move(dc.Surface());
}
constexpr gfx::COLORREF kFocusRim = RGB(42, 120, 226);
constexpr gfx::COLORREF kPlainRim = RGB(140, 140, 142);
gfx::Bitmap KnobFocused() {
    return Knob(kFocusRim, RGB(235, 245, 255), kFocusRim);
}
gfx::Bitmap KnobPlain() {
    return Knob(kPlainRim, RGB(245, 245, 245), kPlainRim);
}
// At the ends the mark shows the limit is reached.
gfx::Bitmap KnobFocusedLow() {
    return Knob(kFocusRim, RGB(235, 245, 255), RGB(90, 90, 90));
}
gfx::Bitmap KnobFocusedHigh() {
    return Knob(kFocusRim, RGB(235, 245, 255), RGB(250, 170, 20));
}
gfx::Bitmap KnobLow() {
    return Knob(kPlainRim, RGB(245, 245, 245), RGB(90, 90, 90));
}
gfx::Bitmap KnobHigh() {
    return Knob(kPlainRim, RGB(245, 245, 245), RGB(250, 170, 20));
}

gfx::Bitmap HelpMarker() {
    ArtworkCanvas c(18, 18, kWhite);
    c.Polygon({{9, 1}, {17, 9}, {9, 17}, {1, 9}}, kHelpBlue);
    return c.Finish();
}

gfx::Bitmap House(gfx::COLORREF colour) {
    ArtworkCanvas c(42, 42, kWhite);
    c.Polygon({{21, 6}, {38, 21}, {33, 21}, {33, 36}, {9, 36}, {9, 21}, {4, 21}}, colour);
    // The door is painted over the house in the ground colour, down to the lower wall edge at 36.
    c.FillRect(18, 26, 24, 36, kWhite);
    return c.Finish();
}
gfx::Bitmap HelpList() {
    return House(kHelpBlue);
}
gfx::Bitmap HelpListGrey() {
    return House(kHelpGrey);
}

gfx::Bitmap Arrow(bool right, gfx::COLORREF colour) {
    ArtworkCanvas c(42, 42, kWhite);
    c.Circle(21, 21, 19, colour);
    if (right) {
        c.Polygon({{16, 11}, {31, 21}, {16, 31}}, kWhite);
    } else {
        // Mirror image of the right arrow about x 21: 16 becomes 26 and 31 becomes 11.
        c.Polygon({{26, 11}, {11, 21}, {26, 31}}, kWhite);
    }
    return c.Finish();
}
gfx::Bitmap HelpPrevious() {
    return Arrow(false, kHelpBlue);
}
gfx::Bitmap HelpNext() {
    return Arrow(true, kHelpBlue);
}
gfx::Bitmap HelpNextGrey() {
    return Arrow(true, kHelpGrey);
}

// The sizes repeat those of the canvas in the drawing functions, so a change of one needs the
// other. A new picture needs a row here to be registered and listed.
constexpr Picture kPictures[] = {
    {{kRowButtonBitmap, 207, 36}, RowButton},
    {{kFocusMarkerBitmap, 13, 13}, FocusMarker},
    {{kRowArrowBitmap, 20, 20}, RowArrow},
    {{kMinusBitmap, 17, 17}, Minus},
    {{kPlusBitmap, 17, 17}, Plus},
    {{kClockButtonBitmap, 58, 25}, ClockButton},
    {{kStepUpBitmap, 24, 20}, StepUp},
    {{kStepDownBitmap, 24, 20}, StepDown},
    {{kSliderLeftCapBitmap, 7, 12}, LeftCap},
    {{kSliderRightCapBitmap, 7, 12}, RightCap},
    {{kKnobFocusedBitmap, 24, 24}, KnobFocused},
    {{kKnobBitmap, 24, 24}, KnobPlain},
    {{kKnobFocusedLowBitmap, 24, 24}, KnobFocusedLow},
    {{kKnobFocusedHighBitmap, 24, 24}, KnobFocusedHigh},
    {{kKnobLowBitmap, 24, 24}, KnobLow},
    {{kKnobHighBitmap, 24, 24}, KnobHigh},
    {{kHelpMarkerBitmap, 18, 18}, HelpMarker},
    {{kHelpListBitmap, 42, 42}, HelpList},
    {{kHelpListGreyBitmap, 42, 42}, HelpListGrey},
    {{kHelpPreviousBitmap, 42, 42}, HelpPrevious},
    {{kHelpNextBitmap, 42, 42}, HelpNext},
    {{kHelpNextGreyBitmap, 42, 42}, HelpNextGrey},
};

// Built from kPictures at compile time, so both lists keep the same order and length. Its static
// storage keeps the span from SettingsArtwork valid for the whole run.
constexpr auto kEntries = [] {
    std::array<ArtworkEntry, std::size(kPictures)> e{};
    for (size_t i = 0; i < e.size(); ++i) {
        e[i] = kPictures[i].entry;
    }
    return e;
}();

} // namespace

std::span<const ArtworkEntry> SettingsArtwork() {
    return kEntries;
}

void RegisterSettingsArtwork(gfx::Resources& resources) {
    for (const Picture& p : kPictures) {
        resources.Register(p.entry.id, p.draw());
    }
}
