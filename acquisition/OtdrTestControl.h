#pragma once

#include "acquisition/AcquisitionEngine.h"

#include <cstdint>
#include <span>

// Starting and stopping an OTDR test: the one toggle behind the Test key, the test button, the
// pass-threshold panel and the remote start and stop commands. The logic lives here; what it
// needs of the main window (its controls, pages, timers, message box and remote link) goes
// through OtdrTestHost, which MainDialog implements. MainDialog::ToggleOtdrTest is then
// `testControl.ToggleOtdrTest()`.

// 1 from a successful acquisition start, or from the start of an automatic test, until the
// stop; the remote dispatcher answers busy while it is set.
extern int16_t TestSessionActive;

// Refusals of a start: message box text and the code answered to a remote client.
inline constexpr uint32_t kMessageDeviceInitFailed = 2;    // board not opened
inline constexpr uint32_t kMessageCircuitryInitFailed = 3; // receiver saturated, start failed
inline constexpr uint32_t kMessageLiveFibre = 6;           // light in the fibre
inline constexpr int32_t kRemoteDeviceInitFailed = 11;
inline constexpr int32_t kRemoteCircuitryInitFailed = 12;
inline constexpr int32_t kRemoteLiveFibre = 14;

// The remote packet of a finished test's result.
inline constexpr uint32_t kRemoteFinalResult = 0x90000000;

// The fibre-check timer armed by an automatic start, and its first period.
inline constexpr uint32_t kFibreCheckTimer = 5;
inline constexpr uint32_t kFibreCheckFirstMsRemote = 300;
inline constexpr uint32_t kFibreCheckFirstMs = 1000;

// Verdict icon values of the information bar.
inline constexpr uint16_t kDiagnosisFailed = 2;

inline constexpr uint16_t kNoAutoStage = 0xFFFF;

// A test that ends by itself is under way: an averaged test, or an automatic one from its
// preparation to its end. A real-time test runs until it is stopped, so it never counts.
bool TestRunsToAnEnd();

class OtdrTestHost {
public:
    virtual ~OtdrTestHost() = default;

    // ---- Answers ----
    // `MessageId` is set: create the message box, run it modally, delete it.
    virtual void RunMessageBox() = 0;
    // Network-controlled variant: `RemoteResultCode` = code and, when `RemoteReplyPending` is
    // 1, clear it and send command 0xA0000000 with the code as a 4-byte payload.
    virtual void AnswerRemote(int32_t code) = 0;
    // `MainDialog::SendTraceResult` with the packet command.
    virtual void SendTraceResult(uint32_t command) = 0;

    // ---- Remote state ----
    virtual bool RemoteServerRunning() const = 0;   // `RemoteServerRunning` nonzero
    virtual int32_t RemoteReplyPending() const = 0; // `RemoteReplyPending`
    virtual int32_t RemoteStopKind() const = 0;     // `RemoteStopKind` (2: stop and send)
    virtual int32_t RemoteSendHold() const = 0;     // `RemoteSendHold`

    // ---- Controls of the main window ----
    // Button 1011 caption (TestButtonCaption) and `SetToggleButtonStates` for group 0 with
    // the states (running ? 1 : 0), -1, -1, -1, -1.
    virtual void ShowTestButton(bool running) = 0;
    // Testing indicator 1259 shown or hidden, then `ShowTestingCaption` with 1 or 0.
    virtual void ShowTestingState(bool testing) = 0;
    virtual void ShowModeCaption(int show) = 0; // `MainDialog::ShowModeCaption`
    virtual uint16_t ScreenCode() const = 0;
    // When `BacklightDimmed` is set: clear it and restore the backlight to `BacklightLevel`;
    // then `IdleCounter` = 0.
    virtual void WakeFromIdle() = 0;
    virtual void UpdateWindow() = 0;

    // ---- Result state and pages ----
    virtual void SetTestDiagnosis(uint16_t verdict) = 0; // `TestDiagnosis`
    virtual void SetAnalysisValid(int32_t valid) = 0;    // `AnalysisValid`
    virtual void SetDataSource(uint16_t source) = 0;     // `DataSource`
    virtual void ShowStatusIcons() = 0;                  // `TestInfoBar::ShowStatusIcons`
    virtual void RefreshIndicators() = 0;                // `TestInfoBar::RefreshIndicators`
    virtual bool TraceGraphVisible() const = 0;
    // Invalidates the trace graph when it is visible and the event-map page when it exists.
    virtual void InvalidateTraceViews() = 0;
    // `TraceGraphPane::RestoreScale` when the graph is visible; the event-map page invalidated.
    virtual void RestoreTraceScale() = 0;
    virtual bool EventListOpen() const = 0;
    virtual void ShowEventListPanel() = 0;            // `MainDialog::ShowEventListPanel`
    virtual void ShowEventAnalysis(int argument) = 0; // `MainDialog::ShowEventAnalysis`
    virtual bool EventMapExists() const = 0;
    virtual bool EventMapVisible() const = 0;
    // A start with the event-map page open: one slot summary per measured wavelength code (the
    // other five fields 0), the page's current slot and view state reset, the page and the
    // preview area invalidated.
    virtual void PrepareEventMap(std::span<const uint16_t> wavelengthCodes) = 0;

    // ---- Members and timers of the main window ----
    // `MainDialog::TestStartTick` and `MainDialog::LastFrameTick`.
    virtual void SetTestStartTicks(uint32_t tick) = 0;
    virtual void SetAutoStage(uint16_t stage) = 0;    // `MainDialog::AutoStage`
    virtual void SetAutoPrepPhase(int32_t phase) = 0; // `MainDialog::AutoPrepPhase`
    virtual void ClearTestStarted() = 0;              // the timer's per-test step flag
    virtual void ArmTestTimer(uint32_t id, uint32_t ms) = 0;
    virtual void KillTestTimer(uint32_t id) = 0;
};

class OtdrTestControl {
public:
    OtdrTestControl(AcquisitionEngine& engine, OtdrTestHost& host);

    // Starts a test when none runs, else stops it.
    void ToggleOtdrTest();

    // A test is running: acquiring, or an automatic test preparing or staging.
    bool TestIsRunning() const;

    void Start();
    void Stop();

private:
    void Refuse(uint32_t messageId, int32_t remoteCode);
    void ResetTestButton();
    void SelectFirstWavelength();
    void StartAcquiring();

    AcquisitionEngine& engine_;
    OtdrTestHost& host_;
};
