#pragma once

#include "platform/ce/Event.h"

#include <cstdint>
#include <functional>

namespace ce {

// The one clock of the program. Tick counts, sleeps, timers, local time and the board's timing
// all come from here, so a whole run can switch to virtual time. Nothing else reads the host
// clock or sleeps the host thread.
//
// Real time: microseconds of the host's monotonic clock since the program started; scheduled
// callbacks run on one clock thread of their own.
//
// Virtual time: starts at 0 and only moves on the driver thread (the thread that switched
// virtual time on, normally the UI thread, or the one that called SetDriverThread): in its
// Sleep, in its waits with a time-out, and in AdvanceToNextDeadline. Other threads' sleeps and
// time-outs register a deadline and block until the clock reaches it. Scheduled callbacks run on
// the driver thread, in due order (same due time: order of scheduling), as the clock passes them.
//
// Quiescence: every thread woken through this layer (an event set that released it, a Resume,
// a Stop, an expired deadline, a new ce::Thread) counts as busy until it blocks again in one of
// this layer's waits or sleeps, or ends. Before the clock moves and before the driver's wait or
// advance returns, the driver waits until no thread is busy, so a background thread always gets
// to react before time goes on. A thread that stays busy for 2 s of host time (blocked outside
// this layer, or spinning) is given up on with one warning on stderr, and time moves anyway.
// Consequences for callers: callbacks and woken threads must not wait for the driver thread
// itself (a synchronous call into the UI thread would stall for those 2 s); scheduled callbacks
// must not sleep.
class Clock {
public:
    static constexpr uint64_t kNever = UINT64_MAX;

    // Switches the clock to virtual time starting at 0 (or back to real time) and drops the
    // callbacks scheduled so far, whose due times belong to the other time base. Call before
    // other threads use the clock; the calling thread becomes the driver.
    static void UseVirtualTime(bool on);
    static bool IsVirtual();
    static void SetDriverThread();

    // Microseconds since the clock started.
    static uint64_t NowUs();
    // The host's UTC time in microseconds since 1970; in virtual time the host's UTC time at the
    // switch plus the virtual time, so local time moves with the virtual clock (LocalTime.h).
    static int64_t UtcNowUs();

    // Runs `fn` once when the clock reaches `dueUs` (a due time already passed runs at the next
    // step): in real time on the clock's own thread, in virtual time on the driver thread.
    // Returns an id for Cancel; cancelling a callback that ran or is running does nothing.
    using Callback = std::function<void()>;
    static uint64_t ScheduleAt(uint64_t dueUs, Callback fn);
    static void Cancel(uint64_t id);

    // Earliest pending deadline: scheduled callbacks, sleeping threads, waits with time-outs
    // (the driver's own wait excepted). kNever when there is none.
    static uint64_t NextDeadlineUs();

    // The calling thread is about to block outside this layer (a socket, a pipe): the virtual
    // clock stops waiting for it to settle. The network helpers call this before they block.
    static void BlockingOutside();

    // Virtual time, driver thread: waits until the other threads are quiescent, then moves to the
    // earlier of `limitUs` and the next deadline (never backwards), running what falls due, and
    // waits for quiescence again. With no deadline and `limitUs` kNever the clock stays.
    // Returns the new time. Real time, or any other thread: returns NowUs() at once.
    static uint64_t AdvanceToNextDeadline(uint64_t limitUs);
};

// Milliseconds since the clock started; wraps like the instrument's tick count.
uint32_t GetTickCount();

// Sleeps on the clock. In virtual time the driver thread moves the clock forward by `ms`.
// Sleep(0) only yields (on the driver: runs what is due now). A stopped ce::Thread returns at
// once, and SleepFor then reports WaitResult::Stopped (else TimedOut).
void Sleep(uint32_t ms);
WaitResult SleepFor(uint32_t ms);

} // namespace ce
