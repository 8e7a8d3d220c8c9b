#include "settings/PassThresholdRules.h"

#include <gtest/gtest.h>

TEST(PassThresholdRules, StepsStayWithinOneToEighteenSteps) {
    struct Case {
        int row;
        float step;
    };
    for (const Case& c : {Case{0, 0.02f}, Case{1, 0.25f}, Case{2, 0.5f}}) {
        SCOPED_TRACE(c.row);
        EXPECT_FLOAT_EQ(ThresholdStepDown(c.step, c.row), c.step);
        EXPECT_FLOAT_EQ(ThresholdStepUp(18 * c.step, c.row), 18 * c.step);
        EXPECT_FLOAT_EQ(ThresholdStepUp(c.step, c.row), 2 * c.step);
    }
    // A stored value beyond the bar: plus goes to the top, minus one step down from it.
    EXPECT_FLOAT_EQ(ThresholdStepUp(30.0f, 0), 0.36f);
    EXPECT_FLOAT_EQ(ThresholdStepDown(30.0f, 0), 29.98f);
}

TEST(PassThresholdRules, CellsAndFlagShowTheNearestWholeStep) {
    EXPECT_EQ(ThresholdCells(30.0f, 0), 18);
    EXPECT_EQ(ThresholdFlag(30.0f, 0), "0.36 dB");
    EXPECT_EQ(ThresholdCells(0.033f, 0), 2);
    EXPECT_EQ(ThresholdFlag(0.033f, 0), "0.04 dB");
    EXPECT_EQ(ThresholdFlag(1.0f, 1), "1.00 dB");
    EXPECT_EQ(ThresholdFlag(2.0f, 2), "2.0 dB");
}

TEST(PassThresholdRules, TapsSetTheCellUnderTheStylus) {
    struct Case {
        int x;
        int y;
        bool hit;
        int row;
        float value;
    };
    const Case cases[] = {
        {193, 90, true, 0, 0.02f}, // the first cell
        {462, 90, true, 0, 0.36f}, // the last
        {192, 90, false, 0, 0},    // left of the bar
        {463, 90, false, 0, 0},    // right of it
        {300, 150, true, 1, 2.0f}, // the connector row, cell 8
        {300, 220, true, 2, 4.0f}, // the bend row's last line
        {300, 83, false, 0, 0},    // above the splice row
        {300, 120, false, 0, 0},   // between rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const auto tap = TapThresholdBar(c.x, c.y);
        ASSERT_EQ(tap.has_value(), c.hit);
        if (c.hit) {
            EXPECT_EQ(tap->row, c.row);
            EXPECT_FLOAT_EQ(tap->value, c.value);
        }
    }
}
