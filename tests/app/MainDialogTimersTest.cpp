#include "ShellFixture.h"
#include "acquisition/AutoTestSettings.h"
#include "acquisition/LightAlarm.h"
#include "acquisition/OtdrTestControl.h"
#include "acquisition/TestCaptions.h"
#include "analysis/EventTable.h"
#include "platform/ce/Clock.h"
#include "platform/ce/Event.h"
#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"
#include "platform/ui/VirtualKeys.h"
#include "remote/NetworkSettingsStore.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"

#include <regex>

namespace {

constexpr double kDefaultFibreM = 20000;
constexpr uint32_t kStepPeriodMs = 40; // timer 2

double PulseMetres() {
    return PulseWidthNs[TestParameters.PulseIndex] * 0.1499 / 1.468;
}

double LastEventMetres(int slot) {
    const int count = EventTable.EventCount[slot];
    return count > 0 ? EventTable.EventDistance[slot][count - 1] * 1000.0 : -1.0;
}

// The laser register of every acquisition the board started with the laser firing, in order.
std::vector<uint32_t> FiredLasers() {
    std::vector<uint32_t> out;
    uint32_t laser = 0;
    for (const dev::BoardLogEntry& e : dev::CurrentBoard().Log().Of(dev::BoardLogKind::Write)) {
        if (e.address == reg::kLaser) {
            laser = e.value;
        } else if (e.address == reg::kStart && (laser & kLaserFire) != 0) {
            out.push_back(laser);
        }
    }
    return out;
}

// The laser selectors in the order the acquisitions used them, repeats folded.
std::vector<uint32_t> SelectorRuns(const std::vector<uint32_t>& lasers) {
    std::vector<uint32_t> runs;
    for (uint32_t laser : lasers) {
        const uint32_t bits = laser & 0x30;
        if (runs.empty() || runs.back() != bits) {
            runs.push_back(bits);
        }
    }
    return runs;
}

} // namespace

class MainDialogTimers : public ShellFixture {
protected:
    void StartOnOtdr(dev::BoardOptions options = {}) {
        Start({}, options);
        ui_->Key(ui::kKeySoft1);
        ASSERT_EQ(dialog_->ScreenCode, kScreenOtdr);
    }

    // A module with all four lasers: 1310, 1490, 1550 and 1650 nm.
    dev::BoardOptions FourWavelengthModule() {
        ModuleFileRecord record = DefaultModuleFileRecord();
        record.ModelCode = ModuleCode(4, 1, 1);
        ce::CreateDirectory("\\Userflash\\APP\\");
        EXPECT_TRUE(ce::WriteFileAtomic(kModuleFilePath, SerializeModuleFile(record)));
        dev::BoardOptions options;
        options.laserNm = dev::LaserWavelengthsForModule({1310, 1490, 1550, 1650}, false);
        return options;
    }

    // Runs the clock until the test has ended or a box asks for an answer.
    void RunTest(uint32_t key) {
        constexpr int kMaxSeconds = 900;
        ui_->Key(key);
        for (int s = 0; s < kMaxSeconds && dialog_->Prompt == nullptr &&
                        (TestRunning == 1 || TestSessionActive == 1 || TestProgress >= 0);
             ++s) {
            ui_->Wait(1000);
        }
    }

    void ExpectIdleAfterTheTest() {
        EXPECT_EQ(TestRunning.load(), 0);
        EXPECT_EQ(TestProgress.load(), -1);
        EXPECT_EQ(TestSessionActive, 0);
        EXPECT_EQ(dialog_->AutoStage, kNoAutoStage);
        EXPECT_EQ(dialog_->SoftKey(1011)->GetWindowText(), TestButtonCaption(false));
    }

    // Waits with a box open: no test tick may act under it.
    void ExpectNothingUnderTheBox() {
        ASSERT_NE(dialog_->Prompt, nullptr);
        const uint64_t acquisitions = dev::CurrentBoard().Acquisitions();
        const int32_t progress = TestProgress;
        ui_->Wait(3000);
        EXPECT_EQ(dev::CurrentBoard().Acquisitions(), acquisitions);
        EXPECT_EQ(TestProgress.load(), progress);
        EXPECT_NE(dialog_->Prompt, nullptr);
    }
};

