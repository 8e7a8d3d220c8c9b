/*
 * Times the trace graph in two situations: a repaint with a new vertical level each time, and a
 * repaint after a small cursor move. Scene owns the traces, events and display model and fills the
 * painter's input with pointers to them. Both benchmarks paint the same pane of a 640 x 480 memory
 * surface with a painter kept across iterations.
 */
#include "settings/TestParameters.h"
#include "views/TraceGraphPainter.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kEvents = 20;

// Four sloped traces with noise and reflections, and 20 events spread over the first one.
struct Scene {
    std::array<TraceSlot, kTraceSlots> traces{};
    EventTableData events{};
    TraceDisplayModel model;
    TraceGraphScene scene;

    Scene() {
        for (int t = 0; t < kTraceSlots; ++t) {
            for (int i = 0; i < kTracePoints; ++i) {
                const double level = 30000.0 - i * 1.4 - t * 700 + 150 * std::sin(i * 0.37) +
                                     (i % 800 < 6 ? 5000 : 0);
                traces[t][i] = static_cast<uint16_t>(std::max(level, 0.0));
            }
        }
        events.EventCount[0] = kEvents;
        for (int k = 0; k < kEvents; ++k) {
            // 800 samples apart from 400 on, so the last of the 20 events is at 15600.
            events.EventPosition[0][k] = static_cast<uint16_t>(400 + k * 800);
            events.EventCumulativeLoss[0][k] = 0.5f * k;
        }
        // The painter's input points at members of this same object. A copied Scene would still
        // point into the one it was copied from, so it is built in place and used there.
        scene.traces = &traces;
        scene.traceCount = kTraceSlots;
        scene.events = &events;
        scene.eventsFound = true;
        scene.metresPerSample = 1.0209;
        scene.language = 1;
        scene.measureMode = kModeAverage;
        scene.accumulationCount = 64 * 100;
        scene.pulseNs = 1000;
        scene.wavelengthCode = kWavelengthCode1550;
        scene.fastSaveMode = 1;
    }
};

void BM_TraceGraphRepaint(benchmark::State& state) {
    Scene s;
    gfx::MemoryDC screen(640, 480);
    TraceGraphPainter painter;
    const gfx::Rect pane(0, 29, 540, 320);
    int level = 0;
    for (auto _ : state) {
        // A new vertical level each time, so the static layer is redrawn too.
        s.model.VerticalLevel = level;
        // Cycles through levels 0 to 5, so consecutive paints never share a level.
        level = (level + 1) % 6;
        painter.Paint(s.model, s.scene, screen, pane);
        benchmark::DoNotOptimize(screen.Surface().Pixels());
    }
}
BENCHMARK(BM_TraceGraphRepaint)->Unit(benchmark::kMicrosecond);

void BM_TraceGraphCursorMove(benchmark::State& state) {
    Scene s;
    gfx::MemoryDC screen(640, 480);
    TraceGraphPainter painter;
    const gfx::Rect pane(0, 29, 540, 320);
    // Paints once before the loop, so the work of a first paint is not counted as cursor movement.
    painter.Paint(s.model, s.scene, screen, pane);
    bool right = true;
    for (auto _ : state) {
        // Moves alternate between 5 right and 5 left, so the cursor does not drift towards an edge
        // however many iterations run.
        if (right) {
            s.model.MoveCursorRight(5, false);
        } else {
            s.model.MoveCursorLeft(5, false);
        }
        right = !right;
        painter.Paint(s.model, s.scene, screen, pane);
        benchmark::DoNotOptimize(screen.Surface().Pixels());
    }
}
BENCHMARK(BM_TraceGraphCursorMove)->Unit(benchmark::kMicrosecond);

} // namespace
