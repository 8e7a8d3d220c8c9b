/*
 * Draws the trace graph in two off-screen layers and copies the result to the screen.
 * CurrentTraceGraphScene gathers the globals into one scene, and Paint combines it with the
 * display model: it redraws the static layer when its key changed, copies it under the moving
 * parts and has the model rebuild its display points. Curves, cursors, readouts and event marks
 * then go on top, in that order. The public drawing methods put back the pens, brushes and fonts
 * they select, but not the text colour or background mode, so those that draw text set their own.
 */
#include "views/TraceGraphPainter.h"

#include "analysis/AnalysisDriver.h"
#include "app/Globals.h"
#include "files/TraceSource.h"
#include "platform/gfx/Font.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>
#include <string>

namespace {

using gfx::Point;
using gfx::Rect;

constexpr int kPaneFontHeight = 16;
constexpr int kPaneFontWeight = 560;
constexpr int kAxisFontWeight = 550;
constexpr int kLabelFontHeight = 16;
constexpr int kValueFontHeight = 18;
constexpr int kReadoutFontWeight = 650;
// This and the next two offsets count from the header's left edge, itself 24 pixels into the pane:
// 230 means x = 254 in the layer.
constexpr int kKindValueX = 230;
constexpr int kDistanceLabelX = 335;
constexpr int kDistanceValueX = 415;
constexpr int kValueGap = 3;         // between a value and the label after it
constexpr int kAxisShiftAllowed = 4; // how far left an axis text at the edge may move

// Grid: the top-right corner, three divisions wide and three high, stays free for the cursor
// position box.
constexpr int kFullHeightLines = 8; // vertical lines 1..7 reach the plot top
constexpr int kShortLineRows = 5;   // lines 8 and 9 stop 5 rows up
constexpr int kFullWidthRows = 6;   // horizontal lines 0..5 reach the plot right
// Seven columns of 51.2 pixels end at offset 358, which is also where the line of a cursor in
// column 357 stands (ColumnX adds 1). The grid and the cursors thus leave the same corner free, so
// change these limits together.
constexpr int kShortRowColumns = 7; // rows 6 and 7 stop 7 columns in

// Cursors.
constexpr int kShortCursorColumn = 357; // from here the line stops below the position box
constexpr int kLabelLeftColumn = 349;   // right of this the label sits left of the line
constexpr int kCursorMarkHalf = 6;

// Event marks.
constexpr int kLowMarkHeight = 22;

// Falls back to slot 0 for an index outside the slots, so the result can index the traces and the
// event table directly.
uint16_t ShownSlot(const TraceGraphScene& scene) {
    return static_cast<uint16_t>(
        scene.shownTrace >= 0 && scene.shownTrace < kTraceSlots ? scene.shownTrace : 0);
}

gfx::Font PaneFont(int16_t language, int weight) {
    return gfx::Font(LanguageFace(language), kPaneFontHeight, weight);
}

// Column 0 lies one pixel inside the plot's left edge, at x = 25 in the layer. Curves, event marks
// and cursor lines all go through here, which keeps them aligned with each other.
int ColumnX(const TraceGraphRects& r, int column) {
    return r.plot.left + 1 + column;
}

// The loss and kind offsets count from the header's left edge, the average count from the plot's.
struct ReadoutPlaces {
    int lossLabel;
    int kindLabel;
    int lossValue;
    int averageCount;
};

// Chooses offsets by language because the label texts differ in width. In the resource language
// the index matters too: index 3 puts the kind label at 160 and the average count at 280, index 1
// puts them at 176 and 265.
ReadoutPlaces PlacesFor(int16_t language, uint16_t resourceIndex) {
    if (language == kLanguageResource) {
        return {resourceIndex == 2 ? 7 : 5, resourceIndex == 3 ? 160 : 176, 91,
                resourceIndex == 3 ? 280 : 265};
    }
    return {5, 160, 85, language == kLanguageChinese ? 280 : 270};
}

} // namespace

