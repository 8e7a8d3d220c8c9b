/*
 * Pins the whole step table: repeats 0 to 2 give 0, 3 to 8 give 1, 9 to 12 give 5, 13 to 15 give
 * 10.
 */
#include "app/CursorAcceleration.h"

#include <gtest/gtest.h>

TEST(CursorAcceleration, StepGrowsWithTheRepeatCount) {
    const int expected[kMaxCursorRepeats + 1] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 5, 5, 5, 5, 10, 10, 10};
    for (int count = 0; count <= kMaxCursorRepeats; ++count) {
        EXPECT_EQ(CursorStepForRepeat(count), expected[count]) << "repeat " << count;
    }
}
