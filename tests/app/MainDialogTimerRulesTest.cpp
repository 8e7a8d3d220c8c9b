/*
 * Exercises the arithmetic and decisions behind the main dialog's timers: test progress,
 * wavelength order, idle time, held buttons, battery icons and automatic saving. No clock runs
 * here; a loop iteration stands for one tick. The idle, reset-button and shutdown rules take their
 * previous count as an argument and return the new one, so a test must feed each result into the
 * next call. The two battery schemes instead remember the shown level inside an object, which
 * makes the order of their Update calls part of the expected result.
 */
#include "app/MainDialogTimerRules.h"

#include "platform/ce/Process.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(MainDialogTimerRules, AutoStepProgressCountsOnlyTheStagesThatConfigure) {
    // Stages listed here add no progress of their own. Most are even, but 13, 15, 17 and 21 are
    // among them, so testing for an odd stage would not be enough.
    for (int32_t stage : {0,  2,  4,  6,  8,  10, 12, 13, 14, 15, 16, 17,
                          18, 20, 21, 22, 24, 26, 28, 30, 32, 34, 36, 40}) {
        EXPECT_EQ(AutoStepProgress(stage), 0.0) << stage;
    }
    // The fraction is stage / 40: 1 / 40 = 0.025 and 19 / 40 = 0.475. Results must lie strictly
    // between 0 and 1, so stage 40, exactly 1, gives 0 in the list above.
    EXPECT_DOUBLE_EQ(AutoStepProgress(1), 0.025);
    EXPECT_DOUBLE_EQ(AutoStepProgress(19), 0.475);
    EXPECT_DOUBLE_EQ(AutoStepProgress(39), 0.975);
    EXPECT_EQ(AutoStepProgress(41), 0.0) << "above 1";
    EXPECT_EQ(AutoStepProgress(-3), 0.0) << "not above 0";
    // The step fraction is scaled to 80 and put on a base of 20: stage 19 gives about 38 + 20 =
    // 58. Stage 4 has no fraction, so the base alone remains.
    EXPECT_EQ(AutoStageProgress(19, 1), static_cast<int32_t>(0.475 * 80) + 20);
    EXPECT_EQ(AutoStageProgress(4, 2), 20);
}

