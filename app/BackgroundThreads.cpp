/*
 * Two blocking loops that turn the driver's named events into calls of `notify`, and that end as
 * soon as a wait reports anything but a signal.
 */
#include "app/BackgroundThreads.h"

#include "app/Globals.h"
#include "platform/ce/Clock.h"

#include <array>

void PowerSwitchThread(std::shared_ptr<ce::Event> powerSwitch,
                       const std::function<void()>& notify) {
    while (powerSwitch->Wait(ce::kInfinite) == ce::WaitResult::Signalled) {
        // Both flags change before the notification, so the UI thread already finds the test
        // stopped.
        TestRunning = 0;
        TestProgress = -1;
        notify();
    }
}

void UsbDiskThread(const std::function<void(UsbDiskChange)>& notify) {
    std::shared_ptr<ce::Event> inserted = ce::Event::Open(kUsbDiskInsertedEventName);
    std::shared_ptr<ce::Event> removed = ce::Event::Open(kUsbDiskRemovedEventName);
    if (!inserted || !removed) {
        notify(UsbDiskChange::EventsMissing);
        return;
    }
    // The order here decides the meaning of the index below: 0 is an insertion, 1 a removal.
    std::array<ce::Event*, 2> events = {inserted.get(), removed.get()};
    for (;;) {
        size_t index = 0;
        if (ce::WaitAny(events, ce::kInfinite, &index) != ce::WaitResult::Signalled) {
            return;
        }
        notify(index == 0 ? UsbDiskChange::Inserted : UsbDiskChange::Removed);
        if (ce::SleepFor(kUsbDiskSettleMs) == ce::WaitResult::Stopped) {
            return;
        }
    }
}
