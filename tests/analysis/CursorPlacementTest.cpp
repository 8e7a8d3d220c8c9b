/*
 * Runs PlaceCursor on hand-written cursor states and compares samples, columns, window start and
 * zoom together, so a move that sets one cursor right but upsets the other or the window still
 * fails.
 */
#include "analysis/CursorPlacement.h"

#include <gtest/gtest.h>

namespace {

// Both states are written as samples, columns, window start, zoom; cursor 0 is A and 1 is B.
struct PlaceCase {
    const char* name;
    TraceCursorState before;
    int cursor;
    int sample;
    TraceCursorState after;
};

void ExpectState(const TraceCursorState& got, const TraceCursorState& want, const char* name) {
    EXPECT_EQ(got.CursorSample, want.CursorSample) << name;
    EXPECT_EQ(got.CursorColumn, want.CursorColumn) << name;
    EXPECT_EQ(got.WindowStart, want.WindowStart) << name;
    EXPECT_EQ(got.HorizontalZoom, want.HorizontalZoom) << name;
}

TEST(PlaceCursor, MovesCursorsAndWindowByTheTable) {
    // Expected columns are (sample - WindowStart) * HorizontalZoom / 32 with the fraction dropped:
    // sample 3000 at zoom 1 gives 93. A target outside the view lands on column 256, so 5000 at
    // zoom 32 moves the window to 4744, unless the trace's start or end is too near for that.
    const PlaceCase cases[] = {
        {"inside the view",
         {{1600, 6400}, {50, 200}, 0, 1},
         0,
         3200,
         {{3200, 6400}, {100, 200}, 0, 1}},
        {"last sample at zoom 32",
         {{0, 100}, {0, 100}, 0, 32},
         1,
         16383,
         {{0, 16383}, {-15873, 510}, 15873, 32}},
        {"past the right edge, room to centre",
         {{100, 200}, {100, 200}, 0, 32},
         1,
         5000,
         {{100, 5000}, {-4644, 256}, 4744, 32}},
        {"before the left edge near the start",
         {{9000, 9100}, {0, 100}, 9000, 32},
         0,
         100,
         {{100, 9100}, {100, 9100}, 0, 32}},
        {"before the left edge far from the start",
         {{9000, 9100}, {0, 100}, 9000, 32},
         0,
         5000,
         {{5000, 9100}, {256, 4356}, 4744, 32}},
        {"B placed before A drags A",
         {{3000, 6400}, {93, 200}, 0, 1},
         1,
         1000,
         {{1000, 1000}, {31, 31}, 0, 1}},
        {"A placed after B drags B",
         {{1600, 6400}, {50, 200}, 0, 1},
         0,
         8000,
         {{8000, 8000}, {250, 250}, 0, 1}},
    };
    for (const PlaceCase& c : cases) {
        TraceCursorState s = c.before;
        PlaceCursor(s, c.cursor, c.sample);
        ExpectState(s, c.after, c.name);
    }
}

TEST(PlaceCursor, IgnoresAnUnknownCursorAndClampsTheSample) {
    TraceCursorState s;
    PlaceCursor(s, 2, 100);
    ExpectState(s, TraceCursorState{}, "unknown cursor");
    PlaceCursor(s, 1, 70000);
    EXPECT_EQ(s.CursorSample[1], 16383);
    s.HorizontalZoom = 0; // never divides by zero
    // The zoom of 0 is not just tolerated for the calculation but written back to the state as 1.
    PlaceCursor(s, 0, 10);
    EXPECT_EQ(s.HorizontalZoom, 1);
}

} // namespace