// The traces and the event table are pointed to, not copied, so the scene shows their contents at
// the time of drawing; the other fields are values taken now. The shown trace is passed on
// unchecked, and its users here go through ShownSlot.
TraceGraphScene CurrentTraceGraphScene() {
    TraceGraphScene s;
    s.traces = &TraceSamples;
    s.traceCount = std::clamp<int>(TestParameters.TraceCount, 0, kTraceSlots);
    s.shownTrace = CurrentTrace;
    s.events = &EventTable;
    // Only the value 1 counts as found; any other value hides the event marks.
    s.eventsFound = EventsFound == 1;
    s.metresPerSample = MetresPerSample;
    s.distanceUnit = TestParameters.DistanceUnit;
    s.language = UiLanguage;
    s.resourceLanguageIndex = ResourceLanguageIndex;
    s.readoutMode = TestParameters.ReadoutMode;
    s.fastSaveMode = FastSaveMode;
    s.measureMode = TestParameters.MeasureMode;
    s.accumulationCount = AccumulationCount;
    s.helixFactor = TestParameters.HelixFactor;
    s.lossFactor = CurrentReadoutLossFactor();
    s.pulseNs = PulseWidthNs[TestParameters.PulseIndex];
    s.wavelengthCode = TestParameters.WavelengthCode;
    s.makeup = CurrentTraceMakeup(DataSource);
    return s;
}

// The result points into the scene (its makeup) and into the tables the scene refers to, so the
// scene must outlive it. Paint uses it up within a single call.
ReadoutInputs ReadoutInputsFor(const TraceDisplayModel& model, const TraceGraphScene& scene) {
    ReadoutInputs in;
    const uint16_t slot = ShownSlot(scene);
    // A scene without traces gives null samples, while the cursor positions and scale factors are
    // still filled in.
    in.samples = scene.traces ? &(*scene.traces)[slot] : nullptr;
    in.cursorA = model.Cursors.CursorSample[0];
    in.cursorB = model.Cursors.CursorSample[1];
    in.metresPerSample = scene.metresPerSample;
    in.helixFactor = scene.helixFactor;
    in.readoutMode = scene.readoutMode;
    in.lossFactor = scene.lossFactor;
    in.pulseNs = scene.pulseNs;
    in.wavelengthCode = scene.wavelengthCode;
    in.makeup = &scene.makeup;
    if (scene.events) {
        // The same cap as in DrawEventMarks, so the readouts and the marks work on the same
        // events.
        in.events.count = std::min<int>(scene.events->EventCount[slot], kMaxEvents);
        in.events.positions = scene.events->EventPosition[slot];
        in.events.cumulativeLoss = scene.events->EventCumulativeLoss[slot];
    }
    return in;
}

// Both layers have their origin at (0, 0), so the layout is computed from the client's size alone
// and its position matters only in the final copy. If a layer cannot be created, nothing is
// painted and the readouts of the previous paint remain.
void TraceGraphPainter::Paint(TraceDisplayModel& model, const TraceGraphScene& scene,
                              gfx::DC& target, const Rect& client) {
    const TraceGraphRects r = ComputeTraceGraphRects(Rect(0, 0, client.Width(), client.Height()));
    const int w = client.Width();
    const int h = client.Height();
    if (static_.Width() != w || static_.Height() != h) {
        if (!static_.Create(w, h) || !compose_.Create(w, h)) {
            return;
        }
        // A recreated layer has lost its grid and axes, so it must be redrawn whatever the key
        // comparison says.
        staticValid_ = false;
    }
    // Every input that DrawStaticLayer turns into pixels has to be in this key, or a change to it
    // would leave old axes on the screen. Cursors, traces and events are absent because they are
    // drawn on the composed layer: moving a cursor inside the window costs no axis redraw.
    const StaticKey key{client,
                        model.Cursors.WindowStart,
                        model.Cursors.HorizontalZoom,
                        model.VerticalLevel,
                        model.VerticalOffset,
                        model.VerticalScaleFor(),
                        scene.metresPerSample,
                        scene.distanceUnit,
                        scene.language};
    if (!staticValid_ || !(key == staticKey_)) {
        DrawStaticLayer(static_, model, scene, r);
        staticKey_ = key;
        staticValid_ = true;
    }
    // Covers the whole composed layer, which also wipes the curves and texts of the previous
    // paint. The readouts are drawn with a transparent background and would otherwise pile up on
    // the old digits.
    compose_.BitBlt(0, 0, w, h, static_, 0, 0);

    // Has to come before the curves and cursors, which read their heights from the display points.
    if (scene.traces) {
        model.BuildDisplayPoints(*scene.traces, scene.traceCount);
    }
    DrawTraces(compose_, model, scene, r);
    DrawCursors(compose_, model, scene, r);
    // Kept in the painter so that Readouts() can return them later. They belong to the last paint:
    // a cursor moved since then does not change them.
    readouts_ = ComputeReadouts(ReadoutInputsFor(model, scene));
    DrawReadouts(compose_, model, scene, r, readouts_);
    if (scene.eventsFound) {
        DrawEventMarks(compose_, model, scene, r);
    }
    target.BitBlt(client.left, client.top, w, h, compose_, 0, 0);
}

