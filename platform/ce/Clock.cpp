/*
 * Forwards the clock calls to the WaitCore singleton, so time, scheduled callbacks and sleeps
 * share one state; the unit conversions and the special sleep lengths are handled here.
 */
#include "platform/ce/Clock.h"

#include "platform/ce/WaitCore.h"

namespace ce {

using detail::WaitCore;

void Clock::UseVirtualTime(bool on) {
    WaitCore::Get().UseVirtualTime(on);
}

bool Clock::IsVirtual() {
    return WaitCore::Get().IsVirtual();
}

void Clock::SetDriverThread() {
    WaitCore::Get().SetDriverThread();
}

uint64_t Clock::NowUs() {
    return WaitCore::Get().NowUs();
}

int64_t Clock::UtcNowUs() {
    return WaitCore::Get().UtcNowUs();
}

uint64_t Clock::ScheduleAt(uint64_t dueUs, Callback fn) {
    return WaitCore::Get().ScheduleAt(dueUs, std::move(fn));
}

void Clock::Cancel(uint64_t id) {
    WaitCore::Get().Cancel(id);
}

void Clock::BlockingOutside() {
    WaitCore::Get().BlockingOutside();
}

uint64_t Clock::NextDeadlineUs() {
    return WaitCore::Get().NextDeadlineUs();
}

uint64_t Clock::AdvanceToNextDeadline(uint64_t limitUs) {
    return WaitCore::Get().AdvanceToNextDeadline(limitUs);
}

uint32_t GetTickCount() {
    // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(Clock::NowUs() / 1000);
}

void Sleep(uint32_t ms) {
    SleepFor(ms);
}

WaitResult SleepFor(uint32_t ms) {
    if (ms == 0) {
        return WaitCore::Get().Yield();
    }
    // Widened before multiplying: 5,000,000 ms is 5,000,000,000 us, which does not fit 32 bits.
    // With no events listed, only the time-out or a stop ends the wait.
    uint64_t timeoutUs = ms == kInfinite ? WaitCore::kNever : uint64_t{ms} * 1000;
    return WaitCore::Get().Wait({}, timeoutUs, nullptr);
}

} // namespace ce
