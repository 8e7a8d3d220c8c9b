/*
 * Starts and stops a fibre measurement from a single toggle. The toggle stops a test that counts
 * as running; otherwise it clears the previous results, selects the first wavelength and prepares
 * the receiver. An automatic test then waits on a timer, while the other modes check the light
 * level and start acquiring at once. Progress, the running flags and the control bits are globals,
 * so their order of change matters to whatever reads them during a test.
 */
#include "acquisition/OtdrTestControl.h"

#include "acquisition/BoardRegisters.h"
#include "acquisition/LightAlarm.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "remote/RemoteState.h"
#include "settings/ParameterRules.h"
#include "settings/SettingsFiles.h"
#include "settings/TestParameters.h"

#include <bit>
#include <vector>

// Set at the start of an automatic test, ahead of TestRunning, so the preparation already counts
// as a test in progress.
int16_t TestSessionActive = 0;

namespace {

// Four mask bits, so a wavelength index taken from the mask lies in 0 to 3.
constexpr uint16_t kMaskBits = 0x0F;
// With both running flags clear, progress 40 still counts as running for the toggle and 41 does
// not.
constexpr int32_t kAutoProgressStopBelow = 40; // an automatic test still preparing
constexpr uint16_t kCircuitryFailedLevel = 0xFFFF;
constexpr uint16_t kOtdrScreenFirst = 0x1000;
constexpr uint16_t kOtdrScreenLast = 0x2000;
constexpr uint32_t kSmoothPassesAtStop = 3;
constexpr int kStopWithResult = 2;

bool Engineering() {
    return TestParameters.EngineeringMode != 0;
}

} // namespace

// Wider than TestIsRunning for automatic tests, as progress has no upper limit here, but narrower
// in modes: anything except automatic and average gives false even while acquiring.
bool TestRunsToAnEnd() {
    const uint16_t mode = TestParameters.MeasureMode;
    if (mode != kModeAutomatic && mode != kModeAverage) {
        return false;
    }
    return TestRunning == 1 || TestSessionActive == 1 ||
           (mode == kModeAutomatic && TestProgress.load() >= 0);
}

OtdrTestControl::OtdrTestControl(AcquisitionEngine& engine, OtdrTestHost& host)
    : engine_(engine), host_(host) {}

bool OtdrTestControl::TestIsRunning() const {
    // Read once, so both range comparisons judge the same value.
    const int32_t progress = TestProgress;
    return TestRunning == 1 || TestSessionActive == 1 ||
           (TestParameters.MeasureMode == kModeAutomatic && progress >= 0 &&
            progress <= kAutoProgressStopBelow);
}

void OtdrTestControl::ToggleOtdrTest() {
    if (HardwareOpen == 0) {
        host_.SetTestDiagnosis(kDiagnosisFailed);
        host_.ShowStatusIcons();
        Refuse(kMessageDeviceInitFailed, kRemoteDeviceInitFailed);
        return;
    }
    if (host_.RemoteServerRunning()) {
        host_.WakeFromIdle();
        const uint16_t screen = host_.ScreenCode();
        if (screen >= kOtdrScreenFirst && screen <= kOtdrScreenLast) {
            host_.ShowModeCaption(1);
        }
    }
    if (TestIsRunning()) {
        Stop();
    } else {
        Start();
    }
}

void OtdrTestControl::Refuse(uint32_t messageId, int32_t remoteCode) {
    MessageId = messageId;
    // A remote start is answered where it came from; a box would wait for a key nobody presses.
    if (ProductVariant == 1 || TextTestStarter != 0) {
        host_.AnswerRemote(remoteCode);
    } else {
        host_.RunMessageBox();
    }
}

void OtdrTestControl::ResetTestButton() {
    host_.ShowTestButton(false);
}

void OtdrTestControl::Stop() {
    host_.KillTestTimer(kFibreCheckTimer);
    TestProgress = -1;
    host_.SetAutoStage(kNoAutoStage);
    ResetTestButton();
    TestRunning = 0;
    AcquisitionDone = 0;
    TestSessionActive = 0;
    // The mask is applied to the global copy before the write, so later changes to single bits
    // build on what the register was last given.
    BoardControlBits &= kControlKeptAtStop;
    engine_.WriteControlRegister(BoardControlBits);
    host_.ShowTestingState(false);
    engine_.FrontEndOff();
    // Smoothing comes before the event analysis below, which therefore follows the smoothed trace.
    if (TestParameters.RangeIndex == 0) {
        engine_.SmoothTrace(kSmoothPassesAtStop);
        host_.InvalidateTraceViews();
    }
    if (TestParameters.ShowEventsAfterTest == 1 || host_.EventListOpen() ||
        host_.EventMapExists() || host_.RemoteStopKind() == kStopWithResult) {
        host_.ShowEventAnalysis(1);
    }
    // The remote result goes out last, after the analysis that this same stop kind forces above.
    if (host_.RemoteServerRunning() && host_.RemoteReplyPending() == 1 &&
        host_.RemoteStopKind() == kStopWithResult && host_.RemoteSendHold() == 0) {
        host_.SendTraceResult(kRemoteFinalResult);
    }
}

void OtdrTestControl::SelectFirstWavelength() {
    const uint16_t mask = TestParameters.WavelengthMask & kMaskBits;
    // Mask 0100 has two trailing zeros and selects entry 2. An empty mask is handled apart because
    // its count would be 16, far outside the four possible entries.
    const int first = mask == 0 ? 0 : std::countr_zero(mask);
    CurrentTrace = 0;
    TestParameters.WavelengthCode = ModuleWavelengths[first];
    MultimodeReceiver = IsMultimodeWavelengthCode(TestParameters.WavelengthCode) ? 1 : 0;
}