// The automatic test key on the OTDR screen runs the whole test: stages on timer 3, the final
// trace, the analysis, and the end with the instrument idle again.
TEST_F(MainDialogTimers, AutoTestKeyRunsTheAutomaticTestToItsEnd) {
    StartOnOtdr();
    TestParameters.MeasureMode = kModeAverage;
    dev::CurrentBoard().Log().Clear();
    ui_->Key(ui::kKeyAutoTest);
    EXPECT_EQ(dialog_->StaticControl(kIdModeCaption)->GetWindowText(), ModeCaption(kModeAutomatic))
        << "the title bar names the mode the test runs in";
    RunTest(ui::kKeyAutoTest);
    EXPECT_EQ(TestParameters.MeasureMode, kModeAutomatic);
    EXPECT_EQ(dialog_->Prompt, nullptr) << "no failure";
    ExpectIdleAfterTheTest();
    EXPECT_GE(RangeLengthTables[kUnitKm][TestParameters.RangeIndex] * 1000.0, 1.5 * kDefaultFibreM);
    EXPECT_EQ(dialog_->AnalysisValid, 1);
    ASSERT_GT(EventTable.EventCount[0], 0);
    EXPECT_NEAR(LastEventMetres(0), kDefaultFibreM, PulseMetres());
    EXPECT_GT(dev::CurrentBoard().Log().WritesTo(reg::kRangeCode).size(), 2u) << "trials ran";
}

// The averaged test runs one step per tick with the screen live between the steps: the key
// comes back after the start, the stop caption, the testing caption and the progress show,
// every tick adds one cycle, and the Test key again stops it at the next step.
TEST_F(MainDialogTimers, AveragedTestStepsOnTheTimerAndStopsAtTheNextStep) {
    StartOnOtdr();
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.AverageCount = 30;
    const uint32_t target = uint32_t{TestParameters.AverageCount} * kShotsPerCycle;
    ui_->Key(ui::kKeyTest);
    ASSERT_EQ(TestRunning.load(), 1);
    EXPECT_GT(AccumulationCount, 0u);
    EXPECT_LT(AccumulationCount, target / 4) << "the key waited for the whole test";
    EXPECT_EQ(dialog_->SoftKey(1011)->GetWindowText(), TestButtonCaption(true));
    EXPECT_TRUE(Visible(kIdTestingCaption));
    EXPECT_TRUE(dialog_->Progress().IsWindowVisible());
    const int firstPos = dialog_->Progress().GetPos();

    uint32_t before = AccumulationCount;
    for (int tick = 0; tick < 3; ++tick) {
        ui_->Wait(kStepPeriodMs);
        EXPECT_GT(AccumulationCount, before) << "tick " << tick;
        before = AccumulationCount;
    }
    EXPECT_GT(dialog_->Progress().GetPos(), firstPos);

    ui_->Key(ui::kKeyTest);
    EXPECT_EQ(TestRunning.load(), 0);
    const uint32_t stoppedAt = AccumulationCount;
    const uint64_t acquisitions = dev::CurrentBoard().Acquisitions();
    ui_->Wait(2000);
    EXPECT_EQ(AccumulationCount, stoppedAt);
    EXPECT_EQ(dev::CurrentBoard().Acquisitions(), acquisitions);
    EXPECT_EQ(dialog_->SoftKey(1011)->GetWindowText(), TestButtonCaption(false));
    EXPECT_FALSE(dialog_->Progress().IsWindowVisible());
    EXPECT_FALSE(Visible(kIdTestingCaption));
}

// Back during a test stops it and stays on the OTDR page: the key is not held back until the
// test ends, when it would leave the page.
TEST_F(MainDialogTimers, BackDuringATestStopsItAndStays) {
    StartOnOtdr();
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.AverageCount = 30;
    ui_->Key(ui::kKeyTest);
    ASSERT_EQ(TestRunning.load(), 1);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(TestRunning.load(), 0);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_LT(AccumulationCount, uint32_t{TestParameters.AverageCount} * kShotsPerCycle);
}

// With nothing connected to the port the automatic test finds no fibre: it ends without a
// result and says so, instead of showing the noise as a measured trace.
TEST_F(MainDialogTimers, AutomaticTestWithoutAFibreTellsTheTestFailed) {
    dev::BoardOptions options;
    options.noFibre = true;
    StartOnOtdr(options);
    RunTest(ui::kKeyAutoTest);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 5u);
    ui_->Key(ui::kKeyOk);
    ExpectIdleAfterTheTest();
}

