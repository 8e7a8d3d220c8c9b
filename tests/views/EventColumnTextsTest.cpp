/*
 * Compares exact strings: the columns of one event, the range text of the event list and the
 * position text of the event editor. The column tests build a small event table on the heap and
 * format one event of it at a time, while the other helpers are called directly with plain
 * numbers. No window is opened and no global is changed, so the tests can run in any order.
 * Expected values are final texts, so a change in rounding, decimals or unit factors shows up
 * here.
 */
#include "views/EventColumnTexts.h"

#include "settings/TestParameters.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Fills slot 2 and no other, so callers must pass 2 as the slot. The distances come out as 1.5,
// 3.0 and 4.5 km and the cumulative losses as 0.5, 1.0 and 1.5 dB.
std::unique_ptr<EventTableData> ThreeEvents() {
    auto t = std::make_unique<EventTableData>();
    t->EventCount[2] = 3;
    const EventTypeCode types[] = {EventTypeCode::Down, EventTypeCode::Reflect,
                                   EventTypeCode::Splitter};
    for (int i = 0; i < 3; ++i) {
        t->EventType[2][i] = types[i];
        t->EventDistance[2][i] = 1.5f * (i + 1);
        t->EventAvgLoss[2][i] = 0.35f;
        t->EventLoss[2][i] = 0.25f;
        t->EventReflectance[2][i] = 47.5f; // stored as a magnitude
        t->EventCumulativeLoss[2][i] = 0.5f * (i + 1);
    }
    return t;
}

} // namespace

TEST(EventColumnTexts, ColumnsInEachUnit) {
    const auto t = ThreeEvents();
    const EventColumns km = EventColumnTexts(*t, 2, 1, kUnitKm, 1);
    EXPECT_EQ(km.type, "Reflect");
    EXPECT_EQ(km.distance, "3.0000");
    EXPECT_EQ(km.attenuation, "0.350");
    EXPECT_EQ(km.eventLoss, "0.250");
    EXPECT_EQ(km.returnLoss, "47.500");
    EXPECT_EQ(km.linkLoss, "1.000");
    // Distance and attenuation convert in opposite directions: 3 km x 0.62137 gives 1.8641 mi,
    // while 0.35 dB per km / 0.62137 gives 0.563 dB per mile.
    const EventColumns mi = EventColumnTexts(*t, 2, 1, kUnitMile, 0);
    EXPECT_EQ(mi.type, "反射事件");
    EXPECT_EQ(mi.distance, "1.8641");
    EXPECT_EQ(mi.attenuation, "0.563");
    const EventColumns kft = EventColumnTexts(*t, 2, 0, kUnitKft, 1);
    EXPECT_EQ(kft.distance, "4.9212");
    EXPECT_EQ(kft.returnLoss, kNoValueText) << "a loss event has no return loss";
}

TEST(EventColumnTexts, TheLastEventIsTheEndWithoutEventLoss) {
    const auto t = ThreeEvents();
    // Event 2 is stored as a splitter with a loss of 0.25 dB. Being the last of three is what
    // turns its type into the end and its loss into dashes.
    const EventColumns end = EventColumnTexts(*t, 2, 2, kUnitKm, 1);
    EXPECT_EQ(end.type, "End");
    EXPECT_EQ(end.eventLoss, kNoValueText);
    EXPECT_EQ(end.returnLoss, "47.500") << "its reflectance rule is unchanged";
    EXPECT_EQ(EventColumnTexts(*t, 2, 2, kUnitKm, 0).type, "光纤末端");
}

TEST(EventColumnTexts, DashesOutsideTheShownRanges) {
    // The limits are not symmetric: +20 dB is still shown, while -20 dB already gives dashes.
    const struct {
        float loss;
        const char* text;
    } losses[] = {{25.0f, kNoValueText},
                  {-25.0f, kNoValueText},
                  {20.0f, "20.000"},
                  {-20.0f, kNoValueText},
                  {-19.99f, "-19.990"}};
    for (const auto& c : losses) {
        EXPECT_EQ(EventLossText(c.loss, false), c.text) << c.loss;
    }
    EXPECT_EQ(ReturnLossText(EventTypeCode::Reflect, 0.0f), kNoValueText);
    EXPECT_EQ(ReturnLossText(EventTypeCode::Up, -100.0f), kNoValueText);
    EXPECT_EQ(ReturnLossText(EventTypeCode::Splitter, -99.5f), "-99.500");
    EXPECT_EQ(EventTypeText(1, static_cast<EventTypeCode>(9), false), "Reflect");
}

// A clipped reflection is stronger than measured: its return loss lies below the value shown. A
// section too short for its attenuation shows dashes.
TEST(EventColumnTexts, BoundsAndValuesThatCouldNotBeMeasured) {
    auto t = ThreeEvents();
    t->EventFlags[2][0] = AttenuationNotMeasured;
    t->EventFlags[2][1] = ReflectanceIsBound;
    EXPECT_EQ(EventColumnTexts(*t, 2, 0, kUnitKm, 1).attenuation, kNoValueText);
    EXPECT_EQ(EventColumnTexts(*t, 2, 1, kUnitKm, 1).returnLoss, "<47.500");
    // Each flag affects its own column: the bound on the reflectance leaves the attenuation of the
    // same event readable.
    EXPECT_EQ(EventColumnTexts(*t, 2, 1, kUnitKm, 1).attenuation, "0.350");
    EXPECT_EQ(EventColumnTexts(*t, 2, 2, kUnitKm, 1).returnLoss, "47.500");
}

TEST(EventColumnTexts, EventListRangeTexts) {
    // Ranges are converted from kilometres and rounded to fewer digits as they grow: 2 km gives
    // 6.6 kft, but 4 km, about 13.1 kft, is cut to "13 kft".
    const struct {
        uint16_t index;
        uint16_t unit;
        const char* text;
    } cases[] = {
        {0, kUnitKm, "500 m"},    {1, kUnitKm, "1000 m"},   {3, kUnitKm, "4.0 km"},
        {9, kUnitKm, "256 km"},   {2, kUnitKft, "6.6 kft"}, {3, kUnitKft, "13 kft"},
        {1, kUnitMile, "0.6 mi"}, {9, kUnitMile, "159 mi"}, {0, kUnitMile, "0.31 mi"},
        {12, kUnitKm, "8 km"}, // past the table: the default range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventListPage::RangeText(c.index, c.unit), c.text) << c.index << "/" << c.unit;
    }
}

TEST(EventColumnTexts, EditorPositionsAfterOneBlank) {
    // Kilometres and miles carry five decimals and kilofeet four: 1.23 km x 3.2808 gives 4.0354
    // kft.
    EXPECT_EQ(EventEditDialog::PositionText(1.23f, kUnitKm), " 1.23000 km");
    EXPECT_EQ(EventEditDialog::PositionText(1.23f, kUnitKft), " 4.0354 kft");
    EXPECT_EQ(EventEditDialog::PositionText(1.23f, kUnitMile), " 0.76429 mi");
    EXPECT_EQ(EventEditDialog::PositionText(0.0, kUnitKm), " 0.00000 km");
}
