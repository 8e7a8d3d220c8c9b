/*
 * Stands in for the main window when event pages are tested. Calls from a page are recorded in
 * lists and counters, and questions are answered from public fields that the test sets beforehand
 * and can change between calls.
 */
#pragma once

#include "files/LoadedTraceRecord.h"
#include "platform/ui/Messages.h"
#include "views/EventViewHost.h"
#include "views/TraceDisplayModel.h"

#include <cstdint>
#include <vector>

// A main window for the event pages in tests: it records what the pages ask and answers from
// its fields.
class FakeEventViewHost : public EventViewHost {
public:
    std::vector<uint32_t> messages;
    int answer = ui::IDOK;
    int confirms = 0;
    int goBacks = 0;
    bool busy = false;
    // Null until a test sets it, and not owned: the test keeps the model alive while pages use it.
    TraceDisplayModel* graph = nullptr;
    struct Placed {
        int cursor;
        int sample;
    };
    std::vector<Placed> placed;
    double spacing = 1.0;
    TraceAnalyzer* engine = nullptr;
    LoadedTraceRecord loaded{};
    bool loadedSpacing = false;
    int previewRefreshes = 0;

    int AskMessage(uint32_t id) override {
        messages.push_back(id);
        return answer;
    }
    void ConfirmPage() override { ++confirms; }
    void GoBack() override { ++goBacks; }
    bool TestBusy() const override { return busy; }
    TraceDisplayModel* TraceGraphModel() override { return graph; }
    // The call is recorded even without a graph. With one, the cursor is moved as well, so a page
    // that reads the model back sees the new place.
    void PlaceTraceCursor(int cursor, int sample) override {
        placed.push_back({cursor, sample});
        if (graph != nullptr) {
            graph->PlaceCursor(cursor, sample);
        }
    }
    double ShownTraceSpacing() const override { return spacing; }
    TraceAnalyzer* AnalysisEngine() override { return engine; }
    const LoadedTraceRecord& LoadedFile() const override { return loaded; }
    bool LoadedSpacingCounts() const override { return loadedSpacing; }
    void RefreshTracePreview() override { ++previewRefreshes; }
};
