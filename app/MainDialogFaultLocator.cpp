#include "app/MainDialog.h"
#include "app/MainDialogTimerRules.h"
#include "app/PageOps.h"
#include "app/ScreenCodes.h"
#include "meters/FaultLocator.h"

// The visual fault locator: steady, blinking at 1 Hz or 2 Hz, or off. The blinking runs on a
// UI timer, one half-period per tick, so the laser line, the indicator and the keys change on
// the UI thread only and in step with the clock.

namespace {
constexpr int kVflGroup = 2;
} // namespace

void MainDialog::SetVflMode(int16_t mode, int16_t oldMode) {
    mode = VflModeOrOff(mode);
    if (mode == oldMode) {
        return;
    }
    std::array<int, 5> states = {-1, -1, -1, -1, -1};
    if (const int old = VflKeyElement(oldMode); old >= 0) {
        states[static_cast<size_t>(old)] = 0;
    }
    if (mode == kVflContinuous) {
        states[0] = 1;
        StopVflBlink();
        DriveVflLaser(true);
        ShowVflIndicator(true);
    } else if (VflBlinks(mode)) {
        states[static_cast<size_t>(mode)] = 1;
        // A running blink takes the new rate from its next half-period on.
        if (VflBlinkRunning == 0) {
            VflBlinkRunning = 1;
            VflBlinkLit = 1;
            DriveVflLaser(true);
            ShowVflIndicator(ScreenCode == kScreenFaultLocator);
            SetTimer(kVflBlinkTimer, VflHalfPeriodMs(mode));
        }
    } else {
        StopVflBlink();
        ShowVflIndicator(false);
        DriveVflLaser(false);
    }
    SetToggleButtonStates(kVflGroup, states);
}

// One half-period ended: the laser changes, and the next half-period is counted from the edge.
void MainDialog::OnVflBlinkTick() {
    if (!VflBlinks(VflMode)) {
        StopVflBlink();
        return;
    }
    VflBlinkLit = VflBlinkLit != 0 ? 0 : 1;
    DriveVflLaser(VflBlinkLit != 0);
    ShowVflIndicator(VflBlinkLit != 0 && ScreenCode == kScreenFaultLocator);
    SetTimer(kVflBlinkTimer, VflHalfPeriodMs(VflMode));
}

void MainDialog::StopVflBlink() {
    if (VflBlinkRunning != 0) {
        KillTimer(kVflBlinkTimer);
    }
    VflBlinkRunning = 0;
    VflBlinkLit = 0;
}

void MainDialog::ShowVflIndicator(bool show) {
    ShowPage(StaticControl(kIdVflIndicator), show);
}
