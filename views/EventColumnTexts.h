#pragma once

#include "analysis/EventTable.h"

#include <cstdint>
#include <string>

// The columns of one event as the event tables show them, the OTDR screen's event list and the
// event map's table alike: type, distance, attenuation, event loss, return loss and link loss in
// the selected unit, with dashes where a value is not meaningful.

struct EventColumns {
    std::string type;
    std::string distance;    // "%.4f" in the unit
    std::string attenuation; // "%.3f" per unit length, dashes when it could not be measured
    std::string eventLoss;   // "%.3f", or dashes for the last event and beyond +-20 dB
    // "%.3f", or dashes for loss events and beyond +-100 dB or 0; a clipped reflection's return
    // loss lies below the value shown: "<38.000".
    std::string returnLoss;
    std::string linkLoss; // "%.3f"
};

inline constexpr const char* kNoValueText = "------";

// The last event of a trace is always its fibre end, whatever its type.
std::string EventTypeText(int16_t language, EventTypeCode type, bool last);
std::string EventLossText(float lossDb, bool last);
std::string ReturnLossText(EventTypeCode type, float reflectanceDb, bool bound = false);

// Event `index` of `slot` (the caller keeps it below the slot's count).
EventColumns EventColumnTexts(const EventTableData& table, int slot, int index, uint16_t unit,
                              int16_t language);

// The column captions' unit suffixes: "(km)", "(dB/km)" and their kft and mi twins.
std::string DistanceUnitSuffix(uint16_t unit);
std::string AttenuationUnitSuffix(uint16_t unit);
