/*
 * Builds each paint of the event map from a cached bitmap of the parts that rarely change, with
 * the results, the map or trace and the progress drawn afresh over it. Paint computes the
 * rectangles once and hands them to every step, so frames, captions and values share one geometry.
 * The cache is redrawn when its key changes, so whatever is drawn into it may depend only on
 * values held in that key. The cell edges of the frames, captions and row fills repeat the same
 * integer formulas and have to be changed together.
 */
#include "views/EventMapPainter.h"

#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "platform/gfx/Resources.h"
#include "settings/TestParameters.h"
#include "views/EventColumnTexts.h"
#include "views/EventMapArtwork.h"
#include "views/TestProgressPanel.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>

namespace {

using gfx::RGB;

constexpr gfx::COLORREF kHeaderFill = RGB(39, 55, 89);
constexpr gfx::COLORREF kFramePen = RGB(100, 100, 100);
constexpr gfx::COLORREF kGridPen = RGB(40, 40, 40);
constexpr gfx::COLORREF kFibreOutline = RGB(201, 107, 81);
constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);
constexpr gfx::COLORREF kSelectedRow = RGB(28, 122, 46);
constexpr gfx::COLORREF kBlack = RGB(0, 0, 0);

constexpr int kTextHeight = 14;
constexpr int kTextWeight = 450;
constexpr int kMapBandColumns = 5;
constexpr int kGraphGridColumns = 10;
constexpr int kGraphGridRows = 7;
// The margin counts from the sides of the client area, the tops and bottoms from the top of the
// table, whose place the progress takes.
constexpr int kProgressMargin = 70;
constexpr int kProgressTextTop = 40;
constexpr int kProgressTextBottom = 60;
constexpr int kProgressBarTop = 75;
constexpr int kProgressBarBottom = 100;
// The picture and arrow positions are client coordinates used as they are, not offsets from a
// rectangle, so they do not follow a change of the computed layout.
constexpr int kInstrumentPictureX = 13;
constexpr int kInstrumentPictureY = 129;
constexpr int kTableUpArrowX = 503;
constexpr int kTableUpArrowY = 352;
constexpr int kTableDownArrowY = 434;

// The captions are fitted starting from this same font, so measuring and drawing agree on face,
// height and weight.
gfx::Font PaintFont() {
    return gfx::Font(kLatinFace, kTextHeight, kTextWeight);
}

// The transparent background keeps the header and selected-row fills visible behind the letters.
void PrepareText(gfx::DC& dc) {
    dc.SelectFont(PaintFont());
    dc.SetTextColor(kWhite);
    dc.SetBkMode(gfx::TRANSPARENT);
}

void Line(gfx::DC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// The extra pixel puts the outline on r.right and r.bottom themselves, since Rectangle leaves out
// its right and bottom edge. The pen stays selected afterwards, and DrawFrames relies on that for
// the lines of the map band.
void Frame(gfx::DC& dc, const gfx::Rect& r, gfx::COLORREF colour) {
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, colour));
    dc.SelectBrush(gfx::Brush::Hollow());
    dc.Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
}

// A picture that the resources do not hold is skipped and the rest of the paint goes on. Pixels in
// the mask colour are not copied.
void DrawBitmapAt(gfx::DC& dc, int id, int x, int y) {
    if (const gfx::Bitmap* b = gfx::Resources::Instance().Find(id)) {
        dc.TransparentBlt(x, y, b->Width(), b->Height(), *b, 0, 0, b->Width(), b->Height(),
                          kEventMapArtworkMask);
    }
}

// ---- Captions ----

struct Caption {
    const char* chinese;
    const char* english;
};
// The x offsets count from the left edge of the band. Every language other than Chinese uses the
// English one, because it also gets the English text.
struct PlacedCaption {
    Caption text;
    int chineseX;
    int englishX;
};
constexpr PlacedCaption kMapBandCaptions[] = {
    {{"测试条件", "Test Condition"}, 26, 13},       {{"光纤长度", "Fiber Length"}, 132, 120},
    {{"链路损耗", "Link Loss"}, 233, 234},          {{"事件数量", "Event Number"}, 335, 320},
    {{"未知事件数量", "Unknown Number"}, 426, 412},
};
constexpr PlacedCaption kCombinedModuleCaption = {{"单模/多模", "SM/MM Test"}, 24, 18};
constexpr int kMapBandCaptionY = 14;

