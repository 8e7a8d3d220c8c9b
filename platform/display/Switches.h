#pragma once

#include <functional>

namespace display {

// The front panel's switches that are not keys: the power switch and the insertion of a USB
// disk or an SD card. The front ends and scripts work them; the simulated drivers and the
// shell register what happens (set a driver event, mount a volume). Handlers run on the UI
// thread.
void SetPowerSwitchHandler(std::function<void()> handler);
void SetUsbDiskHandler(std::function<void(bool inserted)> handler);
void SetSdCardHandler(std::function<void(bool inserted)> handler);

void PressPowerSwitch();
void SetUsbDiskInserted(bool inserted);
void SetSdCardInserted(bool inserted);
bool IsUsbDiskInserted();
bool IsSdCardInserted();

// Drops the handlers and takes both media out (tests).
void ResetSwitches();

} // namespace display
