#include "views/TraceDisplayModel.h"

#include "settings/TestParameters.h"

#include <algorithm>

namespace {

// Level 0 may place the trace at 25 dB above the bottom edge only when that keeps it in view.
constexpr int kVerticalOffsetLimit = 24000;
constexpr double kCursorHeightDb = 25.0;
constexpr double kLevelUnitsPerDb = 1000.0;
constexpr double kDbPerLevelUnit = 0.001;

uint16_t ClampSample(int sample) {
    return static_cast<uint16_t>(std::clamp(sample, 0, kTracePoints - 1));
}

} // namespace

const char* ViewFaultText(ViewFault fault, const char* columnText, bool zoomOut) {
    switch (fault) {
    case ViewFault::None:
        return nullptr;
    case ViewFault::ZoomBelowTwo:
        return "xz<1 error";
    case ViewFault::CursorBeyondTraceA:
        return "error 1";
    case ViewFault::CursorBeyondTraceB:
        return zoomOut ? "error 23" : "error 22";
    case ViewFault::WindowStartNegative:
        return "X_Start can not < 0";
    case ViewFault::ColumnOutsidePlot:
        return columnText;
    }
    return nullptr;
}

void TraceDisplayModel::Reset() {
    Cursors = TraceCursorState{};
    ActiveCursor = 0;
    VerticalOffset = 0;
    VerticalLevel = 0;
}

int TraceDisplayModel::SamplesPerColumn() const {
    return kZoomSamplesPerColumn / std::clamp(Cursors.HorizontalZoom, 1, kMaxHorizontalZoom);
}

double TraceDisplayModel::VerticalScaleFor() const {
    return VerticalScaleDb[kMaxVerticalLevel - std::clamp(VerticalLevel, 0, kMaxVerticalLevel)];
}

bool TraceDisplayModel::RaiseHorizontalZoom() {
    if (Cursors.HorizontalZoom >= kMaxHorizontalZoom) {
        return false;
    }
    Cursors.HorizontalZoom *= 2;
    return true;
}

bool TraceDisplayModel::LowerHorizontalZoom() {
    if (Cursors.HorizontalZoom <= 1) {
        return false;
    }
    Cursors.HorizontalZoom /= 2;
    return true;
}

bool TraceDisplayModel::RaiseVerticalLevel() {
    if (VerticalLevel >= kMaxVerticalLevel) {
        return false;
    }
    ++VerticalLevel;
    return true;
}

bool TraceDisplayModel::LowerVerticalLevel() {
    if (VerticalLevel <= 0) {
        return false;
    }
    --VerticalLevel;
    return true;
}

void TraceDisplayModel::BuildDisplayPoints(int slot, const TraceSlot& samples) {
    if (slot < 0 || slot >= kTraceSlots) {
        return;
    }
    std::array<uint16_t, kPlotColumns>& points = DisplayPoints[slot];
    points.fill(0);
    const int spp = SamplesPerColumn();
    for (int i = 0; i < kPlotColumns; ++i) {
        const int first = Cursors.WindowStart + i * spp;
        const int end = first + spp;
        if (end > kTracePoints) {
            break;
        }
        // Only an outside caller can leave the window before the trace; those columns stay 0.
        if (first < 0) {
            continue;
        }
        uint32_t sum = 0;
        for (int k = first; k < end; ++k) {
            sum += samples[k];
        }
        points[i] = static_cast<uint16_t>(sum / static_cast<uint32_t>(spp));
    }
}

void TraceDisplayModel::BuildDisplayPoints(const std::array<TraceSlot, kTraceSlots>& traces,
                                           int traceCount) {
    const int count = std::clamp(traceCount, 0, kTraceSlots);
    for (int t = 0; t < count; ++t) {
        BuildDisplayPoints(t, traces[t]);
    }
}

ViewFault TraceDisplayModel::CheckCursorsAndWindow() const {
    if (Cursors.CursorSample[0] >= kTracePoints) {
        return ViewFault::CursorBeyondTraceA;
    }
    if (Cursors.CursorSample[1] >= kTracePoints) {
        return ViewFault::CursorBeyondTraceB;
    }
    if (Cursors.WindowStart < 0) {
        return ViewFault::WindowStartNegative;
    }
    return ViewFault::None;
}

