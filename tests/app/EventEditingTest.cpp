#include "app/EventEditing.h"

#include "analysis/EventTable.h"
#include "analysis/TraceAnalyzer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

void SetList(TraceAnalyzer& engine, const std::vector<uint16_t>& entries) {
    engine.ClearEvents();
    engine.EventList[0] = static_cast<uint16_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        engine.EventList[i + 1] = entries[i];
        engine.EventKinds[i] = IsReflectiveEntry(entries[i]) ? KindModerateRise : KindLossStep;
    }
}

std::vector<int> Positions(const TraceAnalyzer& engine) {
    std::vector<int> out;
    for (int k = 1; k <= engine.EventList[0]; ++k) {
        out.push_back(ListedPosition(engine.EventList[k]));
    }
    return out;
}

void SetSlotEvents(int slot, const std::vector<uint16_t>& positions,
                   const std::vector<EventTypeCode>& types) {
    ClearEventSlot(slot);
    EventTable.EventCount[slot] = static_cast<uint16_t>(positions.size());
    for (size_t n = 0; n < positions.size(); ++n) {
        EventTable.EventPosition[slot][n] = positions[n];
        EventTable.EventType[slot][n] = types[n];
    }
}

} // namespace

TEST(EventEditing, AddInsertsInOrderUnlessTheSampleIsTakenOrTheListFull) {
    TraceAnalyzer engine;
    SetList(engine, {100, 500 | kReflectiveFlag, 900});
    EXPECT_TRUE(AddListedEvent(engine, 300));
    EXPECT_EQ(Positions(engine), (std::vector<int>{100, 300, 500, 900}));
    // The sample of a reflective event is taken although its entry carries the flag.
    EXPECT_FALSE(AddListedEvent(engine, 500));
    EXPECT_FALSE(AddListedEvent(engine, 100));
    EXPECT_EQ(engine.EventList[0], 4);

    std::vector<uint16_t> full;
    for (int i = 0; i < kMaxEditedEvents; ++i) {
        full.push_back(static_cast<uint16_t>(10 + 10 * i));
    }
    SetList(engine, std::vector<uint16_t>(full.begin(), full.end() - 1)); // 197 events
    EXPECT_TRUE(AddListedEvent(engine, 5));                               // the 198th
    EXPECT_EQ(engine.EventList[0], kMaxEditedEvents);
    EXPECT_FALSE(AddListedEvent(engine, 7)); // a 199th is refused
    EXPECT_EQ(engine.EventList[0], kMaxEditedEvents);
}

TEST(EventEditing, MoveKeepsOrderAndDropsTheEventOntoAnother) {
    TraceAnalyzer engine;
    SetList(engine, {100, 500, 900});
    EXPECT_EQ(MoveListedEvent(engine, 0, 700), EventMoveResult::Moved);
    EXPECT_EQ(Positions(engine), (std::vector<int>{500, 700, 900}));

    // Onto another event: the moved one goes, the count is one less.
    EXPECT_EQ(MoveListedEvent(engine, 1, 900), EventMoveResult::Removed);
    EXPECT_EQ(Positions(engine), (std::vector<int>{500, 900}));

    // Onto its own place, or a row that is not there: nothing changes.
    EXPECT_EQ(MoveListedEvent(engine, 0, 500), EventMoveResult::Unchanged);
    EXPECT_EQ(MoveListedEvent(engine, 2, 50), EventMoveResult::Unchanged);
    EXPECT_EQ(MoveListedEvent(engine, -1, 50), EventMoveResult::Unchanged);
    EXPECT_EQ(Positions(engine), (std::vector<int>{500, 900}));
}

TEST(EventEditing, DeleteNeedsARowOfTheList) {
    TraceAnalyzer engine;
    SetList(engine, {100, 500, 900});
    EXPECT_FALSE(DeleteListedEvent(engine, -1)); // no row selected
    EXPECT_FALSE(DeleteListedEvent(engine, 3));
    EXPECT_EQ(engine.EventList[0], 3);
    EXPECT_TRUE(DeleteListedEvent(engine, 1));
    EXPECT_EQ(Positions(engine), (std::vector<int>{100, 900}));
    SetList(engine, {});
    EXPECT_FALSE(DeleteListedEvent(engine, 0));
    EXPECT_EQ(engine.EventList[0], 0);
}

// The engine's list may hold another trace's events (the last analysis was of another
// wavelength, or the shown events came from a file): an edit starts from the shown ones.
TEST(EventEditing, AdoptTakesTheShownSlotsEventsWithTheirNature) {
    TraceAnalyzer engine;
    SetList(engine, {40, 4000});
    SetSlotEvents(2, {120, 800, 3000},
                  {EventTypeCode::Down, EventTypeCode::Reflect, EventTypeCode::Up});
    AdoptSlotEvents(engine, 2);
    EXPECT_EQ(Positions(engine), (std::vector<int>{120, 800, 3000}));
    EXPECT_FALSE(IsReflectiveEntry(engine.EventList[1]));
    EXPECT_TRUE(IsReflectiveEntry(engine.EventList[2]));
    EXPECT_EQ(engine.EventKinds[0], KindLossStep);
    EXPECT_EQ(engine.EventKinds[1], KindModerateRise);
    EXPECT_EQ(engine.EventKinds[2], KindGainStep);

    // A list that already is the slot's keeps what the analysis knew about it.
    engine.EventKinds[0] = KindStrongRise;
    AdoptSlotEvents(engine, 2);
    EXPECT_EQ(engine.EventKinds[0], KindStrongRise);
    ClearEventSlot(2);
}
