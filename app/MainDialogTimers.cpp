#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AutoTest.h"
#include "acquisition/BoardRegisters.h"
#include "acquisition/LightAlarm.h"
#include "acquisition/LongRangeSplice.h"
#include "acquisition/OtdrTestControl.h"
#include "acquisition/TestSteps.h"
#include "acquisition/TraceSaturation.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "platform/ce/Clock.h"
#include "platform/ce/Event.h"
#include "platform/ce/LocalTime.h"
#include "platform/device/DevApi.h"
#include "remote/RemoteState.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestParameters.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

#include <array>
#include <cstdio>
#include <string>

// The main window's timers. Each tick reads the state, lets the rules of
// MainDialogTimerRules.h or the acquisition decide, and acts. The test ticks (2, 3 and 5) never
// run inside one another or under a modal box: a box's own message loop delivers timer ticks
// too, so every test is stopped, and its state cleared, before a box is shown.

namespace {

constexpr const char* kCameraProgram = "amcap.exe";
constexpr uint8_t kResetButtonLine = 0;
constexpr uint8_t kPowerOffLine = 5;
constexpr const char* kPowerOffEventName = "POWEROFF_EVENT";
constexpr int kLowestBacklight = 1;
constexpr uint16_t kDarkCircuitryFailed = 0xFFFF;
constexpr uint32_t kBoardErrorFrom = 0xE001;
constexpr uint32_t kNetworkVariant = 1;

// Message box texts and the codes answered to a remote client instead on the network variant.
struct Failure {
    uint32_t messageId;
    int32_t remoteCode;
};
constexpr Failure kStartFailed = {3, 12};
constexpr Failure kRealTimeFailed = {4, 13};
constexpr Failure kStageFailed = {5, 13};
constexpr Failure kBoardError = {6, 14};

bool NetworkVariant() {
    return ProductVariant == kNetworkVariant;
}

uint16_t TraceCountOf() {
    return UsableTraceCount(TestParameters.TraceCount);
}

std::string ClockText(const ce::SystemTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%4d/%02d/%02d  %2d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return text;
}

// The window side of the test ticks.
class TestTicks {
public:
    explicit TestTicks(MainDialog& main) : d_(main) {}

    void OnStepTick();
    void OnAutoStageTick();
    void OnFibreCheckTick();
    int NextWavelengthOrFinish();

private:
    void StepAutomatic();
    void StepRealTime();
    void StepAveraged();
    // `automatic`: the end of an automatic test, which saves on every automatic-save mode;
    // an averaged test saves only on the modes for all tests.
    void FinishTest(bool automatic);
    void Fail(const Failure& failure);
    void Report(const Failure& failure);
    void SelectTrace(int trace);
    void RefreshViews();
    void FinishEventMapTrace();
    void StopTest();
    // After every step that goes on: the frame of this step is on screen at the next idle.
    void ShowStepResult();
    void ShowProgress();

