/*
 * Keeps a local clock as an offset in milliseconds added to Clock::UtcNowUs, and converts between
 * second counts and calendar fields. The offset is read from the data folder on first use and
 * again whenever DataRoot changes; one mutex guards it. Readers add it to a UTC time and split the
 * sum into fields, while SetLocalTime works out a new offset and stores it before using it.
 * Divisions round down, so times before 1970 split correctly as well.
 */
#include "platform/ce/LocalTime.h"

#include "platform/ce/Clock.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace ce {

namespace {

constexpr const char* kFileName = "clock.txt";
constexpr int64_t kUsPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;
// No offset beyond two centuries is one the clock could have set.
constexpr int64_t kMaxOffsetMs = int64_t{200} * 366 * kSecondsPerDay * 1000;

struct OffsetState {
    std::mutex mu;
    bool loaded = false;
    std::string loadedFor;
    int64_t offsetMs = 0;
};

// Allocated once and not deleted, so the mutex still exists for code that runs during program
// exit.
OffsetState& State() {
    static OffsetState* state = new OffsetState();
    return *state;
}

// The caller holds state.mu. DataRoot takes the lock of the path state inside it, so code holding
// that lock must not call into here.
void EnsureLoadedLocked(OffsetState& state) {
    std::string root = DataRoot();
    if (state.loaded && state.loadedFor == root) {
        return;
    }
    // Marked as loaded before the read, so a missing or bad file is tried once per data folder,
    // not at every call, and its warning is not repeated.
    state.loaded = true;
    state.loadedFor = root;
    state.offsetMs = 0;
    std::vector<uint8_t> bytes;
    if (root.empty() || !ReadHostFile(root + "/" + kFileName, &bytes)) {
        return;
    }
    std::string text(bytes.begin(), bytes.end());
    int64_t offset = 0;
    int consumed = 0;
    // %n stores how far the scan got without adding to the returned count, and is used only after
    // the number was read. Anything but white space after that point rejects the file, as in
    // "offset_ms 5000x". The range limit also keeps the later multiplication by 1000 far inside
    // int64_t.
    if (std::sscanf(text.c_str(), "offset_ms %" SCNd64 "%n", &offset, &consumed) != 1 ||
        text.find_first_not_of(" \t\r\n", static_cast<size_t>(consumed)) != std::string::npos ||
        offset > kMaxOffsetMs || offset < -kMaxOffsetMs) {
        std::fprintf(stderr, "clock: %s/%s cannot be read; local time is the host's UTC time\n",
                     root.c_str(), kFileName);
        return;
    }
    state.offsetMs = offset;
}

int64_t LocalNowUs() {
    OffsetState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    EnsureLoadedLocked(state);
    return Clock::UtcNowUs() + state.offsetMs * 1000;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Counts years from March, so the leap day comes last and month lengths follow one formula.
    // For 1 January 1970 the year becomes 1969, era 4, year of era 369, day of year 306 and day of
    // era 135080; 4 * 146097 + 135080 - 719468 gives 0.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int* year, int* month, int* day) {
    // Undoes DaysFromCivil with the same 400-year eras of 146097 days. The divisions by 1460,
    // 36524 and 146096 take out the leap days, so that dividing by 365 gives the year of the era.
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month counted from March: 0 is March, 9 December, 10 January. January and February belong to
    // the next calendar year, hence the one added to the year below.
    int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2));
}

// Rounds toward minus infinity, where plain division rounds toward zero. One second before 1970 is
// day -1 with 86399 seconds left, not day 0 with -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

SystemTime FromLocalUs(int64_t localUs) {
    int64_t seconds = FloorDiv(localUs, kUsPerSecond);
    SystemTime time = FromCalendarSeconds(seconds);
    time.milliseconds = static_cast<int>((localUs - seconds * kUsPerSecond) / 1000);
    return time;
}

} // namespace

bool IsValidCalendarTime(int year, int month, int day, int hour, int minute, int second) {
    // The month is checked before DaysInMonth, which uses it as an array index.
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59;
}

int64_t ToCalendarSeconds(const SystemTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * kSecondsPerDay + time.hour * 3600 +
           time.minute * 60 + time.second;
}

SystemTime FromCalendarSeconds(int64_t seconds) {
    int64_t days = FloorDiv(seconds, kSecondsPerDay);
    int64_t rest = seconds - days * kSecondsPerDay;
    SystemTime time;
    CivilFromDays(days, &time.year, &time.month, &time.day);
    // days % 7 lies in -6..6, so adding 11 keeps the sum positive. Day 0 gives 11 % 7 = 4,
    // Thursday, and day -1 gives 10 % 7 = 3, Wednesday.
    time.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7); // 1 January 1970 was a Thursday
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}

SystemTime GetLocalTime() {
    return FromLocalUs(LocalNowUs());
}

int64_t LocalCalendarSeconds() {
    return FloorDiv(LocalNowUs(), kUsPerSecond);
}

SystemTime LocalTimeFromUtcUs(int64_t utcUs) {
    OffsetState& state = State();
    int64_t offsetMs = 0;
    {
        // The lock covers only the reading of the offset; the conversion works on a copy.
        std::lock_guard<std::mutex> guard(state.mu);
        EnsureLoadedLocked(state);
        offsetMs = state.offsetMs;
    }
    return FromLocalUs(utcUs + offsetMs * 1000);
}

bool SetLocalTime(const SystemTime& time) {
    if (!IsValidCalendarTime(time.year, time.month, time.day, time.hour, time.minute,
                             time.second) ||
        time.milliseconds < 0 || time.milliseconds > 999) {
        return false;
    }
    int64_t wantedUs = ToCalendarSeconds(time) * kUsPerSecond + time.milliseconds * 1000;
    OffsetState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    EnsureLoadedLocked(state);
    int64_t offsetMs = (wantedUs - Clock::UtcNowUs()) / 1000;
    // Without a data folder the offset lives in memory alone, and is dropped at the next use after
    // a folder is set, because loadedFor no longer equals the root.
    if (!state.loadedFor.empty()) {
        std::string text = "offset_ms " + std::to_string(offsetMs) + "\n";
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        std::string error;
        if (!WriteHostFileAtomic(state.loadedFor + "/" + kFileName, bytes, &error)) {
            std::fprintf(stderr, "clock: %s\n", error.c_str());
            return false;
        }
    }
    // Changed only after the write succeeded, so a failure leaves both the running clock and the
    // stored offset as they were.
    state.offsetMs = offsetMs;
    return true;
}

void ReloadLocalTimeOffset() {
    OffsetState& state = State();
    std::lock_guard<std::mutex> guard(state.mu);
    state.loaded = false;
}

} // namespace ce
