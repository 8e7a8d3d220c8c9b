#pragma once

#include <cstdint>
#include <functional>

namespace ce {

// The one clock of the program. Tick counts, sleeps, timers, local time and the board's timing
// all come from here, so a whole run can switch to virtual time. Nothing else reads the host
// clock or sleeps the host thread.
//
// Virtual time: the clock only moves when the driver thread (the thread that switched virtual
// time on, normally the UI thread) sleeps, waits with a time-out, or is idle and asks to
// advance. Before it moves, it waits until every thread woken through this layer (an event set,
// a thread resumed) has blocked again in one of this layer's waits, so a background thread never
// misses a deadline because the driver ran ahead of it. Other threads' sleeps and time-outs wait
// for the clock to reach them.
class Clock {
public:
    static constexpr uint64_t kNever = UINT64_MAX;

    // Switches the clock to virtual time starting at 0 (or back to real time). Call before
    // other threads use the clock; the calling thread becomes the driver.
    static void UseVirtualTime(bool on);
    static bool IsVirtual();
    static void SetDriverThread();

    // Microseconds since the clock started.
    static uint64_t NowUs();

    // Runs `fn` once when the clock reaches `dueUs`: in real time on the clock's own thread, in
    // virtual time on the thread that advances the clock past it. Returns an id for Cancel.
    using Callback = std::function<void()>;
    static uint64_t ScheduleAt(uint64_t dueUs, Callback fn);
    static void Cancel(uint64_t id);

    // Earliest pending deadline: scheduled callbacks, sleeping threads, waits with time-outs.
    static uint64_t NextDeadlineUs();

    // Virtual time, driver thread: waits until the other threads are quiescent, then moves to the
    // earlier of `limitUs` and the next deadline, running what falls due. Returns the new time.
    // Real time: returns NowUs() at once.
    static uint64_t AdvanceToNextDeadline(uint64_t limitUs);
};

// Milliseconds since the clock started; wraps like the instrument's tick count.
uint32_t GetTickCount();

// Sleeps on the clock. In virtual time the driver thread moves the clock forward by `ms`.
void Sleep(uint32_t ms);

} // namespace ce