ViewFault TraceDisplayModel::Recentre(bool lockAB, bool zoomOut) {
    const int spp = SamplesPerColumn();
    const int half = HalfSpan();
    int lastStart = LargestWindowStart();
    if (zoomOut) {
        lastStart = std::max(lastStart, 0);
    }
    const int active = ActiveCursor & 1;
    const int other = 1 - active;
    const int sample = Cursors.CursorSample[active];
    const int oldColumn = Cursors.CursorColumn[active];
    int column = 0;
    if (sample < half) {
        Cursors.WindowStart = 0;
        column = sample / spp;
    } else if (half < kTracePoints - sample) {
        Cursors.WindowStart = sample - half;
        column = kCentreColumn;
    } else {
        Cursors.WindowStart = lastStart;
        column = (sample - lastStart) / spp;
    }
    Cursors.CursorColumn[active] = column;
    if (lockAB) {
        Cursors.CursorColumn[other] += column - oldColumn;
    } else {
        Cursors.CursorColumn[other] = (Cursors.CursorSample[other] - Cursors.WindowStart) / spp;
    }
    return CheckCursorsAndWindow();
}

ViewFault TraceDisplayModel::ZoomInHorizontal(bool lockAB, bool guardZoomBelowTwo) {
    if (guardZoomBelowTwo && Cursors.HorizontalZoom < 2) {
        return ViewFault::ZoomBelowTwo;
    }
    return Recentre(lockAB, false);
}

ViewFault TraceDisplayModel::ZoomOutHorizontal(bool lockAB) {
    return Recentre(lockAB, true);
}

void TraceDisplayModel::RestoreScale() {
    for (int c = 0; c < 2; ++c) {
        Cursors.CursorColumn[c] = Cursors.CursorSample[c] / kZoomSamplesPerColumn;
    }
    Cursors.WindowStart = 0;
    Cursors.HorizontalZoom = 1;
    VerticalOffset = 0;
    VerticalLevel = 0;
}

ViewFault TraceDisplayModel::PlaceVerticalWindow(int shownSlot, const TraceSlot& shown) {
    const int column = ActiveColumn();
    if (column < 0 || column > kLastPlotColumn) {
        return ViewFault::ColumnOutsidePlot;
    }
    int level = 0;
    if (shownSlot >= 0 && shownSlot < kTraceSlots) {
        BuildDisplayPoints(shownSlot, shown);
        level = DisplayPoints[shownSlot][column];
    }
    const int factor = 1 << std::clamp(VerticalLevel, 0, kMaxVerticalLevel);
    if (level * factor <= kVerticalOffsetLimit) {
        VerticalOffset = 0;
    } else {
        VerticalOffset = level - static_cast<int>(kCursorHeightDb / factor * kLevelUnitsPerDb);
    }
    return ViewFault::None;
}

void TraceDisplayModel::SwitchActiveCursor() {
    ActiveCursor = ActiveCursor == 0 ? 1 : 0;
    if (Cursors.HorizontalZoom <= 1 ||
        (Cursors.CursorColumn[0] > 0 && Cursors.CursorColumn[1] < kPlotColumns)) {
        return;
    }
    // The newly active cursor is brought into view where its column (not its stored sample)
    // puts it, and the other cursor keeps its place on the trace.
    const int spp = SamplesPerColumn();
    const int half = HalfSpan();
    const int active = ActiveCursor;
    const int other = 1 - active;
    const int oldStart = Cursors.WindowStart;
    const int sample =
        std::clamp(oldStart + Cursors.CursorColumn[active] * spp, 0, kTracePoints - 1);
    if (sample < half) {
        Cursors.WindowStart = 0;
        Cursors.CursorColumn[active] = sample / spp;
    } else if (kTracePoints - sample <= half) {
        // Measured from the window start, so the last sample lands on column 511, not 512.
        Cursors.WindowStart = LargestWindowStart();
        Cursors.CursorColumn[active] = (sample - Cursors.WindowStart) / spp;
    } else {
        Cursors.WindowStart = sample - half;
        Cursors.CursorColumn[active] = kCentreColumn;
    }
    Cursors.CursorColumn[other] =
        (Cursors.CursorColumn[other] * spp + oldStart - Cursors.WindowStart) / spp;
}

void TraceDisplayModel::SetCursor(int cursor, int column, int sample) {
    Cursors.CursorColumn[cursor] = column;
    Cursors.CursorSample[cursor] = ClampSample(sample);
}

void TraceDisplayModel::MoveLockedLeft(int columns) {
    const int step = std::min(columns, Cursors.CursorColumn[0]);
    if (step <= 0) {
        return;
    }
    const int samples = step * SamplesPerColumn();
    for (int c = 0; c < 2; ++c) {
        SetCursor(c, Cursors.CursorColumn[c] - step, Cursors.CursorSample[c] - samples);
    }
}

void TraceDisplayModel::MoveLockedRight(int columns) {
    const int spp = SamplesPerColumn();
    int step = std::min(columns, kLastPlotColumn - Cursors.CursorColumn[1]);
    // The samples may disagree with the columns after a locked zoom; B must stay on the trace.
    step = std::min(step, (kTracePoints - 1 - Cursors.CursorSample[1]) / spp);
    if (step <= 0) {
        return;
    }
    for (int c = 0; c < 2; ++c) {
        SetCursor(c, Cursors.CursorColumn[c] + step, Cursors.CursorSample[c] + step * spp);
    }
}