// The index is the table column: TableUnitLine and the texts in DrawEventDetails follow the same
// order.
constexpr Caption kTableCaptions[kTableColumns] = {
    {"No.", "No."},
    {"事件类型", "Type"},
    {"距离", "Distance"},
    {"平均损耗", "Aver. Loss"},
    {"事件损耗", "Event Loss"},
    {"回波损耗", "Return Loss"},
    {"链路损耗", "Link Loss"},
};

// The captions have no entry of their own in a resource language's table; it shows them in
// English.
std::string CaptionText(int16_t language, const Caption& c) {
    return language == kLanguageChinese ? c.chinese : c.english;
}

// Columns count from 0, so 2 is the distance and 3 the average loss. Both follow the distance
// unit, which is why the unit is part of the static key. Number and type have no unit and get an
// empty line.
std::string TableUnitLine(int column, uint16_t unit) {
    switch (column) {
    case 2:
        return DistanceUnitSuffix(unit);
    case 3:
        return AttenuationUnitSuffix(unit);
    case 4:
    case 5:
    case 6:
        return "(dB)";
    default:
        return {};
    }
}

// The centre of a column is an odd number of half columns from the left, and 14 is twice the seven
// columns. With 700 pixels beside the scroll column, column 0 is centred at 50 and column 3 at
// 350. Another number of columns needs another divisor.
int TableColumnCentre(const gfx::Rect& table, int column) {
    return table.left + (2 * column + 1) * (table.Width() - kTableScrollWidth) / 14;
}

// ---- Test conditions ----

std::string WavelengthCell(int code) {
    // An empty slot has code -1 and ends here too; DrawTestCondition takes the empty text as a
    // sign to leave the row blank.
    if (code < 0 || code >= kWavelengthCodeCount) {
        return {};
    }
    const int nm = WavelengthTable[code];
    // The second space makes up for the missing digit of a three-digit wavelength, so the text is
    // as long as a four-digit one.
    if (code == kWavelengthCode850) {
        return ce::Format("MM  %dnm", nm);
    }
    return ce::Format(code == kWavelengthCode1300 ? "MM %dnm" : "SM %dnm", nm);
}

} // namespace

// Any mode other than these three gives false whatever the progress, so Paint then draws the
// progress in place of the table.
bool ShowsResultView(uint16_t measureMode, int32_t testProgress) {
    return (measureMode == kModeAutomatic && testProgress == -1) || measureMode == kModeRealTime ||
           (measureMode == kModeAverage && testProgress == -1);
}

// A text 41 pixels wide centred on 100 starts at 80. Nothing is clipped here: a text wider than
// its cell runs over both sides.
void DrawCentredText(gfx::DC& dc, std::string_view text, int x, int y) {
    const gfx::Size size = dc.GetTextExtent(text);
    dc.TextOut(x - size.cx / 2, y, text);
}

void EventMapPainter::Paint(EventMapState& state, const EventMapScene& scene, gfx::DC& target,
                            const gfx::Rect& client) {
    const EventMapRects r = ComputeEventMapRects(client);
    const bool results = ShowsResultView(scene.measureMode, scene.testProgress);
    // Each value that the static layer reads has to be in this key; one left out would keep an
    // outdated picture on the screen after it changed.
    const StaticKey key{client,         state.MapMode,      results,
                        scene.language, scene.distanceUnit, scene.combinedModule};
    if (static_.Width() != client.Width() || static_.Height() != client.Height() ||
        !(key == staticKey_)) {
        static_.Create(client.Width(), client.Height());
        DrawStaticLayer(static_, state, scene, r);
        staticKey_ = key;
    }
    // The copy covers the whole client area and so wipes the rows, icons and cursors of the
    // previous paint. It has to come before the other steps, which erase nothing themselves.
    target.BitBlt(client.left, client.top, client.Width(), client.Height(), static_, 0, 0);
    DrawTestCondition(target, state, scene, r);
    if (state.MapMode == kMapView) {
        DrawEventMap(target, state, scene, r);
    } else {
        DrawTraceAndCursors(target, state, scene, r);
    }
    DrawIconStrip(target, state, scene, r);
    if (results) {
        DrawEventDetails(target, state, scene, r);
    } else {
        DrawTestProgress(target, scene, r);
    }
}

