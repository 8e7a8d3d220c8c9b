#include "analysis/EventTable.h"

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
