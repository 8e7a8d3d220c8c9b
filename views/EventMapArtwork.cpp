/*
 * Draws the bitmaps of the event views in code and supplies them by resource id. Pictures builds
 * one table that pairs each id and size with a drawing function and an int argument, and
 * AllPictures keeps it for the life of the program. EventMapArtwork hands out the ids and sizes
 * from that table, while RegisterEventMapArtwork runs its drawing functions, so both cover the
 * same ids.
 */
#include "views/EventMapArtwork.h"

#include "platform/gfx/DC.h"
#include "views/EventMapLayout.h"
#include "views/EventMapVerdicts.h"

#include <array>
#include <vector>

namespace {

using gfx::Point;
using gfx::Rect;
using gfx::RGB;

constexpr gfx::COLORREF kGlyph = RGB(255, 255, 255);
constexpr gfx::COLORREF kSelectedRim = RGB(255, 230, 40);
constexpr gfx::COLORREF kArrowFace = RGB(39, 55, 89);
constexpr gfx::COLORREF kButtonFace = RGB(0, 47, 108);
constexpr gfx::COLORREF kButtonRim = RGB(90, 140, 200);

constexpr int kStripArrowWidth = 28;
constexpr int kStripArrowHeight = 34;
constexpr int kTableArrowWidth = 20;
constexpr int kTableArrowHeight = 10;
constexpr int kInstrumentWidth = 28;
constexpr int kInstrumentHeight = 15;
constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 30;

// The rim and one of the two faces colour an icon's frame. The table below is indexed by
// VerdictIndex, so its order has to follow that function.
struct VerdictLook {
    gfx::COLORREF rim;
    gfx::COLORREF face;
    gfx::COLORREF selectedFace;
};
// Unknown, pass, fail.
constexpr std::array<VerdictLook, 3> kVerdictLooks = {{
    {RGB(235, 165, 20), RGB(90, 62, 8), RGB(140, 98, 14)},
    {RGB(50, 190, 80), RGB(14, 72, 30), RGB(24, 116, 48)},
    {RGB(225, 50, 50), RGB(86, 16, 16), RGB(140, 26, 26)},
}};

// Anything but pass or fail counts as unknown, so the result stays within the three looks.
int VerdictIndex(int verdict) {
    return verdict == kVerdictPass ? 1 : verdict == kVerdictFail ? 2 : 0;
}

void Pen(gfx::DC& dc, gfx::COLORREF colour, int width) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, width, colour));
}

// Draws with the pen selected at the time, so the caller chooses colour and width first.
void Poly(gfx::DC& dc, std::initializer_list<Point> points) {
    const std::vector<Point> p(points);
    dc.Polyline(p);
}

// The outline pen has the fill's colour, so the edge pixels belong to the shape. Both pen and
// brush stay selected afterwards.
void Filled(gfx::DC& dc, std::initializer_list<Point> points, gfx::COLORREF colour) {
    const std::vector<Point> p(points);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, colour));
    dc.SelectBrush(gfx::Brush(colour));
    dc.Polygon(p);
}

// ---- Event icons: the category's glyph in white on the verdict's colours ----

void ReflectiveGlyph(gfx::DC& dc) {
    // y grows downwards: the line runs at 31 and peaks at 9.
    Poly(dc, {{9, 31}, {23, 31}, {28, 9}, {33, 31}, {47, 31}});
}
void SpliceGlyph(gfx::DC& dc) {
    Poly(dc, {{9, 17}, {28, 17}, {28, 28}, {47, 28}});
}
void SplitterGlyph(gfx::DC& dc) {
    Poly(dc, {{9, 22}, {25, 22}});
    Poly(dc, {{25, 22}, {46, 10}});
    Poly(dc, {{25, 22}, {47, 22}});
    Poly(dc, {{25, 22}, {46, 34}});
}
void FibreEndGlyph(gfx::DC& dc) {
    Poly(dc, {{9, 22}, {36, 22}});
    // The thicker pen is for the end bar only. It is not set back, so the bar has to be drawn
    // last.
    Pen(dc, kGlyph, 4);
    Poly(dc, {{40, 10}, {40, 35}});
}
void BendGlyph(gfx::DC& dc) {
    Poly(dc, {{9, 30}, {22, 30}});
    Poly(dc, {{34, 30}, {47, 30}});
    // The hollow brush keeps the loop from painting over the line ends. At y 30 the ellipse
    // reaches about 6 to either side of its centre at x 28.5, so lines ending at 22 and starting
    // at 34 meet it.
    dc.SelectBrush(gfx::Brush::Hollow());
    dc.Ellipse(19, 9, 38, 33);
}