// Only the layers and the valid flag are cleared; the readouts stay available. With the flag down,
// a later Paint draws the static layer afresh even for an unchanged key.
void TraceGraphPainter::Release() {
    static_ = gfx::MemoryDC();
    compose_ = gfx::MemoryDC();
    staticValid_ = false;
}

// Goes from back to front: pane, plot, grid, axis texts. The two axis methods rely on the font,
// text colour and transparent mode set here.
void TraceGraphPainter::DrawStaticLayer(gfx::DC& dc, const TraceDisplayModel& model,
                                        const TraceGraphScene& scene,
                                        const TraceGraphRects& r) const {
    dc.FillSolidRect(r.client, kPaneBackground);
    dc.FillSolidRect(r.plot, kPlotBackground);
    DrawGrid(dc, r);
    const gfx::Font old = dc.SelectFont(PaneFont(scene.language, kAxisFontWeight));
    dc.SetTextColor(kAxisTextColour);
    dc.SetBkMode(gfx::TRANSPARENT);
    DrawDistanceAxis(dc, model, scene, r);
    DrawLevelAxis(dc, model, scene, r);
    dc.SelectFont(old);
}

void TraceGraphPainter::DrawGrid(gfx::DC& dc, const TraceGraphRects& r) const {
    const double w = static_cast<double>(r.plot.Width()) / kGridColumns;
    const double z = static_cast<double>(r.plot.Height()) / kGridRows;
    const gfx::Pen old = dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 0, kGridColour));
    // In a pane 291 pixels high the plot runs from y = 24 to 245, a row is 27.625 high, and the
    // short lines stop at 245 - 138 = 107.
    const int shortTop = r.plot.bottom - static_cast<int>(kShortLineRows * z);
    for (int i = 1; i < kGridColumns; ++i) {
        const int x = r.plot.left + static_cast<int>(i * w);
        dc.MoveTo(x, r.plot.bottom);
        dc.LineTo(x, i < kFullHeightLines ? r.plot.top : shortTop);
    }
    const int shortRight = r.plot.left + static_cast<int>(kShortRowColumns * w);
    // Rows start at 0, so the plot's bottom edge gets a line; the columns above start at 1 and
    // leave the left edge without one.
    for (int i = 0; i < kGridRows; ++i) {
        const int y = r.plot.bottom - static_cast<int>(i * z);
        dc.MoveTo(r.plot.left, y);
        dc.LineTo(i < kFullWidthRows ? r.plot.right : shortRight, y);
    }
    dc.SelectPen(old);
}

