/*
 * Fills the summary from one slot of EventTable, clearing every figure first so that an invalid or
 * empty slot shows zeros instead of what an earlier slot left behind.
 */
#include "app/EventMapSummary.h"

#include "analysis/EventTable.h"

#include <algorithm>

void SummariseEventMapSlot(EventMapSlot& summary, int slot) {
    summary.FibreLengthKm = 0;
    summary.LinkLossDb = 0;
    summary.EventCount = 0;
    summary.UnknownCount = 0;
    if (!IsTraceSlot(slot)) {
        return;
    }
    const int count = std::min<int>(EventTable.EventCount[slot], kMaxEvents);
    summary.EventCount = count;
    if (count > 0) {
        summary.FibreLengthKm = EventTable.EventDistance[slot][count - 1];
        summary.LinkLossDb = EventTable.EventCumulativeLoss[slot][count - 1];
    }
}
