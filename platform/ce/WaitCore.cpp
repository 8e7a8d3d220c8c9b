/*
 * Blocks and wakes threads under one mutex and counts the busy ones, so that virtual time normally
 * moves only once they have blocked again. Wait first tries to take a set event, then queues a
 * WaitNode on its events; the first waker to fill the node's result decides how the wait ends. In
 * real time a waiter checks its own deadline and a detached thread runs the timers, while in
 * virtual time the driver thread steps from one due time to the next. Functions with Locked in
 * their name need the mutex held, and those taking a Lock may release it meanwhile.
 */
#include "platform/ce/WaitCore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace ce::detail {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the virtual clock waits for woken threads to block again before it moves anyway.
constexpr auto kQuiescenceCap = std::chrono::seconds(2);

int64_t HostUtcUs() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

const SteadyClock::time_point& RealStart() {
    static const SteadyClock::time_point start = SteadyClock::now();
    return start;
}

SteadyClock::time_point RealTimePoint(uint64_t us) {
    return RealStart() + std::chrono::microseconds(us);
}

// Owns the bookkeeping of threads not started as ce::Thread; on thread exit it takes the
// thread out of the quiescence count so the clock never waits for a thread that is gone.
struct OwnCtx {
    ThreadCtx ctx;
    bool registered = false;
    ~OwnCtx() {
        if (registered) {
            WaitCore& core = WaitCore::Get();
            std::lock_guard<std::mutex> guard(core.Mutex());
            core.UncountLocked(ctx);
            core.UnregisterCtxLocked(ctx);
        }
    }
};

thread_local ThreadCtx* tCurrent = nullptr;
thread_local OwnCtx tOwn;

} // namespace

WaitCore& WaitCore::Get() {
    // Never destroyed: threads may still wait while static destructors run.
    static WaitCore* core = new WaitCore();
    return *core;
}

// Touching the start point here fixes the origin of real time before a caller can ask for the
// time.
WaitCore::WaitCore() {
    (void)RealStart();
}

// Takes the mutex on a thread's first call, so callers must fetch the context before they lock. A
// ce::Thread has already set its own context and never reaches the fallback.
ThreadCtx& WaitCore::CurrentCtx() {
    if (tCurrent != nullptr) {
        return *tCurrent;
    }
    std::lock_guard<std::mutex> guard(mu_);
    tOwn.ctx.id = std::this_thread::get_id();
    tOwn.registered = true;
    RegisterCtxLocked(tOwn.ctx);
    tCurrent = &tOwn.ctx;
    return *tCurrent;
}

void WaitCore::SetCurrentCtx(ThreadCtx* ctx) {
    tCurrent = ctx;
}

void WaitCore::RegisterCtxLocked(ThreadCtx& ctx) {
    ctxs_.push_back(&ctx);
}

void WaitCore::UnregisterCtxLocked(ThreadCtx& ctx) {
    std::erase(ctxs_, &ctx);
}

uint64_t WaitCore::NowLocked() const {
    if (virtual_) {
        return virtualNowUs_;
    }
    auto elapsed = SteadyClock::now() - RealStart();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

bool WaitCore::IsDriverLocked(const ThreadCtx& ctx) const {
    return virtual_ && ctx.id == driver_;
}

void WaitCore::CountLocked(ThreadCtx& ctx) {
    // The driver is left out because it waits for this count to reach zero and would otherwise
    // wait for itself. The flag keeps repeated calls from counting a thread twice.
    if (!ctx.counted && !IsDriverLocked(ctx)) {
        ctx.counted = true;
        ++running_;
    }
}

void WaitCore::UncountLocked(ThreadCtx& ctx) {
    if (ctx.counted) {
        ctx.counted = false;
        --running_;
        driverCv_.notify_all();
    }
}

void WaitCore::WakeLocked(WaitNode& node, WaitResult result, size_t index) {
    // The first result wins: a wait that was signalled stays signalled even if its deadline passes
    // before the thread gets to run.
    if (node.result) {
        return;
    }
    node.result = result;
    node.index = index;
    // The waker counts the thread, not the thread itself, so there is no gap in which the driver
    // sees nobody busy while a woken thread has yet to get the mutex.
    CountLocked(*node.ctx);
    node.cv->notify_all();
}

void WaitCore::SetEventLocked(EventState& event) {
    event.set = true;
    for (WaitNode* node : event.waiters) {
        // A woken node stays in the list until its thread removes it. Skipping it keeps an
        // auto-reset signal from being spent on a wait that is already over.
        if (node->result) {
            continue;
        }
        // The index tells the waiter which of its events fired: for a wait on {A, B}, setting B
        // gives 1.
        auto pos = std::find(node->events.begin(), node->events.end(), &event);
        size_t index = static_cast<size_t>(pos - node->events.begin());
        if (!event.manualReset) {
            // Handed straight to the first waiter, so no other thread can take it in between.
            event.set = false;
            WakeLocked(*node, WaitResult::Signalled, index);
            return;
        }
        WakeLocked(*node, WaitResult::Signalled, index);
    }
}

// The lowest set index wins and only that event is consumed. With A clear and B and C set, the
// result is index 1 and C stays set.
bool WaitCore::TryConsumeLocked(std::span<EventState* const> events, size_t* index) {
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i]->set) {
            if (!events[i]->manualReset) {
                events[i]->set = false;
            }
            *index = i;
            return true;
        }
    }
    return false;
}

