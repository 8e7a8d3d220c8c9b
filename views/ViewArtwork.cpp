/*
 * Draws each picture with a small paint function and keeps one compile-time table that pairs its
 * id and size with that function. ViewArtwork exposes the ids and sizes of that table, while
 * RegisterViewArtwork runs each entry through Render and stores the resulting bitmap. The paint
 * functions share no data except the pen, brush and font they leave selected in the DC, so the
 * order of calls inside them matters.
 */
#include "views/ViewArtwork.h"

#include "platform/gfx/DC.h"
#include "platform/gfx/Font.h"

#include <iterator>

namespace {

using gfx::Point;
using gfx::Rect;
using gfx::RGB;

// Black is the image lists' mask colour: it marks what stays transparent.
constexpr gfx::COLORREF kMask = RGB(0, 0, 0);
constexpr gfx::COLORREF kFace = RGB(0, 47, 108);
constexpr gfx::COLORREF kRim = RGB(90, 140, 200);
constexpr gfx::COLORREF kGlyph = RGB(255, 255, 255);
constexpr gfx::COLORREF kInfoBarBackground = RGB(23, 50, 96);
constexpr gfx::COLORREF kDiagnosisGood = RGB(30, 150, 60);
constexpr gfx::COLORREF kDiagnosisFailed = RGB(190, 40, 40);

// The glyph functions use fixed pixel coordinates that fit these sizes; they don't scale, so a
// changed size needs new coordinates too.
constexpr int kToolWidth = 59;
constexpr int kToolHeight = 30;
constexpr int kFastSaveWidth = 66;
constexpr int kFastSaveHeight = 24;
constexpr int kDiagnosisWidth = 120;
constexpr int kDiagnosisHeight = 22;
constexpr int kMessageIconSize = 23;

using Paint = void (*)(gfx::DC&, const Rect&);

struct Picture {
    ArtworkEntry entry;
    Paint paint;
};

// Insets the rectangle by one pixel, so the kMask border around it stays transparent.
void Face(gfx::DC& dc, const Rect& r) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kRim));
    dc.SelectBrush(gfx::Brush(kFace));
    dc.Rectangle(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
}

// Has to follow Face, which leaves the rim pen and face brush selected; lines and filled triangles
// would otherwise come out in those colours.
void Glyphs(gfx::DC& dc) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 2, kGlyph));
    dc.SelectBrush(gfx::Brush(kGlyph));
}

void Text(gfx::DC& dc, const Rect& r, const char* text, int height) {
    dc.SelectFont(gfx::Font("Arial", height, gfx::FW_BOLD));
    dc.SetTextColor(kGlyph);
    // Keeps the button face visible behind the letters instead of a box in the background colour.
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.DrawText(text, r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
}

void Triangle(gfx::DC& dc, Point a, Point b, Point c) {
    const Point p[] = {a, b, c};
    dc.Polygon(p);
}

// The shaft runs from 9 to 21 and the heads have their bases at 10 and 20, so they overlap and
// leave no gap. At x = 22 the heads span 17 to 27, clear of the sign that PlusMinus starts at 40.
void VerticalArrows(gfx::DC& dc, int x) {
    dc.MoveTo(x, 9);
    dc.LineTo(x, 21);
    Triangle(dc, {x, 4}, {x - 5, 10}, {x + 5, 10});
    Triangle(dc, {x, 26}, {x - 5, 20}, {x + 5, 20});
}

void HorizontalArrows(gfx::DC& dc, int y) {
    dc.MoveTo(14, y);
    dc.LineTo(30, y);
    Triangle(dc, {8, y}, {14, y - 5}, {14, y + 5});
    Triangle(dc, {36, y}, {30, y - 5}, {30, y + 5});
}

// Both strokes are centred on (46, 15); the minus is the plus without its vertical stroke.
void PlusMinus(gfx::DC& dc, bool plus) {
    dc.MoveTo(40, 15);
    dc.LineTo(52, 15);
    if (plus) {
        dc.MoveTo(46, 9);
        dc.LineTo(46, 21);
    }
}

// A tool button: the face, then its glyph in white.
template <void (*Glyph)(gfx::DC&, const Rect&)>
void ToolButton(gfx::DC& dc, const Rect& r) {
    // The glyph is a template argument, so each instantiation is a plain function that fits the
    // Paint pointer. The face goes first because it would cover the glyph.
    Face(dc, r);
    Glyphs(dc);
    Glyph(dc, r);
}

void VerticalZoomIn(gfx::DC& dc, const Rect&) {
    VerticalArrows(dc, 22);
    PlusMinus(dc, true);
}
void VerticalZoomOut(gfx::DC& dc, const Rect&) {
    VerticalArrows(dc, 22);
    PlusMinus(dc, false);
}
void HorizontalZoomIn(gfx::DC& dc, const Rect&) {
    HorizontalArrows(dc, 15);
    PlusMinus(dc, true);
}
void HorizontalZoomOut(gfx::DC& dc, const Rect&) {
    HorizontalArrows(dc, 15);
    PlusMinus(dc, false);
}
void FullView(gfx::DC& dc, const Rect& r) {
    Text(dc, r, "1:1", 16);
}
void CursorLeft(gfx::DC& dc, const Rect&) {
    Triangle(dc, {20, 15}, {36, 6}, {36, 24});
}
void SwitchCursor(gfx::DC& dc, const Rect& r) {
    Text(dc, r, "A/B", 16);
}
void CursorRight(gfx::DC& dc, const Rect&) {
    Triangle(dc, {38, 15}, {22, 6}, {22, 24});
}
void NextTrace(gfx::DC& dc, const Rect&) {
    Text(dc, Rect(6, 0, 34, 30), "λ", 20);
    Glyphs(dc);
    Triangle(dc, {48, 15}, {38, 9}, {38, 21});
}

// Fills the whole rectangle, so no mask colour remains, and returns with the thick white pen
// selected for the caller's mark.
void Diagnosis(gfx::DC& dc, const Rect& r, gfx::COLORREF colour) {
    dc.FillSolidRect(r, kInfoBarBackground);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kRim));
    dc.SelectBrush(gfx::Brush(colour));
    dc.Rectangle(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 3, kGlyph));
}