    MainDialog& d_;
};

void TestTicks::Report(const Failure& failure) {
    MessageId = failure.messageId;
    if (NetworkVariant() || TextTestStarter != 0) {
        d_.ReportRemoteFailure(failure.remoteCode);
        return;
    }
    d_.ShowMessage(failure.messageId);
}

void TestTicks::StopTest() {
    if (d_.TestControl) {
        d_.TestControl->Stop();
    } else {
        TestRunning = 0;
        TestProgress = -1;
        TestSessionActive = 0;
        d_.KillTimer(kFibreCheckTimer);
    }
    d_.AutoStage = kNoAutoStage;
    d_.TestStarted = 0;
    d_.Progress().ShowWindow(ui::SW_HIDE);
}

// Every failure ends the test first: the ticks that the box's own loop delivers find nothing
// to do.
void TestTicks::Fail(const Failure& failure) {
    StopTest();
    Report(failure);
}

// The test's progress where it shows: the pages that show it in place of their results, and
// the title bar's bar (the automatic test's progress, or how far the averaging of the whole
// test has come).
void TestTicks::ShowProgress() {
    if (d_.EventMap) {
        d_.EventMap->Invalidate(false);
    }
    if (d_.EventList && d_.EventList->ParameterTextsShown == 0) {
        d_.EventList->Invalidate(false);
    }
    if (!TestRunsToAnEnd()) {
        return;
    }
    int32_t progress = TestProgress;
    if (TestParameters.MeasureMode == kModeAverage) {
        const uint32_t target = uint32_t{TestParameters.AverageCount} * kShotsPerCycle;
        progress =
            AveragedProgress(AccumulationCount, target, CurrentTrace, TestParameters.TraceCount);
    }
    d_.Progress().SetPos(progress);
    if (TestRunning == 1) {
        d_.Progress().ShowWindow(ui::SW_SHOW);
    }
}

void TestTicks::ShowStepResult() {
    if (PageVisible(d_.TraceGraph.get())) {
        d_.TraceGraph->Invalidate(false);
    }
    ShowProgress();
}

// The wavelength of `CurrentTrace` has been measured and analysed: its slot of the event map
// takes the results and is judged, whichever slot the map shows.
void TestTicks::FinishEventMapTrace() {
    if (d_.EventMap) {
        d_.EventMap->FinishTestSlot(CurrentTrace);
    }
}

void TestTicks::RefreshViews() {
    if (d_.EventMap) {
        d_.EventMap->Invalidate(false);
        d_.InvalidateRect(&d_.PreviewRect, false);
    }
    if (PageVisible(d_.TraceGraph.get())) {
        d_.TraceGraph->Invalidate(false);
    }
    if (d_.EventList && TestProgress > 99) {
        d_.EventList->FillEventList();
    }
    if (d_.InfoBar) {
        d_.InfoBar->RefreshIndicators();
    }
}

// Trace slot `trace` measures the trace-th wavelength of the mask.
void TestTicks::SelectTrace(int trace) {
    const int slot = MaskSlotOfTrace(TestParameters.WavelengthMask, trace);
    CurrentTrace = static_cast<uint16_t>(trace);
    TestParameters.WavelengthCode = ModuleWavelengths[slot < 0 ? 0 : slot];
    MultimodeReceiver = IsMultimodeWavelengthCode(TestParameters.WavelengthCode) ? 1 : 0;
    MetresPerSample = PointSpacing();
    if (d_.EventMap) {
        d_.EventMap->FollowTestSlot(trace);
    }
}

void TestTicks::FinishTest(bool automatic) {
    d_.TestDiagnosis = CheckTraceSaturation();
    d_.AnalyseCurrentTrace();
    d_.AnalysisValid = 1;
    FinishEventMapTrace();
    // The stop clears the running state, resets the button and the board's front end, shows
    // the events and sends a waiting remote client the result.
    StopTest();
    d_.OnRemoteTestEnd();
    d_.ShowModeCaption(1);
    RefreshViews();
    // After the stop: the save may ask (file exists) or refuse (full folder) in a box, and no
    // test tick may act under it.
    if (AutoSaveAfterTest(AutoSaveMode, automatic, NetworkVariant())) {
        d_.AutoSaveTrace();
    }
}

int TestTicks::NextWavelengthOrFinish() {
    const int next =
        NextTraceSlot(TestParameters.WavelengthMask, TestParameters.TraceCount, CurrentTrace);
    if (next >= 0) {
        SelectTrace(next);
        return 1;
    }
    FinishTest(true);
    return 0;
}

// Automatic mode: the first wavelength is handed to the stage machine of timer 3; each later
// one is measured at the range the first chose and analysed here.
void TestTicks::StepAutomatic() {
    TestRunning = 0;
    if (d_.TestStarted != 0 && NextWavelengthOrFinish() == 0) {
        return;
    }
    if (CurrentTrace == 0) {
        d_.AutoStage = 0;
        return;
    }
    if (CurrentTrace >= TraceCountOf()) {
        return;
    }
    if (!AutoTestLongRange(*d_.Acquisition)) {
        Fail(kStageFailed);
        return;
    }
    d_.AnalyseCurrentTrace();
    d_.AnalysisValid = 1;
    FinishEventMapTrace();
    TestProgress = LaterWavelengthProgress(CurrentTrace, TestParameters.TraceCount);
    RefreshViews();
    ShowProgress();
    d_.TestStarted = 1;
    TestRunning = 1;
}

void TestTicks::StepRealTime() {
    AcquisitionEngine& engine = *d_.Acquisition;
    const uint16_t result = InterleavedTestStep(engine);
    if (result == kStepContinue) {
        d_.OnRemoteTestStep();
        if (PageVisible(d_.TraceGraph.get())) {
            d_.TestDiagnosis = CheckTraceSaturation();
            if (d_.InfoBar) {
                d_.InfoBar->RefreshIndicators();
            }
            d_.TraceGraph->Invalidate(false);
        }
        return;
    }
    if (TestParameters.RangeIndex == 0) {
        engine.SetRangeCode();
    }
    if (result == kInterleavedLight) {
        engine.PrePulseLevel = PrePulseLevel(engine);
        LogDeviceError(engine.PrePulseLevel);
        Fail(kBoardError);
    } else {
        Fail(kRealTimeFailed);
    }
}

void TestTicks::StepAveraged() {
    AcquisitionEngine& engine = *d_.Acquisition;
    uint16_t result = AveragedTestStep(engine);
    const uint32_t target = uint32_t{TestParameters.AverageCount} * kShotsPerCycle;
    if (NetworkVariant() && result == kStepContinue) {
        d_.FetchRealTimeFrame();
        result = AccumulationCount < target ? kStepContinue : kStepDone;
    }
    if (PageVisible(d_.EventMap.get())) {
        TestProgress =
            AveragedProgress(AccumulationCount, target, CurrentTrace, TestParameters.TraceCount);
    }
    switch (result) {
    case kStepContinue:
        d_.OnRemoteTestStep();
        ShowStepResult();
        return;
    case kStepDone: {
        const int next =
            NextTraceSlot(TestParameters.WavelengthMask, TestParameters.TraceCount, CurrentTrace);
        if (next < 0) {
            FinishTest(false);
            return;
        }
        if (d_.EventList || d_.EventMap || TestParameters.ShowEventsAfterTest == 1) {
            d_.AnalyseCurrentTrace();
            FinishEventMapTrace();
        }
        SelectTrace(next);
        if (engine.RunTestAcquisition(0) != 1) {
            Fail(kStartFailed);
            return;
        }
        RefreshViews();
        ShowProgress();
        return;
    }
    case kStepLight:
        LogDeviceError(engine.PrePulseLevel);
        Fail(kBoardError);
        return;
    default:
        Fail(kStageFailed);
        return;
    }
}

void TestTicks::OnStepTick() {
    if (TestRunning != 1 || !d_.Acquisition) {
        return;
    }
    switch (TestParameters.MeasureMode) {
    case kModeAutomatic:
        StepAutomatic();
        break;
    case kModeRealTime:
        StepRealTime();
        break;
    case kModeAverage:
        StepAveraged();
        break;
    default:
        break;
    }
}

void TestTicks::OnAutoStageTick() {
    if (d_.AutoStage > kAutoLastStage || !d_.Acquisition) {
        return;
    }
    const int32_t next = AutoTestStep(*d_.Acquisition, d_.AutoStage);
    if (d_.AutoStage == kNoAutoStage) {
        return; // stopped while the stage ran: its result is dropped
    }
    d_.AutoStage = static_cast<uint16_t>(next);
    switch (next) {
    case kAutoStageEnd:
        d_.AnalyseCurrentTrace();
        d_.AnalysisValid = 1;
        FinishEventMapTrace();
        // Not one event, not even an end: nothing but the port's own front is connected, and
        // the test ends as one without a result. The event map judges its slots itself.
        if (!d_.EventMap && IsTraceSlot(CurrentTrace) && EventTable.EventCount[CurrentTrace] == 0) {
            Fail(kStageFailed);
            return;
        }
        TestProgress = AutoFinishedProgress(TestParameters.TraceCount);
        RefreshViews();
        ShowProgress();
        d_.TestStarted = 1;
        TestRunning = 1;
        return;
    case kAutoLightInFibre:
        LogDeviceError(d_.Acquisition->PrePulseLevel);
        Fail(kBoardError);
        return;
    case kAutoNoResult:
        Fail(kStageFailed);
        return;
    default:
        break;
    }
    if (next > kAutoLastStage) {
        Fail(kStageFailed);
        return;
    }
    TestProgress = AutoStageProgress(next, TestParameters.TraceCount);
    ShowProgress();
    if (NetworkVariant()) {
        char title[32];
        std::snprintf(title, sizeof title, "Step=%d, Rg=%d", next, TestParameters.RangeIndex);
        d_.StaticControl(kIdTitleBar)->SetWindowText(title);
    }
}

// The automatic test's preparation: first the dark check, then the first acquisition.
void TestTicks::OnFibreCheckTick() {
    if (!d_.Acquisition) {
        d_.KillTimer(kFibreCheckTimer);
        return;
    }
    AcquisitionEngine& engine = *d_.Acquisition;
    if (d_.AutoPrepPhase == 0) {
        const uint32_t level = engine.RunSingleTest();
        TestProgress = 10;
        ShowProgress();
        if (level == kDarkCircuitryFailed) {
            Fail(kStartFailed);
        } else if (level < kBoardErrorFrom) {
            d_.Invalidate(false);
            d_.AutoPrepPhase = 1;
            d_.SetTimer(kFibreCheckTimer, kFibreCheckNextMs);
        } else {
            LogDeviceError(static_cast<int32_t>(level));
            Fail(kBoardError);
        }
        return;
    }
    d_.KillTimer(kFibreCheckTimer);
    if (engine.RunTestAcquisition(0) != 1) {
        Fail(kStartFailed);
        return;
    }
    TestProgress = 20;
    TestRunning = 1;
    ShowProgress();
    d_.ShowTestingCaption(1);
}

} // namespace

