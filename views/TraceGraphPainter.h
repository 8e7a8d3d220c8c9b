#pragma once

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "platform/gfx/DC.h"
#include "views/TraceDisplayModel.h"
#include "views/TraceGraphLayout.h"
#include "views/TraceReadouts.h"

#include <array>
#include <cstdint>

// Everything a paint of the trace graph reads besides the display model.
struct TraceGraphScene {
    const std::array<TraceSlot, kTraceSlots>* traces = nullptr;
    int traceCount = 0;
    int shownTrace = 0; // `CurrentTrace`
    const EventTableData* events = nullptr;
    bool eventsFound = false;
    double metresPerSample = 0.0;
    uint16_t distanceUnit = 0;
    int16_t language = 0;
    uint16_t resourceLanguageIndex = 0;
    // Readout strip.
    uint16_t readoutMode = 0;
    int32_t fastSaveMode = 0;
    uint16_t measureMode = 0;
    uint32_t accumulationCount = 0;
    double helixFactor = 1.0;
    double lossFactor = 1.0;
    int pulseNs = 0;
    uint16_t wavelengthCode = 0;
    TraceMakeup makeup; // how the shown trace was acquired
};

// The scene of the instrument's globals (traces, events, test parameters, language).
TraceGraphScene CurrentTraceGraphScene();

// Paints the trace graph pane double-buffered: a static layer (backgrounds, grid, axes) and a
// composed layer (traces, cursors, readouts, event marks) copied to the target in one block
// transfer. Both layers live as long as the painter; the static one is redrawn only when what
// it shows changed.
class TraceGraphPainter {
public:
    // Rebuilds the model's display points, computes the readouts and paints the client area
    // (client coordinates of `target`).
    void Paint(TraceDisplayModel& model, const TraceGraphScene& scene, gfx::DC& target,
               const gfx::Rect& client);
    const ReadoutValues& Readouts() const { return readouts_; }
    // Frees both layers (the pane's teardown).
    void Release();

    // The parts of a paint, for the pane's tests.
    void DrawStaticLayer(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                         const TraceGraphRects& r) const;
    void DrawTraces(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                    const TraceGraphRects& r) const;
    void DrawEventMarks(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                        const TraceGraphRects& r) const;
    void DrawCursors(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                     const TraceGraphRects& r) const;
    void DrawReadouts(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                      const TraceGraphRects& r, const ReadoutValues& values) const;

private:
    // What the static layer shows; it is redrawn when any of it changes.
    struct StaticKey {
        gfx::Rect client;
        int windowStart = 0;
        int zoom = 0;
        int verticalLevel = 0;
        int verticalOffset = 0;
        double scaleDb = 0.0;
        double metresPerSample = 0.0;
        uint16_t unit = 0;
        int16_t language = 0;
        bool operator==(const StaticKey&) const = default;
    };
    void DrawGrid(gfx::DC& dc, const TraceGraphRects& r) const;
    void DrawDistanceAxis(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                          const TraceGraphRects& r) const;
    void DrawLevelAxis(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                       const TraceGraphRects& r) const;
    void DrawCursor(gfx::DC& dc, const TraceDisplayModel& model, const TraceGraphScene& scene,
                    const TraceGraphRects& r, int cursor) const;

    gfx::MemoryDC static_;
    gfx::MemoryDC compose_;
    bool staticValid_ = false;
    StaticKey staticKey_;
    ReadoutValues readouts_;
};

// Readout inputs of the shown trace of a scene.
ReadoutInputs ReadoutInputsFor(const TraceDisplayModel& model, const TraceGraphScene& scene);
