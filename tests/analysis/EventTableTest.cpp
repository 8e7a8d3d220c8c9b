/*
 * Checks ClearEventSlot on the global event table and the helpers that unpack event list entries.
 * The table outlives each test, so a test first fills the slots it goes on to check.
 */
#include "analysis/EventTable.h"

#include <gtest/gtest.h>

namespace {

// Writes all kMaxEvents rows whatever the count, so that a clear that stopped at EventCount would
// leave values behind and be noticed.
void FillSlot(int slot, uint16_t count) {
    EventTable.EventCount[slot] = count;
    for (int i = 0; i < kMaxEvents; ++i) {
        EventTable.EventPosition[slot][i] = static_cast<uint16_t>(i + 1);
        EventTable.EventType[slot][i] = EventTypeCode::Reflect;
        EventTable.EventDistance[slot][i] = 1.5F;
        EventTable.EventAvgLoss[slot][i] = 0.2F;
        EventTable.EventLoss[slot][i] = 0.3F;
        EventTable.EventReflectance[slot][i] = 45.0F;
        EventTable.EventCumulativeLoss[slot][i] = 2.0F;
        EventTable.EventFitRanges[slot][i] = {1, 2, 3, 4, 5};
    }
}

TEST(EventTable, ClearEmptiesOneSlotAndKeepsItsFitRanges) {
    FillSlot(1, 7);
    FillSlot(2, 9);
    ClearEventSlot(1);

    EXPECT_EQ(EventTable.EventCount[1], 0);
    for (int i = 0; i < kMaxEvents; ++i) {
        EXPECT_EQ(EventTable.EventPosition[1][i], 0);
        EXPECT_EQ(EventTable.EventType[1][i], EventTypeCode::Down);
        EXPECT_EQ(EventTable.EventDistance[1][i], 0.0F);
        EXPECT_EQ(EventTable.EventAvgLoss[1][i], 0.0F);
        EXPECT_EQ(EventTable.EventLoss[1][i], 0.0F);
        EXPECT_EQ(EventTable.EventReflectance[1][i], 0.0F);
        EXPECT_EQ(EventTable.EventCumulativeLoss[1][i], 0.0F);
        // The fit ranges are the one field that outlives a clear: the fifth value is still the 5
        // from FillSlot.
        EXPECT_EQ(EventTable.EventFitRanges[1][i][4], 5U);
    }
    // The neighbouring slot keeps its count and its rows, even row 199, far past its count of 9.
    EXPECT_EQ(EventTable.EventCount[2], 9);
    EXPECT_EQ(EventTable.EventLoss[2][199], 0.3F);
}

TEST(EventTable, ClearIgnoresASlotOutsideTheTable) {
    FillSlot(3, 4);
    ClearEventSlot(-1);
    ClearEventSlot(kTraceSlots);
    EXPECT_EQ(EventTable.EventCount[3], 4);
}

// An entry carries the reflective flag in its top bit and the position below it: 0x8000 | 1234 is
// 34002, yet lists position 1234. The enum's numbers matter too, because they index
// kEventTypeNames.
TEST(EventTable, ListEntriesSplitIntoPositionAndReflectiveFlag) {
    EXPECT_EQ(ListedPosition(0x8000 | 1234), 1234);
    EXPECT_TRUE(IsReflectiveEntry(0x8000 | 1234));
    EXPECT_FALSE(IsReflectiveEntry(1234));
    EXPECT_EQ(static_cast<int>(EventTypeCode::Splitter), 3);
    EXPECT_STREQ(kEventTypeNames[static_cast<int>(EventTypeCode::Up)], "Up");
}

} // namespace
