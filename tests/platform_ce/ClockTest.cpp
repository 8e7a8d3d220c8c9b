/*
 * Tests the clock, events and threads of the ce layer, mostly under virtual time. There the test's
 * own thread is the driver: its sleeps, waits and joins move the clock to the next deadline, and
 * the other threads run in between, so times can be compared exactly. Callbacks scheduled on the
 * clock stand in for hardware and set events that wake threads. The virtual-time switch is global
 * and has to be turned off after each use; the last test runs on real time and checks only that
 * nothing comes early.
 */
#include "platform/ce/Clock.h"

#include "platform/ce/Event.h"
#include "platform/ce/Thread.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The clock counts microseconds, while sleeps and wait timeouts are given in milliseconds.
constexpr uint64_t kMs = 1000;

// Tests here use absolute times such as 40 ms, so they rely on the clock standing at zero once
// virtual time is switched on.
class VirtualClock : public ::testing::Test {
protected:
    void SetUp() override { ce::Clock::UseVirtualTime(true); }
    void TearDown() override { ce::Clock::UseVirtualTime(false); }
};

// The acquisition's pattern: the driver polls a flag with Sleep(1) while an interrupt thread
// waits on the board's event, which a board callback scheduled on the clock sets.
TEST_F(VirtualClock, InterruptThreadAlwaysSeesBoardEventBeforeTimeMoves) {
    // The second argument selects manual reset and the third the initial state. This event is
    // auto-reset and starts unset, so each board callback lets the interrupt thread round its loop
    // once.
    auto user0 = ce::Event::Create("", false, false);
    std::atomic<int> done{0};
    auto interrupt = ce::Thread::Start("interrupt", [&] {
        while (user0->Wait(ce::kInfinite) == ce::WaitResult::Signalled) {
            done = 1;
        }
    });
    for (int round = 0; round < 1000; ++round) {
        done = 0;
        uint64_t start = ce::Clock::NowUs();
        // Runs through seven latencies from 100 to 4300 us, most of them between two poll ticks,
        // so the event seldom falls on a millisecond.
        uint64_t latencyUs = 100 + static_cast<uint64_t>(round % 7) * 700;
        ce::Clock::ScheduleAt(start + latencyUs, [&] { user0->Set(); });
        int polls = 0;
        // The cap turns a lost event into a failed assertion instead of an endless loop.
        while (done == 0 && polls < 50) {
            ce::Sleep(1);
            ++polls;
        }
        ASSERT_EQ(done, 1) << "round " << round;
        // The flag is seen on the first poll that ends at or after the board's event.
        uint64_t expectedPolls = (latencyUs + kMs - 1) / kMs;
        ASSERT_EQ(static_cast<uint64_t>(polls), expectedPolls) << "round " << round;
        // The clock must have moved by the polls alone, with nothing added by waking the interrupt
        // thread.
        ASSERT_EQ(ce::Clock::NowUs(), start + expectedPolls * kMs);
    }
}

TEST_F(VirtualClock, TimedWaitsExpireExactlyAtTheirDeadline) {
    const uint32_t timeouts[] = {1, 7, 250, 10000};
    for (uint32_t timeoutMs : timeouts) {
        auto event = ce::Event::Create("", false, false);
        uint64_t start = ce::Clock::NowUs();
        std::atomic<uint64_t> workerReturnedAt{0};
        std::atomic<int> workerResult{-1};
        auto worker = ce::Thread::Start("waiter", [&] {
            workerResult = static_cast<int>(event->Wait(timeoutMs));
            workerReturnedAt = ce::Clock::NowUs();
        });
        // The driver's own timed wait moves the clock; it ends at the same deadline.
        EXPECT_EQ(event->Wait(timeoutMs), ce::WaitResult::TimedOut);
        EXPECT_EQ(ce::Clock::NowUs(), start + timeoutMs * kMs);
        // The join comes before the worker's results are read; until then it may not have stored
        // them yet.
        worker->Join();
        EXPECT_EQ(workerResult, static_cast<int>(ce::WaitResult::TimedOut));
        EXPECT_EQ(workerReturnedAt, start + timeoutMs * kMs) << timeoutMs;
    }
}