using Glyph = void (*)(gfx::DC&);
// Indexed by category without a check, so the order has to match the category numbers and the
// caller has to stay below kMapCategoryCount.
constexpr std::array<Glyph, kMapCategoryCount> kGlyphs = {ReflectiveGlyph, SpliceGlyph,
                                                          SplitterGlyph, FibreEndGlyph, BendGlyph};

gfx::Bitmap EventIcon(int category, int verdict, bool selected) {
    gfx::MemoryDC dc(kEventIconWidth, kEventIconHeight, kEventMapArtworkMask);
    const VerdictLook& look = kVerdictLooks[VerdictIndex(verdict)];
    if (selected) {
        dc.FillSolidRect(Rect(0, 0, kEventIconWidth, kEventIconHeight), kSelectedRim);
    }
    // The selected icon is filled with the rim colour first; the inset of 3 then puts its frame at
    // 3 to 53 across and 3 to 41 down, leaving a bright border around it.
    const int inset = selected ? 3 : 1;
    Pen(dc, look.rim, 2);
    dc.SelectBrush(gfx::Brush(selected ? look.selectedFace : look.face));
    dc.Rectangle(inset, inset, kEventIconWidth - inset, kEventIconHeight - inset);
    Pen(dc, kGlyph, 2);
    kGlyphs[category](dc);
    // The bitmap is moved out of the DC, so this has to be the last use of the DC.
    return std::move(dc.Surface());
}

// ---- Arrows, the instrument, progress caps, the dialog button ----

gfx::Bitmap StripArrow(bool forward) {
    gfx::MemoryDC dc(kStripArrowWidth, kStripArrowHeight, kEventMapArtworkMask);
    Pen(dc, RGB(120, 140, 180), 1);
    dc.SelectBrush(gfx::Brush(kArrowFace));
    dc.Rectangle(0, 0, kStripArrowWidth, kStripArrowHeight);
    if (forward) {
        Filled(dc, {{9, 7}, {20, 17}, {9, 27}}, kGlyph);
    } else {
        Filled(dc, {{19, 7}, {8, 17}, {19, 27}}, kGlyph);
    }
    return std::move(dc.Surface());
}

gfx::Bitmap TableArrow(bool up) {
    // The ground is the arrow's own face colour instead of the mask, so the whole 20 x 10 area is
    // meant to be seen.
    gfx::MemoryDC dc(kTableArrowWidth, kTableArrowHeight, kArrowFace);
    if (up) {
        Filled(dc, {{10, 1}, {3, 8}, {17, 8}}, kGlyph);
    } else {
        Filled(dc, {{10, 8}, {3, 1}, {17, 1}}, kGlyph);
    }
    return std::move(dc.Surface());
}

gfx::Bitmap Instrument() {
    gfx::MemoryDC dc(kInstrumentWidth, kInstrumentHeight, kEventMapArtworkMask);
    Pen(dc, RGB(200, 200, 200), 1);
    dc.SelectBrush(gfx::Brush(RGB(90, 96, 110)));
    // The body takes the first 22 of the 28 pixels; the connector fills the rest, from 5 to 10,
    // centred in the height of 15.
    dc.Rectangle(0, 0, 22, kInstrumentHeight);
    dc.FillSolidRect(Rect(3, 3, 14, 12), RGB(30, 160, 220));
    dc.FillSolidRect(Rect(22, 5, kInstrumentWidth, 10), RGB(201, 107, 81));
    return std::move(dc.Surface());
}

gfx::Bitmap ProgressCap(gfx::COLORREF colour, bool leftEnd) {
    gfx::MemoryDC dc(kProgressCapWidth, kProgressCapHeight, kEventMapArtworkMask);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, colour));
    dc.SelectBrush(gfx::Brush(colour));
    // The ellipse is twice as wide as the bitmap, which cuts it in half: with w at 10 the left cap
    // spans 0 to 20 and shows its left half, the right cap spans -10 to 10 and shows its right
    // half.
    const int w = kProgressCapWidth;
    if (leftEnd) {
        dc.Ellipse(0, 0, 2 * w, kProgressCapHeight);
    } else {
        dc.Ellipse(-w, 0, w, kProgressCapHeight);
    }
    return std::move(dc.Surface());
}

gfx::Bitmap DialogButton() {
    gfx::MemoryDC dc(kButtonWidth, kButtonHeight, kButtonFace);
    Pen(dc, kButtonRim, 1);
    dc.SelectBrush(gfx::Brush(kButtonFace));
    dc.Rectangle(1, 1, kButtonWidth - 1, kButtonHeight - 1);
    return std::move(dc.Surface());
}

