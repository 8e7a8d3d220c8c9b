/*
 * Paints the meter pages' bitmaps in code and registers them under their resource ids. Each
 * picture is drawn by a painter function into a memory surface that Render creates and hands over
 * as a bitmap. Backgrounds and other single pictures come from the kFixedPictures table, while the
 * channel cards are generated per wavelength, dark and lit. MeterArtwork lists ids and sizes
 * without painting anything. Pages find the bitmaps by id, so RegisterMeterArtwork must run before
 * they load them.
 */
#include "meters/MeterArtwork.h"

#include "platform/ce/Format.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/Font.h"
#include "settings/TestParameters.h"

#include <functional>
#include <iterator>
#include <vector>

namespace {

using gfx::Point;
using gfx::Rect;
using gfx::RGB;

// Size of the four page backgrounds. The painters use fixed coordinates within it, so a new size
// means revising them as well.
constexpr int kPageWidth = 540;
constexpr int kPageHeight = 451;

constexpr gfx::COLORREF kMeterBrown = RGB(90, 60, 24);
constexpr gfx::COLORREF kMeterFrame = RGB(150, 110, 60);
constexpr gfx::COLORREF kDisplayLight = RGB(244, 244, 244);
constexpr gfx::COLORREF kDisplayLighter = RGB(251, 251, 251);
constexpr gfx::COLORREF kChoiceBand = RGB(8, 8, 8);
constexpr gfx::COLORREF kPanelDark = RGB(28, 36, 48);
constexpr gfx::COLORREF kPanelEdge = RGB(70, 90, 120);
constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kBlack = RGB(0, 0, 0);
constexpr gfx::COLORREF kCardFace = RGB(52, 60, 72);
constexpr gfx::COLORREF kCardEdge = RGB(120, 130, 145);
constexpr gfx::COLORREF kPortDark = RGB(20, 20, 20);
constexpr gfx::COLORREF kNotFittedFace = RGB(70, 70, 70);
constexpr gfx::COLORREF kWarningYellow = RGB(250, 204, 20);
constexpr gfx::COLORREF kLossBanner = RGB(4, 0, 0);
constexpr gfx::COLORREF kLossHeader = RGB(30, 121, 157);
constexpr gfx::COLORREF kLossRow = RGB(244, 244, 245);

// Fills and outlines a box. Its pen and brush stay selected afterwards, so a painter that draws
// more shapes selects its own first.
void Panel(gfx::DC& dc, const Rect& r, gfx::COLORREF face, gfx::COLORREF edge) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 2, edge));
    dc.SelectBrush(gfx::Brush(face));
    dc.Rectangle(r);
}

void CentredText(gfx::DC& dc, const Rect& r, const char* text, int height, gfx::COLORREF colour) {
    dc.SelectFont(gfx::Font("Arial", height, gfx::FW_BOLD));
    dc.SetTextColor(colour);
    // Keeps the face already painted behind the letters, so the box has to be drawn before its
    // text.
    dc.SetBkMode(gfx::TRANSPARENT);
    dc.DrawText(text, r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
}

// ---- The power meter: a brown case with the read-out window and the choice band ----

void PowerMeterBackground(gfx::DC& dc, const Rect& r) {
    dc.FillSolidRect(r, kMeterBrown);
    Panel(dc, Rect(4, 4, r.right - 4, r.bottom - 4), kMeterBrown, kMeterFrame);
    Panel(dc, Rect(150, 266, 470, 407), kDisplayLight, kMeterFrame);
    // Inset by 2 pixels on the left and right so that the strip does not cover the frame of the
    // read-out window.
    dc.FillSolidRect(Rect(152, 316, 468, 362), kDisplayLighter);
    dc.FillSolidRect(Rect(6, 410, r.right - 6, r.bottom - 6), kChoiceBand);
}

// ---- The light source: a dark panel the channel cards stand on ----

void LightSourceBackground(gfx::DC& dc, const Rect& r) {
    dc.FillSolidRect(r, kPanelDark);
    Panel(dc, Rect(40, 160, 500, 392), kPanelDark, kPanelEdge);
}

// Draws one channel card. The port colour appears only when lit, in the edge, the glow and the
// word ON; a dark card uses the grey edge colour instead.
void SourceCard(gfx::DC& dc, const Rect& r, const char* label, gfx::COLORREF port, bool lit) {
    Panel(dc, Rect(1, 1, r.right - 1, r.bottom - 1), kCardFace, lit ? port : kCardEdge);
    CentredText(dc, Rect(0, 14, r.right, 44), label, 18, kWhite);
    const int cx = r.right / 2;
    const int cy = 110;
    // The glow, radius 30, goes down before the port, radius 16, which then covers its middle and
    // leaves a coloured ring. In the reverse order the glow would hide the port.
    if (lit) {
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, port));
        dc.SelectBrush(gfx::Brush(port));
        dc.Ellipse(cx - 30, cy - 30, cx + 30, cy + 30);
    }
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 3, kCardEdge));
    dc.SelectBrush(gfx::Brush(lit ? kWhite : kPortDark));
    dc.Ellipse(cx - 16, cy - 16, cx + 16, cy + 16);
    CentredText(dc, Rect(0, 150, r.right, 175), lit ? "ON" : "OFF", 16, lit ? port : kCardEdge);
}

