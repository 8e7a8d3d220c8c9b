#pragma once

#include <cstdint>

// The visual fault locator: a visible laser on GPIO line 4, off, lit, or blinking at 1 Hz or
// 2 Hz. The blinking is stepped by a UI timer of the main window, one half-period at a time.

inline constexpr int16_t kVflOff = 0;
inline constexpr int16_t kVflBlink1Hz = 1;
inline constexpr int16_t kVflBlink2Hz = 2;
inline constexpr int16_t kVflContinuous = 3;
inline constexpr uint32_t kVflLineSettleMs = 5;

// A mode outside 0..3 counts as off.
constexpr int16_t VflModeOrOff(int16_t mode) {
    return mode >= kVflOff && mode <= kVflContinuous ? mode : kVflOff;
}
constexpr bool VflBlinks(int16_t mode) {
    return mode == kVflBlink1Hz || mode == kVflBlink2Hz;
}
// Lit and dark time of a blink mode, in ms (each plus the line's settle time).
constexpr uint32_t VflHalfPeriodMs(int16_t mode) {
    return mode == kVflBlink1Hz ? 500 : 250;
}
// The mode's key in the fault locator's group of toggle keys: continuous 0, 1 Hz 1, 2 Hz 2;
// -1 for off.
constexpr int VflKeyElement(int16_t mode) {
    return mode == kVflContinuous ? 0 : (VflBlinks(mode) ? mode : -1);
}

// Drives the laser line, then waits its settle time; only with the board open.
void DriveVflLaser(bool lit);