TEST_F(VirtualClock, DriverWaitReturnsWhenCallbackSetsEvent) {
    auto event = ce::Event::Create("", false, false);
    ce::Clock::ScheduleAt(40 * kMs, [&] { event->Set(); });
    EXPECT_EQ(event->Wait(100), ce::WaitResult::Signalled);
    // The wait allowed 100 ms but ends at the callback's time, and as the event is auto-reset, the
    // successful wait has already cleared it.
    EXPECT_EQ(ce::Clock::NowUs(), 40 * kMs);
    EXPECT_FALSE(event->IsSet());
}

TEST_F(VirtualClock, ScheduledCallbacksRunInDueOrderAtTheirTime) {
    struct Entry {
        uint64_t dueUs;
        std::string tag;
    };
    // Scheduled out of order on purpose. a1 and a2 share one due time and must run in the order
    // they were scheduled.
    const Entry entries[] = {{30 * kMs, "c"},
                             {10 * kMs, "a1"},
                             {20 * kMs, "b"},
                             {10 * kMs, "a2"},
                             {25 * kMs, "cancelled"}};
    std::vector<std::string> ran;
    std::vector<uint64_t> ranAt;
    std::vector<uint64_t> ids;
    for (const Entry& entry : entries) {
        ids.push_back(ce::Clock::ScheduleAt(entry.dueUs, [&ran, &ranAt, tag = entry.tag] {
            ran.push_back(tag);
            ranAt.push_back(ce::Clock::NowUs());
        }));
    }
    // The cancelled entry was due at 25 ms, so neither its tag nor a stop at 25 ms may appear
    // below.
    ce::Clock::Cancel(ids[4]);
    EXPECT_EQ(ce::Clock::NextDeadlineUs(), 10 * kMs);
    std::vector<uint64_t> steps;
    while (ce::Clock::NextDeadlineUs() != ce::Clock::kNever) {
        steps.push_back(ce::Clock::AdvanceToNextDeadline(ce::Clock::kNever));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b", "c"}));
    EXPECT_EQ(ranAt, (std::vector<uint64_t>{10 * kMs, 10 * kMs, 20 * kMs, 30 * kMs}));
    // Four callbacks but three steps, because both callbacks due at 10 ms run in a single advance.
    EXPECT_EQ(steps, (std::vector<uint64_t>{10 * kMs, 20 * kMs, 30 * kMs}));
    // With nothing pending the clock stays; a limit moves it no further than asked.
    EXPECT_EQ(ce::Clock::AdvanceToNextDeadline(ce::Clock::kNever), 30 * kMs);
    ce::Clock::ScheduleAt(90 * kMs, [] {});
    // The limit comes before the callback at 90 ms, so the clock stops at 50 ms with that callback
    // still pending.
    EXPECT_EQ(ce::Clock::AdvanceToNextDeadline(50 * kMs), 50 * kMs);
    EXPECT_EQ(ce::GetTickCount(), 50u);
}

TEST_F(VirtualClock, NonDriverSleepEndsWhenDriverAdvances) {
    std::atomic<uint64_t> wokeAt{0};
    auto sleeper = ce::Thread::Start("sleeper", [&] {
        ce::Sleep(100);
        wokeAt = ce::Clock::NowUs();
    });
    // Advancing first lets the new thread reach its sleep, so its deadline is known.
    EXPECT_EQ(ce::Clock::AdvanceToNextDeadline(10 * kMs), 10 * kMs);
    // The deadline is 100 ms, not 110: the sleep began at time zero, before the advance moved the
    // clock.
    EXPECT_EQ(ce::Clock::NextDeadlineUs(), 100 * kMs);
    EXPECT_EQ(wokeAt, 0u);
    EXPECT_EQ(ce::Clock::AdvanceToNextDeadline(ce::Clock::kNever), 100 * kMs);
    EXPECT_EQ(wokeAt, 100 * kMs);
    sleeper->Join();
}

TEST_F(VirtualClock, SuspendHoldsThreadAtItsNextWaitUntilResume) {
    std::atomic<int> ticks{0};
    auto worker = ce::Thread::Start("ticker", [&] {
        // A sleep that runs its course returns TimedOut; Stop makes it return something else,
        // which ends the loop.
        while (ce::SleepFor(10) == ce::WaitResult::TimedOut) {
            ++ticks;
        }
    });
    ce::Sleep(100);
    // Ticks fall at 10, 20 and so on to 100 ms. The last shares its deadline with the driver's
    // sleep and must be counted before that sleep returns.
    EXPECT_EQ(ticks, 10);
    // The worker is then in a sleep due at 110 ms. It runs out while the thread is held and is
    // delivered at the resume, at 200 ms; the ticks from 210 to 300 ms make up the other ten.
    worker->Suspend();
    ce::Sleep(100);
    EXPECT_EQ(ticks, 10);
    worker->Resume();
    ce::Sleep(100);
    EXPECT_EQ(ticks, 21); // the held sleep returns at the resume, then ten more
    worker->Stop();
    worker->Join();
    EXPECT_FALSE(worker->Running());
}

TEST_F(VirtualClock, SuspendedStartRunsNothingBeforeResume) {
    std::atomic<int> ran{0};
    // The final true starts the thread suspended. It already counts as running, although its body
    // has not begun.
    auto worker = ce::Thread::Start(
        "late", [&] { ran = 1; }, true);
    ce::Sleep(1000);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(worker->Running());
    worker->Resume();
    ce::Sleep(1);
    EXPECT_EQ(ran, 1);
    worker->Join();
    EXPECT_FALSE(worker->Running());
}

TEST_F(VirtualClock, StopWakesBlockedThreadAndLaterWaitsReturnAtOnce) {
    auto never = ce::Event::Create("", true, false);
    // Filled by the worker without a lock, so it may be read only after the join.
    std::vector<ce::WaitResult> results;
    auto worker = ce::Thread::Start("blocked", [&] {
        results.push_back(never->Wait(ce::kInfinite));
        results.push_back(never->Wait(5000));
        results.push_back(ce::SleepFor(5000));
        EXPECT_TRUE(ce::Thread::CurrentStopRequested());
        EXPECT_EQ(ce::Thread::Current()->Name(), "blocked");
    });
    ce::Sleep(10);
    worker->Stop();
    worker->Join();
    // The stop request stays in force: the first wait is broken off, and the next two return
    // Stopped without waiting. The clock therefore stays at 10 ms instead of moving on by 5000 ms
    // or more.
    EXPECT_EQ(results, (std::vector<ce::WaitResult>(3, ce::WaitResult::Stopped)));
    EXPECT_EQ(ce::Clock::NowUs(), 10 * kMs);
    // The test's own thread was not started through ce::Thread, so it has no current thread
    // object.
    EXPECT_EQ(ce::Thread::Current(), nullptr);
}

TEST_F(VirtualClock, JoinOnDriverKeepsTimeMoving) {
    auto worker = ce::Thread::Start("slow", [] { ce::Sleep(300); });
    // A join on the driver has to keep advancing the clock, or the worker's 300 ms sleep would
    // never end and neither would the join.
    worker->Join();
    EXPECT_EQ(ce::Clock::NowUs(), 300 * kMs);
}

// A woken thread that blocks outside this layer cannot stall the clock for good.
TEST_F(VirtualClock, ThreadBlockedElsewhereIsGivenUpOnAfterCap) {
    auto event = ce::Event::Create("", false, false);
    std::mutex mu;
    std::condition_variable cv;
    bool release = false;
    auto worker = ce::Thread::Start("stuck", [&] {
        event->Wait(ce::kInfinite);
        std::unique_lock<std::mutex> lock(mu);
        // The clock knows only of waits made through its own layer, so a thread parked on this
        // condition variable looks to it as if it were still working.
        cv.wait(lock, [&] { return release; });
    });
    ce::Sleep(1);
    event->Set();
    // Capture has to start before the next sleep, because that is where the clock gives up on the
    // worker and prints the warning with its name.
    testing::internal::CaptureStderr();
    ce::Sleep(1);
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("stuck"), std::string::npos) << warning;
    EXPECT_EQ(ce::Clock::NowUs(), 2 * kMs);
    {
        // The flag changes under the mutex so the worker cannot miss the notification between
        // testing it and going to sleep.
        std::lock_guard<std::mutex> lock(mu);
        release = true;
    }
    cv.notify_all();
    worker->Join();
}

