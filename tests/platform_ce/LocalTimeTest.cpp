/*
 * Checks calendar arithmetic and the local clock, which is the host's UTC time plus an offset kept
 * in clock.txt in the data folder. The first two tests are pure conversions between fields and
 * seconds. The fixture runs on virtual time, so that Sleep moves the clock by an exact amount and
 * two readings in a row agree. ReloadLocalTimeOffset makes the next reading take the offset from
 * the file again, which stands in for a restart.
 */
#include "platform/ce/LocalTime.h"

#include "platform/ce/Clock.h"
#include "platform/ce/Paths.h"
#include "support/TestDataFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(CalendarTime, ValidatesRealDates) {
    struct Case {
        int year, month, day, hour, minute, second;
        bool valid;
    };
    // Accepted years run from 1980 to 2099. 2000 is a leap year because 400 divides it, and 2096
    // because 4 does. Each refused row has one field just outside its range, apart from the years.
    const Case cases[] = {
        {2024, 2, 29, 12, 0, 0, true},     {2023, 2, 29, 12, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},      {2096, 2, 29, 0, 0, 0, true},
        {2026, 2, 28, 0, 0, 0, true},      {2026, 4, 31, 0, 0, 0, false},
        {2026, 12, 31, 23, 59, 59, true},  {2026, 1, 9, 24, 0, 0, false},
        {2026, 1, 9, 23, 60, 0, false},    {2026, 1, 9, 23, 0, 60, false},
        {2026, 1, 9, -1, 0, 0, false},     {2026, 0, 9, 0, 0, 0, false},
        {2026, 13, 9, 0, 0, 0, false},     {2026, 1, 0, 0, 0, 0, false},
        {2026, 1, 32, 0, 0, 0, false},     {1980, 1, 1, 0, 0, 0, true},
        {1979, 12, 31, 23, 59, 59, false}, {2099, 12, 31, 23, 59, 59, true},
        {2100, 1, 1, 0, 0, 0, false},      {0, 1, 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ce::IsValidCalendarTime(c.year, c.month, c.day, c.hour, c.minute, c.second),
                  c.valid)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second;
    }
}

TEST(CalendarTime, ConvertsSecondsAndFields) {
    struct Case {
        int64_t seconds;
        ce::SystemTime time;
    };
    // The third field is the day of the week with Sunday as 0, so Thursday 1 January 1970 has 4.
    // 2147483648 is one more than a signed 32-bit count can hold, and -1 must fall into the
    // previous year. The conversion also covers years that IsValidCalendarTime refuses.
    const Case cases[] = {
        {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},
        {2147483648, {2038, 1, 2, 19, 3, 14, 8, 0}},
        {1767966330, {2026, 1, 5, 9, 13, 45, 30, 0}},
        {-1, {1969, 12, 3, 31, 23, 59, 59, 0}},
    };
    for (const Case& c : cases) {
        ce::SystemTime t = ce::FromCalendarSeconds(c.seconds);
        EXPECT_EQ(std::tie(t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second),
                  std::tie(c.time.year, c.time.month, c.time.dayOfWeek, c.time.day, c.time.hour,
                           c.time.minute, c.time.second))
            << c.seconds;
        EXPECT_EQ(ce::ToCalendarSeconds(c.time), c.seconds);
    }
}

class LocalClock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        // Must follow SetDataRoot, or the offset would be read from the folder of an earlier test.
        ce::ReloadLocalTimeOffset();
        ce::Clock::UseVirtualTime(true);
    }
    void TearDown() override {
        ce::Clock::UseVirtualTime(false);
        ce::ReloadLocalTimeOffset();
    }

    TestDataFolder data_;
};

TEST_F(LocalClock, SetTimeMovesWithTheClockAndSurvivesARestart) {
    // The day of the week is passed as 0 although the date is a Friday; it is worked out from the
    // date when read back.
    ce::SystemTime wanted{2026, 1, 0, 9, 13, 45, 30, 0};
    ASSERT_TRUE(ce::SetLocalTime(wanted));
    ce::SystemTime now = ce::GetLocalTime();
    EXPECT_EQ(
        std::tie(now.year, now.month, now.day, now.hour, now.minute, now.second),
        std::tie(wanted.year, wanted.month, wanted.day, wanted.hour, wanted.minute, wanted.second));
    EXPECT_EQ(now.dayOfWeek, 5); // a Friday
    int64_t calendar = ce::LocalCalendarSeconds();
    EXPECT_EQ(calendar, 1767966330);

    // 61.5 seconds after 13:45:30 is 13:46:31.500. Whole calendar seconds drop the half, hence the
    // 61 below.
    ce::Sleep(61500);
    now = ce::GetLocalTime();
    EXPECT_EQ(std::tie(now.minute, now.second, now.milliseconds), std::make_tuple(46, 31, 500));

    ce::ReloadLocalTimeOffset(); // read back from the file
    EXPECT_EQ(ce::LocalCalendarSeconds(), calendar + 61);

    // A refused date changes nothing.
    EXPECT_FALSE(ce::SetLocalTime({2023, 2, 0, 29, 10, 0, 0, 0}));
    EXPECT_FALSE(ce::SetLocalTime({2026, 1, 0, 9, 24, 0, 0, 0}));
    // Milliseconds end at 999.
    EXPECT_FALSE(ce::SetLocalTime({2026, 1, 0, 9, 10, 0, 0, 1000}));
    EXPECT_EQ(ce::LocalCalendarSeconds(), calendar + 61);

    // A file's UTC time shown in local time.
    ce::SystemTime shown = ce::LocalTimeFromUtcUs(ce::Clock::UtcNowUs());
    EXPECT_EQ(ce::ToCalendarSeconds(shown), calendar + 61);
}

TEST_F(LocalClock, UnreadableOffsetFileMeansHostTime) {
    // In order: no key, no value, letters after the number, a number too big for 64 bits, and one
    // that fits but means about 285 years.
    const std::string files[] = {"garbage", "offset_ms", "offset_ms 12x",
                                 "offset_ms 99999999999999999999", "offset_ms 9000000000000"};
    for (const std::string& file : files) {
        std::ofstream(data_.path() + "/clock.txt") << file;
        ce::ReloadLocalTimeOffset();
        // The capture starts after the reload and still gets the warning, because the file is read
        // only when the time is first asked for.
        testing::internal::CaptureStderr();
        int64_t local = ce::LocalCalendarSeconds();
        std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("clock"), std::string::npos) << file;
        EXPECT_EQ(local, ce::Clock::UtcNowUs() / 1000000) << file;
    }
    std::ofstream(data_.path() + "/clock.txt") << "offset_ms -3600000\n";
    ce::ReloadLocalTimeOffset();
    EXPECT_EQ(ce::LocalCalendarSeconds(), ce::Clock::UtcNowUs() / 1000000 - 3600);
}

} // namespace
