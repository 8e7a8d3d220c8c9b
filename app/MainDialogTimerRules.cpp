/*
 * Works out progress values, trace slots, idle and button actions and battery levels for the timer
 * ticks. Most functions depend on their arguments alone and hand counters back for the caller to
 * store; the two battery schemes keep state between calls, and IsProcessRunning reads the process
 * list. The automatic test's progress formulas share their constants, so changing one moves the
 * joins between them.
 */
#include "app/MainDialogTimerRules.h"

#include "platform/ce/Process.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr int kTraceSlotCount = 4;
constexpr uint16_t kMaskBits = 0x0F;

// Stages that count for nothing in the progress (they wait, or only evaluate).
constexpr std::array<int32_t, 23> kStagesWithoutProgress = {
    2, 4, 6, 8, 10, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 24, 26, 28, 30, 32, 34, 36, 40};
// 0.025 per stage, so 40 stages make up the whole.
constexpr double kProgressPerStage = 2.5 * 0.01;

constexpr int32_t kAutoStageBase = 20;
constexpr int32_t kAutoConfigureShare = 90;
constexpr int32_t kAutoFinishedBase = 110;
constexpr int32_t kPerWavelength = 10;
constexpr int32_t kAveragedBase = 5;
constexpr int32_t kAveragedShare = 90;

constexpr int32_t kResetHeldTicks = 3;
constexpr int32_t kShutdownAfterSeconds = 2;

struct LevelStep {
    uint16_t aboveMv;
    int16_t level;
};
// Thresholds must stay in descending order, because the first one exceeded decides the level.
constexpr std::array<LevelStep, 3> kSchemeASteps = {{{3879, 4}, {3799, 3}, {3399, 2}}};
constexpr uint16_t kSchemeALowestMv = 3250;
constexpr std::array<LevelStep, 2> kSchemeBSteps = {{{4029, 4}, {3949, 3}}};
constexpr uint16_t kSchemeBLowMv = 3500;
constexpr uint16_t kSchemeBBelievedMv = 2500;
constexpr int16_t kFullLevel = 4;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: std::tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool IsProcessRunning(std::string_view name) {
    for (const ce::ProcessEntry& p : ce::ProcessSnapshot()) {
        if (SameName(p.exeName, name)) {
            return true;
        }
    }
    return false;
}

double AutoStepProgress(int32_t stage) {
    if (std::find(kStagesWithoutProgress.begin(), kStagesWithoutProgress.end(), stage) !=
        kStagesWithoutProgress.end()) {
        return 0;
    }
    const double progress = stage * kProgressPerStage;
    // Stage 39 gives 0.975; stage 41 would give 1.025 and so counts as 0.
    return progress > 0 && progress <= 1 ? progress : 0;
}

uint16_t UsableTraceCount(uint16_t count) {
    // The lower bound of 1 also keeps AveragedProgress from dividing by zero.
    return static_cast<uint16_t>(std::clamp<int>(count, 1, kTraceSlotCount));
}

int MaskSlotOfTrace(uint16_t mask, int trace) {
    int seen = 0;
    for (int slot = 0; slot < kTraceSlotCount; ++slot) {
        // `seen` advances only on set bits, because && stops early. Mask 0b1010 maps trace 0 to
        // slot 1 and trace 1 to slot 3; trace 2 gets -1.
        if ((mask & kMaskBits & (1u << slot)) != 0 && seen++ == trace) {
            return slot;
        }
    }
    return -1;
}

int NextTraceSlot(uint16_t mask, uint16_t count, uint16_t current) {
    const int next = current + 1;
    // Both limits apply: with mask 0b0011 and a count of 4, nothing follows slot 1.
    if (next >= UsableTraceCount(count) || MaskSlotOfTrace(mask, next) < 0) {
        return -1;
    }
    return next;
}

int32_t AutoStageProgress(int32_t stage, uint16_t count) {
    // The share shrinks to leave 10 points for each later wavelength. With two wavelengths it is
    // 70, so stage 11 gives 19 + 20 = 39.
    const int32_t share = kAutoConfigureShare - kPerWavelength * UsableTraceCount(count);
    return static_cast<int32_t>(AutoStepProgress(stage) * share) + kAutoStageBase;
}

int32_t AutoFinishedProgress(uint16_t count) {
    return kAutoFinishedBase - kPerWavelength * UsableTraceCount(count);
}

int32_t LaterWavelengthProgress(uint16_t trace, uint16_t count) {
    // With four wavelengths, AutoFinishedProgress gives 70 and traces 1, 2 and 3 then give 80, 90
    // and 100.
    return (static_cast<int32_t>(trace) - UsableTraceCount(count) + 11) * kPerWavelength;
}

