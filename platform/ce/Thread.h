#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ce {

namespace detail {
class ThreadImpl;
}

// A worker thread of the instrument. There is no forced termination: Stop asks the thread to
// end, and every wait and sleep of this layer on that thread returns WaitResult::Stopped (or
// returns early) from then on, including the one it is blocked in. Suspend is cooperative too:
// it takes effect at the thread's next wait or sleep (a wait that completes while suspended
// holds its result until Resume) and lasts until Resume. Start with `suspended` runs nothing of
// the body before Resume.
class Thread {
public:
    using Body = std::function<void()>;

    static std::unique_ptr<Thread> Start(const std::string& name, Body body,
                                         bool suspended = false);
    // The ce::Thread running the caller, or null on threads not started here.
    static Thread* Current();
    // True when the calling thread is a ce::Thread asked to stop.
    static bool CurrentStopRequested();

    ~Thread(); // asks the thread to stop and joins it
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Resume();
    void Suspend();
    void Stop();
    bool StopRequested() const;
    // Waits until the body returned. On the virtual clock's driver thread the clock keeps
    // moving meanwhile, so a thread that sleeps on its way out still ends.
    void Join();
    bool Running() const;
    const std::string& Name() const;

private:
    explicit Thread(std::unique_ptr<detail::ThreadImpl> impl);
    std::unique_ptr<detail::ThreadImpl> impl_;
};

} // namespace ce
