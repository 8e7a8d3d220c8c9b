#pragma once

#include "app/InstrumentPage.h"

#include <array>
#include <cstdint>

// What the event-map page shows of one wavelength of its test.
struct EventMapSlot {
    int32_t WavelengthCode = -1; // -1 empty slot
    int32_t Measured = 0;        // 1 once the slot's test stopped (or a trace was loaded)
    float FibreLengthKm = 0;     // distance of the slot's last event
    float LinkLossDb = 0;        // cumulative loss of the slot's last event
    int32_t EventCount = 0;
    int32_t UnknownCount = 0; // written 0 by the main window
};

// The event-map page (template 175): a one-key test of every module wavelength shown as a map
// of event icons with verdicts.
class EventMapPage : public InstrumentPage {
public:
    static constexpr int kTemplateId = 175;
    static constexpr int kMapView = 1;   // `MapMode`: icons
    static constexpr int kTraceView = 0; // `MapMode`: the trace graph
    static constexpr int kZoneIcons = 3; // `TouchZone` with the map view
    static constexpr int kZoneTrace = 4; // `TouchZone` with the trace graph

    explicit EventMapPage(ui::Window* parent);

    // Re-classifies the events of a slot after its summary was filled.
    void RefreshVerdicts(int slot);
    // Back to the icons of the first slot, scrolled to its first event; the touch zone stays.
    void ShowFirstSlotIcons();

    // View state the main window resets on entry and at a test start.
    int MapMode = kMapView;
    int TouchZone = kZoneIcons;
    int CurrentSlot = 0;
    int SelectedEvent = 0;
    int FirstIconEvent = 0;
    int FirstDetailRow = 0;
    std::array<EventMapSlot, 4> Slots{};
};