int32_t AveragedProgress(uint32_t accumulated, uint32_t target, uint16_t trace, uint16_t count) {
    const double perTrace = static_cast<double>(kAveragedShare) / UsableTraceCount(count);
    // A target of 0 counts as done, and counts beyond the target are capped. Trace 1 of 2, half
    // done, gives 45 * 1.5 + 5, cut to 72.
    const double done =
        target == 0 ? 1.0 : std::min(1.0, static_cast<double>(accumulated) / target);
    return static_cast<int32_t>(perTrace * (trace + done)) + kAveragedBase;
}

bool AutoSaveAfterTest(int32_t autoSaveMode, bool automaticTest, bool networkVariant) {
    constexpr int32_t kFirstMode = 1;
    constexpr int32_t kLastMode = 4;
    constexpr int32_t kAllTestsByTime = 2;
    constexpr int32_t kAllTestsByName = 4;
    if (networkVariant || autoSaveMode < kFirstMode || autoSaveMode > kLastMode) {
        return false;
    }
    return automaticTest || autoSaveMode == kAllTestsByTime || autoSaveMode == kAllTestsByName;
}

IdleAction IdleTick(const IdleState& s) {
    IdleAction a{s.idleCounter, false, false};
    // While a test runs or an output is on, the counter is held, not reset.
    if (!s.testIdle || !s.outputsOff) {
        return a;
    }
    // Idle time counts whether or not dimming is on: "never dim" must not mean "never power
    // off".
    if (!s.cameraRunning && !s.networkVariant) {
        ++a.idleCounter;
    }
    a.dim = s.backlightOffTime > 0 && !s.dimmed &&
            a.idleCounter >= static_cast<int64_t>(s.backlightOffTime);
    // Strictly greater, where dimming uses >=: with both times at 60, the screen dims at 60 and
    // power goes off at 61.
    a.powerOff = s.autoPowerOffTime != 0 && !s.networkVariant &&
                 a.idleCounter > static_cast<int64_t>(s.autoPowerOffTime);
    return a;
}

ResetButtonAction ResetButtonTick(int32_t ticks, uint8_t line) {
    if (line != 0) {
        // One released tick starts the count again, so the reset needs four pressed ticks in a
        // row.
        return {0, false};
    }
    const int32_t held = ticks + 1;
    return {held, held > kResetHeldTicks};
}

ShutdownAction ShutdownTick(int32_t pending, int32_t seconds) {
    if (pending != 1) {
        // The seconds are passed back unchanged, not cleared. While pending is 1, the third tick
        // from 0 switches off.
        return {seconds, false};
    }
    const int32_t counted = seconds + 1;
    return {counted, counted > kShutdownAfterSeconds};
}

int16_t BatteryLevelA(uint16_t millivolts) {
    for (const LevelStep& s : kSchemeASteps) {
        if (millivolts > s.aboveMv) {
            return s.level;
        }
    }
    // 3250 to 3399 mV gives level 1, anything lower 0.
    return millivolts >= kSchemeALowestMv ? 1 : 0;
}

int16_t BatteryLevelB(uint16_t millivolts) {
    for (const LevelStep& s : kSchemeBSteps) {
        if (millivolts > s.aboveMv) {
            return s.level;
        }
    }
    // The lowest level here is 1: below 3500 mV gives 1, and 3500 to 3949 mV gives 2.
    return millivolts < kSchemeBLowMv ? 1 : 2;
}

BatteryIcon BatterySchemeA::Update(uint8_t charger, uint16_t millivolts, bool full) {
    if (charger == 0) {
        // Charging forgets the old minimum, so the next battery reading starts afresh.
        lowest = kFullLevel;
        if (full) {
            return {true, kFullLevel};
        }
        // Runs 1, 2, 3, 4 and back to 1.
        step = static_cast<int16_t>(step >= kFullLevel ? 1 : step + 1);
        return {true, step};
    }
    // The level can only fall on battery, so a voltage that recovers does not raise the icon.
    lowest = std::min(lowest, BatteryLevelA(millivolts));
    return {false, lowest};
}

BatteryIcon BatterySchemeB::Update(uint8_t charger, uint16_t millivolts) {
    const bool charging = charger != 0;
    if (millivolts < kSchemeBBelievedMv) {
        // A reading this low keeps the last level and leaves `valid` as it was.
        return {charging, shown};
    }
    const int16_t level = BatteryLevelB(millivolts);
    // On battery, or at the first believed reading, the measured level is taken directly. While
    // charging at a steady level 2, the icon goes 2, 3, 4 and back to 2.
    if (!charging || !valid) {
        shown = level;
    } else if (level > shown) {
        shown = level;
    } else {
        shown = static_cast<int16_t>(shown >= kFullLevel ? level : shown + 1);
    }
    valid = true;
    return {charging, shown};
}