// A mask with gaps measures every set bit in order: trace slot k holds the k-th wavelength.
TEST(MainDialogTimerRules, TraceSlotsFollowTheSetBitsOfTheMask) {
    struct Case {
        uint16_t mask;
        std::vector<int> slots; // module slot of trace 0, 1, ...
    };
    // For 0b1010, trace 0 uses module slot 1, trace 1 uses slot 3, and trace 2 gives -1. Bits
    // above the lowest four select nothing, so 0b11110000 has no slots.
    const Case cases[] = {{0b0110, {1, 2}},       {0b1010, {1, 3}}, {0b1001, {0, 3}},
                          {0b1111, {0, 1, 2, 3}}, {0b0100, {2}},    {0b11110000, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const uint16_t count = static_cast<uint16_t>(c.slots.size());
        for (size_t t = 0; t < c.slots.size(); ++t) {
            EXPECT_EQ(MaskSlotOfTrace(c.mask, static_cast<int>(t)), c.slots[t]);
        }
        EXPECT_EQ(MaskSlotOfTrace(c.mask, static_cast<int>(c.slots.size())), -1);
        // The walk starts on trace 0 without asking for it, so a mask that selects nothing still
        // yields one entry; hence the minimum of 1 below.
        std::vector<int> walked = {0};
        for (int t = 0; (t = NextTraceSlot(c.mask, count, static_cast<uint16_t>(t))) >= 0;) {
            walked.push_back(t);
        }
        EXPECT_EQ(walked.size(), std::max<size_t>(c.slots.size(), 1));
    }
}

// Counts outside 1..4 neither divide by zero nor walk past the four slots.
TEST(MainDialogTimerRules, WavelengthCountsOutsideOneToFourStayInTheSlots) {
    EXPECT_EQ(UsableTraceCount(0), 1);
    EXPECT_EQ(UsableTraceCount(4), 4);
    EXPECT_EQ(UsableTraceCount(9), 4);
    EXPECT_EQ(NextTraceSlot(0b1111, 9, 3), -1);
    EXPECT_EQ(NextTraceSlot(0b1111, 0, 0), -1);
    EXPECT_EQ(NextTraceSlot(0b0011, 4, 1), -1) << "fewer bits than the count";
    for (uint16_t count : {0, 1, 5, 65535}) {
        const int32_t p = AveragedProgress(128, 320, 0, count);
        EXPECT_GE(p, 5);
        EXPECT_LE(p, 95);
        EXPECT_GE(AutoFinishedProgress(count), 70);
        EXPECT_LE(LaterWavelengthProgress(1, count), 110);
    }
    // These values fit 5 + 90 * (trace + done fraction) / count. With no target the fraction is 1:
    // 5 + 90 * 1 / 2 = 50. Half of the second of two traces gives 90 * 1.5 / 2 = 67.5, cut to 67.
    EXPECT_EQ(AveragedProgress(0, 0, 0, 2), 50) << "no target counts as done";
    EXPECT_EQ(AveragedProgress(160, 320, 1, 2), 5 + 67);
    EXPECT_EQ(AutoFinishedProgress(2), 90);
    EXPECT_EQ(LaterWavelengthProgress(1, 2), 100);
}

TEST(MainDialogTimerRules, IdleTimeDimsAndPowersOff) {
    IdleState s;
    s.backlightOffTime = 3;
    s.autoPowerOffTime = 5;
    std::vector<int> dims;
    std::vector<int> offs;
    for (int second = 1; second <= 7; ++second) {
        const IdleAction a = IdleTick(s);
        s.idleCounter = a.idleCounter;
        // IdleTick dims only while the state says the light is still on, so the caller has to
        // carry this flag forward. Comparing the whole list of dims then proves that it happens
        // once.
        s.dimmed = s.dimmed || a.dim;
        if (a.dim) {
            dims.push_back(second);
        }
        if (a.powerOff) {
            offs.push_back(second);
        }
    }
    EXPECT_EQ(dims, std::vector<int>{3}) << "once, at the third idle second";
    EXPECT_EQ(offs.front(), 6) << "more than five idle seconds";
}

// "Never dim" must not mean "never power off".
TEST(MainDialogTimerRules, PowerOffCountsIdleTimeWithoutDimming) {
    // A backlightOffTime of 0 switches dimming off, yet the counter still advances: 1, 2, 3, and 3
    // is more than the limit of 2.
    IdleState s;
    s.backlightOffTime = 0;
    s.autoPowerOffTime = 2;
    bool off = false;
    for (int second = 0; second < 3 && !off; ++second) {
        const IdleAction a = IdleTick(s);
        EXPECT_FALSE(a.dim);
        s.idleCounter = a.idleCounter;
        off = a.powerOff;
    }
    EXPECT_TRUE(off);
}

TEST(MainDialogTimerRules, IdleTimeStandsStillWhileSomethingRuns) {
    struct Case {
        const char* what;
        IdleState state;
        int32_t counter;
        bool powerOff;
    };
    IdleState base;
    base.autoPowerOffTime = 1;
    base.idleCounter = 10;
    IdleState test = base;
    test.testIdle = false;
    IdleState source = base;
    source.outputsOff = false;
    // The camera differs from the other blockers: it freezes the counter at 10 but does not veto
    // the power-off, and 10 already exceeds the limit of 1.
    IdleState camera = base;
    camera.cameraRunning = true;
    IdleState remote = base;
    remote.networkVariant = true;
    const Case cases[] = {{"idle", base, 11, true},
                          {"a test", test, 10, false},
                          {"the light source", source, 10, false},
                          {"the camera program", camera, 10, true},
                          {"the network variant", remote, 10, false}};
    for (const Case& c : cases) {
        const IdleAction a = IdleTick(c.state);
        EXPECT_EQ(a.idleCounter, c.counter) << c.what;
        EXPECT_EQ(a.powerOff, c.powerOff) << c.what;
    }
}

TEST(MainDialogTimerRules, ResetButtonHeldForMoreThanThreeSeconds) {
    ResetButtonAction a;
    std::vector<bool> resets;
    // A line value of 0 means pressed. The count must exceed 3, so the fourth tick resets; a 1 on
    // the line discards the ticks collected so far.
    for (uint8_t line : {0, 0, 0, 0}) {
        a = ResetButtonTick(a.ticks, line);
        resets.push_back(a.reset);
    }
    EXPECT_EQ(resets, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(ResetButtonTick(3, 1).ticks, 0) << "released";
    EXPECT_FALSE(ResetButtonTick(3, 1).reset);
}

TEST(MainDialogTimerRules, PowerSwitchSwitchesOffAfterMoreThanTwoSeconds) {
    ShutdownAction a;
    std::vector<bool> offs;
    for (int i = 0; i < 3; ++i) {
        // The first argument marks a pending shutdown. Without it even 10 seconds switch nothing
        // off.
        a = ShutdownTick(1, a.seconds);
        offs.push_back(a.powerOff);
    }
    EXPECT_EQ(offs, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(ShutdownTick(0, 10).powerOff) << "no shutdown pending";
}

TEST(MainDialogTimerRules, BatterySchemeAShowsTheLowestLevelOnBattery) {
    struct Case {
        uint16_t mv;
        int16_t level;
    };
    // Each threshold belongs to the higher level: 3880 mV is level 4, 3879 mV level 3.
    for (const Case& c : {Case{3900, 4}, Case{3880, 4}, Case{3879, 3}, Case{3800, 3}, Case{3799, 2},
                          Case{3400, 2}, Case{3399, 1}, Case{3250, 1}, Case{3249, 0}}) {
        EXPECT_EQ(BatteryLevelA(c.mv), c.level) << c.mv;
    }
    BatterySchemeA a;
    // The first argument is 1 on battery and 0 while charging, the reverse of scheme B.
    EXPECT_EQ(a.Update(1, 3850, false), (BatteryIcon{false, 3}));
    EXPECT_EQ(a.Update(1, 3950, false), (BatteryIcon{false, 3})) << "never rises on battery";
    EXPECT_EQ(a.Update(0, 3950, false), (BatteryIcon{true, 1})) << "charging: animated";
    EXPECT_EQ(a.Update(0, 3950, false).level, 2);
    EXPECT_EQ(a.Update(0, 3950, false).level, 3);
    EXPECT_EQ(a.Update(0, 3950, false).level, 4);
    EXPECT_EQ(a.Update(0, 3950, false).level, 1);
    EXPECT_EQ(a.Update(0, 3950, true), (BatteryIcon{true, 4})) << "full";
    // Charging has dropped the earlier low of 3, so 3950 mV now shows its own level 4.
    EXPECT_EQ(a.Update(1, 3950, false), (BatteryIcon{false, 4})) << "back on battery";
}

TEST(MainDialogTimerRules, BatterySchemeBRisesWhileCharging) {
    for (auto [mv, level] : {std::pair<uint16_t, int16_t>{4030, 4},
                             {4029, 3},
                             {3950, 3},
                             {3949, 2},
                             {3500, 2},
                             {3499, 1}}) {
        EXPECT_EQ(BatteryLevelB(mv), level) << mv;
    }
    // Here 1 means charging. At 3600 mV, level 2, the icon runs 3, 4, then 2 again. On battery it
    // may rise, unlike scheme A: 3960 mV shows 3 right after a 2.
    BatterySchemeB b;
    EXPECT_EQ(b.Update(0, 3600), (BatteryIcon{false, 2}));
    EXPECT_EQ(b.Update(0, 2400), (BatteryIcon{false, 2})) << "below 2500 mV nothing changes";
    EXPECT_EQ(b.Update(1, 3600), (BatteryIcon{true, 3})) << "charging: one step up";
    EXPECT_EQ(b.Update(1, 3600).level, 4);
    EXPECT_EQ(b.Update(1, 3600).level, 2) << "past 4 it restarts at the level";
    EXPECT_EQ(b.Update(0, 3960), (BatteryIcon{false, 3})) << "on battery the level itself";
}

TEST(MainDialogTimerRules, ProcessesAreFoundByNameWithoutRegardToCase) {
    ce::ClearProcessLog();
    EXPECT_FALSE(IsProcessRunning("amcap.exe"));
    // Only the file name of the started path is compared, ignoring case but including the
    // extension, so "amcap" finds nothing.
    ASSERT_TRUE(ce::StartProcess("\\Userflash\\APP\\AMCap.EXE"));
    EXPECT_TRUE(IsProcessRunning("amcap.exe"));
    EXPECT_FALSE(IsProcessRunning("amcap"));
    ce::CloseSimulatedProgram("amcap.exe");
    EXPECT_FALSE(IsProcessRunning("amcap.exe"));
}

} // namespace

// The automatic save after a finished test: every mode after an automatic test, only the
// all-tests modes after an averaged one, never on the network-controlled variant.
TEST(MainDialogTimerRules, AutoSaveAfterTestByModeAndTest) {
    struct Case {
        int32_t mode;
        bool afterAutomatic;
        bool afterAveraged;
    };
    // Modes 2 and 4 save after both kinds of test, 1 and 3 only after an automatic one. Mode 0 and
    // the out-of-range 5 and -1 save nothing.
    const Case cases[] = {{0, false, false}, {1, true, false},  {2, true, true},   {3, true, false},
                          {4, true, true},   {5, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(AutoSaveAfterTest(c.mode, true, false), c.afterAutomatic);
        EXPECT_EQ(AutoSaveAfterTest(c.mode, false, false), c.afterAveraged);
        EXPECT_FALSE(AutoSaveAfterTest(c.mode, true, true));
        EXPECT_FALSE(AutoSaveAfterTest(c.mode, false, true));
    }
}
