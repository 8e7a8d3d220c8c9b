#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ce {

namespace detail {
struct EventState;
}

inline constexpr uint32_t kInfinite = UINT32_MAX;

enum class WaitResult {
    Signalled, // the event (for WaitAny: the one at *index) was set
    TimedOut,
    Stopped, // the waiting ce::Thread was asked to stop
};

// An event object: manual or auto reset, optionally named. Named events live in one
// process-wide table, as the drivers' named events do on the instrument: the simulated drivers
// create theirs at boot, the program opens them by name (names are case-sensitive).
//
// Set on an auto-reset event releases exactly one waiter (the longest waiting) and leaves the
// event reset, or stays set until the next wait when nobody waits; a manual-reset event releases
// every waiter and stays set until Reset.
class Event final {
    struct Key {};

public:
    // Creates the event, or returns the existing one of that name (its reset mode and state
    // unchanged). An empty name is unnamed.
    static std::shared_ptr<Event> Create(const std::string& name, bool manualReset,
                                         bool initiallySet);
    // The existing named event, or null when nobody created it.
    static std::shared_ptr<Event> Open(const std::string& name);
    // Drops a name from the table (the simulated drivers can leave an event out). Holders of
    // the event keep a working object; Open no longer finds it.
    static void RemoveName(const std::string& name);

    Event(Key, bool manualReset, bool initiallySet);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits on the clock (real or virtual). An auto-reset event is reset by a successful wait.
    // kInfinite waits without time-out; 0 only tests.
    WaitResult Wait(uint32_t timeoutMs);

private:
    friend WaitResult WaitAny(std::span<Event* const> events, uint32_t timeoutMs, size_t* index);

    std::unique_ptr<detail::EventState> state_;
};

// Waits until any of the events is set; *index (may be null) receives its position. The first
// set event in span order wins when several are set.
WaitResult WaitAny(std::span<Event* const> events, uint32_t timeoutMs, size_t* index);

} // namespace ce
