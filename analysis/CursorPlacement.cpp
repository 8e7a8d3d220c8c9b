/*
 * Moves one cursor to a sample and keeps the window and the other cursor consistent with it. The
 * column is worked out in the present window first; the window shifts only when that column falls
 * outside the plot. The order of the cursors is restored last.
 */
#include "analysis/CursorPlacement.h"

#include "acquisition/TraceData.h"

#include <algorithm>

namespace {

constexpr int kZoomDivisor = 32;
constexpr int kCentreColumn = 256;

int ColumnOf(const TraceCursorState& s, int sample) {
    return (sample - s.WindowStart) * s.HorizontalZoom / kZoomDivisor;
}

} // namespace

void PlaceCursor(TraceCursorState& state, int cursor, int sample) {
    if (cursor != 0 && cursor != 1) {
        return;
    }
    // A zoom outside 1..32 would divide by zero below; the pane never holds one.
    state.HorizontalZoom = std::clamp(state.HorizontalZoom, 1, kZoomDivisor);
    sample = std::clamp(sample, 0, kTracePoints - 1);
    const int zoom = state.HorizontalZoom;
    state.CursorSample[cursor] = static_cast<uint16_t>(sample);
    int column = ColumnOf(state, sample);
    bool moved = false;
    if (column < 0) {
        const int fromStart = sample * zoom / kZoomDivisor;
        if (fromStart < kCentreColumn) {
            state.WindowStart = 0;
            column = fromStart;
        } else {
            column = kCentreColumn;
            // 256 columns span 256 * 32 / zoom samples, so at zoom 4 the window starts 2048
            // samples before the cursor.
            state.WindowStart = sample - 8192 / zoom;
        }
        moved = true;
    } else if (column > kPlotColumns - 1) {
        const int toEnd = (kTracePoints - sample) * zoom / kZoomDivisor;
        if (toEnd < kCentreColumn) {
            // With 100 columns left to the trace's end the cursor goes to column 411, so the end
            // meets the right edge.
            column = kPlotColumns - 1 - toEnd;
            state.WindowStart = sample - (column * kZoomDivisor) / zoom;
        } else {
            column = kCentreColumn;
            state.WindowStart = sample - 8192 / zoom;
        }
        moved = true;
    }
    state.CursorColumn[cursor] = column;
    const int other = 1 - cursor;
    if (moved) {
        state.CursorColumn[other] = ColumnOf(state, state.CursorSample[other]);
    }
    // Placing A at 7000 with B at 6400 pulls B to 7000; the cursor just placed keeps its sample.
    if (state.CursorSample[1] < state.CursorSample[0]) {
        state.CursorSample[other] = state.CursorSample[cursor];
        state.CursorColumn[other] = state.CursorColumn[cursor];
    }
}
