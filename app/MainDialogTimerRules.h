#pragma once

#include <cstdint>
#include <string_view>

// What the main window's timers decide on each tick, as plain functions of the state they see,
// so each rule can be checked without a window. MainDialog::OnTimer (MainDialogTimers.cpp)
// reads the state, applies the rule and does what it says.

// Timer ids and periods.
inline constexpr uint32_t kCameraTimer = 0;      // 10 s
inline constexpr uint32_t kSecondTimer = 1;      // 1 s
inline constexpr uint32_t kStepTimer = 2;        // 40 ms
inline constexpr uint32_t kAutoStageTimer = 3;   // 350 ms
inline constexpr uint32_t kPowerMeterTimer = 4;  // 300 ms
inline constexpr uint32_t kOpmZeroTimer = 6;     // each gain range's dark settle, 500 ms
inline constexpr uint32_t kVflBlinkTimer = 7;    // the fault locator's half-period
inline constexpr uint32_t kResetButtonTimer = 8; // 1 s
inline constexpr uint32_t kPowerSwitchTimerId = 9;
// Timer 5 (`kFibreCheckTimer`) ticks after 300 ms or 1 s, then after every second.
inline constexpr uint32_t kFibreCheckNextMs = 1000;

// True when a running process has that executable name (compared without regard to case).
bool IsProcessRunning(std::string_view name);

// Share 0..1 of the automatic test's configuration that a stage stands for.
double AutoStepProgress(int32_t stage);

// A test's wavelength count as the four trace slots allow it: a count of 0 measures one
// wavelength, one above 4 four.
uint16_t UsableTraceCount(uint16_t count);
// The module slot that trace slot `trace` measures: the trace-th set bit of the mask (bits
// 0..3), -1 when the mask has fewer bits.
int MaskSlotOfTrace(uint16_t mask, int trace);
// The trace slot after `current` that still belongs to the test, -1 when it was the last.
int NextTraceSlot(uint16_t mask, uint16_t count, uint16_t current);

// The automatic test's progress while a stage is pending, after stage 40 and after each later
// wavelength.
int32_t AutoStageProgress(int32_t stage, uint16_t count);
int32_t AutoFinishedProgress(uint16_t count);
int32_t LaterWavelengthProgress(uint16_t trace, uint16_t count);
// The averaged test's progress shown on the event map: 5 to 95 over all wavelengths.
int32_t AveragedProgress(uint32_t accumulated, uint32_t target, uint16_t trace, uint16_t count);

// Whether a finished test is saved automatically: `AutoSaveMode` 1..4 after an automatic test,
// 2 and 4 (by time or by name, all tests) after an averaged one; never on the
// network-controlled variant, whose results go to the remote client.
bool AutoSaveAfterTest(int32_t autoSaveMode, bool automaticTest, bool networkVariant);

// Idle seconds, dimming and automatic power-off, once a second.
struct IdleState {
    bool testIdle = true;   // no test runs
    bool outputsOff = true; // light source, fault locator and source channels all off
    bool cameraRunning = false;
    bool networkVariant = false;   // no idle handling, no power control
    uint32_t backlightOffTime = 0; // seconds, 0 = never
    uint32_t autoPowerOffTime = 0; // seconds, 0 = never
    int32_t idleCounter = 0;
    bool dimmed = false;
};
struct IdleAction {
    int32_t idleCounter = 0;
    bool dim = false;      // set the backlight to its lowest level now
    bool powerOff = false; // drive the power-off line
};
IdleAction IdleTick(const IdleState& state);

// The network-reset button (GPIO line 0, high while released): held for more than three
// seconds it restores the factory network settings and restarts the instrument.
struct ResetButtonAction {
    int32_t ticks = 0;
    bool reset = false;
};
ResetButtonAction ResetButtonTick(int32_t ticks, uint8_t line);

// The power switch held: after more than 2 s the instrument switches off.
struct ShutdownAction {
    int32_t seconds = 0;
    bool powerOff = false;
};
ShutdownAction ShutdownTick(int32_t pending, int32_t seconds);

// The battery icon: the level 0..4 shown and the charger plug.
struct BatteryIcon {
    bool plug = false;
    int16_t level = 0;
    friend bool operator==(const BatteryIcon&, const BatteryIcon&) = default;
};
// Scheme A: a charger reading of 0 means charging, shown by the plug and a level stepping up
// once a second (or 4 when the battery is full); on battery the lowest level seen since the
// charger was removed.
struct BatterySchemeA {
    int16_t step = 0;   // `MainDialog::BatteryStep`
    int16_t lowest = 4; // the lowest level shown on battery
    BatteryIcon Update(uint8_t charger, uint16_t millivolts, bool full);
};
// Scheme B: a charger reading other than 0 means charging; while charging the step only rises
// (restarting at the level after 4); below 2500 mV the reading is not believed.
struct BatterySchemeB {
    int16_t shown = 0;
    bool valid = false;
    BatteryIcon Update(uint8_t charger, uint16_t millivolts);
};
int16_t BatteryLevelA(uint16_t millivolts);
int16_t BatteryLevelB(uint16_t millivolts);