TEST_F(MainDialogTimers, AutomaticTestMeasuresAndAnalysesEveryWavelength) {
    StartOnOtdr();
    TestParameters.WavelengthMask = 0b11;
    dev::CurrentBoard().Log().Clear();
    RunTest(ui::kKeyAutoTest);
    ExpectIdleAfterTheTest();
    EXPECT_EQ(CurrentTrace, 1);
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        ASSERT_GT(EventTable.EventCount[slot], 0);
        EXPECT_NEAR(LastEventMetres(slot), kDefaultFibreM, PulseMetres());
    }
    // The later wavelength was measured with its own laser after the first one's stages.
    const std::vector<uint32_t> runs = SelectorRuns(FiredLasers());
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back(), kLaserSelectBits[1]) << "1550 nm last";
}

// An averaged test walks every set bit of the mask in order, gaps and all, and analyses each
// trace; no trace slot beyond the wavelengths is touched.
TEST_F(MainDialogTimers, AveragedTestStepsThroughEveryWavelengthOfAMaskWithGaps) {
    struct Case {
        uint16_t mask;
        std::vector<uint32_t> selectors; // by laser: 1310 0x10, 1550 0x00, 1490 0x20, 1650 0x30
    };
    const Case cases[] = {{0b0110, {0x20, 0x00}},
                          {0b1010, {0x20, 0x30}},
                          {0b1001, {0x10, 0x30}},
                          {0b1111, {0x10, 0x20, 0x00, 0x30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        StartOnOtdr(FourWavelengthModule());
        ASSERT_EQ(ModuleWavelengthCount, 4);
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.WavelengthMask = c.mask;
        TestParameters.RangeIndex = 6;
        TestParameters.PulseIndex = 8;
        TestParameters.AverageCount = 2;
        dev::CurrentBoard().Log().Clear();
        RunTest(ui::kKeyTest);
        ExpectIdleAfterTheTest();
        EXPECT_EQ(SelectorRuns(FiredLasers()), c.selectors);
        const int traces = static_cast<int>(c.selectors.size());
        EXPECT_EQ(CurrentTrace, traces - 1);
        for (int slot = 0; slot < 4; ++slot) {
            if (slot < traces) {
                EXPECT_GT(EventTable.EventCount[slot], 0) << "slot " << slot << " analysed";
                EXPECT_NEAR(LastEventMetres(slot), kDefaultFibreM, 60) << "slot " << slot;
            } else {
                EXPECT_EQ(*std::max_element(TraceSamples[slot].begin(), TraceSamples[slot].end()),
                          0)
                    << "slot " << slot << " untouched";
            }
        }
        ui_.reset();
        dialog_.reset();
    }
}

// A mask without a bit counts no wavelength: the test still measures the module's first one,
// with no division by that count anywhere.
TEST_F(MainDialogTimers, AMaskWithoutBitsMeasuresOneWavelength) {
    StartOnOtdr();
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.WavelengthMask = 0;
    TestParameters.RangeIndex = 5;
    TestParameters.AverageCount = 2;
    RunTest(ui::kKeyTest);
    ExpectIdleAfterTheTest();
    EXPECT_EQ(CurrentTrace, 0);
    EXPECT_GT(EventTable.EventCount[0], 0);
}

// Timer 5 prepares an automatic test. Each refusal ends the test before its box is shown, and
// while the box is up no tick measures anything.
TEST_F(MainDialogTimers, FibreCheckRefusalsEndTheTestBeforeTheirBox) {
    struct Case {
        const char* name;
        void (*fault)(dev::BoardOptions&);
        uint32_t messageId;
        int32_t alarms;
    };
    const Case cases[] = {
        {"receiver circuitry", [](dev::BoardOptions& o) { o.faults.allWordsFfff = true; }, 3, 0},
        {"light in the fibre", [](dev::BoardOptions& o) { o.liveLight = true; }, 6, 1},
        {"no acquisition", [](dev::BoardOptions& o) { o.faults.done = dev::DoneFault::Never; }, 3,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev::BoardOptions options;
        c.fault(options);
        StartOnOtdr(options);
        const int32_t alarmsBefore = LightAlarmCount;
        RunTest(ui::kKeyAutoTest);
        ASSERT_NE(dialog_->Prompt, nullptr);
        EXPECT_EQ(MessageId, c.messageId);
        EXPECT_EQ(LightAlarmCount - alarmsBefore, c.alarms);
        ExpectIdleAfterTheTest();
        ExpectNothingUnderTheBox();
        ui_->Key(ui::kKeyOk);
        EXPECT_EQ(dialog_->Prompt, nullptr);
        ui_.reset();
        dialog_.reset();
    }
}

// A board that stops answering in the middle of the stages: the stage ends the test with
// "Fiber test failed" and nothing runs on under the box.
TEST_F(MainDialogTimers, AStageThatFailsEndsTheTestWithItsMessage) {
    dev::BoardOptions options;
    options.faults.done = dev::DoneFault::FailAfter;
    options.faults.failAfter = 12;
    StartOnOtdr(options);
    RunTest(ui::kKeyAutoTest);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 5u);
    ExpectIdleAfterTheTest();
    ExpectNothingUnderTheBox();
}

// Light arriving during a real-time test is light in the fibre (message 6, logged), a board
// that stops answering is a failed real-time test (message 4).
TEST_F(MainDialogTimers, RealTimeEndsTellLightFromAFailedBoard) {
    {
        StartOnOtdr();
        TestParameters.MeasureMode = kModeRealTime;
        const int32_t alarmsBefore = LightAlarmCount;
        ce::Clock::ScheduleAt(ce::Clock::NowUs() + 2000 * 1000,
                              [] { dev::CurrentBoard().SetLiveLight(true); });
        RunTest(ui::kKeyTest);
        ASSERT_NE(dialog_->Prompt, nullptr);
        EXPECT_EQ(MessageId, 6u);
        EXPECT_EQ(LightAlarmCount - alarmsBefore, 1);
        ExpectIdleAfterTheTest();
        ui_.reset();
        dialog_.reset();
    }
    {
        dev::BoardOptions options;
        options.faults.done = dev::DoneFault::FailAfter;
        options.faults.failAfter = 40;
        StartOnOtdr(options);
        TestParameters.MeasureMode = kModeRealTime;
        RunTest(ui::kKeyTest);
        ASSERT_NE(dialog_->Prompt, nullptr);
        EXPECT_EQ(MessageId, 4u);
        ExpectIdleAfterTheTest();
    }
}

TEST_F(MainDialogTimers, IdleTimeDimsTheBacklightAndSwitchesOff) {
    StartOnOtdr();
    BacklightOffTime = 5;
    AutoPowerOffTime = 12;
    ui_->Wait(4200);
    EXPECT_EQ(BacklightDimmed, 0);
    ui_->Wait(1000);
    EXPECT_EQ(BacklightDimmed, 1);
    EXPECT_EQ(dev::CurrentBoard().Backlight(), 1);
    ui_->Key(ui::kKeyBack); // a key wakes it and starts the idle time again
    EXPECT_EQ(BacklightDimmed, 0);
    EXPECT_EQ(dev::CurrentBoard().Backlight(), BacklightLevel);
    ui_->Wait(12000);
    EXPECT_FALSE(dev::CurrentBoard().PowerOffRequested());
    ui_->Wait(1200);
    EXPECT_TRUE(dev::CurrentBoard().PowerOffRequested());
}

// "Never dim" does not mean "never switch off".
TEST_F(MainDialogTimers, PowerOffWithoutDimming) {
    StartOnOtdr();
    BacklightOffTime = 0;
    AutoPowerOffTime = 4;
    ui_->Wait(6000);
    EXPECT_EQ(BacklightDimmed, 0);
    EXPECT_TRUE(dev::CurrentBoard().PowerOffRequested());
}

TEST_F(MainDialogTimers, NoIdleTimeWhileATestRuns) {
    StartOnOtdr();
    AutoPowerOffTime = 2;
    TestParameters.MeasureMode = kModeNone; // no timer steps it: it runs on
    ui_->Key(ui::kKeyTest);
    ASSERT_EQ(TestRunning.load(), 1);
    ui_->Wait(5000);
    EXPECT_FALSE(dev::CurrentBoard().PowerOffRequested());
    EXPECT_EQ(IdleCounter, 0);
}

// The network-reset button held for more than three seconds restores the factory addresses and
// lets the watchdog restart the instrument; a released button does nothing however long.
TEST_F(MainDialogTimers, NetworkResetButtonRestartsThroughTheWatchdog) {
    StartOnOtdr();
    dialog_->SetTimer(kResetButtonTimer, 1000);
    // Half a period past the tenth tick, so no tick lies on the boundary of the waits.
    ui_->Wait(10500);
    EXPECT_TRUE(dev::CurrentBoard().Log().Of(dev::BoardLogKind::WatchdogEnable).empty());

    dev::CurrentBoard().SetGpioInput(0, 0);
    ui_->Wait(3500);
    EXPECT_TRUE(dev::CurrentBoard().Log().Of(dev::BoardLogKind::WatchdogEnable).empty());
    ui_->Wait(1000);
    const auto timeouts = dev::CurrentBoard().Log().Of(dev::BoardLogKind::WatchdogTimeout);
    ASSERT_FALSE(timeouts.empty());
    EXPECT_EQ(timeouts.back().value, 1u);
    EXPECT_FALSE(dev::CurrentBoard().Log().Of(dev::BoardLogKind::WatchdogEnable).empty());
    ui_->Wait(1500);
    EXPECT_TRUE(dev::CurrentBoard().RestartRequested());

    // The factory settings, port included, are stored for the next start to apply.
    const std::optional<NetworkAddressRecord> stored = LoadNetworkSettingsFile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(FormatNetworkSettings(*stored), FactoryNetworkSettings());
}

// After the power switch the notice stays up; more than two seconds later the power goes off.
TEST_F(MainDialogTimers, PowerSwitchSwitchesOffAfterTwoSeconds) {
    StartOnOtdr();
    dev::PressPowerSwitch();
    ui_->Wait(100);
    ASSERT_NE(dialog_->ShutdownNotice, nullptr);
    ui_->Wait(2400);
    EXPECT_FALSE(dev::CurrentBoard().PowerOffRequested());
    ui_->Wait(1000);
    EXPECT_TRUE(dev::CurrentBoard().PowerOffRequested());
    std::shared_ptr<ce::Event> off = ce::Event::Open("POWEROFF_EVENT");
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->IsSet());
}

TEST_F(MainDialogTimers, CameraFlagFollowsTheCameraProgram) {
    StartOnOtdr();
    ASSERT_TRUE(ce::StartProcess("\\Userflash\\APP\\amcap.exe"));
    dialog_->CameraRunning = 1;
    ui_->Wait(10500);
    EXPECT_EQ(dialog_->CameraRunning, 1);
    ce::CloseSimulatedProgram("amcap.exe");
    ui_->Wait(10000);
    EXPECT_EQ(dialog_->CameraRunning, 0);
}

TEST_F(MainDialogTimers, ClockAndBatteryAreShownEverySecond) {
    StartOnOtdr();
    dev::CurrentBoard().SetBatteryMillivolts(3820);
    ui_->Wait(1000);
    const std::string clock = dialog_->StaticControl(kIdClock)->GetWindowText();
    EXPECT_TRUE(std::regex_match(clock, std::regex(R"(\d{4}/\d\d/\d\d  [ \d]\d:\d\d)"))) << clock;
    EXPECT_TRUE(dialog_->StaticControl(kIdBatteryEmpty + 3)->HasVisibleStyle());
    EXPECT_FALSE(dialog_->StaticControl(kIdBatteryEmpty + 4)->HasVisibleStyle());
    EXPECT_FALSE(dialog_->StaticControl(kIdChargerPlug)->HasVisibleStyle());
    dev::CurrentBoard().SetGpioInput(2, 0); // the charger
    ui_->Wait(1000);
    EXPECT_TRUE(dialog_->StaticControl(kIdChargerPlug)->HasVisibleStyle());
}

TEST_F(MainDialogTimers, SaveCaptionGoesOnItsSecondTick) {
    StartOnOtdr();
    ui::Static* caption = dialog_->StaticControl(kIdStatusText);
    caption->SetWindowText("Save file:a.sor");
    caption->ShowWindow(ui::SW_SHOW);
    ui_->Wait(1000);
    EXPECT_TRUE(caption->HasVisibleStyle());
    ui_->Wait(1000);
    EXPECT_FALSE(caption->HasVisibleStyle());
    EXPECT_EQ(caption->GetWindowText(), "");
}
