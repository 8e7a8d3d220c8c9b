#pragma once

#include "acquisition/TraceData.h"
#include "analysis/CursorPlacement.h"

#include <array>
#include <cstdint>
#include <optional>

// The display model of a trace graph: the window onto the 16384 samples, the horizontal zoom
// (1..32, 32 / zoom samples per plot column) and vertical level (0..5), the two cursors A and B
// and the 512 display points per trace. It holds no window code, so the trace graph pane and
// the event map both drive their graphs through it.
//
// The operations follow the callers' order: the zoom commands change `HorizontalZoom` or
// `VerticalLevel` first (see the Raise/Lower helpers), then ask the model to re-centre. An
// operation that meets an inconsistent state reports a ViewFault; the page shows its own text
// for it and does not repaint.

inline constexpr int kZoomSamplesPerColumn = 32; // samples per column at zoom 1
inline constexpr int kMaxHorizontalZoom = 32;
inline constexpr int kMaxVerticalLevel = 5;
inline constexpr int kLastPlotColumn = kPlotColumns - 1;
inline constexpr int kCentreColumn = kPlotColumns / 2;

using DisplayPointTable = std::array<std::array<uint16_t, kPlotColumns>, kTraceSlots>;

enum class ViewFault {
    None,
    ZoomBelowTwo,        // zoom-in asked at zoom 1
    CursorBeyondTraceA,  // cursor A's sample is past the trace
    CursorBeyondTraceB,  // cursor B's sample is past the trace
    WindowStartNegative, // the window would start before the trace
    ColumnOutsidePlot,   // the active cursor is not on the plot
};

// The text a page shows for a fault, or null for none: `columnText` for a cursor off the plot
// (each vertical zoom has its own), and the zoom-out twin of the cursor-B text.
const char* ViewFaultText(ViewFault fault, const char* columnText, bool zoomOut);

class TraceDisplayModel {
public:
    // Cursor samples and columns, window start and horizontal zoom; MainDialog::PlaceCursor
    // works on this part directly.
    TraceCursorState Cursors;
    uint16_t ActiveCursor = 0;  // 0 = A, 1 = B
    int32_t VerticalOffset = 0; // trace value (0.001 dB) at the plot's bottom edge
    int32_t VerticalLevel = 0;  // 0..5
    DisplayPointTable DisplayPoints{};

    // The state of a freshly created graph: cursors at 1600 / 6400 (columns 50 / 200), full
    // view, A active. The display points are left alone.
    void Reset();

    int SamplesPerColumn() const;
    int HalfSpan() const { return kCentreColumn * SamplesPerColumn(); }
    int LargestWindowStart() const { return kTracePoints - kPlotColumns * SamplesPerColumn(); }
    int ActiveSample() const { return Cursors.CursorSample[ActiveCursor & 1]; }
    int ActiveColumn() const { return Cursors.CursorColumn[ActiveCursor & 1]; }
    // Plot height in dB for the vertical level, from the module's scale table.
    double VerticalScaleFor() const;

    // The limit checks of the zoom commands: change the zoom or level and return true, or
    // return false at the limit (nothing changes, nothing is shown).
    bool RaiseHorizontalZoom();
    bool LowerHorizontalZoom();
    bool RaiseVerticalLevel();
    bool LowerVerticalLevel();

    // One point per column: the mean of the column's samples; columns past the trace are 0.
    void BuildDisplayPoints(int slot, const TraceSlot& samples);
    void BuildDisplayPoints(const std::array<TraceSlot, kTraceSlots>& traces, int traceCount);

    // Re-centre on the active cursor after the caller doubled / halved the zoom. With lockAB
    // the other cursor keeps its column distance to the active one. `guardZoomBelowTwo` asks
    // for the zoom-in check that the trace graph pane makes and the event map does not.
    ViewFault ZoomInHorizontal(bool lockAB, bool guardZoomBelowTwo = true);
    ViewFault ZoomOutHorizontal(bool lockAB);
    // Full view: zoom 1, level 0, no offsets, each cursor's column its sample / 32.
    void RestoreScale();
    // Places the vertical window so the shown trace at the active cursor sits 25 / 2^level dB
    // above the bottom edge (after the caller stepped the level). Rebuilds the shown trace's
    // display points first, so the level read matches the window the model now holds.
    ViewFault PlaceVerticalWindow(int shownSlot, const TraceSlot& shown);
    void SwitchActiveCursor();
    void MoveCursorLeft(int columns, bool lockAB);
    void MoveCursorRight(int columns, bool lockAB);
    // The active cursor (both when locked) to a plot column 0..510 that a tap chose.
    void PlaceActiveAtColumn(int column, bool lockAB);
    void PlaceCursor(int cursor, int sample) { ::PlaceCursor(Cursors, cursor, sample); }

    // Pixels above the bottom edge for a trace value; unclamped (the cursor mark may leave
    // the plot) and clamped to 0..plotHeight (curves and event marks).
    int HeightOf(int value, int plotHeight) const;
    int ClampedHeightOf(int value, int plotHeight) const;

private:
    ViewFault Recentre(bool lockAB, bool zoomOut);
    ViewFault CheckCursorsAndWindow() const;
    void SetCursor(int cursor, int column, int sample);
    void MoveLockedLeft(int columns);
    void MoveLockedRight(int columns);
    void MoveOneLeft(int cursor, int columns);
    void MoveOneRight(int cursor, int columns);
    void PlaceLockedAtColumn(int column);
};

// The plot column a tap at (x, y) chooses: x from plot left + 1 to plot left + 511 and y
// strictly between the plot's top and bottom edges; nothing otherwise.
std::optional<int> TapColumn(int x, int y, int plotLeft, int plotTop, int plotBottom);
