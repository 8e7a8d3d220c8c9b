#pragma once

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/Font.h"
#include "views/EventMapLayout.h"
#include "views/EventMapState.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Everything a paint of the event map reads besides its view state.
// The traces and events are those of `TraceSamples` and `EventTable`, the slots' own.
struct EventMapScene {
    std::array<double, kTraceSlots> spacing{}; // metres per sample of each slot
    uint16_t distanceUnit = 0;
    int16_t language = 0;
    uint16_t measureMode = 0;
    int32_t testProgress = -1;
    bool combinedModule = false; // the single-mode and multimode module of four wavelengths
};

// The result view shows unless a test is running: an automatic test shows its results once
// its progress is back to -1, the real-time mode always, the averaged mode at -1.
bool ShowsResultView(uint16_t measureMode, int32_t testProgress);

// Paints the event map: a static layer (background, frames, grids, captions) kept between
// paints and redrawn into, then the test conditions, the map or the trace view, the icon strip
// and the event table or the progress of a running test. A paint sets the strip geometry in the
// state, which the taps read.
class EventMapPainter {
public:
    void Paint(EventMapState& state, const EventMapScene& scene, gfx::DC& target,
               const gfx::Rect& client);
    void Release();

    // The parts of a paint (client coordinates).
    void DrawStaticLayer(gfx::DC& dc, const EventMapState& state, const EventMapScene& scene,
                         const EventMapRects& r) const;
    void DrawTestCondition(gfx::DC& dc, const EventMapState& state, const EventMapScene& scene,
                           const EventMapRects& r) const;
    void DrawTestProgress(gfx::DC& dc, const EventMapScene& scene, const EventMapRects& r) const;
    void DrawEventDetails(gfx::DC& dc, const EventMapState& state, const EventMapScene& scene,
                          const EventMapRects& r) const;
    // Map view (EventMapIcons.cpp).
    void DrawEventMap(gfx::DC& dc, EventMapState& state, const EventMapScene& scene,
                      const EventMapRects& r) const;
    void DrawIconStrip(gfx::DC& dc, EventMapState& state, const EventMapScene& scene,
                       const EventMapRects& r) const;
    // Trace view (EventMapTraceView.cpp).
    void DrawTraceAndCursors(gfx::DC& dc, EventMapState& state, const EventMapScene& scene,
                             const EventMapRects& r) const;

private:
    void DrawFrames(gfx::DC& dc, const EventMapState& state, bool results,
                    const EventMapRects& r) const;
    void DrawEventTableCaptions(gfx::DC& dc, const EventMapScene& scene, bool results,
                                const EventMapRects& r) const;
    void DrawEventIcon(gfx::DC& dc, const EventMapState& state, int event) const;

    // What the static layer shows; it is redrawn when any of it changes.
    struct StaticKey {
        gfx::Rect client;
        int mapMode = -1;
        bool results = false;
        int16_t language = -1;
        uint16_t unit = 0;
        bool combined = false;
        bool operator==(const StaticKey&) const = default;
    };

    gfx::MemoryDC static_;
    StaticKey staticKey_;
};

// A caption of the test conditions' header or the event table's header: in the cell it
// belongs to, drawn from x (or centred on it) with its top at y, in the painting's face or,
// where that is too wide for the cell, a smaller one of it.
struct EventMapCaption {
    std::string text;
    gfx::Rect cell;
    int x = 0;
    int y = 0;
    bool centred = false;
    gfx::Font font;
};
std::vector<EventMapCaption> EventMapCaptions(const EventMapScene& scene, bool results,
                                              const EventMapRects& r);

// Texts of the painting, centred on x with their top at y.
void DrawCentredText(gfx::DC& dc, std::string_view text, int x, int y);
