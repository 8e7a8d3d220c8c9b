#pragma once

#include "RoadLinks.h"
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"

#include <cstdint>
#include <string>
#include <vector>

// The whole road of one test on the simulated board and the virtual clock, as the instrument
// runs it: the automatic test's stages (or the averaged test's steps), the near-end and
// long-range joins, then the analysis of the shown trace with the request the main window
// builds. What it leaves is copied out for the report.
namespace road {

struct Found {
    int position = 0;
    double metres = 0;
    float lossDb = 0;
    float reflectanceDb = 0; // magnitude
    float attenuation = 0;   // dB/km of the section before it
    uint8_t flags = 0;       // EventFlag bits
    EventTypeCode type = EventTypeCode::Down;
};

struct RoadTest {
    std::string title;
    const RoadLink* link = nullptr;
    int nm = 1550;
    bool automatic = true;
    bool finished = false; // the test ended with a trace to analyse
    uint16_t range = 0;
    uint16_t pulseIndex = 0;
    uint16_t attenuation = 0;
    double spacing = 1.0;
    TraceSlot trace{};
    TraceMakeup makeup;
    std::vector<Found> found;
};

// Module slot 0 measures 1310 nm, slot 1 1550 nm.
RoadTest RunAutomatic(const RoadLink& link, uint16_t moduleSlot);

struct AveragedSetting {
    uint16_t range;
    uint16_t pulseIndex;
    uint16_t attenuation;
    uint16_t averageCount;
};
RoadTest RunAveraged(const RoadLink& link, uint16_t moduleSlot, const AveragedSetting& setting);

// The settings a technician would take for an averaged test of a fibre of `lengthM`: the
// shortest range that holds it one and a half times, the pulse usual on that range.
AveragedSetting UsualAveragedSetting(double lengthM);

} // namespace road
