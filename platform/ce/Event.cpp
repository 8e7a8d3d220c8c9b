/*
 * Builds event objects on WaitCore: an Event owns just its state record, and setting, resetting
 * and testing it happen under the core's mutex, while waits are handed to the core. Named events
 * are shared through one process-wide table with a mutex of its own, which keeps each of them
 * alive until its name is removed.
 */
#include "platform/ce/Event.h"

#include "platform/ce/WaitCore.h"

#include <map>
#include <mutex>
#include <vector>

namespace ce {

using detail::EventState;
using detail::WaitCore;

namespace {

struct NamedEvents {
    std::mutex mu;
    std::map<std::string, std::shared_ptr<Event>> byName;
};

NamedEvents& Named() {
    // Allocated once and not deleted, so code still running during program exit can use the table.
    static NamedEvents* table = new NamedEvents();
    return *table;
}

uint64_t ToTimeoutUs(uint32_t timeoutMs) {
    // kInfinite needs its own case: multiplied like the others it would end after about 49.7 days.
    return timeoutMs == kInfinite ? WaitCore::kNever : uint64_t{timeoutMs} * 1000;
}

} // namespace

Event::Event(Key, bool manualReset, bool initiallySet) : state_(std::make_unique<EventState>()) {
    state_->manualReset = manualReset;
    state_->set = initiallySet;
}

Event::~Event() = default;

std::shared_ptr<Event> Event::Create(const std::string& name, bool manualReset, bool initiallySet) {
    if (name.empty()) {
        return std::make_shared<Event>(Key{}, manualReset, initiallySet);
    }
    NamedEvents& table = Named();
    std::lock_guard<std::mutex> guard(table.mu);
    // A new name gets an empty slot here, filled under the same lock, so two threads creating one
    // name receive the same event.
    auto& slot = table.byName[name];
    if (!slot) {
        slot = std::make_shared<Event>(Key{}, manualReset, initiallySet);
    }
    return slot;
}

std::shared_ptr<Event> Event::Open(const std::string& name) {
    NamedEvents& table = Named();
    std::lock_guard<std::mutex> guard(table.mu);
    auto it = table.byName.find(name);
    return it == table.byName.end() ? nullptr : it->second;
}

void Event::RemoveName(const std::string& name) {
    NamedEvents& table = Named();
    std::lock_guard<std::mutex> guard(table.mu);
    // Only the table's reference goes. A later Create with this name makes a new event,
    // unconnected to the one earlier holders keep.
    table.byName.erase(name);
}

void Event::Set() {
    std::lock_guard<std::mutex> guard(WaitCore::Get().Mutex());
    WaitCore::Get().SetEventLocked(*state_);
}

void Event::Reset() {
    std::lock_guard<std::mutex> guard(WaitCore::Get().Mutex());
    state_->set = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> guard(WaitCore::Get().Mutex());
    return state_->set;
}

WaitResult Event::Wait(uint32_t timeoutMs) {
    EventState* events[] = {state_.get()};
    return WaitCore::Get().Wait(events, ToTimeoutUs(timeoutMs), nullptr);
}

WaitResult WaitAny(std::span<Event* const> events, uint32_t timeoutMs, size_t* index) {
    std::vector<EventState*> states;
    states.reserve(events.size());
    // The states keep the span's order, so the index the core reports fits the span too. No
    // pointer in the span may be null.
    for (Event* event : events) {
        states.push_back(event->state_.get());
    }
    return WaitCore::Get().Wait(states, ToTimeoutUs(timeoutMs), index);
}

} // namespace ce