// The node sits on the waiting thread's stack, so every pointer to it must be gone before that
// function returns.
void WaitCore::RemoveNodeLocked(WaitNode& node) {
    for (EventState* event : node.events) {
        std::erase(event->waiters, &node);
    }
    // AdvanceLocked clears this flag when it drops the entry itself, since the stored iterator is
    // then no longer valid to erase.
    if (node.inDeadlines) {
        deadlines_.erase(node.deadlineIt);
        node.inDeadlines = false;
    }
    if (node.ctx->blocked == &node) {
        node.ctx->blocked = nullptr;
    }
}

// Blocks the calling thread until a waker fills node.result; in real time the deadline is
// checked against the host clock, in virtual time the driver expires it.
void WaitCore::BlockLocked(Lock& lock, WaitNode& node) {
    if (node.deadlineUs != kNever) {
        node.deadlineIt = deadlines_.emplace(node.deadlineUs, &node);
        node.inDeadlines = true;
        driverCv_.notify_all(); // an idle driver now has somewhere to go
    }
    node.ctx->blocked = &node;
    // From here the virtual clock may move without this thread, until WakeLocked counts it again.
    UncountLocked(*node.ctx);
    while (!node.result) {
        if (!virtual_ && node.deadlineUs != kNever) {
            node.cv->wait_until(lock, RealTimePoint(node.deadlineUs));
            // wait_until can return early or because of a waker, so the clock is read again and a
            // result already filled in is left alone.
            if (!node.result && !virtual_ && NowLocked() >= node.deadlineUs) {
                node.result = WaitResult::TimedOut;
            }
        } else {
            node.cv->wait(lock);
        }
    }
}

// The driver's wait in virtual time: it is the thread that moves the clock, so instead of
// blocking it steps time forward deadline by deadline until its own wait is satisfied.
void WaitCore::DriveLocked(Lock& lock, WaitNode& node) {
    // With the shared condition variable, the driver hears its own wake, a drop in the busy count
    // and a newly added deadline alike.
    node.cv = &driverCv_;
    node.ctx->blocked = &node;
    while (!node.result) {
        WaitQuiescentLocked(lock);
        if (node.result) {
            break;
        }
        if (virtualNowUs_ >= node.deadlineUs) {
            node.result = WaitResult::TimedOut;
            break;
        }
        // The driver's own deadline is not in deadlines_, so it is weighed in here. With the clock
        // at 0, a sleeper due at 5000 and a driver limit of 8000, time goes to 5000, the sleeper
        // runs until it blocks, and then time goes to 8000, where the driver times out.
        uint64_t to = std::min(NextDeadlineLocked(), node.deadlineUs);
        if (to == kNever) {
            driverCv_.wait(lock); // nothing scheduled: only another thread can help
            continue;
        }
        AdvanceLocked(lock, to);
    }
    // Let what the last step woke settle, so the caller sees its effects.
    WaitQuiescentLocked(lock);
}

void WaitCore::WaitQuiescentLocked(Lock& lock) {
    if (running_ <= 0) {
        return;
    }
    // Fixed once before the loop, so a stream of notifications cannot extend the cap.
    auto giveUp = SteadyClock::now() + kQuiescenceCap;
    while (running_ > 0) {
        if (driverCv_.wait_until(lock, giveUp) == std::cv_status::timeout && running_ > 0) {
            std::string names;
            for (ThreadCtx* ctx : ctxs_) {
                if (ctx->counted) {
                    names += names.empty() ? "" : ", ";
                    names += ctx->name.empty() ? "(unnamed)" : ctx->name;
                    // Cleared together with the total below; otherwise a late UncountLocked for
                    // this thread would push the count under zero.
                    ctx->counted = false;
                }
            }
            running_ = 0;
            std::fprintf(stderr,
                         "ce::Clock: threads still busy after 2 s of host time (%s); virtual "
                         "time moves on without them\n",
                         names.c_str());
            return;
        }
    }
}

