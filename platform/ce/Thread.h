#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ce {

// A worker thread of the instrument. There is no forced termination: Stop asks the thread to
// end, and every wait and sleep of this layer on that thread returns WaitResult::Stopped (or
// returns early) from then on. Suspend is cooperative too: it takes effect at the thread's next
// wait or sleep and lasts until Resume.
class Thread {
public:
    using Body = std::function<void()>;

    static std::unique_ptr<Thread> Start(const std::string& name, Body body,
                                         bool suspended = false);
    // The ce::Thread running the caller, or null on threads not started here.
    static Thread* Current();

    virtual ~Thread() = default; // asks the thread to stop and joins it

    virtual void Resume() = 0;
    virtual void Suspend() = 0;
    virtual void Stop() = 0;
    virtual bool StopRequested() const = 0;
    virtual void Join() = 0;
    virtual bool Running() const = 0;
    virtual const std::string& Name() const = 0;
};

} // namespace ce
