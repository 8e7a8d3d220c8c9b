#include "platform/device/Drivers.h"

#include "platform/ce/Event.h"
#include "platform/ce/Paths.h"
#include "platform/device/BoardOptions.h"

#include <memory>

namespace dev {

namespace {

constexpr const char* kPowerSwitchEvent = "POWER_SW_EVENT";
constexpr const char* kDiskInsertedEvent = "UDISK_INSERTED";
constexpr const char* kDiskRemovedEvent = "UDISK_REMOVED";

void Signal(const char* name) {
    if (std::shared_ptr<ce::Event> event = ce::Event::Open(name)) {
        event->Set();
    }
}

} // namespace

void BootDrivers(const std::set<std::string>& missing) {
    for (const char* name : kDriverEventNames) {
        ce::Event::RemoveName(name);
        if (missing.count(name) == 0) {
            ce::Event::Create(name, false, false);
        }
    }
}

void PressPowerSwitch() {
    Signal(kPowerSwitchEvent);
}

void SetUsbDiskInserted(bool in) {
    // The volume exists before the program hears of it, and is gone before it hears of that.
    ce::SetVolumePresent(ce::Volume::UsbDisk, in);
    Signal(in ? kDiskInsertedEvent : kDiskRemovedEvent);
}

void SetSdCardInserted(bool in) {
    ce::SetVolumePresent(ce::Volume::StorageCard, in);
}

} // namespace dev
