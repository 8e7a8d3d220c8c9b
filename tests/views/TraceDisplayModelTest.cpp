/*
 * Checks the arithmetic that links trace samples to the 512 plot columns: zooming, scrolling,
 * moving and tapping cursors, the vertical window and the averaged points drawn. At zoom 1 a
 * column covers 32 samples, and at zoom z it covers 32 / z, counted from WindowStart. A zoom takes
 * two steps: Raise or Lower changes the factor, then ZoomIn or ZoomOut recomputes the window and
 * the columns. Most tests are tables of a state before, one operation and the exact state after.
 */
#include "views/TraceDisplayModel.h"

#include "settings/TestParameters.h"

#include <gtest/gtest.h>

namespace {

// The cursor state in one aggregate. Index 0 is cursor A and index 1 cursor B, and active holds
// one of these indices. A column can be negative or above 511 when its cursor lies outside the
// window.
struct State {
    std::array<uint16_t, 2> sample;
    std::array<int32_t, 2> column;
    int32_t windowStart;
    int32_t zoom;
    uint16_t active;
};

// Sets the fields directly, without checks, so a case can start from columns that do not yet match
// its zoom.
TraceDisplayModel ModelOf(const State& s) {
    TraceDisplayModel m;
    m.Cursors.CursorSample = s.sample;
    m.Cursors.CursorColumn = s.column;
    m.Cursors.WindowStart = s.windowStart;
    m.Cursors.HorizontalZoom = s.zoom;
    m.ActiveCursor = s.active;
    return m;
}

// Compares the cursors that should stay put as well, so an unwanted side effect on the other one
// fails the case.
void ExpectState(const TraceDisplayModel& m, const State& want, const char* name) {
    EXPECT_EQ(m.Cursors.CursorSample, want.sample) << name;
    EXPECT_EQ(m.Cursors.CursorColumn, want.column) << name;
    EXPECT_EQ(m.Cursors.WindowStart, want.windowStart) << name;
    EXPECT_EQ(m.Cursors.HorizontalZoom, want.zoom) << name;
    EXPECT_EQ(m.ActiveCursor, want.active) << name;
}

TraceSlot FlatTrace(uint16_t level) {
    TraceSlot t;
    t.fill(level);
    return t;
}

struct ZoomCase {
    const char* name;
    State before; // zoom already changed by the caller
    bool zoomOut;
    bool lockAB;
    State after;
    ViewFault fault;
};

TEST(TraceDisplayModel, ZoomRecentresOnTheActiveCursor) {
    // The window start is the cursor's sample minus half a window, limited to the trace. For
    // sample 6400 at zoom 2 that is 6400 - 256 * 16 = 2304, which puts B at column 256 and A at
    // (1600 - 2304) / 16 = -44. Near the end the start stops at 16384 - 8192 = 8192, so sample
    // 16300 lands on column 506 instead of the middle.
    const ZoomCase cases[] = {
        {"near the start keeps the window at 0",
         {{100, 6400}, {3, 200}, 0, 2, 0},
         false,
         false,
         {{100, 6400}, {6, 400}, 0, 2, 0},
         ViewFault::None},
        {"near the end sits on the last window",
         {{1600, 16300}, {50, 509}, 0, 2, 1},
         false,
         false,
         {{1600, 16300}, {-412, 506}, 8192, 2, 1},
         ViewFault::None},
        {"in the middle centres the cursor",
         {{1600, 6400}, {50, 200}, 0, 2, 1},
         false,
         false,
         {{1600, 6400}, {-44, 256}, 2304, 2, 1},
         ViewFault::None},
        {"locked: the other cursor keeps its column distance",
         {{1600, 6400}, {50, 200}, 0, 2, 0},
         false,
         true,
         {{1600, 6400}, {100, 250}, 0, 2, 0},
         ViewFault::None},
        {"zoom out to 1 shows the whole trace",
         {{1600, 6400}, {-44, 256}, 2304, 1, 1},
         true,
         false,
         {{1600, 6400}, {50, 200}, 0, 1, 1},
         ViewFault::None},
        {"zoom out from 32 to 16 near the end",
         {{16000, 16383}, {128, 511}, 15872, 16, 1},
         true,
         false,
         {{16000, 16383}, {320, 511}, 15360, 16, 1},
         ViewFault::None},
        {"zoom in at 1 is refused and changes nothing",
         {{1600, 6400}, {50, 200}, 0, 1, 0},
         false,
         false,
         {{1600, 6400}, {50, 200}, 0, 1, 0},
         ViewFault::ZoomBelowTwo},
        {"a cursor past the trace is reported after the re-centring",
         {{1600, 16384}, {50, 512}, 0, 2, 0},
         false,
         false,
         {{1600, 16384}, {100, 1024}, 0, 2, 0},
         ViewFault::CursorBeyondTraceB},
    };
    for (const ZoomCase& c : cases) {
        TraceDisplayModel m = ModelOf(c.before);
        const ViewFault fault =
            c.zoomOut ? m.ZoomOutHorizontal(c.lockAB) : m.ZoomInHorizontal(c.lockAB);
        EXPECT_EQ(fault, c.fault) << c.name;
        ExpectState(m, c.after, c.name);
    }
}

TEST(TraceDisplayModel, EventMapZoomInHasNoLowerGuard) {
    TraceDisplayModel m = ModelOf({{1600, 6400}, {50, 200}, 0, 1, 0});
    // The second argument switches off the refusal of zoom 1 seen above, so the same state now
    // gives no fault.
    EXPECT_EQ(m.ZoomInHorizontal(false, false), ViewFault::None);
    ExpectState(m, {{1600, 6400}, {50, 200}, 0, 1, 0}, "zoom 1 re-centred");
}

TEST(TraceDisplayModel, ZoomLimitsChangeNothing) {
    TraceDisplayModel m;
    // The factor is doubled or halved between 1 and 32, and the vertical level runs from 0 to 5.
    // At a limit the call returns false and leaves the value alone, which tells the caller that
    // there is nothing to recompute.
    m.Cursors.HorizontalZoom = 32;
    EXPECT_FALSE(m.RaiseHorizontalZoom());
    EXPECT_EQ(m.Cursors.HorizontalZoom, 32);
    m.Cursors.HorizontalZoom = 1;
    EXPECT_FALSE(m.LowerHorizontalZoom());
    EXPECT_TRUE(m.RaiseHorizontalZoom());
    EXPECT_EQ(m.Cursors.HorizontalZoom, 2);
    m.VerticalLevel = 5;
    EXPECT_FALSE(m.RaiseVerticalLevel());
    m.VerticalLevel = 0;
    EXPECT_FALSE(m.LowerVerticalLevel());
    EXPECT_EQ(m.VerticalLevel, 0);
}

TEST(TraceDisplayModel, RestoreAfterAnyZoomGivesSampleOver32) {
    TraceDisplayModel m;
    m.Cursors.CursorSample = {1601, 16383};
    // Five doublings take the zoom from 1 to 32. Both calls are needed in each round, since the
    // second just recomputes the window for the factor set by the first.
    for (int step = 0; step < 5; ++step) {
        ASSERT_TRUE(m.RaiseHorizontalZoom());
        m.ZoomInHorizontal(false);
    }
    m.VerticalLevel = 3;
    m.VerticalOffset = 1234;
    m.RestoreScale();
    // The columns are recomputed from the samples, 1601 / 32 = 50 and 16383 / 32 = 511, so no
    // rounding from the zoom steps is left behind.
    ExpectState(m, {{1601, 16383}, {50, 511}, 0, 1, 0}, "restored");
    EXPECT_EQ(m.VerticalLevel, 0);
    EXPECT_EQ(m.VerticalOffset, 0);
}

struct MoveCase {
    const char* name;
    State before;
    int columns; // right when positive, left when negative
    bool lockAB;
    State after;
};

TEST(TraceDisplayModel, CursorStepsFollowTheRules) {
    // Steps are given in columns and turned into samples: 10 columns at zoom 1 are 320 samples, so
    // 1600 becomes 1920. A never ends up right of B: the moving cursor takes the other along to
    // its own sample. When locked, both move by what the first one to reach an edge can do. With A
    // at column 3, a step of 10 left moves both by 3 columns, or 96 samples.
    const MoveCase cases[] = {
        {"A right",
         {{1600, 6400}, {50, 200}, 0, 1, 0},
         10,
         false,
         {{1920, 6400}, {60, 200}, 0, 1, 0}},
        {"A right past B drags B",
         {{6240, 6400}, {195, 200}, 0, 1, 0},
         10,
         false,
         {{6560, 6560}, {205, 205}, 0, 1, 0}},
        {"B left past A drags A",
         {{1600, 1700}, {50, 53}, 0, 1, 1},
         -5,
         false,
         {{1540, 1540}, {48, 48}, 0, 1, 1}},
        {"A left is cut at column 0",
         {{96, 6400}, {3, 200}, 0, 1, 0},
         -5,
         false,
         {{0, 6400}, {0, 200}, 0, 1, 0}},
        {"A at sample 0 does not move left",
         {{0, 6400}, {0, 200}, 0, 1, 0},
         -1,
         false,
         {{0, 6400}, {0, 200}, 0, 1, 0}},
        {"A at column 511 does not move right",
         {{16352, 16352}, {511, 511}, 0, 1, 0},
         1,
         false,
         {{16352, 16352}, {511, 511}, 0, 1, 0}},
        {"a step that would leave the trace is undone",
         {{1600, 16380}, {50, 500}, 0, 1, 1},
         1,
         false,
         {{1600, 16380}, {50, 500}, 0, 1, 1}},
        {"zoom 32 reaches the last sample",
         {{0, 16382}, {-15872, 510}, 15872, 32, 1},
         10,
         false,
         {{0, 16383}, {-15872, 511}, 15872, 32, 1}},
        {"B is cut at column 511",
         {{1600, 16000}, {50, 500}, 0, 1, 1},
         20,
         false,
         {{1600, 16352}, {50, 511}, 0, 1, 1}},
        {"locked left keeps the distance and stops A at 0",
         {{96, 4800}, {3, 150}, 0, 1, 1},
         -10,
         true,
         {{0, 4704}, {0, 147}, 0, 1, 1}},
        {"locked left at column 0 does nothing",
         {{0, 4800}, {0, 150}, 0, 1, 0},
         -1,
         true,
         {{0, 4800}, {0, 150}, 0, 1, 0}},
        {"locked right stops B at 511",
         {{6400, 16160}, {200, 505}, 0, 1, 0},
         10,
         true,
         {{6592, 16352}, {206, 511}, 0, 1, 0}},
    };
    for (const MoveCase& c : cases) {
        TraceDisplayModel m = ModelOf(c.before);
        // The sign only picks the method; both take a positive number of columns.
        if (c.columns < 0) {
            m.MoveCursorLeft(-c.columns, c.lockAB);
        } else {
            m.MoveCursorRight(c.columns, c.lockAB);
        }
        ExpectState(m, c.after, c.name);
    }
}

struct TapCase {
    const char* name;
    State before;
    int column;
    bool lockAB;
    State after;
};

TEST(TraceDisplayModel, TapPlacesTheActiveCursor) {
    // The sample is the window start plus the column times the samples per column: 2304 + 300 * 16
    // = 7104 at zoom 2. When locked, the distance between the cursors wins over the tapped place.
    // With 150 columns between them, a tap at 400 would put B at 550, so B stops at 511 and A at
    // 361.
    const TapCase cases[] = {
        {"A past B takes B along",
         {{1600, 6400}, {50, 200}, 0, 1, 0},
         300,
         false,
         {{9600, 9600}, {300, 300}, 0, 1, 0}},
        {"B before A takes A along",
         {{1600, 6400}, {50, 200}, 0, 1, 1},
         10,
         false,
         {{320, 320}, {10, 10}, 0, 1, 1}},
        {"zoomed: sample from the window",
         {{1600, 6400}, {-44, 256}, 2304, 2, 1},
         300,
         false,
         {{1600, 7104}, {-44, 300}, 2304, 2, 1}},
        {"locked A keeps the distance",
         {{1600, 6400}, {50, 200}, 0, 1, 0},
         100,
         true,
         {{3200, 8000}, {100, 250}, 0, 1, 0}},
        {"locked A pushes B only to 511",
         {{1600, 6400}, {50, 200}, 0, 1, 0},
         400,
         true,
         {{11552, 16352}, {361, 511}, 0, 1, 0}},
        {"locked B pulls A only to 0",
         {{1600, 6400}, {50, 200}, 0, 1, 1},
         100,
         true,
         {{0, 4800}, {0, 150}, 0, 1, 1}},
        {"locked B keeps the distance",
         {{1600, 6400}, {50, 200}, 0, 1, 1},
         300,
         true,
         {{4800, 9600}, {150, 300}, 0, 1, 1}},
    };
    for (const TapCase& c : cases) {
        TraceDisplayModel m = ModelOf(c.before);
        m.PlaceActiveAtColumn(c.column, c.lockAB);
        ExpectState(m, c.after, c.name);
    }
}

TEST(TraceDisplayModel, TapsCountOnlyInsideThePlot) {
    // The frame lines themselves do not count, so the first column is at x = 25 and the column is
    // x - 25. The last tap accepted is x = 535, which gives column 510.
    constexpr int kLeft = 24, kTop = 24, kBottom = 245;
    EXPECT_EQ(TapColumn(24, 100, kLeft, kTop, kBottom), std::nullopt);
    EXPECT_EQ(TapColumn(25, 100, kLeft, kTop, kBottom), 0);
    EXPECT_EQ(TapColumn(535, 100, kLeft, kTop, kBottom), 510);
    EXPECT_EQ(TapColumn(536, 100, kLeft, kTop, kBottom), std::nullopt) << "column 511";
    EXPECT_EQ(TapColumn(100, 24, kLeft, kTop, kBottom), std::nullopt) << "top edge";
    EXPECT_EQ(TapColumn(100, 245, kLeft, kTop, kBottom), std::nullopt) << "bottom edge";
    EXPECT_EQ(TapColumn(100, 25, kLeft, kTop, kBottom), 75);
}

struct SwitchCase {
    const char* name;
    State before;
    State after;
};

TEST(TraceDisplayModel, SwitchingCursorsBringsTheNewOneIntoView) {
    // The window moves only if the newly active cursor is out of view. B at sample 9600 is then
    // centred with a start of 9600 - 4096 = 5504. Going back to A would need a negative start, so
    // the window stops at 0. At zoom 16 the last window starts at 15360, and sample 16383 falls on
    // column (16383 - 15360) / 2 = 511.
    const SwitchCase cases[] = {
        {"zoom 1 only toggles",
         {{1600, 6400}, {50, 200}, 0, 1, 0},
         {{1600, 6400}, {50, 200}, 0, 1, 1}},
        {"both visible only toggles",
         {{1600, 6400}, {100, 400}, 0, 2, 0},
         {{1600, 6400}, {100, 400}, 0, 2, 1}},
        {"B off to the right is centred",
         {{1600, 9600}, {100, 600}, 0, 2, 0},
         {{1600, 9600}, {-244, 256}, 5504, 2, 1}},
        {"A off to the left near the start",
         {{1600, 9600}, {-244, 256}, 5504, 2, 1},
         {{1600, 9600}, {100, 600}, 0, 2, 0}},
        {"the last sample lands on column 511",
         {{0, 16383}, {-1, 8191}, 1, 16, 0},
         {{0, 16383}, {-7680, 511}, 15360, 16, 1}},
    };
    for (const SwitchCase& c : cases) {
        TraceDisplayModel m = ModelOf(c.before);
        m.SwitchActiveCursor();
        ExpectState(m, c.after, c.name);
    }
}

TEST(TraceDisplayModel, VerticalWindowPutsTheCursorLevel25DbUp) {
    struct Case {
        const char* name;
        uint16_t level;
        int verticalLevel;
        int column;
        int offset;
        ViewFault fault;
    };
    // A level of 1000 is 1 dB. The offset is the trace level minus 25000, halved for each vertical
    // level: 30000 - 12500 = 17500 at level 1 and 30000 - 781 at level 5. It does not go below 0.
    const Case cases[] = {
        {"level 0, high trace", 30000, 0, 50, 5000, ViewFault::None},
        {"level 1, high trace", 30000, 1, 50, 17500, ViewFault::None},
        {"level 1, low trace keeps the bottom at 0", 10000, 1, 50, 0, ViewFault::None},
        {"column 511 is on the plot", 30000, 5, 511, 30000 - 781, ViewFault::None},
        {"column 512 is not", 30000, 1, 512, -1, ViewFault::ColumnOutsidePlot},
        {"a negative column is not", 30000, 1, -1, -1, ViewFault::ColumnOutsidePlot},
    };
    for (const Case& c : cases) {
        TraceDisplayModel m;
        // A marker that no accepted column produces, so the rejected cases show that the offset
        // was left untouched.
        m.VerticalOffset = -1;
        m.VerticalLevel = c.verticalLevel;
        m.Cursors.CursorColumn[0] = c.column;
        const TraceSlot trace = FlatTrace(c.level);
        EXPECT_EQ(m.PlaceVerticalWindow(0, trace), c.fault) << c.name;
        EXPECT_EQ(m.VerticalOffset, c.offset) << c.name;
    }
}

TEST(TraceDisplayModel, DisplayPointsAreColumnMeansComputedWide) {
    TraceSlot trace;
    for (int i = 0; i < kTracePoints; ++i) {
        // The first two columns are at full scale. After them, one sample in 32 is 1000, which
        // averages to 31 at zoom 1 and appears as a single point at zoom 32.
        trace[i] = i < 64 ? 65535 : static_cast<uint16_t>(i % 32 == 0 ? 1000 : 0);
    }
    TraceDisplayModel m;
    m.BuildDisplayPoints(0, trace);
    EXPECT_EQ(m.DisplayPoints[0][0], 65535) << "32 full-scale samples must not wrap";
    EXPECT_EQ(m.DisplayPoints[0][1], 65535);
    EXPECT_EQ(m.DisplayPoints[0][2], 1000 / 32);

    m.Cursors.HorizontalZoom = 32;
    // At zoom 32 a column is one sample, so the trace ends after 16384 - 16000 = 384 columns.
    // Column 384 must be filled with 0 instead of being read from beyond the array.
    m.Cursors.WindowStart = 16000; // the last 128 columns lie past the trace
    m.BuildDisplayPoints(0, trace);
    EXPECT_EQ(m.DisplayPoints[0][0], 1000);
    EXPECT_EQ(m.DisplayPoints[0][1], 0);
    EXPECT_EQ(m.DisplayPoints[0][383], 0);
    EXPECT_EQ(m.DisplayPoints[0][384], 0) << "past the trace";
}

TEST(TraceDisplayModel, HeightsScaleWithTheVerticalLevel) {
    // The full scale depends on this global, so it is set here rather than taken from whatever ran
    // before.
    VerticalScaleDb = kVerticalScaleDbNormal;
    TraceDisplayModel m;
    // 20000 of 40000 times a height of 221 is 110.5, cut to 110.
    EXPECT_EQ(m.HeightOf(20000, 221), 110); // 20 dB of 40 dB
    m.VerticalLevel = 5;                    // 1 dB full scale
    m.VerticalOffset = 19000;
    EXPECT_EQ(m.HeightOf(20000, 221), 221);
    // 2000 above the offset is twice the full scale of 1000, so the plain height leaves the plot.
    // The clamped one is held between 0 and the plot height, also for a level below the offset.
    EXPECT_EQ(m.HeightOf(21000, 221), 442);
    EXPECT_EQ(m.ClampedHeightOf(21000, 221), 221);
    EXPECT_EQ(m.ClampedHeightOf(10000, 221), 0);
}

} // namespace
