/*
 * Holds the handlers and the in/out state of both media in one static State. A caller reports a
 * change, and the registered handler runs synchronously inside that call.
 */
#include "platform/display/Switches.h"

#include <utility>

namespace display {
namespace {

struct State {
    std::function<void()> power;
    std::function<void(bool)> usb;
    std::function<void(bool)> sd;
    bool usbIn = false;
    bool sdIn = false;
};

State& Get() {
    static State s;
    return s;
}

// A medium already in (or out) is not inserted again: drivers see one event per change.
void Change(bool& state, bool inserted, const std::function<void(bool)>& handler) {
    if (state == inserted)
        return;
    // The state is stored before the handler runs, so a handler that asks IsUsbDiskInserted or
    // IsSdCardInserted already gets the new answer.
    state = inserted;
    if (handler)
        handler(inserted);
}

} // namespace

void SetPowerSwitchHandler(std::function<void()> handler) {
    Get().power = std::move(handler);
}
void SetUsbDiskHandler(std::function<void(bool)> handler) {
    // A disk that is already in is not reported to a handler registered later.
    Get().usb = std::move(handler);
}
void SetSdCardHandler(std::function<void(bool)> handler) {
    Get().sd = std::move(handler);
}

void PressPowerSwitch() {
    if (Get().power)
        Get().power();
}
void SetUsbDiskInserted(bool inserted) {
    Change(Get().usbIn, inserted, Get().usb);
}
void SetSdCardInserted(bool inserted) {
    Change(Get().sdIn, inserted, Get().sd);
}
bool IsUsbDiskInserted() {
    return Get().usbIn;
}
bool IsSdCardInserted() {
    return Get().sdIn;
}

void ResetSwitches() {
    // Neither handler is told that its medium went out.
    Get() = State{};
}

} // namespace display