void TraceGraphPainter::DrawDistanceAxis(gfx::DC& dc, const TraceDisplayModel& model,
                                         const TraceGraphScene& scene,
                                         const TraceGraphRects& r) const {
    const DistanceAxis axis = FormatDistanceAxis(model.Cursors.WindowStart, scene.metresPerSample,
                                                 model.Cursors.HorizontalZoom, scene.distanceUnit);
    const double w = static_cast<double>(r.plot.Width()) / kGridColumns;
    // The last number and the unit stand where the axis ends: in a face wider than the one the
    // places were made for they are drawn smaller, and moved left by a few pixels at most, so
    // they end at the pane's edge instead of being cut there or running into the number before.
    const char* face = LanguageFace(scene.language);
    // In a pane 540 wide, a unit starting at x = 516 has 24 pixels to the edge and so a room of
    // 28. A text 27 wide keeps its size and is moved to 513; one wider than 28 gets its font from
    // FittingFont.
    auto endingInPane = [&](int x, int y, const std::string& text) {
        const int room = r.client.right - x + kAxisShiftAllowed;
        const gfx::Font old =
            dc.SelectFont(FittingFont(face, kPaneFontHeight, kAxisFontWeight, text, room));
        // Measured after the font is selected, so the shift follows the size actually drawn.
        dc.TextOut(std::min(x, r.client.right - dc.GetTextExtent(text).cx), y, text);
        dc.SelectFont(old);
    };
    for (int i = 0; i < kDistanceAxisNumbers; ++i) {
        const int shift = i == kDistanceAxisNumbers - 1 ? 22 : 12;
        endingInPane(r.plot.left + static_cast<int>(i * w) - shift, r.plot.bottom + 6,
                     axis.numbers[i]);
    }
    const int unitShift = KnownUnit(scene.distanceUnit) == kUnitKft ? 28 : 20;
    endingInPane(r.plot.right - unitShift, r.plot.bottom + 25, axis.unit);
}

// Numbers run upwards from the bottom line. Subtracting 8, half the font height, centres each on
// its grid line. Uses the font and colour chosen by DrawStaticLayer.
void TraceGraphPainter::DrawLevelAxis(gfx::DC& dc, const TraceDisplayModel& model,
                                      const TraceGraphScene&, const TraceGraphRects& r) const {
    dc.TextOut(r.plot.left - 22, r.plot.top - 24, "/dB");
    const double z = static_cast<double>(r.plot.Height()) / kGridRows;
    const double scale = model.VerticalScaleFor();
    for (int i = 0; i < kLevelAxisNumbers; ++i) {
        const double value = LevelAxisValue(i, scale, model.VerticalOffset);
        const int y = r.plot.bottom - static_cast<int>(i * z) - 8;
        dc.TextOut(r.plot.left - (value >= 10.0 ? 19 : 21), y, FormatLevelAxisValue(value));
    }
}

// Draws one point per plot column from the model's display points, so BuildDisplayPoints must have
// run for the current window and zoom. Heights count upwards from the plot's bottom, hence the
// subtraction from it.
void TraceGraphPainter::DrawTraces(gfx::DC& dc, const TraceDisplayModel& model,
                                   const TraceGraphScene& scene, const TraceGraphRects& r) const {
    std::array<Point, kPlotColumns> curve;
    const gfx::Pen old = dc.GetPen();
    // The first trace is drawn last, on top.
    for (int t = std::clamp(scene.traceCount, 0, kTraceSlots) - 1; t >= 0; --t) {
        const auto& points = model.DisplayPoints[t];
        for (int i = 0; i < kPlotColumns; ++i) {
            curve[i] = Point(ColumnX(r, i),
                             r.plot.bottom - model.ClampedHeightOf(points[i], r.plotHeight));
        }
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kTraceColours[t]));
        dc.Polyline(curve);
    }
    dc.SelectPen(old);
}

