/*
 * Renders the trace graph into memory bitmaps and checks the outcome by reading single pixels or
 * counting a colour inside a rectangle. Fixture supplies flat 20 dB traces, an empty event table,
 * a default display model and a scene that ties them together. A test adjusts these, then runs one
 * painter step or the whole Paint, so a failure points at one layer. Expected positions are worked
 * out from kRects, where column 0 lies one pixel right of the plot's left edge and 20 dB lies 110
 * pixels above its bottom.
 */
#include "views/TraceGraphPainter.h"

#include "settings/TestParameters.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <gtest/gtest.h>

namespace {

using gfx::COLORREF;

// The literal pixel positions in the tests hold for this pane size alone; another size moves the
// grid lines and the plot edges.
constexpr gfx::Rect kClient(0, 0, 540, 291);
constexpr TraceGraphRects kRects = ComputeTraceGraphRects(kClient);

// The scene keeps pointers to the traces and events of the same object, so a copied Fixture would
// still draw the data of the one it was copied from. Create it in place and change its members
// there.
struct Fixture {
    std::array<TraceSlot, kTraceSlots> traces{};
    EventTableData events{};
    TraceDisplayModel model;
    TraceGraphScene scene;

    Fixture() {
        // The scale is a global that decides how many pixels a dB takes, so it is set here and not
        // left to whatever an earlier test used.
        VerticalScaleDb = kVerticalScaleDbNormal;
        for (TraceSlot& t : traces) {
            t.fill(20000); // 20 dB: half of the 40 dB plot, 110 pixels up
        }
        scene.traces = &traces;
        scene.traceCount = 1;
        scene.events = &events;
        scene.eventsFound = true;
        scene.metresPerSample = 1.0;
        scene.language = 1;
    }
    // Refreshes the model's display points from the current samples. Call it again after changing
    // a trace, or the drawing still shows the earlier levels.
    void BuildPoints() { model.BuildDisplayPoints(traces, scene.traceCount); }
};

// Counts exact matches; right and bottom are excluded, so a result equal to Width() * Height()
// means the whole area has that one colour.
int CountColour(const gfx::Bitmap& b, COLORREF colour, const gfx::Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            n += b.GetPixel(x, y) == colour;
        }
    }
    return n;
}

TEST(TraceGraphPainter, TheTopRightCornerOfTheGridStaysFree) {
    Fixture f;
    gfx::MemoryDC dc(540, 291);
    TraceGraphPainter painter;
    painter.DrawStaticLayer(dc, f.model, f.scene, kRects);
    const gfx::Bitmap& b = dc.Surface();
    // Lines 8 and 9 stop five rows up, rows 6 and 7 seven columns in.
    const gfx::Rect corner(383, 24, 536, 107);
    // The area is 153 by 83 pixels, and one grid pixel inside it is enough to fail. The checks
    // after it show that the same lines do exist just outside the corner, so an undrawn grid
    // cannot pass.
    EXPECT_EQ(CountColour(b, kPlotBackground, corner), corner.Width() * corner.Height());
    EXPECT_EQ(b.GetPixel(433, 150), kGridColour) << "vertical line 8 below the corner";
    EXPECT_EQ(b.GetPixel(484, 108), kGridColour) << "vertical line 9 ends under the corner";
    EXPECT_EQ(b.GetPixel(300, 80), kGridColour) << "row 6 left of the corner";
    EXPECT_EQ(b.GetPixel(382, 30), kGridColour) << "vertical line 7 reaches the top";
    EXPECT_EQ(b.GetPixel(5, 285), kPaneBackground);
}