void WaitCore::AdvanceLocked(Lock& lock, uint64_t toUs) {
    if (toUs > virtualNowUs_) {
        virtualNowUs_ = toUs;
    }
    // Waits that are due expire before timers that are due, even when a timer has the earlier
    // time.
    while (!deadlines_.empty() && deadlines_.begin()->first <= virtualNowUs_) {
        WaitNode* node = deadlines_.begin()->second;
        deadlines_.erase(deadlines_.begin());
        node->inDeadlines = false;
        WakeLocked(*node, WaitResult::TimedOut);
    }
    // The first entry is looked up anew on each pass, because a callback may add or cancel timers.
    // One it schedules for the present time still runs in this call.
    while (!timers_.empty() && timers_.begin()->first.first <= virtualNowUs_) {
        RunFirstTimerLocked(lock);
    }
}

uint64_t WaitCore::NextDeadlineLocked() const {
    uint64_t next = kNever;
    if (!timers_.empty()) {
        next = timers_.begin()->first.first;
    }
    if (!deadlines_.empty()) {
        next = std::min(next, deadlines_.begin()->first);
    }
    return next;
}

void WaitCore::WaitWhileSuspendedLocked(Lock& lock, ThreadCtx& ctx) {
    // The node has no events and no deadline, so only Resume or Stop ends it. The loop covers a
    // new Suspend that arrives before the woken thread runs.
    while (ctx.suspended && !ctx.stopRequested) {
        WaitNode node;
        node.ctx = &ctx;
        node.suspendWait = true;
        BlockLocked(lock, node);
        RemoveNodeLocked(node);
    }
}

WaitResult WaitCore::Wait(std::span<EventState* const> events, uint64_t timeoutUs, size_t* index) {
    ThreadCtx& ctx = CurrentCtx();
    size_t dummy = 0;
    index = index != nullptr ? index : &dummy;
    Lock lock(mu_);
    // Suspension and stop are checked before the events, so a thread already asked to stop does
    // not use up an auto-reset signal here.
    WaitWhileSuspendedLocked(lock, ctx);
    if (ctx.stopRequested) {
        return WaitResult::Stopped;
    }
    if (TryConsumeLocked(events, index)) {
        return WaitResult::Signalled;
    }
    if (timeoutUs == 0) {
        return WaitResult::TimedOut;
    }
    WaitNode node;
    node.ctx = &ctx;
    node.events = events;
    uint64_t now = NowLocked();
    // A sum that would overflow counts as no limit. With now at 10 and a time-out of kNever - 5,
    // plain addition would wrap to 4 and expire at once.
    node.deadlineUs = timeoutUs == kNever || timeoutUs > kNever - now ? kNever : now + timeoutUs;
    for (EventState* event : events) {
        event->waiters.push_back(&node);
    }
    if (IsDriverLocked(ctx)) {
        DriveLocked(lock, node);
    } else {
        BlockLocked(lock, node);
    }
    RemoveNodeLocked(node);
    WaitResult result = *node.result;
    *index = node.index;
    // A thread suspended while it waited does not go on until it is resumed.
    WaitWhileSuspendedLocked(lock, ctx);
    if (ctx.stopRequested) {
        return WaitResult::Stopped;
    }
    return result;
}

WaitResult WaitCore::Yield() {
    ThreadCtx& ctx = CurrentCtx();
    {
        Lock lock(mu_);
        WaitWhileSuspendedLocked(lock, ctx);
        if (ctx.stopRequested) {
            return WaitResult::Stopped;
        }
        if (IsDriverLocked(ctx)) {
            WaitQuiescentLocked(lock);
            // Advancing to the present moves no time but expires the waits and runs the timers
            // that are due. The settling before it lets busy threads add theirs first.
            AdvanceLocked(lock, virtualNowUs_);
            WaitQuiescentLocked(lock);
            return WaitResult::TimedOut;
        }
    }
    std::this_thread::yield();
    return WaitResult::TimedOut;
}