// The reset key has map mode -1, which neither view uses, so the next Paint builds the layer
// again.
void EventMapPainter::Release() {
    static_ = gfx::MemoryDC();
    staticKey_ = {};
}

// The order matters: the black fill removes the former content, and the captions come last because
// the frames fill the header backgrounds they stand on.
void EventMapPainter::DrawStaticLayer(gfx::DC& dc, const EventMapState& state,
                                      const EventMapScene& scene, const EventMapRects& r) const {
    dc.FillSolidRect(r.client, kBlack);
    const bool results = ShowsResultView(scene.measureMode, scene.testProgress);
    DrawFrames(dc, state, results, r);
    DrawEventTableCaptions(dc, scene, results, r);
}

void EventMapPainter::DrawFrames(gfx::DC& dc, const EventMapState& state, bool results,
                                 const EventMapRects& r) const {
    const gfx::Rect& band = r.mapBand;
    Frame(dc, band, kFramePen);
    // The fill starts one pixel inside the band so that the frame drawn just before stays visible.
    dc.FillSolidRect(gfx::Rect(band.left + 1, band.top + 1, band.right, band.top + kMapBandHeader),
                     kHeaderFill);
    const int rowHeight = MapBandRowHeight(band);
    for (int k = 0; k < kMapBandRows; ++k) {
        const int y = band.top + kMapBandHeader + k * rowHeight;
        Line(dc, band.left, y, band.right, y);
    }
    for (int k = 1; k < kMapBandColumns; ++k) {
        const int x = band.left + k * band.Width() / kMapBandColumns;
        Line(dc, x, band.top, x, band.bottom);
    }

    if (state.MapMode == kMapView) {
        const gfx::Rect& f = r.fibreBar;
        Frame(dc, gfx::Rect(f.left + 28, f.top + 4, f.right, f.top + 21), kFibreOutline);
        DrawBitmapAt(dc, kInstrumentBitmap, kInstrumentPictureX, kInstrumentPictureY);
        dc.FillSolidRect(gfx::Rect(f.left + 29, f.top + 8, f.right - 1, f.top + 17), kWhite);
        dc.FillSolidRect(gfx::Rect(f.left + 28, f.top + 24, f.right + 1, f.top + 26), kWhite);
        dc.FillSolidRect(gfx::Rect(f.left + 28, f.top + 22, f.left + 30, f.top + 24), kWhite);
        dc.FillSolidRect(gfx::Rect(f.right - 1, f.top + 22, f.right + 1, f.top + 24), kWhite);
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kWhite));
        // The scale begins 28 pixels in, like the outline, so the thirds are taken of the
        // remaining width: in a bar 328 pixels wide the marks stand at 128 and 228 from its left.
        for (int third = 1; third <= 2; ++third) {
            const int x = f.left + 28 + third * (f.Width() - 28) / 3;
            Line(dc, x, f.top + 24, x, f.top + 19);
        }
        Frame(dc, r.iconStrip, kWhite);
    } else {
        const gfx::Rect& g = r.graph;
        Frame(dc, g, kWhite);
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kGridPen));
        const double w = 0.1 * g.Width();
        const double h = static_cast<double>(g.Height()) / kGraphGridRows;
        for (int j = 1; j < kGraphGridColumns; ++j) {
            const int x = g.left + static_cast<int>(j * w);
            const int top = j < 8 ? g.top : g.bottom - static_cast<int>(5 * h);
            Line(dc, x, g.bottom, x, top);
        }
        for (int j = 1; j < kGraphGridRows; ++j) {
            const int y = g.bottom - static_cast<int>(j * h);
            Line(dc, g.left, y, j < 6 ? g.right : g.left + static_cast<int>(7 * w), y);
        }
    }

    // While a test runs the table area stays black, and DrawTestProgress writes into it.
    if (!results) {
        return;
    }
    const gfx::Rect& t = r.table;
    Frame(dc, t, kFramePen);
    dc.FillSolidRect(gfx::Rect(t.left + 1, t.top + 1, t.right - kTableScrollWidth, t.top + 38),
                     kHeaderFill);
    dc.FillSolidRect(gfx::Rect(t.right - 23, t.top + 39, t.right, t.bottom - 1), kHeaderFill);
    DrawBitmapAt(dc, kTableUpBitmap, kTableUpArrowX, kTableUpArrowY);
    DrawBitmapAt(dc, kTableDownBitmap, kTableUpArrowX, kTableDownArrowY);
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kFramePen));
    Line(dc, t.left, t.top + kTableHeader, t.right, t.top + kTableHeader);
    const int rowHeight2 = TableRowHeight(t);
    for (int k = 1; k < kTableRows; ++k) {
        const int y = t.top + kTableHeader + k * rowHeight2;
        Line(dc, t.left, y, t.right - kTableScrollWidth, y);
    }
    // The column lines are only as high as the header, so the fill of a selected row can run
    // across the body in one piece.
    for (int k = 1; k < kTableColumns; ++k) {
        const int x = t.left + k * (t.Width() - kTableScrollWidth) / kTableColumns;
        Line(dc, x, t.top, x, t.top + kTableHeader);
    }
    Line(dc, t.right - kTableScrollWidth, t.top, t.right - kTableScrollWidth, t.bottom);
}

