#pragma once

#include <array>
#include <cstdint>

// The cursor and window state of the trace graph that placing a cursor on an event moves. The
// pane embeds it; placing does not repaint (the caller invalidates the pane).
struct TraceCursorState {
    std::array<uint16_t, 2> CursorSample{1600, 6400}; // cursor A, B
    std::array<int32_t, 2> CursorColumn{50, 200};     // plot column 0..511 of A, B
    int32_t WindowStart = 0;                          // first sample shown
    int32_t HorizontalZoom = 1;                       // 1..32
};

inline constexpr int kPlotColumns = 512;

// Puts cursor 0 (A) or 1 (B) on sample, re-centring the window when the cursor would leave the
// plot, and keeps A at or before B. Other cursor numbers are ignored.
void PlaceCursor(TraceCursorState& state, int cursor, int sample);