namespace {

void OnCameraTick(MainDialog& d) {
    if (d.CameraRunning == 1 && !IsProcessRunning(kCameraProgram)) {
        d.CameraRunning = 0;
    }
}

void OnIdleSecond(MainDialog& d) {
    IdleState idle;
    idle.testIdle = TestRunning == 0 && TestProgress == -1;
    idle.outputsOff =
        LightSourceOn == 0 && d.VflMode == 0 && d.SourceOn == std::array<uint8_t, 4>{};
    idle.cameraRunning = d.CameraRunning == 1;
    idle.networkVariant = NetworkVariant();
    idle.backlightOffTime = BacklightOffTime;
    idle.autoPowerOffTime = AutoPowerOffTime;
    idle.idleCounter = IdleCounter;
    idle.dimmed = BacklightDimmed != 0;
    const IdleAction action = IdleTick(idle);
    IdleCounter = action.idleCounter;
    if (action.dim && d.Acquisition) {
        BacklightDimmed = 1;
        d.Acquisition->SetBacklightLevel(kLowestBacklight);
    }
    if (action.powerOff) {
        API_GPIO_Output(kPowerOffLine, 1);
    }
}

// The save-file caption goes on its second tick.
void OnSaveCaptionSecond(MainDialog& d) {
    ui::Static* caption = d.StaticControl(kIdStatusText);
    if (!caption->HasVisibleStyle()) {
        d.SaveCaptionTicks = 0;
        return;
    }
    if (++d.SaveCaptionTicks >= 2) {
        caption->ShowWindow(ui::SW_HIDE);
        caption->SetWindowText("");
        d.SaveCaptionTicks = 0;
    }
}

void OnSecondTick(MainDialog& d) {
    OnIdleSecond(d);
    const ce::SystemTime now = ce::GetLocalTime();
    if (!NetworkVariant()) {
        d.StaticControl(kIdClock)->SetWindowText(ClockText(now));
    }
    if (d.SystemSettings) {
        d.SystemSettings->RefreshClockFields(now);
    }
    if (HardwareOpen != 0 && d.Acquisition) {
        const uint8_t charger = d.Acquisition->ReadGpioInput2();
        LastBatteryAdc = d.Acquisition->ReadBatteryAdc();
        d.ShowBatteryLevel(charger, LastBatteryAdc);
    }
    OnSaveCaptionSecond(d);
}

void OnResetButtonTick(MainDialog& d) {
    uint8_t line = 1; // released, unless the read says otherwise
    API_GPIO_Input(kResetButtonLine, &line);
    const ResetButtonAction action = ResetButtonTick(d.ResetButtonTicks, line);
    d.ResetButtonTicks = action.ticks;
    if (!action.reset) {
        return;
    }
    d.KillTimer(kResetButtonTimer);
    // The file only: the next start writes the registry from it, port included.
    d.SaveNetworkSettings(FactoryNetworkSettings());
    d.RestartFromRemote();
}

void OnPowerSwitchTick(MainDialog& d) {
    const ShutdownAction action = ShutdownTick(d.ShutdownPending, d.ShutdownSeconds);
    d.ShutdownSeconds = action.seconds;
    if (!action.powerOff) {
        return;
    }
    d.KillTimer(kPowerSwitchTimerId);
    std::shared_ptr<ce::Event> off =
        d.PowerOffEvent ? d.PowerOffEvent : ce::Event::Open(kPowerOffEventName);
    if (off) {
        off->Set();
    }
    API_GPIO_Output(kPowerOffLine, 1);
}

} // namespace

