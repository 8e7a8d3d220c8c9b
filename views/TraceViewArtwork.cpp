/*
 * Paints the trace view's button faces, diagnosis signs and message icon in code and registers
 * them as bitmaps under their resource ids. RegisterTraceViewArtwork starts it all, and each
 * picture passes through RegisterIfMissing, which paints only when the id has no entry yet. The
 * painters draw with fixed pixel coordinates, so the sizes passed at registration and the shapes
 * must change together.
 */
#include "views/TraceViewArtwork.h"

#include "platform/gfx/DC.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Resources.h"

#include <functional>

namespace {

using gfx::Point;
using gfx::Rect;
using gfx::RGB;

// Black is the image lists' mask colour: it marks what stays transparent.
constexpr gfx::COLORREF kMask = RGB(0, 0, 0);
constexpr gfx::COLORREF kFace = RGB(0, 47, 108);
constexpr gfx::COLORREF kRim = RGB(90, 140, 200);
constexpr gfx::COLORREF kGlyph = RGB(255, 255, 255);
// Fills the diagnosis and message bitmaps in place of the mask colour, so their corners show this
// blue instead of black.
constexpr gfx::COLORREF kInfoBarBackground = RGB(23, 50, 96);

constexpr int kToolWidth = 59;
constexpr int kToolHeight = 30;

using Painter = std::function<void(gfx::DC&, const Rect&)>;

// An entry already in the table wins over the painted one, and a repeated call costs just a
// lookup. The painter runs before this function returns, so callers may capture locals by
// reference.
void RegisterIfMissing(int id, int width, int height, const Painter& paint) {
    gfx::Resources& table = gfx::Resources::Instance();
    if (table.Find(id) != nullptr) {
        return;
    }
    gfx::MemoryDC dc(width, height, kMask);
    paint(dc, Rect(0, 0, width, height));
    // The surface is moved out of the DC, so nothing may be drawn on it after this.
    table.Register(id, std::move(dc.Surface()));
}

// The one-pixel inset leaves a margin in the mask colour around the face. The rim pen and face
// brush stay selected afterwards.
void Face(gfx::DC& dc, const Rect& r) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kRim));
    dc.SelectBrush(gfx::Brush(kFace));
    dc.Rectangle(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
}

void Glyphs(gfx::DC& dc) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 2, kGlyph));
    dc.SelectBrush(gfx::Brush(kGlyph));
}

