#pragma once

#include <cstdint>

namespace ce {

// The instrument's local time: the host's UTC time (Clock::UtcNowUs, so it moves with the
// virtual clock) plus an offset. Setting the time changes only the offset, kept in the file
// "clock.txt" in the data folder; the host clock is never touched. A missing offset file means
// offset 0; one that cannot be read is ignored with a warning on stderr.
struct SystemTime {
    int year = 0;
    int month = 0;     // 1..12
    int dayOfWeek = 0; // 0 Sunday .. 6 Saturday; ignored by SetLocalTime
    int day = 0;       // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// The years the clock accepts.
inline constexpr int kMinYear = 1980;
inline constexpr int kMaxYear = 2099;

// A real Gregorian date (29 February only in leap years) between kMinYear and kMaxYear,
// hour 0..23, minute and second 0..59.
bool IsValidCalendarTime(int year, int month, int day, int hour, int minute, int second);

SystemTime GetLocalTime();
// False, and nothing changed, for an impossible date or milliseconds outside 0..999, or when
// the offset cannot be stored.
bool SetLocalTime(const SystemTime& time);

// The local time now as seconds since 1 January 1970 (the instrument's calendar time).
int64_t LocalCalendarSeconds();
// Local time of a UTC instant (microseconds since 1970), e.g. a file's last-write time.
SystemTime LocalTimeFromUtcUs(int64_t utcUs);

// Conversions between a calendar time (seconds since 1970, no time zone) and its fields.
int64_t ToCalendarSeconds(const SystemTime& time);
SystemTime FromCalendarSeconds(int64_t seconds);

// Forgets the offset in memory, so the next use reads the file again (a restart, for tests).
void ReloadLocalTimeOffset();

} // namespace ce
