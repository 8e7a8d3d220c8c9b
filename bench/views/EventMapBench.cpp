/*
 * Times the event views: painting the map in its two modes, judging a slot's events, and filling
 * the event list. FillTraces writes the global traces and event table, and the other code works on
 * those globals, so it has to run before MapState, ClassifyEvents or the list page. NoHost gives
 * the list page the host it requires without an application behind it.
 */
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiThread.h"
#include "settings/TestParameters.h"
#include "views/EventListPage.h"
#include "views/EventMapArtwork.h"
#include "views/EventMapPainter.h"
#include "views/EventMapVerdicts.h"
#include "views/EventViewHost.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// Four sloped traces with a reflection every 800 samples, `events` events on each slot.
void FillTraces(int events) {
    // Starts from an empty table, so a run with 12 events keeps nothing of an earlier one with
    // 199.
    EventTable = EventTableData{};
    for (int t = 0; t < kTraceSlots; ++t) {
        for (int i = 0; i < kTracePoints; ++i) {
            // Each trace falls 1.4 per sample and lies 700 below the one before it, with a ripple
            // of 150 and a 5000 step on the first six of every 800 samples. Trace 1 at sample 800
            // is 33180, give or take the ripple.
            const double level =
                30000.0 - i * 1.4 - t * 700 + 150 * std::sin(i * 0.37) + (i % 800 < 6 ? 5000 : 0);
            // The slope goes below zero far along the trace, and converting a negative double to
            // an unsigned type is undefined, hence the floor at 0.
            TraceSamples[t][i] = static_cast<uint16_t>(std::max(level, 0.0));
        }
        EventTable.EventCount[t] = static_cast<uint16_t>(events);
        for (int k = 0; k < events; ++k) {
            const bool reflective = k % 3 == 0;
            EventTable.EventPosition[t][k] = static_cast<uint16_t>(40 + k * 80);
            EventTable.EventType[t][k] = reflective ? EventTypeCode::Reflect : EventTypeCode::Down;
            EventTable.EventDistance[t][k] = 0.08f * (k + 1);
            EventTable.EventAvgLoss[t][k] = 0.33f;
            // Only slot 1 gets the extra 0.3, on every fifth event: event 5 loses 0.40 there and
            // 0.10 on the other slots. This gives the comparison between slots something to find.
            EventTable.EventLoss[t][k] = 0.05f + 0.01f * (k % 7) + 0.3f * (t == 1 && k % 5 == 0);
            EventTable.EventReflectance[t][k] = reflective ? 45.0f : 0.0f;
            EventTable.EventCumulativeLoss[t][k] = 0.1f * (k + 1);
        }
    }
}

// Classifies slot 1 while building the state, so the table and samples must already be filled.
EventMapState MapState() {
    EventMapState s;
    for (int t = 0; t < kTraceSlots; ++t) {
        s.Slots[t] = {t == 0 ? 1 : 6, 1, 12.0f, 4.0f, 12, 1};
    }
    s.CurrentSlot = 1;
    s.SelectedEvent = 5;
    s.FirstIconEvent = 3;
    s.FirstDetailRow = 2;
    SlotToJudge in;
    in.table = &EventTable;
    in.slot = 1;
    in.samples = &TraceSamples[1];
    in.wavelengthCode = kWavelengthCode1550;
    in.bend = {0, 0.1};
    s.ClassifiedSlot = 1;
    // Fills both arrays of the state and returns how many events were classified; the count and
    // ClassifiedSlot describe those arrays and belong together.
    s.ClassifiedCount = ClassifyEvents(in, s.EventCategories, s.EventVerdicts);
    return s;
}

// The map view, then the trace view, of four slots with 12 events, a new selection each time
// so the icons change.
void BM_EventMapRepaint(benchmark::State& state) {
    // Done once before the first paint, so drawing the artwork stays out of the timing.
    RegisterEventMapArtwork();
    FillTraces(12);
    EventMapState s = MapState();
    s.MapMode = static_cast<int>(state.range(0));
    EventMapScene scene;
    scene.spacing.fill(2.04);
    scene.language = 1;
    scene.measureMode = kModeAutomatic;
    gfx::MemoryDC page(540, 451);
    // One painter serves every iteration, so whatever it keeps between paints is carried over.
    EventMapPainter painter;
    const gfx::Rect client(0, 0, 540, 451);
    int selected = 0;
    for (auto _ : state) {
        s.SelectedEvent = selected;
        // Runs through 0 to 11 and back to 0, staying within the 12 events filled above.
        selected = (selected + 1) % 12;
        painter.Paint(s, scene, page, client);
        benchmark::DoNotOptimize(page.Surface().Pixels());
    }
}
BENCHMARK(BM_EventMapRepaint)
    ->Arg(kMapView)
    ->Arg(kTraceView)
    ->ArgName("map_mode")
    ->Unit(benchmark::kMicrosecond);

// The 1550 nm slot's 199 events judged, with the bend comparison against 1310 nm's 199.
void BM_EventMapRefreshVerdicts(benchmark::State& state) {
    FillTraces(199);
    SlotToJudge in;
    in.table = &EventTable;
    in.slot = 1;
    in.samples = &TraceSamples[1];
    in.wavelengthCode = kWavelengthCode1550;
    in.criteria = CurrentPassCriteria();
    in.bend = {0, 0.1};
    MapEventValues categories{};
    MapEventValues verdicts{};
    for (auto _ : state) {
        const int n = ClassifyEvents(in, categories, verdicts);
        // Counting reads the verdicts, so the classification before it cannot be optimised away.
        benchmark::DoNotOptimize(CountUnknown(verdicts, n));
    }
}
BENCHMARK(BM_EventMapRefreshVerdicts)->Unit(benchmark::kMicrosecond);

// Answers each request with a neutral value: zero, false, null or nothing done. ShownTraceSpacing
// returns 1.0 rather than zero.
class NoHost : public EventViewHost {
public:
    int AskMessage(uint32_t) override { return 0; }
    void ConfirmPage() override {}
    void GoBack() override {}
    bool TestBusy() const override { return false; }
    TraceDisplayModel* TraceGraphModel() override { return nullptr; }
    void PlaceTraceCursor(int, int) override {}
    double ShownTraceSpacing() const override { return 1.0; }
    TraceAnalyzer* AnalysisEngine() override { return nullptr; }
    const LoadedTraceRecord& LoadedFile() const override { return loaded_; }
    bool LoadedSpacingCounts() const override { return false; }
    void RefreshTracePreview() override {}

private:
    // LoadedFile returns a reference, so the record has to live as long as the host.
    LoadedTraceRecord loaded_{};
};

// The event list's rows for 199 events.
void BM_EventListFill(benchmark::State& state) {
    FillTraces(199);
    CurrentTrace = 0;
    UiLanguage = 1;
    TestParameters.MeasureMode = kModeAverage;
    ui::BindUiThread();
    ui::Window main;
    main.Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
    // Declared before the page that receives it, so it is destroyed after the page.
    NoHost host;
    auto page = std::make_unique<EventListPage>(&main, host);
    page->Create(&main);
    for (auto _ : state) {
        page->FillEventList();
        benchmark::DoNotOptimize(page->List().GetItemCount());
    }
    // The child window is taken down before its parent.
    page->DestroyWindow();
    main.DestroyWindow();
}
BENCHMARK(BM_EventListFill)->Unit(benchmark::kMicrosecond);

} // namespace