// The colour is fixed to the glyph white, and the transparent background mode keeps the face
// visible between the letters.
void Text(gfx::DC& dc, const Rect& r, const char* text, int height) {
    dc.SelectFont(gfx::Font("Arial", height, gfx::FW_BOLD));
    dc.SetTextColor(kGlyph);
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.DrawText(text, r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
}

void Triangle(gfx::DC& dc, Point a, Point b, Point c) {
    const Point p[] = {a, b, c};
    dc.Polygon(p);
}

// The arrow pair mirrors around y = 15, the middle of the 30-pixel button. The shaft runs from 9
// to 21 and so reaches into both heads, whose bases lie at 10 and 20, leaving no gap.
void VerticalArrows(gfx::DC& dc, int x) {
    dc.MoveTo(x, 9);
    dc.LineTo(x, 21);
    Triangle(dc, {x, 4}, {x - 5, 10}, {x + 5, 10});
    Triangle(dc, {x, 26}, {x - 5, 20}, {x + 5, 20});
}

// Centred on x = 22, the column the vertical arrows are given, and ending at 36, which leaves 40
// to 52 free for the plus or minus sign.
void HorizontalArrows(gfx::DC& dc, int y) {
    dc.MoveTo(14, y);
    dc.LineTo(30, y);
    Triangle(dc, {8, y}, {14, y - 5}, {14, y + 5});
    Triangle(dc, {36, y}, {30, y - 5}, {30, y + 5});
}

void PlusMinus(gfx::DC& dc, bool plus) {
    // The horizontal bar serves both signs; a plus adds a vertical bar of equal length through the
    // same centre, (46, 15).
    dc.MoveTo(40, 15);
    dc.LineTo(52, 15);
    if (plus) {
        dc.MoveTo(46, 9);
        dc.LineTo(46, 21);
    }
}

// The order matters: Face selects the rim pen and face brush, so Glyphs must follow it for the
// symbol to come out white.
void ToolButton(int id, const std::function<void(gfx::DC&, const Rect&)>& glyph) {
    RegisterIfMissing(id, kToolWidth, kToolHeight, [&](gfx::DC& dc, const Rect& r) {
        Face(dc, r);
        Glyphs(dc);
        glyph(dc, r);
    });
}

// Array order has to match the command order in the tool bar's button table, since images are
// assigned by place: entry 5 points left for the cursor-left command, and entry 7 points right.
void RegisterToolBar() {
    ToolButton(kToolBarBitmaps[0], [](gfx::DC& dc, const Rect&) {
        VerticalArrows(dc, 22);
        PlusMinus(dc, true);
    });
    ToolButton(kToolBarBitmaps[1], [](gfx::DC& dc, const Rect&) {
        VerticalArrows(dc, 22);
        PlusMinus(dc, false);
    });
    ToolButton(kToolBarBitmaps[2], [](gfx::DC& dc, const Rect&) {
        HorizontalArrows(dc, 15);
        PlusMinus(dc, true);
    });
    ToolButton(kToolBarBitmaps[3], [](gfx::DC& dc, const Rect&) {
        HorizontalArrows(dc, 15);
        PlusMinus(dc, false);
    });
    ToolButton(kToolBarBitmaps[4], [](gfx::DC& dc, const Rect& r) { Text(dc, r, "1:1", 16); });
    ToolButton(kToolBarBitmaps[5], [](gfx::DC& dc, const Rect&) {
        Triangle(dc, {20, 15}, {36, 6}, {36, 24});
    });
    ToolButton(kToolBarBitmaps[6], [](gfx::DC& dc, const Rect& r) { Text(dc, r, "A/B", 16); });
    ToolButton(kToolBarBitmaps[7], [](gfx::DC& dc, const Rect&) {
        Triangle(dc, {38, 15}, {22, 6}, {22, 24});
    });
    ToolButton(kToolBarBitmaps[8], [](gfx::DC& dc, const Rect&) {
        // The text box ends at x = 34, so the letter stays clear of the arrow that starts at 38.
        Text(dc, Rect(6, 0, 34, 30), "λ", 20);
        Glyphs(dc);
        Triangle(dc, {48, 15}, {38, 9}, {38, 21});
    });
}

// Both signs are centred near (60, 11), the middle of the 120 x 22 bitmap; the cross, for example,
// spans 53 to 67 and 5 to 17. They share size and frame, so one can replace the other in the same
// spot.
void RegisterDiagnosis(int id, gfx::COLORREF colour, bool good) {
    RegisterIfMissing(id, 120, 22, [&](gfx::DC& dc, const Rect& r) {
        dc.FillSolidRect(r, kInfoBarBackground);
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kRim));
        dc.SelectBrush(gfx::Brush(colour));
        dc.Rectangle(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 3, kGlyph));
        if (good) {
            const Point check[] = {{50, 11}, {57, 17}, {70, 5}};
            dc.Polyline(check);
        } else {
            dc.MoveTo(53, 5);
            dc.LineTo(67, 17);
            dc.MoveTo(53, 17);
            dc.LineTo(67, 5);
        }
    });
}

void RegisterMessageIcon() {
    RegisterIfMissing(kMessageIconBitmap, 23, 23, [](gfx::DC& dc, const Rect& r) {
        dc.FillSolidRect(r, kInfoBarBackground);
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, RGB(255, 200, 0)));
        dc.SelectBrush(gfx::Brush(RGB(255, 210, 40)));
        dc.Ellipse(1, 1, 22, 22);
        // Two filled rectangles form an exclamation mark: a stem 9 pixels high and a dot 3 pixels
        // high, both spanning x = 10 to 13 around the centre of the 23-pixel icon.
        dc.FillSolidRect(Rect(10, 5, 13, 14), RGB(60, 40, 0));
        dc.FillSolidRect(Rect(10, 16, 13, 19), RGB(60, 40, 0));
    });
}

// Gives a bare face without a caption, shared by the two fast-save ids.
void RegisterFastSave(int id) {
    RegisterIfMissing(id, 66, 24, [](gfx::DC& dc, const Rect& r) { Face(dc, r); });
}

} // namespace

// The calls do not depend on one another, as each painter sets its own pens and brushes on a fresh
// bitmap.
void RegisterTraceViewArtwork() {
    RegisterFastSave(kFastSaveBitmap);
    RegisterFastSave(kInfoBarFastSaveBitmap);
    RegisterToolBar();
    RegisterDiagnosis(kDiagnosisGoodBitmap, RGB(30, 150, 60), true);
    RegisterDiagnosis(kDiagnosisFailedBitmap, RGB(190, 40, 40), false);
    RegisterMessageIcon();
}
