/*
 * Checks the conversions between trace file fields and program values by calling each function
 * directly and comparing the result with a literal. Tables of cases cover the code and index
 * lookups, while single expectations cover times, rounding and clamping. The pulse lookup depends
 * on the global PulseWidthNs table, so its test restores that table first; the other tests here
 * set no global state.
 */
#include "files/TraceFileConversions.h"

#include "settings/TestParameters.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TraceFileConversionsTest, WavelengthCodesByTable) {
    struct Case {
        uint32_t stored;
        uint16_t code;
    };
    // Stored wavelengths are in 0.1 nm, so 15500 is 1550 nm. The pair 10999 and 11000 sits on both
    // sides of a change of code.
    const Case cases[] = {
        {13100, 1},
        {13029, 11},
        {11000, 0},
        {10999, 10},
        {15500, 6},
        {16250, 8},
        {16500, 9},
        {17000, 1},
        {8500, 10},
        {14900, 5},
        {13830, 3},
        {0, 10},
        // nm, as writers of other makes store it
        {1550, 6},
        {1310, 1},
        {850, 10},
        {1625, 8},
        {1999, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WavelengthToChannel(c.stored), c.code) << c.stored;
    }
    EXPECT_DOUBLE_EQ(ActualWavelengthNm(15500), 1550.0);
    EXPECT_DOUBLE_EQ(ActualWavelengthNm(1550), 1550.0);
}

TEST(TraceFileConversionsTest, RangeIndexFromTimeOrDistance) {
    const uint32_t g = 146800;
    auto time = [&](double km) { return static_cast<uint32_t>(TimeFromKm(km, g / 1e5)); };
    struct Case {
        uint32_t range;
        uint32_t distance;
        const char* units;
        uint16_t index;
    };
    // A usable range time decides the index. Otherwise the distance field does, in tenths of its
    // unit: 124 "mi" is 12.4 miles, about 20 km, index 5. An unknown unit counts as km.
    const Case cases[] = {
        {time(0.5), 0, "km", 0},   {time(1), 0, "km", 1},   {time(16), 0, "km", 5},
        {time(128), 0, "km", 8},   {time(256), 0, "km", 9}, {time(350), 0, "km", 5},
        {time(0.05), 20, "km", 2}, // too short: the distance field, in 0.1 km
        {0, 20000, "mt", 2},       {0, 66, "kf", 2},        {0, 124, "mi", 5},
        {0, 20, "xx", 2},          {0, 0, "km", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RangeIndexFromDistance(c.range, c.distance, c.units, g), c.index)
            << c.range << " " << c.distance << c.units;
    }
}

TEST(TraceFileConversionsTest, PulseIndexOfTheNearestWidth) {
    PulseWidthNs = kPulseWidthNsInitial;
    struct Case {
        uint32_t count;
        uint32_t width;
        uint16_t index;
    };
    // With a count of 0 the width is ignored: 1000 then gives index 4 instead of 10.
    const Case cases[] = {{1, 7, 1},      {1, 8, 2},     {1, 4, 0},      {1, 3, 0},
                          {1, 100, 5},    {1, 1000, 10}, {1, 15000, 14}, {1, 15001, 15},
                          {1, 90000, 15}, {0, 1000, 4},  {2, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PulseIndexFromWidth(c.count, c.width), c.index) << c.width;
    }
}

TEST(TraceFileConversionsTest, UnitsAndEventCodes) {
    EXPECT_EQ(DistanceUnitCode("km"), 0);
    EXPECT_EQ(DistanceUnitCode("mt"), 0);
    EXPECT_EQ(DistanceUnitCode("ft"), 1);
    EXPECT_EQ(DistanceUnitCode("kf"), 1);
    EXPECT_EQ(DistanceUnitCode("mi"), 2);
    EXPECT_EQ(DistanceUnitCode("MI"), 0);
    EXPECT_EQ(DistanceUnitCode(""), 0);

    // Digit 0 does not tell loss from gain, so the sign of the loss chooses between types 0 and 1.
    EXPECT_EQ(EventTypeFromCode("0F9999", 0.2), 0);
    EXPECT_EQ(EventTypeFromCode("0F9999", -0.2), 1);
    EXPECT_EQ(EventTypeFromCode("1E9999", 0.0), 2);
    EXPECT_EQ(EventTypeFromCode("2F9999", 0.5), 2); // saturated reflective
    EXPECT_EQ(EventTypeFromCode("A", 0.5), 0);
    EXPECT_EQ(EventTypeFromCode("", 0.5), 0);

    EXPECT_STREQ(EventCodeDigit(0), "0");
    EXPECT_STREQ(EventCodeDigit(1), "0");
    EXPECT_STREQ(EventCodeDigit(2), "1");
    EXPECT_STREQ(EventCodeDigit(3), "1");
}

TEST(TraceFileConversionsTest, TimeAndDistance) {
    // Times are in 0.1 ns and truncated: at index 1.5 one km takes 50034.6 units, which gives
    // 50034.
    EXPECT_EQ(TimeFromKm(1.0, 1.468), 48967);
    EXPECT_EQ(TimeFromKm(1.0, 1.1), 48967); // unusable group index
    EXPECT_EQ(TimeFromKm(1.0, 1.9), 48967);
    EXPECT_EQ(TimeFromKm(1.0, 1.5), 50034);
    EXPECT_EQ(TimeFromKm(std::nan(""), 1.468), 0);
    EXPECT_NEAR(KmFromTime(48967, 146800), 1.0, 1e-4);
    // A group index of 0 gives distance 0 instead of a division by zero.
    EXPECT_EQ(KmFromTime(48967, 0), 0.0);
}

TEST(TraceFileConversionsTest, ThousandthsRoundAwayFromZeroAndClamp) {
    EXPECT_EQ(RoundedThousandths(0.25), 250);
    EXPECT_EQ(RoundedThousandths(-0.25), -250);
    EXPECT_EQ(RoundedThousandths(0.0006), 1);
    EXPECT_EQ(RoundedThousandths(-0.0006), -1);
    EXPECT_EQ(RoundedThousandths(0.0004), 0);
    EXPECT_EQ(RoundedThousandths(std::nan("")), 0);
    EXPECT_EQ(ClampToI16(RoundedThousandths(40.0)), 32767);
    EXPECT_EQ(ClampToI16(RoundedThousandths(-50.0)), -32768);
    EXPECT_EQ(ClampToU16(-1), 0);
    EXPECT_EQ(ClampToU32(int64_t{1} << 40), std::numeric_limits<uint32_t>::max());
    // Infinity becomes 0, as NaN does, and not the limit of the field.
    EXPECT_EQ(ClampToI32(RoundedThousandths(std::numeric_limits<double>::infinity())), 0);
}

} // namespace
