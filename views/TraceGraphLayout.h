#pragma once

#include "platform/gfx/Colour.h"
#include "platform/gfx/Geometry.h"

#include <array>

// Where the trace graph pane draws: the header band of the readouts, the 512-column plot and
// the bottom band of the distance axis, all recomputed from the client rectangle.

inline constexpr int kPlotLeftMargin = 24;
inline constexpr int kPlotTopMargin = 24;
inline constexpr int kPlotBottomMargin = 46;
inline constexpr int kPlotWidthPixels = 512;
inline constexpr int kGridColumns = 10;
inline constexpr int kGridRows = 8;

struct TraceGraphRects {
    gfx::Rect client;
    gfx::Rect header; // readout labels and values
    gfx::Rect plot;   // 512 columns wide
    gfx::Rect bottom; // distance numbers, unit, cursor position, average count
    int plotHeight = 0;
};

constexpr TraceGraphRects ComputeTraceGraphRects(const gfx::Rect& client) {
    TraceGraphRects r;
    r.client = client;
    r.header = gfx::Rect(client.left + 24, client.top + 4, client.right, client.top + 24);
    r.plot = gfx::Rect(client.left + kPlotLeftMargin, client.top + kPlotTopMargin,
                       client.left + kPlotLeftMargin + kPlotWidthPixels,
                       client.bottom - kPlotBottomMargin);
    r.bottom = gfx::Rect(client.left + 24, client.bottom - 40, client.right, client.bottom - 4);
    r.plotHeight = r.plot.Height();
    return r;
}

// Colours of the pane.
inline constexpr gfx::COLORREF kPaneBackground = gfx::RGB(26, 187, 255);
inline constexpr gfx::COLORREF kPlotBackground = gfx::RGB(10, 10, 10);
inline constexpr gfx::COLORREF kGridColour = gfx::RGB(30, 30, 30);
inline constexpr gfx::COLORREF kAxisTextColour = gfx::RGB(78, 77, 85);
inline constexpr gfx::COLORREF kEventMarkColour = gfx::RGB(150, 10, 15);
inline constexpr gfx::COLORREF kEventNumberColour = gfx::RGB(255, 255, 0);
inline constexpr gfx::COLORREF kReadoutValueColour = gfx::RGB(255, 255, 0);
inline constexpr gfx::COLORREF kPositionBoxColour = gfx::RGB(255, 255, 255);
inline constexpr gfx::COLORREF kCursorActiveColour = gfx::RGB(255, 0, 0);
inline constexpr gfx::COLORREF kCursorInactiveColour = gfx::RGB(0, 0, 255);
inline constexpr std::array<gfx::COLORREF, 4> kTraceColours = {
    gfx::RGB(0, 200, 0), gfx::RGB(200, 0, 0), gfx::RGB(0, 255, 255), gfx::RGB(128, 0, 255)};