// The colour a lit channel glows in, by wavelength (the eye sees none of them; the instrument's
// pictures tell them apart).
gfx::COLORREF GlowOf(uint16_t code) {
    switch (code) {
    case 10:
    case 11:
        return RGB(255, 140, 0);
    case 1:
        return RGB(230, 40, 40);
    case 5:
        return RGB(40, 200, 80);
    case 6:
        return RGB(40, 140, 255);
    // Codes 8 and 9, 1625 and 1650 nm, share this colour, so only the label tells their cards
    // apart.
    default:
        return RGB(200, 80, 220);
    }
}

std::string NmLabel(uint16_t code) {
    // A code outside the table is labelled "0nm" instead of being read past the end.
    return ce::Format("%dnm", code < WavelengthTable.size() ? WavelengthTable[code] : 0);
}

void NotFittedCard(gfx::DC& dc, const Rect& r) {
    Panel(dc, Rect(1, 1, r.right - 1, r.bottom - 1), kNotFittedFace, kCardEdge);
    CentredText(dc, Rect(0, 80, r.right, 110), "----", 20, kCardEdge);
}

void SpareCard(gfx::DC& dc, const Rect& r) {
    Panel(dc, Rect(1, 1, r.right - 1, r.bottom - 1), kCardFace, kCardEdge);
}

// ---- The fault locator's notice: the laser warning sign and the notice's white box ----

void LaserWarningBackground(gfx::DC& dc, const Rect& r) {
    dc.FillSolidRect(r, kPanelDark);
    // The triangle is symmetrical about x 270, the middle of the 540 pixel page.
    const Point sign[] = {{270, 60}, {390, 270}, {150, 270}};
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 6, kBlack));
    dc.SelectBrush(gfx::Brush(kWarningYellow));
    dc.Polygon(sign);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 3, kBlack));
    dc.SelectBrush(gfx::Brush(kBlack));
    dc.Ellipse(254, 184, 286, 216);
    // The Rects serve as line segments here, from (left, top) to (right, bottom), and may run
    // backwards: the first goes up from y 200 to 150. They must not be normalised.
    for (const auto& ray :
         {Rect(270, 200, 270, 150), Rect(270, 200, 320, 240), Rect(270, 200, 220, 240),
          Rect(270, 200, 340, 200), Rect(270, 200, 200, 200)}) {
        dc.MoveTo(ray.left, ray.top);
        dc.LineTo(ray.right, ray.bottom);
    }
    // Frames the notice of LaserWarningDialog, which lies at y 313 to 353 inside this box of 306
    // to 360.
    Panel(dc, Rect(138, 306, 402, 360), kWhite, kWarningYellow);
}

// ---- The loss test: the link from source to meter, and the two columns ----

void LossTestBackground(gfx::DC& dc, const Rect& r) {
    dc.FillSolidRect(r, kPanelDark);
    dc.FillSolidRect(Rect(140, 48, 400, 78), kLossBanner);
    Panel(dc, Rect(110, 100, 200, 170), kCardFace, kLossHeader);
    Panel(dc, Rect(340, 100, 430, 170), kCardFace, kLossHeader);
    CentredText(dc, Rect(110, 100, 200, 170), "LS", 22, kWhite);
    CentredText(dc, Rect(340, 100, 430, 170), "OPM", 22, kWhite);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 4, kWarningYellow));
    // Joins the right edge of the LS box at x 200 to the left edge of the OPM box at 340, at mid
    // height: (100 + 170) / 2 = 135.
    dc.MoveTo(200, 135);
    dc.LineTo(340, 135);
    // Wide enough for the headers in both layouts of LossTestDialog: the source header spans 160
    // to 248 or 150 to 238, the meter header 338 to 426 or 328 to 416.
    for (int x : {150, 328}) {
        dc.FillSolidRect(Rect(x, 206, x + 100, 232), kWhite);
    }
    for (int row = 0; row < 3; ++row) {
        // Gives 250, 288 and 326. The row constants and text bands of LossTestDialog follow these
        // places and colours, so change them together.
        const int y = 250 + 38 * row;
        const gfx::COLORREF band = row == 1 ? kWhite : kLossRow;
        dc.FillSolidRect(Rect(100, y, 255, y + 26), band);
        dc.FillSolidRect(Rect(285, y, 460, y + 26), band);
    }
}

