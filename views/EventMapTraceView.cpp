/*
 * Reduces the visible window of the slot's samples to one point per column and draws it over the
 * grid that Paint has already copied, then adds the cursors and distances. BuildDisplayPoints
 * refills the page's display model, so the state is written during a paint.
 */
#include "platform/ce/Format.h"
#include "views/EventMapPainter.h"
#include "views/TraceGraphLayout.h"
#include "views/TraceTexts.h"
#include "views/ViewText.h"

#include <algorithm>
#include <array>
#include <cmath>

// The trace view of the event map: the shown slot's trace over 512 columns in the page's own
// display model, cursors A and B, and their distances in the grid's free top-right corner.

namespace {

constexpr gfx::COLORREF kReadoutColour = gfx::RGB(255, 255, 255);
constexpr int kTextHeight = 14;
constexpr int kTextWeight = 450;
constexpr int kReadoutLine = 15;
constexpr double kMetresToKm = 0.001;
// Has to match the corner that DrawFrames leaves without grid lines.
constexpr int kReadoutColumns = 7; // the readouts start after the seventh grid column

// Sample 10000 at 0.5 metres per sample is 5 km.
double CursorKm(int sample, double spacing) {
    return sample * spacing * kMetresToKm;
}

} // namespace

void EventMapPainter::DrawTraceAndCursors(gfx::DC& dc, EventMapState& s, const EventMapScene& scene,
                                          const EventMapRects& r) const {
    const gfx::Rect& g = r.graph;
    const int slot = s.CurrentSlot;
    TraceDisplayModel& m = s.Model;
    if (!IsTraceSlot(slot)) {
        return;
    }
    m.BuildDisplayPoints(slot, TraceSamples[slot]);
    const int height = g.Height();
    const int spp = m.SamplesPerColumn();
    // Near the end of the trace fewer columns have data: 1000 samples left at 4 per column give
    // 250. The division needs at least one sample per column.
    const int columns =
        std::clamp((kTracePoints - m.Cursors.WindowStart) / spp, 0, kPlotColumns - 1);
    // A line needs two points. Without a trace the cursors and distances are still drawn.
    if (s.Slots[slot].Measured == 1 && columns > 1) {
        std::array<gfx::Point, kPlotColumns> points;
        for (int c = 0; c < columns; ++c) {
            // Screen y grows downwards, so the height is taken from the bottom.
            points[c] = gfx::Point(g.left + 1 + c,
                                   g.bottom - m.ClampedHeightOf(m.DisplayPoints[slot][c], height));
        }
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kTraceColours[slot]));
        dc.Polyline(points.data(), columns);
    }

    dc.SelectFont(gfx::Font(kLatinFace, kTextHeight, kTextWeight));
    dc.SetBkMode(gfx::TRANSPARENT);
    static constexpr const char* kLabels[] = {"A", "B"};
    for (int cursor = 0; cursor < 2; ++cursor) {
        const int column = m.Cursors.CursorColumn[cursor];
        // A cursor outside the window loses its line but keeps its distance below.
        if (column < 0 || column > kLastPlotColumn) {
            continue;
        }
        const gfx::COLORREF colour =
            cursor == (m.ActiveCursor & 1) ? kCursorActiveColour : kCursorInactiveColour;
        const int x = g.left + 1 + column;
        dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, colour));
        dc.MoveTo(x, g.top + 1);
        dc.LineTo(x, g.bottom);
        dc.SetTextColor(colour);
        dc.TextOut(x + 3, g.top + 2, kLabels[cursor]);
    }

    const double spacing = scene.spacing[slot];
    const uint16_t unit = scene.distanceUnit;
    // Distances come from the samples, not the columns, so zooming does not coarsen them.
    const double a = KmInUnit(CursorKm(m.Cursors.CursorSample[0], spacing), unit);
    const double b = KmInUnit(CursorKm(m.Cursors.CursorSample[1], spacing), unit);
    const char* name = UnitName(unit);
    const std::string lines[] = {
        ce::Format("Dis-A:        %.4f %s", a, name),
        ce::Format("Dis-B:        %.4f %s", b, name),
        ce::Format("Dis(A-B):    %.4f %s", std::abs(b - a), name),
    };
    dc.SetTextColor(kReadoutColour);
    const int x = g.left + static_cast<int>(kReadoutColumns * 0.1 * g.Width()) + 3;
    for (int k = 0; k < 3; ++k) {
        dc.TextOut(x, g.top + 3 + k * kReadoutLine, lines[k]);
    }
}
