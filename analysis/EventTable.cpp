/*
 * Holds the shared event table, empties a slot of it and turns its stored values into display
 * text. The text lookups first check slot and event against the slot's count, then let the event's
 * flags decide how the number is written. Setting a count to 0 therefore hides all of that slot's
 * events from them.
 */
#include "analysis/EventTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

EventTableData EventTable;
int32_t EventsFound = 0;

void ClearEventSlot(int slot) {
    if (!IsTraceSlot(slot)) {
        return;
    }
    EventTable.EventCount[slot] = 0;
    EventTable.EventPosition[slot].fill(0);
    EventTable.EventType[slot].fill(EventTypeCode::Down);
    EventTable.EventDistance[slot].fill(0.0F);
    EventTable.EventAvgLoss[slot].fill(0.0F);
    EventTable.EventLoss[slot].fill(0.0F);
    EventTable.EventReflectance[slot].fill(0.0F);
    EventTable.EventCumulativeLoss[slot].fill(0.0F);
    EventTable.EventFlags[slot].fill(0);
}

namespace {

constexpr int kMaxDecimals = 6;
constexpr const char* kNotMeasured = "------";

bool IsShownEvent(int slot, int event) {
    // The slot test must come first, since it guards the index into EventCount; the cap keeps a
    // count above 200 from reaching past the arrays.
    return IsTraceSlot(slot) && event >= 0 &&
           event < std::min<int>(EventTable.EventCount[slot], kMaxEvents);
}

std::string Fixed(double value, int decimals) {
    char text[48];
    // With at most six decimals even the largest float fits: sign, 39 digits, point, six decimals
    // and the terminator make 48.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, kMaxDecimals), value);
    return text;
}

} // namespace

std::string ReflectanceText(float magnitudeDb, bool bound, int decimals, ReflectanceStyle style) {
    if (magnitudeDb == 0.0F) {
        return {};
    }
    if (style == ReflectanceStyle::ReturnLoss) {
        const std::string value = Fixed(std::fabs(magnitudeDb), decimals);
        return bound ? "<" + value : value;
    }
    // The sign turns the bound round: a clipped 38 dB is ">-38.0" here but "<38.0" as return loss.
    const std::string value = Fixed(-static_cast<double>(std::fabs(magnitudeDb)), decimals);
    return bound ? ">" + value : value;
}

std::string EventReflectanceText(int slot, int event, int decimals) {
    if (!IsShownEvent(slot, event)) {
        return {};
    }
    return ReflectanceText(EventTable.EventReflectance[slot][event],
                           (EventTable.EventFlags[slot][event] & ReflectanceIsBound) != 0,
                           decimals);
}

std::string EventAttenuationText(int slot, int event, int decimals) {
    if (!IsShownEvent(slot, event)) {
        return {};
    }
    if ((EventTable.EventFlags[slot][event] & AttenuationNotMeasured) != 0) {
        return kNotMeasured;
    }
    return Fixed(EventTable.EventAvgLoss[slot][event], decimals);
}