void OtdrTestControl::Start() {
    const uint32_t now = ce::GetTickCount();
    host_.SetTestStartTicks(now);
    if (TestParameters.MeasureMode == kModeAutomatic) {
        TestProgress = 0;
        TestSessionActive = 1;
    }
    const uint16_t mask = TestParameters.WavelengthMask & kMaskBits;
    // One trace per selected bit: mask 0101 gives 2. A count above what the module offers falls
    // back to 1.
    TestParameters.TraceCount = static_cast<uint16_t>(std::popcount(mask));
    if (TestParameters.TraceCount > ModuleWavelengthCount) {
        TestParameters.TraceCount = 1;
    }
    host_.ShowTestButton(true);

    host_.SetAnalysisValid(0);
    for (int slot = 0; slot < kTraceSlots; ++slot) {
        ClearEventSlot(slot);
    }
    MetresPerSample = PointSpacing();
    SaveOtdrConfig();
    host_.UpdateWindow();
    for (TraceSlot& slot : TraceSamples) {
        slot.fill(0);
    }
    // Cleared together with the samples, so no slot keeps the makeup of an earlier trace.
    TraceMakeups.fill({});
    host_.SetDataSource(0);

    if (host_.EventMapExists()) {
        if (TestParameters.MeasureMode != kModeAutomatic) {
            TestProgress = 0;
        }
        std::vector<uint16_t> codes;
        // Codes are collected from the lowest bit up: mask 0101 on a module with three wavelengths
        // yields entries 0 and 2.
        for (int i = 0; i < ModuleWavelengthCount && i < kModuleSlotCount; ++i) {
            if ((TestParameters.WavelengthMask & (1U << i)) != 0) {
                codes.push_back(ModuleWavelengths[i]);
            }
        }
        host_.PrepareEventMap(codes);
    }

    SelectFirstWavelength();
    // Needs SelectFirstWavelength to have run, since MultimodeReceiver adds 0 or 1 to the register
    // value.
    engine_.WriteRegister(reg::kReceiver,
                          static_cast<uint16_t>(kReceiverFrontEnd + MultimodeReceiver));
    engine_.SetBiasVoltageDac();
    if (Engineering()) {
        engine_.WriteRegister(reg::kMode, kModeValue);
    }

    host_.RefreshIndicators();
    if ((TestParameters.MeasureMode == kModeAutomatic && TestProgress >= 0 &&
         host_.TraceGraphVisible()) ||
        host_.EventListOpen()) {
        host_.ShowEventListPanel();
    }
    AccumulationCount = 0;
    AcquisitionDone = 0;
    host_.ClearTestStarted();

    // An inhibited start ends here, with the old traces already cleared and the configuration
    // saved, but before the timer or the light check.
    if (AcquisitionInhibit != 0) {
        return;
    }
    // Acquisition is not started from here in automatic mode; the fibre-check timer carries the
    // test on, and Stop kills that same timer.
    if (TestParameters.MeasureMode == kModeAutomatic) {
        host_.SetAutoPrepPhase(0);
        BoardControlBits |= kControlTestRunning;
        engine_.WriteControlRegister(BoardControlBits);
        host_.ArmTestTimer(kFibreCheckTimer,
                           ProductVariant == 1 ? kFibreCheckFirstMsRemote : kFibreCheckFirstMs);
        return;
    }
    StartAcquiring();
}

void OtdrTestControl::StartAcquiring() {
    const uint32_t level = engine_.RunSingleTest();
    // The return value is either a light level or this failure code, so the code is tested first;
    // otherwise 0xFFFF would go on to the threshold comparison as if it were a level.
    if (level == kCircuitryFailedLevel) {
        ResetTestButton();
        host_.SetTestDiagnosis(kDiagnosisFailed);
        host_.ShowStatusIcons();
        host_.InvalidateTraceViews();
        Refuse(kMessageCircuitryInitFailed, kRemoteCircuitryInitFailed);
        return;
    }
    if (level > static_cast<uint32_t>(kLightAlarmThreshold)) {
        host_.SetTestDiagnosis(kDiagnosisFailed);
        host_.InvalidateTraceViews();
        LogDeviceError(static_cast<int32_t>(level));
        Refuse(kMessageLiveFibre, kRemoteLiveFibre);
        // Engineering mode reports the live fibre but carries on into the acquisition; otherwise
        // the front end is switched off and the start ends.
        if (!Engineering()) {
            ResetTestButton();
            engine_.FrontEndOff();
            return;
        }
    }
    // The running flags and the control bit are set only once the acquisition has reported 1, so a
    // failed start does not set them.
    if (engine_.RunTestAcquisition(0) == 1) {
        host_.RestoreTraceScale();
        TestSessionActive = 1;
        TestRunning = 1;
        BoardControlBits |= kControlTestRunning;
        engine_.WriteControlRegister(BoardControlBits);
        host_.ShowTestingState(true);
        return;
    }
    // The session flag falls back to the running flag, so it clears when no acquisition is under
    // way.
    TestSessionActive = TestRunning;
    ResetTestButton();
    Refuse(kMessageCircuitryInitFailed, kRemoteCircuitryInitFailed);
}