bool MainDialog::ModalBoxOpen() const {
    return !IsWindowEnabled() || Prompt != nullptr || Keypad != nullptr ||
           CalibrationEntry != nullptr || ShutdownNotice != nullptr;
}

void MainDialog::OnTimer(ui::UINT_PTR id) {
    switch (id) {
    case kStepTimer:
    case kAutoStageTimer:
    case kFibreCheckTimer:
        // A tick inside another (a box's loop runs while a step waits for its answer) or under
        // any modal box does nothing; the test goes on with the next tick after it.
        if (TestTickRunning == 0 && !ModalBoxOpen()) {
            TestTickRunning = 1;
            TestTicks ticks(*this);
            if (id == kStepTimer) {
                ticks.OnStepTick();
            } else if (id == kAutoStageTimer) {
                ticks.OnAutoStageTick();
            } else {
                ticks.OnFibreCheckTick();
            }
            TestTickRunning = 0;
        }
        break;
    case kCameraTimer:
        OnCameraTick(*this);
        break;
    case kSecondTimer:
        OnSecondTick(*this);
        break;
    case kResetButtonTimer:
        OnResetButtonTick(*this);
        break;
    case kPowerSwitchTimerId:
        OnPowerSwitchTick(*this);
        break;
    case kRemoteHoldTimer:
        OnRemoteData();
        break;
    case kPowerMeterTimer:
        if (LightSourceOn == 1 && (PowerMeter || LossTest)) {
            ReadOpticalPower();
        }
        break;
    case kOpmZeroTimer:
        OnOpmZeroTick();
        break;
    case kVflBlinkTimer:
        OnVflBlinkTick();
        break;
    default:
        break;
    }
    ui::Dialog::OnTimer(id);
}