// Marks the shown trace's events that fall inside the window. The number is the event's place in
// the table, so skipped events still count: with the first two left of the window, the first mark
// drawn reads 3.
void TraceGraphPainter::DrawEventMarks(gfx::DC& dc, const TraceDisplayModel& model,
                                       const TraceGraphScene& scene,
                                       const TraceGraphRects& r) const {
    if (!scene.events || !scene.traces) {
        return;
    }
    const uint16_t slot = ShownSlot(scene);
    const TraceSlot& samples = (*scene.traces)[slot];
    const int count = std::min<int>(scene.events->EventCount[slot], kMaxEvents);
    const int spp = model.SamplesPerColumn();
    const gfx::Pen oldPen = dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kEventMarkColour));
    const gfx::Brush oldBrush = dc.SelectBrush(gfx::Brush(kEventMarkColour));
    const gfx::Font oldFont = dc.SelectFont(PaneFont(scene.language, kPaneFontWeight));
    dc.SetTextColor(kEventNumberColour);
    dc.SetBkMode(gfx::TRANSPARENT);
    for (int k = 0; k < count; ++k) {
        // Positions may come from a file: keep them on the trace before they index it.
        const int position =
            std::clamp(ListedPosition(scene.events->EventPosition[slot][k]), 0, kTracePoints - 1);
        // Tested before the division, which cuts towards zero: with 8 samples per column, an event
        // 3 samples before the window would give -3 / 8 = 0 and appear in column 0.
        if (position < model.Cursors.WindowStart) {
            continue;
        }
        const int column = (position - model.Cursors.WindowStart) / spp;
        if (column > kLastPlotColumn) {
            continue;
        }
        // Taken from the sample at the event itself, not from the column's display point, since
        // one column may stand for several samples.
        const int h = model.ClampedHeightOf(samples[position], r.plotHeight);
        const int x = ColumnX(r, column);
        const int y = r.plot.bottom - h;
        // The tip points up at the curve from 2 pixels below it.
        const Point triangle[] = {{x, y + 2}, {x - 5, y + 12}, {x + 5, y + 12}};
        dc.Polygon(triangle);
        const std::string number = std::to_string(k + 1);
        // A number of two or more digits gets a box 16 pixels wide instead of 14, widened to the
        // left.
        const int left = number.size() > 1 ? x - 8 : x - 6;
        // Near the plot's bottom the number moves above the curve. At a height of 20 a box under
        // the triangle would end 6 pixels below the plot, where the distance numbers begin.
        if (h < kLowMarkHeight) {
            dc.DrawText(number, Rect(left, y - 12, x + 8, y + 2),
                        gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_BOTTOM);
        } else {
            dc.DrawText(number, Rect(left, y + 12, x + 8, y + 26),
                        gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_TOP);
        }
    }
    dc.SelectFont(oldFont);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// The active cursor is drawn second, so its colour wins where both share a column. DrawCursor
// leaves its own pen selected, and the old one is put back here once for both.
void TraceGraphPainter::DrawCursors(gfx::DC& dc, const TraceDisplayModel& model,
                                    const TraceGraphScene& scene, const TraceGraphRects& r) const {
    const gfx::Font oldFont = dc.SelectFont(PaneFont(scene.language, kPaneFontWeight));
    const gfx::Pen oldPen = dc.GetPen();
    dc.SetBkMode(gfx::TRANSPARENT);
    const int active = model.ActiveCursor & 1;
    DrawCursor(dc, model, scene, r, 1 - active);
    DrawCursor(dc, model, scene, r, active);
    dc.SelectPen(oldPen);
    dc.SelectFont(oldFont);
}

// Draws a line, a cross on the shown trace and the letter. A cursor whose column lies outside the
// plot is left out, which also keeps the column a valid index into the display points.
void TraceGraphPainter::DrawCursor(gfx::DC& dc, const TraceDisplayModel& model,
                                   const TraceGraphScene& scene, const TraceGraphRects& r,
                                   int cursor) const {
    const int c = model.Cursors.CursorColumn[cursor];
    if (c < 0 || c > kLastPlotColumn) {
        return;
    }
    const gfx::COLORREF colour =
        cursor == (model.ActiveCursor & 1) ? kCursorActiveColour : kCursorInactiveColour;
    dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, colour));
    dc.SetTextColor(colour);
    // With a plot 221 pixels high the lowered top is 24 + 66 + 15 = 105, under the last text of
    // the position box, which starts at 86.
    const int lineTop =
        c >= kShortCursorColumn ? r.plot.top + r.plotHeight * 3 / 10 + 15 : r.plot.top;
    const int x = ColumnX(r, c);
    dc.MoveTo(x, r.plot.bottom - 10);
    dc.LineTo(x, lineTop + 10);
    const int y =
        r.plot.bottom - model.HeightOf(model.DisplayPoints[ShownSlot(scene)][c], r.plotHeight);
    dc.MoveTo(x - kCursorMarkHalf, y - kCursorMarkHalf);
    dc.LineTo(x + kCursorMarkHalf, y + kCursorMarkHalf);
    dc.MoveTo(x - kCursorMarkHalf, y + kCursorMarkHalf);
    dc.LineTo(x + kCursorMarkHalf, y - kCursorMarkHalf);
    // In column 349 the letter starts at offset 352, just right of the line at 350; in column 350
    // it starts at 343, left of the line at 351.
    const int labelX = c > kLabelLeftColumn ? r.plot.left + c - 7 : r.plot.left + c + 3;
    dc.TextOut(labelX, lineTop + 4, cursor == 0 ? "A" : "B");
}

