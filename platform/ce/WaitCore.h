#pragma once

// Internal to platform/ce: the one blocking machinery behind the clock, events and threads.
// Every wait and sleep of this layer ends up in WaitCore::Wait, under one process-wide mutex,
// which is what lets the virtual clock know who is blocked and who still has work to do.

#include "platform/ce/Event.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ce::detail {

struct WaitNode;
class ThreadImpl;

// Per-thread bookkeeping. ce::Threads own theirs; any other thread gets one on first use.
struct ThreadCtx {
    std::thread::id id;
    std::string name;
    ThreadImpl* thread = nullptr;
    bool stopRequested = false;
    bool suspended = false;
    // Woken through this layer and not yet blocked again: the virtual clock waits for it.
    bool counted = false;
    WaitNode* blocked = nullptr;
};

struct EventState {
    bool manualReset = false;
    bool set = false;
    std::vector<WaitNode*> waiters; // in arrival order: an auto-reset Set serves the first
};

struct WaitNode {
    ThreadCtx* ctx = nullptr;
    std::condition_variable ownCv;
    std::condition_variable* cv = &ownCv;
    std::span<EventState* const> events;
    uint64_t deadlineUs = UINT64_MAX;
    bool inDeadlines = false;
    std::multimap<uint64_t, WaitNode*>::iterator deadlineIt;
    bool suspendWait = false;
    std::optional<WaitResult> result;
    size_t index = 0;
};

class WaitCore {
public:
    static constexpr uint64_t kNever = UINT64_MAX;
    using Lock = std::unique_lock<std::mutex>;

    static WaitCore& Get();

    std::mutex& Mutex() { return mu_; }
    ThreadCtx& CurrentCtx();
    void SetCurrentCtx(ThreadCtx* ctx);

    // Waits for any of `events` for at most `timeoutUs` (kNever: no limit).
    WaitResult Wait(std::span<EventState* const> events, uint64_t timeoutUs, size_t* index);
    // Sleep(0): yields; on the driver in virtual time runs what is due now.
    WaitResult Yield();

    // Clock.
    void UseVirtualTime(bool on);
    bool IsVirtual();
    void SetDriverThread();
    uint64_t NowUs();
    int64_t UtcNowUs();
    uint64_t ScheduleAt(uint64_t dueUs, std::function<void()> fn);
    void Cancel(uint64_t id);
    uint64_t NextDeadlineUs();
    void BlockingOutside();
    uint64_t AdvanceToNextDeadline(uint64_t limitUs);

    // Called with the mutex held.
    void SetEventLocked(EventState& event);
    void WakeLocked(WaitNode& node, WaitResult result, size_t index = 0);
    void CountLocked(ThreadCtx& ctx);
    void UncountLocked(ThreadCtx& ctx);
    void RegisterCtxLocked(ThreadCtx& ctx);
    void UnregisterCtxLocked(ThreadCtx& ctx);

private:
    WaitCore();

    uint64_t NowLocked() const;
    bool IsDriverLocked(const ThreadCtx& ctx) const;
    uint64_t NextDeadlineLocked() const;
    bool TryConsumeLocked(std::span<EventState* const> events, size_t* index);
    void WaitWhileSuspendedLocked(Lock& lock, ThreadCtx& ctx);
    void BlockLocked(Lock& lock, WaitNode& node);
    void DriveLocked(Lock& lock, WaitNode& node);
    void WaitQuiescentLocked(Lock& lock);
    void AdvanceLocked(Lock& lock, uint64_t toUs);
    void RunFirstTimerLocked(Lock& lock);
    void RemoveNodeLocked(WaitNode& node);
    void EnsureClockThreadLocked();
    void ClockThreadMain();

    struct Timer {
        uint64_t dueUs;
        std::function<void()> fn;
    };

    std::mutex mu_;
    std::condition_variable driverCv_; // the driver waits here: quiescence, idle, its own wake
    std::condition_variable clockCv_;  // the real-time callback thread waits here
    bool virtual_ = false;
    uint64_t virtualNowUs_ = 0;
    int64_t virtualUtcBaseUs_ = 0;
    std::thread::id driver_;
    int running_ = 0; // threads with ctx.counted set
    std::vector<ThreadCtx*> ctxs_;
    std::multimap<uint64_t, WaitNode*> deadlines_;
    std::map<std::pair<uint64_t, uint64_t>, std::function<void()>> timers_; // (due, id)
    std::map<uint64_t, uint64_t> timerDue_;                                 // id -> due
    uint64_t nextTimerId_ = 1;
    bool clockThreadStarted_ = false;
};

} // namespace ce::detail