// Computes texts, places and fonts without drawing, from the scene and the rectangles alone.
std::vector<EventMapCaption> EventMapCaptions(const EventMapScene& scene, bool results,
                                              const EventMapRects& r) {
    std::vector<EventMapCaption> out;
    const gfx::Font font = PaintFont();
    // A caption keeps one pixel off the line that closes its cell.
    const auto add = [&out, &font](std::string text, gfx::Rect cell, int x, int y, bool centred) {
        // In a cell from 0 to 100, a centred text has 98 pixels and one that starts at 26 has 73.
        const int room = centred ? cell.Width() - 2 : cell.right - 1 - x;
        // The font is fitted before the push, which moves the text away.
        gfx::Font fitted = FittingFont(font, text, room);
        out.push_back({std::move(text), cell, x, y, centred, std::move(fitted)});
    };
    const bool chinese = scene.language == kLanguageChinese;
    const gfx::Rect& band = r.mapBand;
    for (int k = 0; k < static_cast<int>(std::size(kMapBandCaptions)); ++k) {
        const PlacedCaption& c =
            k == 0 && scene.combinedModule ? kCombinedModuleCaption : kMapBandCaptions[k];
        const gfx::Rect cell(band.left + k * band.Width() / kMapBandColumns, band.top,
                             band.left + (k + 1) * band.Width() / kMapBandColumns,
                             band.top + kMapBandHeader);
        add(CaptionText(scene.language, c.text), cell,
            band.left + (chinese ? c.chineseX : c.englishX), band.top + kMapBandCaptionY, false);
    }
    if (!results) {
        return out;
    }
    const gfx::Rect& t = r.table;
    const int columns = t.Width() - kTableScrollWidth;
    for (int k = 0; k < kTableColumns; ++k) {
        const gfx::Rect cell(t.left + k * columns / kTableColumns, t.top,
                             t.left + (k + 1) * columns / kTableColumns, t.top + kTableHeader);
        const int x = TableColumnCentre(t, k);
        add(CaptionText(scene.language, kTableCaptions[k]), cell, x, t.top + 4, true);
        // Each column adds two entries, the second with an empty text where there is no unit.
        add(TableUnitLine(k, scene.distanceUnit), cell, x, t.top + 20, true);
    }
    return out;
}

void EventMapPainter::DrawEventTableCaptions(gfx::DC& dc, const EventMapScene& scene, bool results,
                                             const EventMapRects& r) const {
    PrepareText(dc);
    for (const EventMapCaption& c : EventMapCaptions(scene, results, r)) {
        dc.SelectFont(c.font);
        if (c.centred) {
            DrawCentredText(dc, c.text, c.x, c.y);
        } else {
            dc.TextOut(c.x, c.y, c.text);
        }
    }
    // Leaves the DC with the normal font, not one that was shrunk for the last caption.
    dc.SelectFont(PaintFont());
}

