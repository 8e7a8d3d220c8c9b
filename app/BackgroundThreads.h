#pragma once

#include "platform/ce/Event.h"

#include <functional>
#include <memory>

// Bodies of the main window's power-switch and U-disk threads. They never touch a window:
// what the user sees changes on the UI thread, which they reach through `notify` (the main
// window posts itself a message). Each returns when its ce::Thread is asked to stop.

inline constexpr const char* kPowerSwitchEventName = "POWER_SW_EVENT";
inline constexpr const char* kPowerOffEventName = "POWEROFF_EVENT";
inline constexpr const char* kUsbDiskInsertedEventName = "UDISK_INSERTED";
inline constexpr const char* kUsbDiskRemovedEventName = "UDISK_REMOVED";

// Waits for the power switch; each press stops the running test at once (the flags are
// atomic) and tells the UI thread, which shows the shutdown notice.
void PowerSwitchThread(std::shared_ptr<ce::Event> powerSwitch, const std::function<void()>& notify);

enum class UsbDiskChange {
    EventsMissing, // the driver has no U-disk events: the thread ended at once
    Inserted,
    Removed,
};

// Opens the two U-disk events and reports every insertion and removal, then rests a second,
// as the driver may signal a change more than once.
void UsbDiskThread(const std::function<void(UsbDiskChange)>& notify);

inline constexpr uint32_t kUsbDiskSettleMs = 1000;
