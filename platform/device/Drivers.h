#pragma once

#include <set>
#include <string>

namespace dev {

// The simulated drivers: they create the named events the program opens ("USER0_EVENT",
// "POWER_SW_EVENT", "POWEROFF_EVENT", "UDISK_INSERTED", "UDISK_REMOVED"), all auto-reset and
// clear, leaving out the ones named in `missing` so the program's missing-event paths can run.
// Booting again replaces the events.
void BootDrivers(const std::set<std::string>& missing = {});

// Hardware switches the front ends hook to their controls.
void PressPowerSwitch();          // sets "POWER_SW_EVENT"
void SetUsbDiskInserted(bool in); // the volume appears or goes, then "UDISK_INSERTED"/"_REMOVED"
void SetSdCardInserted(bool in);  // the volume appears or goes (no driver event)

} // namespace dev
