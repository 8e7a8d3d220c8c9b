/*
 * Switches the laser's GPIO line and holds the caller 5 ms, or returns at once while HardwareOpen
 * is 0.
 */
#include "meters/FaultLocator.h"

#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"

namespace {
constexpr uint8_t kVflLine = 4;
} // namespace

void DriveVflLaser(bool lit) {
    if (HardwareOpen == 0) {
        return;
    }
    API_GPIO_Output(kVflLine, lit ? 1 : 0);
    ce::Sleep(kVflLineSettleMs);
}
