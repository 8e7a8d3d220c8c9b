#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ce {

inline constexpr uint32_t kInfinite = UINT32_MAX;

enum class WaitResult {
    Signalled, // the event (for WaitAny: the one at *index) was set
    TimedOut,
    Stopped, // the waiting ce::Thread was asked to stop
};

// An event object: manual or auto reset, optionally named. Named events live in one
// process-wide table, as the drivers' named events do on the instrument: the simulated drivers
// create theirs at boot, the program opens them by name.
class Event {
public:
    // Creates the event, or returns the existing one of that name. An empty name is unnamed.
    static std::shared_ptr<Event> Create(const std::string& name, bool manualReset,
                                         bool initiallySet);
    // The existing named event, or null when nobody created it.
    static std::shared_ptr<Event> Open(const std::string& name);
    // Drops a name from the table (the simulated drivers can leave an event out).
    static void RemoveName(const std::string& name);

    virtual ~Event() = default;
    virtual void Set() = 0;
    virtual void Reset() = 0;
    virtual bool IsSet() const = 0;
    // Waits on the clock (real or virtual). An auto-reset event is reset by a successful wait.
    virtual WaitResult Wait(uint32_t timeoutMs) = 0;
};

// Waits until any of the events is set; *index receives its position.
WaitResult WaitAny(std::span<Event* const> events, uint32_t timeoutMs, size_t* index);

} // namespace ce