void EventMapPainter::DrawTestCondition(gfx::DC& dc, const EventMapState& state,
                                        const EventMapScene& scene, const EventMapRects& r) const {
    const gfx::Rect& band = r.mapBand;
    const int rowHeight = MapBandRowHeight(band);
    PrepareText(dc);
    for (int k = 0; k < kTraceSlots; ++k) {
        const EventMapSlot& slot = state.Slots[k];
        const std::string cell = WavelengthCell(slot.WavelengthCode);
        // An empty slot keeps its row blank, without a highlight even when it is the current one;
        // the rows after it do not move up.
        if (cell.empty()) {
            continue;
        }
        const int rowTop = band.top + kMapBandHeader + k * rowHeight;
        if (k == state.CurrentSlot) {
            // Filled cell by cell, starting one pixel after each column line, so the lines of the
            // static layer survive. The fill has to precede the text.
            for (int c = 0; c < kMapBandColumns; ++c) {
                const int x0 = band.left + c * band.Width() / kMapBandColumns + 1;
                const int x1 = band.left + (c + 1) * band.Width() / kMapBandColumns;
                dc.FillSolidRect(gfx::Rect(x0, rowTop + 1, x1, rowTop + rowHeight), kSelectedRow);
            }
        }
        const int y = band.top + 45 + k * rowHeight;
        dc.TextOut(band.left + 20, y, cell);
        // Until the trace is finished or loaded, only the wavelength is shown, as the summary has
        // no results to give.
        if (slot.Measured != 1) {
            continue;
        }
        const uint16_t unit = scene.distanceUnit;
        const std::string values[] = {
            ce::Format("%.4f %s", KmInUnit(slot.FibreLengthKm, unit), UnitName(unit)),
            ce::Format("%.3f dB", slot.LinkLossDb),
            ce::Format("%d", slot.EventCount),
            ce::Format("%d", slot.UnknownCount),
        };
        // Values 0 to 3 belong to columns 1 to 4. In a band 500 pixels wide value 0 is centred at
        // 150, the middle of the cell from 100 to 200.
        for (int v = 0; v < 4; ++v) {
            DrawCentredText(dc, values[v], band.left + (2 * v + 3) * band.Width() / 10, y);
        }
    }
}

void EventMapPainter::DrawTestProgress(gfx::DC& dc, const EventMapScene& scene,
                                       const EventMapRects& r) const {
    const gfx::Rect& t = r.table;
    const int32_t p = scene.testProgress;
    PrepareText(dc);
    dc.DrawText(TestProgressText(scene.measureMode, p, scene.language),
                gfx::Rect(t.left, t.top + kProgressTextTop, t.right, t.top + kProgressTextBottom),
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
    DrawProgressBar(dc, r.client.left + kProgressMargin, r.client.right - kProgressMargin,
                    t.top + kProgressBarTop, t.top + kProgressBarBottom, p, kEventMapProgressCaps);
}

void EventMapPainter::DrawEventDetails(gfx::DC& dc, const EventMapState& state,
                                       const EventMapScene& scene, const EventMapRects& r) const {
    if (!IsTraceSlot(state.CurrentSlot)) {
        return;
    }
    const gfx::Rect& t = r.table;
    const int rowHeight = TableRowHeight(t);
    const int count = state.ShownEventCount();
    const int first = std::max(state.FirstDetailRow, 0);
    // The selection may be scrolled out of view, and then no row is highlighted. With first row 3
    // and event 5 selected, the highlight is on row 2.
    const int selectedRow = state.SelectedEvent - first;
    if (state.SelectedEvent < count && selectedRow >= 0 && selectedRow < kTableRows) {
        const int y = t.top + kTableHeader + 1 + selectedRow * rowHeight;
        dc.FillSolidRect(gfx::Rect(t.left + 1, y, t.right - kTableScrollWidth, y + rowHeight - 1),
                         kSelectedRow);
    }
    PrepareText(dc);
    // Stops at the last event: with 7 events and first row 5, two rows are filled.
    for (int row = 0; row < kTableRows && first + row < count; ++row) {
        const int e = first + row;
        const EventColumns c =
            EventColumnTexts(EventTable, state.CurrentSlot, e, scene.distanceUnit, scene.language);
        // Events count from 0 in the table and from 1 on the screen.
        const std::string texts[kTableColumns] = {ce::Format("%d", e + 1),
                                                  c.type,
                                                  c.distance,
                                                  c.attenuation,
                                                  c.eventLoss,
                                                  c.returnLoss,
                                                  c.linkLoss};
        const int y = t.top + 41 + row * rowHeight;
        for (int k = 0; k < kTableColumns; ++k) {
            DrawCentredText(dc, texts[k], TableColumnCentre(t, k), y);
        }
    }
}