int MainDialog::NextWavelengthOrFinish() {
    return TestTicks(*this).NextWavelengthOrFinish();
}

void MainDialog::FetchRealTimeFrame() {
    const TestParameterSet& p = TestParameters;
    if (!Acquisition || p.EngineeringMode != 0 || p.RangeIndex < 8 || p.PulseIndex < 11) {
        return;
    }
    // The frame for the remote client is the slot after the first far-end stage, taken before
    // the last stage changes it.
    if (RealTimeCheck(*Acquisition) == 2 && RealTimeAcquire(*Acquisition) == 2) {
        TakeRemoteFrame();
        RealTimeAdjust(*Acquisition);
    }
}

void MainDialog::ShowBatteryLevel(uint8_t charger, uint16_t millivolts) {
    const bool full = Acquisition && Acquisition->ReadGpioInput5() == 1;
    const BatteryIcon icon = BatteryIconA.Update(charger, millivolts, full);
    StaticControl(kIdChargerPlug)->ShowWindow(icon.plug ? ui::SW_SHOW : ui::SW_HIDE);
    for (int level = 0; level <= 4; ++level) {
        StaticControl(kIdBatteryEmpty + level)
            ->ShowWindow(level == icon.level ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

void MainDialog::ShowBatteryLevelAlt(uint8_t charger, uint16_t millivolts) {
    const BatteryIcon icon = BatteryIconB.Update(charger, millivolts);
    StaticControl(kIdChargerPlug)->ShowWindow(icon.plug ? ui::SW_SHOW : ui::SW_HIDE);
    for (int level = 0; level <= 4; ++level) {
        StaticControl(kIdBatteryEmpty + level)
            ->ShowWindow(level == icon.level ? ui::SW_SHOW : ui::SW_HIDE);
    }
}