// One function type with an int argument lets a single table hold every kind of picture; what the
// argument means depends on the function beside it.
struct Picture {
    ArtworkEntry entry;
    gfx::Bitmap (*draw)(int);
    int argument;
};

// Icon arguments: category x 8 + verdict index x 2 + selected.
constexpr int IconArgument(int category, int verdict, bool selected) {
    // The verdict is shifted by one so that -1 can be stored, and verdict + 1 has to stay between
    // 0 and 3 to fit below the category. Category 2, verdict 1, selected gives 16 + 4 + 1 = 21.
    return category * 8 + (verdict + 1) * 2 + (selected ? 1 : 0);
}
gfx::Bitmap DrawIcon(int a) {
    // Reverses IconArgument: 21 gives category 21 / 8 = 2, verdict 5 / 2 - 1 = 1 and, being odd,
    // selected. Change both together.
    return EventIcon(a / 8, a % 8 / 2 - 1, a % 2 == 1);
}
gfx::Bitmap DrawStripArrow(int forward) {
    return StripArrow(forward != 0);
}
gfx::Bitmap DrawTableArrow(int up) {
    return TableArrow(up != 0);
}
gfx::Bitmap DrawInstrument(int) {
    return Instrument();
}
// Cap arguments: colour (0 remaining, 1 done) x 2 + left end.
gfx::Bitmap DrawCap(int a) {
    // 3 is the left cap in the done colour, 2 the right one; 1 and 0 are the same ends in the
    // remaining colour.
    return ProgressCap(a / 2 == 1 ? kProgressDoneColour : kProgressLeftColour, a % 2 == 1);
}
gfx::Bitmap DrawDialogButton(int) {
    return DialogButton();
}

constexpr ArtworkEntry Icon(int id) {
    return {id, kEventIconWidth, kEventIconHeight};
}
constexpr ArtworkEntry Cap(int id) {
    return {id, kProgressCapWidth, kProgressCapHeight};
}

std::vector<Picture> Pictures() {
    std::vector<Picture> p;
    // One picture per listed combination; 350 is also what an unlisted one shows.
    for (int category = 0; category < kMapCategoryCount; ++category) {
        for (int verdict : {kVerdictUnknown, kVerdictPass, kVerdictFail}) {
            for (bool selected : {false, true}) {
                const int id = EventIconBitmap(selected, category, verdict);
                p.push_back({Icon(id), DrawIcon, IconArgument(category, verdict, selected)});
            }
        }
    }
    p.push_back({{kStripBackBitmap, kStripArrowWidth, kStripArrowHeight}, DrawStripArrow, 0});
    p.push_back({{kStripForwardBitmap, kStripArrowWidth, kStripArrowHeight}, DrawStripArrow, 1});
    p.push_back({{kTableUpBitmap, kTableArrowWidth, kTableArrowHeight}, DrawTableArrow, 1});
    p.push_back({{kTableDownBitmap, kTableArrowWidth, kTableArrowHeight}, DrawTableArrow, 0});
    p.push_back({{kInstrumentBitmap, kInstrumentWidth, kInstrumentHeight}, DrawInstrument, 0});
    // Both bars get the same four drawings under their own ids, so their caps look alike.
    for (const ProgressCaps& caps : {kEventMapProgressCaps, kEventListProgressCaps}) {
        p.push_back({Cap(caps.leftEmpty), DrawCap, 1});
        p.push_back({Cap(caps.leftDone), DrawCap, 3});
        p.push_back({Cap(caps.rightEmpty), DrawCap, 0});
        p.push_back({Cap(caps.rightDone), DrawCap, 2});
    }
    p.push_back({{kEventDialogButtonBitmap, kButtonWidth, kButtonHeight}, DrawDialogButton, 0});
    return p;
}

const std::vector<Picture>& AllPictures() {
    // Built on the first call, then kept. Only the descriptions are stored; the bitmaps are drawn
    // at registration.
    static const std::vector<Picture> pictures = Pictures();
    return pictures;
}

const std::vector<ArtworkEntry>& AllEntries() {
    // A separate copy of the entries, because a span needs them side by side in memory. Being
    // static, it outlives every span that EventMapArtwork returns.
    static const std::vector<ArtworkEntry> entries = [] {
        std::vector<ArtworkEntry> e;
        for (const Picture& p : AllPictures()) {
            e.push_back(p.entry);
        }
        return e;
    }();
    return entries;
}

} // namespace

std::span<const ArtworkEntry> EventMapArtwork() {
    return AllEntries();
}

// Each call draws the pictures anew and registers them under their ids.
void RegisterEventMapArtwork(gfx::Resources& resources) {
    for (const Picture& p : AllPictures()) {
        resources.Register(p.entry.id, p.draw(p.argument));
    }
}