// Fills three places: the header strip, the bottom band and the free corner of the plot. The
// header and box values come from the given readouts, so they are consistent with each other even
// if the model has moved on.
void TraceGraphPainter::DrawReadouts(gfx::DC& dc, const TraceDisplayModel& model,
                                     const TraceGraphScene& scene, const TraceGraphRects& r,
                                     const ReadoutValues& v) const {
    const ReadoutPlaces places = PlacesFor(scene.language, scene.resourceLanguageIndex);
    const int bx = r.header.left;
    const int by = r.header.top;
    dc.SetBkMode(gfx::TRANSPARENT);

    const gfx::Font oldFont =
        dc.SelectFont(gfx::Font(kLatinFace, kLabelFontHeight, kReadoutFontWeight));
    dc.SetTextColor(kAxisTextColour);
    dc.TextOut(bx + places.lossLabel, by, LossLabel(scene.language));
    dc.TextOut(bx + places.kindLabel, by, KindLabel(scene.language, scene.readoutMode));
    dc.TextOut(bx + kDistanceLabelX, by,
               DistanceLabel(scene.language, scene.resourceLanguageIndex));

    const int active = model.ActiveCursor & 1;
    // Makes way for the fast save button, which sits at the left of the bottom band when a fast
    // save mode is on. The average count moves too, by 20 pixels.
    const int positionX = r.plot.left + (scene.fastSaveMode != 0 ? 75 : 5);
    dc.TextOut(
        positionX, r.plot.bottom + 25,
        FormatCursorPosition(active, active == 0 ? v.positionA : v.positionB, scene.distanceUnit));
    if (scene.measureMode == kModeAverage) {
        const int shift = scene.fastSaveMode != 0 ? 20 : 0;
        dc.TextOut(shift + r.plot.left + places.averageCount, r.plot.bottom + 25,
                   AverageCountText(scene.language, scene.accumulationCount));
    }

    dc.SetTextColor(kPositionBoxColour);
    // The box lists A and then B whichever cursor is active, unlike the bottom band, which shows
    // the active one only.
    dc.TextOut(r.plot.left + 380, r.plot.top + 4,
               FormatCursorPosition(0, v.positionA, scene.distanceUnit));
    dc.TextOut(r.plot.left + 405, r.plot.top + 22, FormatCursorLevel(v.shownLevelA));
    dc.TextOut(r.plot.left + 380, r.plot.top + 44,
               FormatCursorPosition(1, v.positionB, scene.distanceUnit));
    dc.TextOut(r.plot.left + 405, r.plot.top + 62, FormatCursorLevel(v.shownLevelB));

    // Each value ends before the next label, and the last one at the pane's edge.
    dc.SetTextColor(kReadoutValueColour);
    auto value = [&](int x, int limit, const std::string& text) {
        TextOutWithin(dc, x, by - 1, limit - kValueGap, text, kLatinFace, kValueFontHeight,
                      kReadoutFontWeight);
    };
    // With the built-in languages the loss value starts at 24 + 85 = 109 and must end by 24 + 160
    // - 3 = 181, which leaves 72 pixels.
    value(bx + places.lossValue, bx + places.kindLabel, FormatLossValue(v.shownLoss));
    value(bx + kKindValueX, bx + kDistanceLabelX,
          FormatKindValue(v, scene.readoutMode, scene.distanceUnit));
    // No label follows this value, so the gap is added here to cancel the one the lambda
    // subtracts.
    value(bx + kDistanceValueX, r.client.right + kValueGap,
          FormatDistanceValue(v.distanceAB, scene.distanceUnit));
    dc.SelectFont(oldFont);
}