void WaitCore::UseVirtualTime(bool on) {
    Lock lock(mu_);
    virtual_ = on;
    // Virtual time starts at 0 and UTC at the host's time of the switch; UtcNowUs adds the two.
    // The calling thread becomes the driver.
    virtualNowUs_ = 0;
    virtualUtcBaseUs_ = HostUtcUs();
    driver_ = on ? std::this_thread::get_id() : std::thread::id();
    // Due times of the other time base mean nothing here.
    timers_.clear();
    timerDue_.clear();
    clockCv_.notify_all();
    driverCv_.notify_all();
}

bool WaitCore::IsVirtual() {
    std::lock_guard<std::mutex> guard(mu_);
    return virtual_;
}

void WaitCore::SetDriverThread() {
    std::lock_guard<std::mutex> guard(mu_);
    driver_ = std::this_thread::get_id();
    driverCv_.notify_all();
}

uint64_t WaitCore::NowUs() {
    std::lock_guard<std::mutex> guard(mu_);
    return NowLocked();
}

int64_t WaitCore::UtcNowUs() {
    std::lock_guard<std::mutex> guard(mu_);
    return virtual_ ? virtualUtcBaseUs_ + static_cast<int64_t>(virtualNowUs_) : HostUtcUs();
}

uint64_t WaitCore::ScheduleAt(uint64_t dueUs, std::function<void()> fn) {
    std::lock_guard<std::mutex> guard(mu_);
    uint64_t id = nextTimerId_++;
    // The id in the key keeps entries with equal due times apart and runs them in the order they
    // were scheduled. Ids start at 1, so 0 never names a timer.
    timers_.emplace(std::make_pair(dueUs, id), std::move(fn));
    timerDue_.emplace(id, dueUs);
    if (virtual_) {
        driverCv_.notify_all();
    } else {
        EnsureClockThreadLocked();
        clockCv_.notify_all();
    }
    return id;
}

// An id that has run or was cancelled is ignored. A callback already running has left both maps,
// so Cancel neither stops it nor waits for it.
void WaitCore::Cancel(uint64_t id) {
    std::lock_guard<std::mutex> guard(mu_);
    auto it = timerDue_.find(id);
    if (it == timerDue_.end()) {
        return;
    }
    timers_.erase(std::make_pair(it->second, id));
    timerDue_.erase(it);
}

// Takes the caller out of the busy count, so the virtual clock does not wait for it until a waker
// of this layer counts it again.
void WaitCore::BlockingOutside() {
    ThreadCtx& ctx = CurrentCtx();
    std::lock_guard<std::mutex> guard(mu_);
    UncountLocked(ctx);
}

uint64_t WaitCore::NextDeadlineUs() {
    std::lock_guard<std::mutex> guard(mu_);
    return NextDeadlineLocked();
}

uint64_t WaitCore::AdvanceToNextDeadline(uint64_t limitUs) {
    ThreadCtx& ctx = CurrentCtx();
    Lock lock(mu_);
    // Other threads, and everyone in real time, only read the clock here.
    if (!IsDriverLocked(ctx)) {
        return NowLocked();
    }
    WaitQuiescentLocked(lock);
    // With the next due time at 700 and a limit of 500, the clock stops at 500. With nothing
    // scheduled and no limit, it stays where it is.
    uint64_t to = std::min(NextDeadlineLocked(), limitUs);
    if (to != kNever) {
        AdvanceLocked(lock, to);
        WaitQuiescentLocked(lock);
    }
    return virtualNowUs_;
}

// The callback may schedule or cancel timers, so it runs with the lock released and after its
// entry has left both maps.
void WaitCore::RunFirstTimerLocked(Lock& lock) {
    // Extracting keeps the function alive outside the map while the lock is released.
    auto entry = timers_.extract(timers_.begin());
    timerDue_.erase(entry.key().second);
    lock.unlock();
    entry.mapped()();
    lock.lock();
}

void WaitCore::EnsureClockThreadLocked() {
    if (clockThreadStarted_) {
        return;
    }
    clockThreadStarted_ = true;
    // The thread can be detached because the core it uses is never destroyed.
    std::thread([this] { ClockThreadMain(); }).detach();
}

// Real time only: runs scheduled callbacks when the host clock reaches them.
void WaitCore::ClockThreadMain() {
    Lock lock(mu_);
    for (;;) {
        if (virtual_ || timers_.empty()) {
            clockCv_.wait(lock);
            continue;
        }
        uint64_t due = timers_.begin()->first.first;
        if (NowLocked() < due) {
            // Goes round again after waking instead of running the timer directly, since an
            // earlier one may have been added or this one cancelled.
            clockCv_.wait_until(lock, RealTimePoint(due));
            continue;
        }
        RunFirstTimerLocked(lock);
    }
}

} // namespace ce::detail