TEST(EventSemantics, AutoAndManualResetAndWaitAny) {
    // This test does not use the VirtualClock fixture, so it switches virtual time on here and off
    // at its end.
    ce::Clock::UseVirtualTime(true);
    auto autoEvent = ce::Event::Create("", false, true);
    auto manual = ce::Event::Create("", true, true);
    EXPECT_EQ(autoEvent->Wait(0), ce::WaitResult::Signalled);
    EXPECT_EQ(autoEvent->Wait(0), ce::WaitResult::TimedOut);
    EXPECT_EQ(manual->Wait(0), ce::WaitResult::Signalled);
    EXPECT_EQ(manual->Wait(0), ce::WaitResult::Signalled);
    manual->Reset();
    EXPECT_EQ(manual->Wait(0), ce::WaitResult::TimedOut);

    ce::Event* both[] = {manual.get(), autoEvent.get()};
    // A value that is no valid index, so the 1 expected later must have been written by WaitAny.
    size_t index = 99;
    EXPECT_EQ(ce::WaitAny(both, 5, &index), ce::WaitResult::TimedOut);
    ce::Clock::ScheduleAt(ce::Clock::NowUs() + 2 * kMs, [&] { autoEvent->Set(); });
    EXPECT_EQ(ce::WaitAny(both, 5, &index), ce::WaitResult::Signalled);
    // The index is the place in the array passed in: manual is 0, autoEvent is 1. WaitAny also
    // consumes the auto-reset event, just as a single wait does.
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(autoEvent->IsSet());

    // One auto-reset Set releases exactly one of two waiters.
    std::atomic<int> released{0};
    auto waitOnce = [&] {
        if (autoEvent->Wait(1000) == ce::WaitResult::Signalled) {
            ++released;
        }
    };
    auto first = ce::Thread::Start("w1", waitOnce);
    auto second = ce::Thread::Start("w2", waitOnce);
    ce::Sleep(1);
    autoEvent->Set();
    ce::Sleep(1);
    EXPECT_EQ(released, 1);
    // The thread that was not released is still waiting. The joins move the clock to its 1000 ms
    // timeout, and it ends without adding to the count.
    first->Join();
    second->Join();
    EXPECT_EQ(released, 1);
    ce::Clock::UseVirtualTime(false);
}