void TraceDisplayModel::MoveOneLeft(int cursor, int columns) {
    const int sample = Cursors.CursorSample[cursor];
    if (sample == 0) {
        return;
    }
    const int oldColumn = Cursors.CursorColumn[cursor];
    const int column = std::max(oldColumn - columns, 0);
    // A cursor left of the window (negative column) steps onto the window's first column.
    const int samples = (oldColumn - column) * SamplesPerColumn();
    if (sample > samples) {
        SetCursor(cursor, column, sample - samples);
    } else {
        SetCursor(cursor, 0, 0);
    }
}

void TraceDisplayModel::MoveOneRight(int cursor, int columns) {
    const int oldColumn = Cursors.CursorColumn[cursor];
    if (oldColumn >= kLastPlotColumn) {
        return;
    }
    const int column = std::min(oldColumn + columns, kLastPlotColumn);
    const int sample = Cursors.CursorSample[cursor] + (column - oldColumn) * SamplesPerColumn();
    if (sample >= kTracePoints) {
        return;
    }
    SetCursor(cursor, column, sample);
}

void TraceDisplayModel::MoveCursorLeft(int columns, bool lockAB) {
    if (columns <= 0) {
        return;
    }
    if (lockAB) {
        MoveLockedLeft(columns);
        return;
    }
    if (ActiveCursor == 0) {
        MoveOneLeft(0, columns);
        return;
    }
    MoveOneLeft(1, columns);
    if (Cursors.CursorColumn[0] > Cursors.CursorColumn[1] ||
        Cursors.CursorSample[0] > Cursors.CursorSample[1]) {
        SetCursor(0, Cursors.CursorColumn[1], Cursors.CursorSample[1]);
    }
}

void TraceDisplayModel::MoveCursorRight(int columns, bool lockAB) {
    if (columns <= 0) {
        return;
    }
    if (lockAB) {
        MoveLockedRight(columns);
        return;
    }
    if (ActiveCursor != 0) {
        MoveOneRight(1, columns);
        return;
    }
    MoveOneRight(0, columns);
    if (Cursors.CursorColumn[1] < Cursors.CursorColumn[0] ||
        Cursors.CursorSample[1] < Cursors.CursorSample[0]) {
        SetCursor(1, Cursors.CursorColumn[0], Cursors.CursorSample[0]);
    }
}

void TraceDisplayModel::PlaceLockedAtColumn(int column) {
    int a = Cursors.CursorColumn[0];
    int b = Cursors.CursorColumn[1];
    const int distance = b - a;
    if (ActiveCursor == 0) {
        if (column - a > kLastPlotColumn - b) {
            a += kLastPlotColumn - b;
            b = kLastPlotColumn;
        } else {
            a = column;
            b = column + distance;
        }
    } else {
        if (b - column > a) {
            b -= a;
            a = 0;
        } else {
            b = column;
            a = column - distance;
        }
    }
    const int spp = SamplesPerColumn();
    a = std::clamp(a, 0, kLastPlotColumn);
    b = std::clamp(b, 0, kLastPlotColumn);
    SetCursor(0, a, Cursors.WindowStart + a * spp);
    SetCursor(1, b, Cursors.WindowStart + b * spp);
}

void TraceDisplayModel::PlaceActiveAtColumn(int column, bool lockAB) {
    column = std::clamp(column, 0, kLastPlotColumn);
    if (lockAB) {
        PlaceLockedAtColumn(column);
        return;
    }
    const int active = ActiveCursor & 1;
    const int sample = Cursors.WindowStart + column * SamplesPerColumn();
    SetCursor(active, column, sample);
    const uint16_t placed = Cursors.CursorSample[active];
    if (active == 0 && Cursors.CursorSample[1] < placed) {
        SetCursor(1, column, placed);
    } else if (active == 1 && placed < Cursors.CursorSample[0]) {
        SetCursor(0, column, placed);
    }
}

int TraceDisplayModel::HeightOf(int value, int plotHeight) const {
    return static_cast<int>(static_cast<double>(value - VerticalOffset) / VerticalScaleFor() *
                            plotHeight * kDbPerLevelUnit);
}

int TraceDisplayModel::ClampedHeightOf(int value, int plotHeight) const {
    return std::clamp(HeightOf(value, plotHeight), 0, plotHeight);
}

std::optional<int> TapColumn(int x, int y, int plotLeft, int plotTop, int plotBottom) {
    if (x < plotLeft + 1 || x > plotLeft + kLastPlotColumn || y <= plotTop || y >= plotBottom) {
        return std::nullopt;
    }
    return x - plotLeft - 1;
}