void DiagnosisGood(gfx::DC& dc, const Rect& r) {
    Diagnosis(dc, r, kDiagnosisGood);
    const Point check[] = {{50, 11}, {57, 17}, {70, 5}};
    dc.Polyline(check);
}

void DiagnosisFailed(gfx::DC& dc, const Rect& r) {
    Diagnosis(dc, r, kDiagnosisFailed);
    // The cross spans 53 to 67 and 5 to 17, which centres it on (60, 11), the middle of the 120 x
    // 22 picture.
    dc.MoveTo(53, 5);
    dc.LineTo(67, 17);
    dc.MoveTo(53, 17);
    dc.LineTo(67, 5);
}

void MessageIcon(gfx::DC& dc, const Rect& r) {
    dc.FillSolidRect(r, kInfoBarBackground);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, RGB(255, 200, 0)));
    dc.SelectBrush(gfx::Brush(RGB(255, 210, 40)));
    dc.Ellipse(1, 1, 22, 22);
    // Stem and dot of an exclamation mark, three pixels wide. Their dark brown differs from kMask;
    // pure black would turn transparent.
    dc.FillSolidRect(Rect(10, 5, 13, 14), RGB(60, 40, 0));
    dc.FillSolidRect(Rect(10, 16, 13, 19), RGB(60, 40, 0));
}

// `place` is the position in kToolBarBitmaps, whose ids are not consecutive: place 7 gives 278 and
// place 8 gives 378. In the constexpr table a place out of range fails to compile.
constexpr Picture Tool(int place, Paint paint) {
    return {{kToolBarBitmaps[place], kToolWidth, kToolHeight}, paint};
}

// The single list behind both public functions: a picture added here is listed and registered
// without further changes. The fast-save entries use Face alone and carry no glyph.
constexpr Picture kPictures[] = {
    {{kFastSaveBitmap, kFastSaveWidth, kFastSaveHeight}, Face},
    {{kInfoBarFastSaveBitmap, kFastSaveWidth, kFastSaveHeight}, Face},
    Tool(0, ToolButton<VerticalZoomIn>),
    Tool(1, ToolButton<VerticalZoomOut>),
    Tool(2, ToolButton<HorizontalZoomIn>),
    Tool(3, ToolButton<HorizontalZoomOut>),
    Tool(4, ToolButton<FullView>),
    Tool(5, ToolButton<CursorLeft>),
    Tool(6, ToolButton<SwitchCursor>),
    Tool(7, ToolButton<CursorRight>),
    Tool(8, ToolButton<NextTrace>),
    {{kDiagnosisGoodBitmap, kDiagnosisWidth, kDiagnosisHeight}, DiagnosisGood},
    {{kDiagnosisFailedBitmap, kDiagnosisWidth, kDiagnosisHeight}, DiagnosisFailed},
    {{kMessageIconBitmap, kMessageIconSize, kMessageIconSize}, MessageIcon},
};

constexpr auto kEntries = [] {
    std::array<ArtworkEntry, std::size(kPictures)> e{};
    for (size_t i = 0; i < e.size(); ++i) {
        e[i] = kPictures[i].entry;
    }
    return e;
}();

// The surface is moved out because the DC ends with this function.
gfx::Bitmap Render(const Picture& p) {
    gfx::MemoryDC dc(p.entry.width, p.entry.height, kMask);
    p.paint(dc, Rect(0, 0, p.entry.width, p.entry.height));
    return std::move(dc.Surface());
}

} // namespace

// The span refers to a static table, so it stays valid for the whole run.
std::span<const ArtworkEntry> ViewArtwork() {
    return kEntries;
}

void RegisterViewArtwork(gfx::Resources& resources) {
    for (const Picture& p : kPictures) {
        resources.Register(p.entry.id, Render(p));
    }
}