TEST(EventSemantics, NamedTable) {
    EXPECT_EQ(ce::Event::Open("TEST_NOBODY_MADE_ME"), nullptr);
    auto created = ce::Event::Create("TEST_NAMED", false, false);
    // Creating a name that exists returns the existing event and ignores the new arguments: it
    // stays unset here although an initial state of true was asked for.
    EXPECT_EQ(ce::Event::Create("TEST_NAMED", true, true), created);
    EXPECT_FALSE(created->IsSet());
    EXPECT_EQ(ce::Event::Open("TEST_NAMED"), created);
    // Names are case-sensitive.
    EXPECT_EQ(ce::Event::Open("test_named"), nullptr);
    ce::Event::RemoveName("TEST_NAMED");
    EXPECT_EQ(ce::Event::Open("TEST_NAMED"), nullptr);
    // Removing the name only ends the lookup; the event goes on working for those who hold it.
    created->Set();
    EXPECT_EQ(created->Wait(0), ce::WaitResult::Signalled);
}

// Real time: no timing bounds beyond what the clock guarantees (never early).
TEST(RealClock, EventsSleepsAndCallbacksWork) {
    ce::Clock::UseVirtualTime(false);
    auto event = ce::Event::Create("", false, false);
    auto setter = ce::Thread::Start("setter", [&] {
        ce::Sleep(5);
        event->Set();
    });
    // The long timeout only keeps a failure from hanging the test; the wait normally ends after
    // about 5 ms.
    EXPECT_EQ(event->Wait(30000), ce::WaitResult::Signalled);
    setter->Join();

    uint64_t start = ce::Clock::NowUs();
    EXPECT_EQ(event->Wait(20), ce::WaitResult::TimedOut);
    EXPECT_GE(ce::Clock::NowUs() - start, 20 * kMs);

    auto fired = ce::Event::Create("", true, false);
    std::atomic<uint64_t> firedAt{0};
    uint64_t due = ce::Clock::NowUs() + 10 * kMs;
    ce::Clock::ScheduleAt(due, [&] {
        firedAt = ce::Clock::NowUs();
        fired->Set();
    });
    EXPECT_EQ(fired->Wait(30000), ce::WaitResult::Signalled);
    EXPECT_GE(firedAt, due);

    auto blocked = ce::Thread::Start("blocked", [&] { ce::Sleep(ce::kInfinite); });
    // The stop may arrive before the thread reaches its endless sleep or during it. Either way the
    // sleep must return, or the join would never end.
    blocked->Stop();
    blocked->Join();
    EXPECT_FALSE(blocked->Running());
}

} // namespace