void LossTestPicture(gfx::DC& dc, const Rect& r) {
    Panel(dc, r, kCardFace, kLossHeader);
}

void CloudFilter(gfx::DC& dc, const Rect& r) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 2, kWhite));
    dc.SelectBrush(gfx::Brush(RGB(103, 49, 143)));
    // Drawn one pixel in from the border to leave room for the 2 pixel pen. The corners outside
    // the ellipse keep the black that Render fills in.
    dc.Ellipse(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
}

// ---- The table ----

struct Picture {
    ArtworkEntry entry;
    void (*paint)(gfx::DC&, const Rect&);
};

constexpr Picture kFixedPictures[] = {
    {{kBitmapPowerMeterBackground, kPageWidth, kPageHeight}, PowerMeterBackground},
    {{kBitmapLightSourceBackground, kPageWidth, kPageHeight}, LightSourceBackground},
    {{kBitmapLaserWarningBackground, kPageWidth, kPageHeight}, LaserWarningBackground},
    {{kBitmapLossTestBackground, kPageWidth, kPageHeight}, LossTestBackground},
    {{kBitmapLossTestPicture, 35, 29}, LossTestPicture},
    {{kBitmapCloudFilter, 14, 14}, CloudFilter},
    {{kBitmapSourceSpare, kSourcePictureWidth, kSourcePictureHeight}, SpareCard},
};

// Must list the same ids and sizes that RegisterMeterArtwork registers. The two walk the same
// tables separately, so a new kind of picture has to be added to both.
std::vector<ArtworkEntry> MakeEntries() {
    std::vector<ArtworkEntry> entries;
    for (const Picture& p : kFixedPictures) {
        entries.push_back(p.entry);
    }
    auto card = [&](int id) { entries.push_back({id, kSourcePictureWidth, kSourcePictureHeight}); };
    for (const SourcePictureIds& ids : kSourcePictureBitmaps) {
        card(ids.darkBitmap);
        card(ids.litBitmap);
    }
    for (int id : kBitmapNotFitted) {
        card(id);
    }
    card(kBitmapNotFittedMultimode850);
    card(kBitmapNotFittedMultimode1300);
    return entries;
}

gfx::Bitmap Render(int width, int height, const std::function<void(gfx::DC&, const Rect&)>& paint) {
    gfx::MemoryDC dc(width, height, kBlack);
    paint(dc, Rect(0, 0, width, height));
    // The surface is moved out because the DC ends with this call; a painter must therefore not
    // keep a reference to it.
    return std::move(dc.Surface());
}

} // namespace

std::span<const ArtworkEntry> MeterArtwork() {
    // Built at the first call and not changed afterwards, so the returned span stays valid while
    // the program runs.
    static const std::vector<ArtworkEntry> entries = MakeEntries();
    return entries;
}

void RegisterMeterArtwork(gfx::Resources& resources) {
    for (const Picture& p : kFixedPictures) {
        resources.Register(p.entry.id, Render(p.entry.width, p.entry.height, p.paint));
    }
    for (const SourcePictureIds& ids : kSourcePictureBitmaps) {
        // The label is painted into the bitmap, so WavelengthTable must hold its values by now; a
        // later change would not show on the cards.
        const std::string label = NmLabel(ids.code);
        for (bool lit : {false, true}) {
            resources.Register(
                lit ? ids.litBitmap : ids.darkBitmap,
                Render(kSourcePictureWidth, kSourcePictureHeight, [&](gfx::DC& dc, const Rect& r) {
                    SourceCard(dc, r, label.c_str(), GlowOf(ids.code), lit);
                }));
        }
    }
    std::vector<int> notFitted(std::begin(kBitmapNotFitted), std::end(kBitmapNotFitted));
    notFitted.push_back(kBitmapNotFittedMultimode850);
    notFitted.push_back(kBitmapNotFittedMultimode1300);
    for (int id : notFitted) {
        // These ids get identical cards; separate ids let each slot, and the multimode module,
        // refer to a picture of its own.
        resources.Register(id, Render(kSourcePictureWidth, kSourcePictureHeight, NotFittedCard));
    }
}
