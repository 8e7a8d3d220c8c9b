#pragma once

#include "acquisition/OtdrTestControl.h"

class MainDialog;

// The main window as the test start and stop sees it. A separate object rather than a base of
// MainDialog: the control's name for the screen code it asks for, `ScreenCode()`, is the main
// window's member of that name.
class MainDialogTestHost : public OtdrTestHost {
public:
    explicit MainDialogTestHost(MainDialog& main) : main_(main) {}

    void RunMessageBox() override;
    void AnswerRemote(int32_t code) override;
    void SendTraceResult(uint32_t command) override;

    bool RemoteServerRunning() const override;
    int32_t RemoteReplyPending() const override;
    int32_t RemoteStopKind() const override;
    int32_t RemoteSendHold() const override;

    void ShowTestButton(bool running) override;
    void ShowTestingState(bool testing) override;
    void ShowModeCaption(int show) override;
    uint16_t ScreenCode() const override;
    void WakeFromIdle() override;
    void UpdateWindow() override;

    void SetTestDiagnosis(uint16_t verdict) override;
    void SetAnalysisValid(int32_t valid) override;
    void SetDataSource(uint16_t source) override;
    void ShowStatusIcons() override;
    void RefreshIndicators() override;
    bool TraceGraphVisible() const override;
    void InvalidateTraceViews() override;
    void RestoreTraceScale() override;
    bool EventListOpen() const override;
    void ShowEventListPanel() override;
    void ShowEventAnalysis(int argument) override;
    bool EventMapExists() const override;
    bool EventMapVisible() const override;
    void PrepareEventMap(std::span<const uint16_t> wavelengthCodes) override;

    void SetTestStartTicks(uint32_t tick) override;
    void SetAutoStage(uint16_t stage) override;
    void SetAutoPrepPhase(int32_t phase) override;
    void ClearTestStarted() override;
    void ArmTestTimer(uint32_t id, uint32_t ms) override;
    void KillTestTimer(uint32_t id) override;

private:
    void InvalidateEventMap();

    MainDialog& main_;
};
