#pragma once

#include "views/EventMapVerdicts.h"
#include "views/TraceDisplayModel.h"

#include <array>
#include <cstdint>

// What the event map shows of one wavelength of its test.
struct EventMapSlot {
    int32_t WavelengthCode = -1; // -1 empty slot
    int32_t Measured = 0;        // 1 once the slot holds a finished or loaded trace
    float FibreLengthKm = 0;     // distance of the slot's last event
    float LinkLossDb = 0;        // cumulative loss of the slot's last event
    int32_t EventCount = 0;
    int32_t UnknownCount = 0; // events whose verdict is unknown
};

inline constexpr int kMapView = 1;   // `MapMode`: icons
inline constexpr int kTraceView = 0; // `MapMode`: the trace graph
enum EventMapTouchZone : int {
    kZoneMapBand = 1,
    kZoneAboveIcons = 2,
    kZoneIcons = 3,
    kZoneTrace = 4,
    kZoneTable = 5,
};

// The arrow keys as the event map takes them.
enum class MapArrow : int { Up, Down, Left, Right };

// The event map's view state, apart from its window so the painter and the benchmarks can use
// it: which slot and event are shown, the four slot summaries, the verdicts of the shown slot
// and the trace view's own display model (cursors, window, zoom and levels).
struct EventMapState {
    int MapMode = kMapView;
    int TouchZone = kZoneIcons;
    int CurrentSlot = 0;
    int SelectedEvent = 0;
    int FirstIconEvent = 0;
    int FirstDetailRow = 0;
    std::array<EventMapSlot, kTraceSlots> Slots{};
    // Of the shown slot; valid for its first `ClassifiedCount` events.
    MapEventValues EventCategories{};
    MapEventValues EventVerdicts{};
    int ClassifiedSlot = -1;
    int ClassifiedCount = 0;
    TraceDisplayModel Model;
    // Set by the map view's paint, read by its taps.
    int IconLineStart = 0;
    int IconLineEnd = 0;
    int IconFirstX = 0;
    int IconStep = 0;

    // Events of the shown slot in the event table, at most 200; none before its trace is done.
    int ShownEventCount() const;
    // Category and verdict of event i of the shown slot; unknown when it was not classified.
    int Category(int i) const;
    int Verdict(int i) const;
    bool IsShownSlot(int slot) const { return slot == CurrentSlot; }
};