// The last distance number and the unit sit near the pane's right edge; in either face and
// unit they end inside the pane (drawn smaller where needed), never cut by its edge.
TEST(TraceGraphPainter, TheAxisTextsAtTheRightEndInsideThePane) {
    for (const int16_t language : {int16_t{0}, int16_t{1}}) {
        for (const uint16_t unit : {kUnitKm, kUnitKft}) {
            Fixture f;
            f.scene.language = language;
            f.scene.distanceUnit = unit;
            f.scene.metresPerSample = 0.51; // a window of 8.36 km: four-character numbers
            gfx::MemoryDC dc(600, 291);     // room past the pane to see what would be cut
            // Read before drawing, so the comparison needs no assumption about the colour a new
            // surface starts with.
            const COLORREF outside = dc.Surface().GetPixel(599, 290);
            TraceGraphPainter painter;
            painter.DrawStaticLayer(dc, f.model, f.scene, kRects);
            const gfx::Rect past(540, 0, 600, 291);
            EXPECT_EQ(CountColour(dc.Surface(), outside, past), past.Width() * past.Height())
                << "language " << language << " unit " << unit;
            const gfx::Rect band(480, 245, 540, 291);
            EXPECT_LT(CountColour(dc.Surface(), kPaneBackground, band),
                      band.Width() * band.Height())
                << "the texts are there";
            // The last number keeps clear of the one before: nothing is drawn in the three
            // columns right after where the number before ends.
            const DistanceAxis axis = FormatDistanceAxis(0, f.scene.metresPerSample, 1, unit);
            // Must be the face, height and weight the axis numbers are drawn with, since the
            // measured width decides which columns are expected to be empty.
            const gfx::Font font(LanguageFace(language), 16, 550);
            // Number 9 belongs to the grid line at nine tenths of the width and starts 12 pixels
            // left of it; adding its text width gives the first column behind it.
            const int end = kRects.plot.left + static_cast<int>(9 * kRects.plot.Width() / 10.0) -
                            12 + font.GetTextExtent(axis.numbers[9]).cx;
            const gfx::Rect after(end, 251, end + 3, 268);
            EXPECT_EQ(CountColour(dc.Surface(), kPaneBackground, after),
                      after.Width() * after.Height())
                << "language " << language << " unit " << unit << ": " << axis.numbers[9] << " "
                << axis.numbers[10];
        }
    }
}

TEST(TraceGraphPainter, TraceZeroIsDrawnOnTop) {
    Fixture f;
    f.scene.traceCount = 4;
    f.BuildPoints();
    gfx::MemoryDC dc(540, 291);
    TraceGraphPainter painter;
    painter.DrawTraces(dc, f.model, f.scene, kRects);
    // Four equal traces cover the same row, so the colour found there tells which was drawn last.
    const int y = kRects.plot.bottom - 110;
    EXPECT_EQ(dc.Surface().GetPixel(200, y), kTraceColours[0]);
    EXPECT_EQ(CountColour(dc.Surface(), kTraceColours[1], kClient), 0);

    f.traces[1].fill(10000); // trace 1 now lies lower and shows
    f.BuildPoints();
    painter.DrawTraces(dc, f.model, f.scene, kRects);
    EXPECT_EQ(dc.Surface().GetPixel(200, kRects.plot.bottom - 55), kTraceColours[1]);

    gfx::MemoryDC single(540, 291);
    // The points are deliberately not rebuilt: the model was last filled for four traces, and the
    // scene's count alone must keep traces 1 to 3 off the new surface.
    f.scene.traceCount = 1;
    painter.DrawTraces(single, f.model, f.scene, kRects);
    for (int t = 1; t < 4; ++t) {
        EXPECT_EQ(CountColour(single.Surface(), kTraceColours[t], kClient), 0) << t;
    }
}

TEST(TraceGraphPainter, EventMarksOutsideTheWindowAreSkipped) {
    Fixture f;
    f.model.Cursors.HorizontalZoom = 2; // 16 samples per column
    f.model.Cursors.WindowStart = 8192;
    f.events.EventCount[0] = 3;
    f.events.EventPosition[0][0] = 100;  // before the window
    // (8190 - 8192) / 16 is -2 / 16, which integer division turns into 0, so the window test has
    // to come before the division.
    f.events.EventPosition[0][1] = 8190; // just before it: would truncate onto column 0
    // (9000 - 8192) / 16 = 50.5, cut to 50.
    f.events.EventPosition[0][2] = 9000; // column 50
    gfx::MemoryDC dc(540, 291);
    TraceGraphPainter painter;
    painter.DrawEventMarks(dc, f.model, f.scene, kRects);
    const int markX = kRects.plot.left + 1 + 50;
    const int markY = kRects.plot.bottom - 110;
    const int all = CountColour(dc.Surface(), kEventMarkColour, kClient);
    EXPECT_GT(all, 20);
    // The box is 11 by 11 pixels below the trace at column 50. Finding the full count inside it
    // proves that the two events before the window left no pixel elsewhere.
    EXPECT_EQ(CountColour(dc.Surface(), kEventMarkColour,
                          gfx::Rect(markX - 5, markY + 2, markX + 6, markY + 13)),
              all);
}

