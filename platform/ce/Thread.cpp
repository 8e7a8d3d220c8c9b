/*
 * Ties a host thread to WaitCore so that the virtual clock knows whether a worker is busy, blocked
 * or gone. Start registers the context and counts it as busy before the host thread exists; Main
 * then adopts that context, passes a zero wait as its start gate, runs the body, sets the exit
 * event and takes the context out again. The stop and suspend flags live in the context under
 * WaitCore's mutex, and waits look at them there.
 */
#include "platform/ce/Thread.h"

#include "platform/ce/Event.h"
#include "platform/ce/WaitCore.h"

#include <atomic>
#include <thread>

namespace ce {

using detail::WaitCore;

namespace detail {

class ThreadImpl {
public:
    ThreadCtx ctx;
    Thread* owner = nullptr;
    Thread::Body body;
    std::shared_ptr<Event> exited = Event::Create("", true, false);
    std::atomic<bool> running{true};
    std::thread thread;

    void Main() {
        WaitCore& core = WaitCore::Get();
        core.SetCurrentCtx(&ctx);
        {
            std::lock_guard<std::mutex> guard(core.Mutex());
            ctx.id = std::this_thread::get_id();
        }
        // A zero wait is where a thread started suspended holds until Resume.
        if (core.Wait({}, 0, nullptr) != WaitResult::Stopped) {
            // Skipped when Stop arrives before the gate opens, so a worker started suspended and
            // then destroyed never runs its body; the exit event is still set, and Join ends.
            body();
        }
        running = false;
        exited->Set();
        std::lock_guard<std::mutex> guard(core.Mutex());
        core.UncountLocked(ctx);
        core.UnregisterCtxLocked(ctx);
    }
};

} // namespace detail

Thread::Thread(std::unique_ptr<detail::ThreadImpl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Thread> Thread::Start(const std::string& name, Body body, bool suspended) {
    auto impl = std::make_unique<detail::ThreadImpl>();
    detail::ThreadImpl* raw = impl.get();
    raw->ctx.name = name;
    raw->ctx.thread = raw;
    raw->ctx.suspended = suspended;
    raw->body = std::move(body);
    std::unique_ptr<Thread> thread(new Thread(std::move(impl)));
    // Set before the host thread starts, so Current already works on the first line of the body.
    raw->owner = thread.get();
    WaitCore& core = WaitCore::Get();
    {
        // Busy from birth, so the virtual clock lets it reach its first wait.
        std::lock_guard<std::mutex> guard(core.Mutex());
        core.RegisterCtxLocked(raw->ctx);
        core.CountLocked(raw->ctx);
    }
    raw->thread = std::thread([raw] { raw->Main(); });
    return thread;
}

Thread* Thread::Current() {
    detail::ThreadCtx& ctx = WaitCore::Get().CurrentCtx();
    return ctx.thread != nullptr ? ctx.thread->owner : nullptr;
}

bool Thread::CurrentStopRequested() {
    WaitCore& core = WaitCore::Get();
    detail::ThreadCtx& ctx = core.CurrentCtx();
    std::lock_guard<std::mutex> guard(core.Mutex());
    return ctx.stopRequested;
}

Thread::~Thread() {
    Stop();
    if (impl_->thread.get_id() == std::this_thread::get_id()) {
        impl_->thread.detach(); // a thread deleting its own object cannot join itself
        return;
    }
    Join();
}

void Thread::Resume() {
    WaitCore& core = WaitCore::Get();
    std::lock_guard<std::mutex> guard(core.Mutex());
    detail::ThreadCtx& ctx = impl_->ctx;
    ctx.suspended = false;
    // Only a wait that exists because of the suspension is ended here; an ordinary wait goes on
    // until its own event or deadline.
    if (ctx.blocked != nullptr && ctx.blocked->suspendWait) {
        core.WakeLocked(*ctx.blocked, WaitResult::Signalled);
    }
}

void Thread::Suspend() {
    std::lock_guard<std::mutex> guard(WaitCore::Get().Mutex());
    impl_->ctx.suspended = true;
}

void Thread::Stop() {
    WaitCore& core = WaitCore::Get();
    std::lock_guard<std::mutex> guard(core.Mutex());
    detail::ThreadCtx& ctx = impl_->ctx;
    ctx.stopRequested = true;
    // The flag makes later waits return Stopped; this wake ends the wait already in progress.
    if (ctx.blocked != nullptr) {
        core.WakeLocked(*ctx.blocked, WaitResult::Stopped);
    }
}

bool Thread::StopRequested() const {
    std::lock_guard<std::mutex> guard(WaitCore::Get().Mutex());
    return impl_->ctx.stopRequested;
}

void Thread::Join() {
    if (!impl_->thread.joinable() || impl_->thread.get_id() == std::this_thread::get_id()) {
        return;
    }
    // Waiting through the layer keeps virtual time moving when the joiner is the driver.
    while (impl_->exited->Wait(kInfinite) == WaitResult::TimedOut) {
    }
    // The exit event is set before Main has finished its bookkeeping, so the host join covers
    // those last steps.
    impl_->thread.join();
}

bool Thread::Running() const {
    return impl_->running;
}

const std::string& Thread::Name() const {
    return impl_->ctx.name;
}

} // namespace ce
