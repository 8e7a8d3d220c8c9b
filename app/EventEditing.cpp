/*
 * Edits the analysis engine's event list by hand, keeping it ascending and free of duplicate
 * positions. AdoptSlotEvents first brings the list in line with the slot on screen; the add, move
 * and delete functions then check row and sample before they touch the engine. EventList holds its
 * count at index 0 and its events from 1, while rows, EventKinds and ManualMarks count from 0.
 */
#include "app/EventEditing.h"

#include "analysis/EventTable.h"
#include "analysis/TraceAnalyzer.h"

#include <algorithm>

namespace {

// A hand-made event is measured as a loss step, like the steps the passes find.
constexpr int32_t kManualKind = KindLossStep;
constexpr int32_t kManualMark = 1;

// The cap keeps loops over the list within its places even if the stored count is too large.
int ListedCount(const TraceAnalyzer& engine) {
    return std::min<int>(engine.EventList[0], kMaxListedEvents);
}

bool IsListed(const TraceAnalyzer& engine, int sample) {
    const int count = ListedCount(engine);
    for (int k = 1; k <= count; ++k) {
        if (ListedPosition(engine.EventList[k]) == sample) {
            return true;
        }
    }
    return false;
}

// Compares count and positions only; event types play no part.
bool ListMatchesSlot(const TraceAnalyzer& engine, int slot) {
    const int count = EventTable.EventCount[slot];
    if (engine.EventList[0] != count) {
        return false;
    }
    for (int n = 0; n < count; ++n) {
        if (ListedPosition(engine.EventList[n + 1]) != EventTable.EventPosition[slot][n]) {
            return false;
        }
    }
    return true;
}

int32_t KindOf(EventTypeCode type) {
    switch (type) {
    case EventTypeCode::Reflect:
        return KindModerateRise;
    case EventTypeCode::Up:
        return KindGainStep;
    default:
        return KindLossStep;
    }
}

} // namespace

void AdoptSlotEvents(TraceAnalyzer& engine, int slot) {
    if (!IsTraceSlot(slot) || ListMatchesSlot(engine, slot)) {
        return;
    }
    engine.ClearEvents();
    const int count = std::min<int>(EventTable.EventCount[slot], kMaxListedEvents);
    int listed = 0;
    for (int n = 0; n < count; ++n) {
        const uint16_t position = EventTable.EventPosition[slot][n] & kPositionMask;
        // Equal positions are dropped too: 100, 250, 250, 180, 300 becomes 100, 250, 300.
        if (listed > 0 && position <= ListedPosition(engine.EventList[listed])) {
            continue; // a damaged table: keep the list ascending
        }
        const bool reflective = EventTable.EventType[slot][n] == EventTypeCode::Reflect;
        engine.EventList[listed + 1] = reflective ? position | kReflectiveFlag : position;
        engine.EventKinds[listed] = KindOf(EventTable.EventType[slot][n]);
        engine.ManualMarks[listed] = 0;
        ++listed;
    }
    // Written last, as skipped entries can make the list shorter than the slot's count.
    engine.EventList[0] = static_cast<uint16_t>(listed);
}

bool AddListedEvent(TraceAnalyzer& engine, int sample) {
    if (sample < 0 || sample > kPositionMask || ListedCount(engine) >= kMaxEditedEvents ||
        IsListed(engine, sample)) {
        return false;
    }
    return engine.InsertEvent(static_cast<uint16_t>(sample), kManualKind, kManualMark) >= 0;
}

EventMoveResult MoveListedEvent(TraceAnalyzer& engine, int row, int sample) {
    if (row < 0 || row >= ListedCount(engine) || sample < 0 || sample > kPositionMask ||
        ListedPosition(engine.EventList[row + 1]) == sample) {
        return EventMoveResult::Unchanged;
    }
    // The event leaves its old row first. If another one already lies at the sample, nothing is
    // inserted and the list stays one shorter.
    engine.DeleteEvent(row);
    if (IsListed(engine, sample)) {
        return EventMoveResult::Removed;
    }
    engine.InsertEvent(static_cast<uint16_t>(sample), kManualKind, kManualMark);
    return EventMoveResult::Moved;
}

bool DeleteListedEvent(TraceAnalyzer& engine, int row) {
    if (row < 0 || row >= ListedCount(engine)) {
        return false;
    }
    return engine.DeleteEvent(row);
}