TEST(TraceGraphPainter, EventPositionsFromAFileNeverIndexPastTheTrace) {
    Fixture f;
    f.events.EventCount[0] = 500; // more than the table holds
    for (uint16_t& p : f.events.EventPosition[0]) {
        // 65535 is far past the last sample, 16383. Clamped, it gives 16383 / 32 = 511, and the
        // mark reaches five pixels left of that column, hence the 507 below.
        p = 0xFFFF;
    }
    gfx::MemoryDC dc(540, 291);
    TraceGraphPainter painter;
    painter.DrawEventMarks(dc, f.model, f.scene, kRects);
    // Clamped onto the last sample, which is the last column at zoom 1.
    EXPECT_GT(
        CountColour(dc.Surface(), kEventMarkColour, gfx::Rect(kRects.plot.left + 507, 0, 540, 291)),
        0);
}

TEST(TraceGraphPainter, CursorsOnTheLastColumnStayVisible) {
    Fixture f;
    f.model.Cursors.CursorSample = {1600, 16383};
    // Columns are derived from the samples at zoom 1, with 32 samples per column: 1600 gives 50
    // and 16383 gives 511.
    f.model.RestoreScale(); // B at column 511
    f.BuildPoints();
    gfx::MemoryDC dc(540, 291);
    TraceGraphPainter painter;
    painter.DrawCursors(dc, f.model, f.scene, kRects);
    const int bx = kRects.plot.left + 1 + 511;
    EXPECT_EQ(dc.Surface().GetPixel(bx, 200), kCursorInactiveColour);
    EXPECT_EQ(dc.Surface().GetPixel(kRects.plot.left + 1 + 50, 200), kCursorActiveColour);

    gfx::MemoryDC off(540, 291);
    // Columns run from 0 to 511, so 512 is the first value for which the cursor must be left out.
    f.model.Cursors.CursorColumn[1] = 512;
    painter.DrawCursors(off, f.model, f.scene, kRects);
    EXPECT_EQ(CountColour(off.Surface(), kCursorInactiveColour, kClient), 0);
}

TEST(TraceGraphPainter, CursorLinesRightOfTheBoxAreShorter) {
    Fixture f;
    f.model.Cursors.CursorColumn = {300, 400};
    f.BuildPoints();
    gfx::MemoryDC dc(540, 291);
    TraceGraphPainter painter;
    painter.DrawCursors(dc, f.model, f.scene, kRects);
    const int ax = kRects.plot.left + 1 + 300;
    const int bx = kRects.plot.left + 1 + 400;
    EXPECT_EQ(dc.Surface().GetPixel(ax, kRects.plot.top + 11), kCursorActiveColour);
    // Three tenths of the plot height plus 25 pixels. B at column 400 starts here, whereas A at
    // column 300 is already drawn 11 pixels below the plot's top.
    const int shortTop = kRects.plot.top + kRects.plotHeight * 3 / 10 + 15 + 10;
    EXPECT_EQ(dc.Surface().GetPixel(bx, shortTop + 1), kCursorInactiveColour);
    EXPECT_NE(dc.Surface().GetPixel(bx, shortTop - 5), kCursorInactiveColour);
}

TEST(TraceGraphPainter, PaintComposesEverythingIntoTheTarget) {
    Fixture f;
    f.events.EventCount[0] = 1;
    f.events.EventPosition[0][0] = 3200; // column 100
    gfx::MemoryDC target(640, 480);
    TraceGraphPainter painter;
    // The pane's top is at row 29 of the target, so plot rows taken from kRects need 29 added.
    painter.Paint(f.model, f.scene, target, gfx::Rect(0, 29, 540, 320));
    const gfx::Bitmap& b = target.Surface();
    EXPECT_EQ(b.GetPixel(2, 31), kPaneBackground);
    EXPECT_EQ(b.GetPixel(0, 10), 0u) << "nothing outside the pane";
    EXPECT_EQ(b.GetPixel(200, 29 + kRects.plot.bottom - 110), kTraceColours[0]);
    EXPECT_GT(CountColour(b, kEventMarkColour, gfx::Rect(120, 29, 140, 320)), 0);
    EXPECT_GT(CountColour(b, kReadoutValueColour, gfx::Rect(24, 29, 540, 29 + 24)), 0);
    // The model's default cursors stand on samples 1600 and 6400; at 1 m per sample that is 4.8
    // km.
    EXPECT_NEAR(painter.Readouts().distanceAB, (6400 - 1600) * 0.001, 1e-12);

    f.scene.eventsFound = false;
    // Painting over the same target must also remove the old mark, which shows that the pane is
    // composed afresh and not added to.
    painter.Paint(f.model, f.scene, target, gfx::Rect(0, 29, 540, 320));
    EXPECT_EQ(CountColour(b, kEventMarkColour, gfx::Rect(120, 29, 140, 320)), 0);
}

} // namespace
