/*
 * Carries out what the test control asks of the main window and answers its questions about it.
 * Requests go to main_, to one of its pages or to the global test and remote state. Pages are
 * optional, so each is tested before it is used and a missing one is skipped, letting a test run
 * whichever pages exist.
 */
#include "app/MainDialogTestHost.h"

#include "acquisition/TestCaptions.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "files/TraceSource.h"
#include "remote/RemoteState.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

namespace {

constexpr int kTestButtonId = 1011;
constexpr int kTestButtonGroup = 0;

} // namespace

void MainDialogTestHost::RunMessageBox() {
    main_.ShowMessage(MessageId);
}

void MainDialogTestHost::AnswerRemote(int32_t code) {
    main_.ReportRemoteFailure(code);
}

void MainDialogTestHost::SendTraceResult(uint32_t command) {
    main_.SendTraceResult(command);
}

bool MainDialogTestHost::RemoteServerRunning() const {
    // The leading :: reaches the global; the plain name would find this method. The three getters
    // below do the same.
    return ::RemoteServerRunning != 0;
}

int32_t MainDialogTestHost::RemoteReplyPending() const {
    return ::RemoteReplyPending;
}

int32_t MainDialogTestHost::RemoteStopKind() const {
    return ::RemoteStopKind;
}

int32_t MainDialogTestHost::RemoteSendHold() const {
    return ::RemoteSendHold;
}

// The caption and the key's picture change together. Only the first entry of the group carries a
// state, 1 while running and 0 otherwise; the other four are -1.
void MainDialogTestHost::ShowTestButton(bool running) {
    if (ImageButton* button = main_.SoftKey(kTestButtonId)) {
        button->SetWindowText(TestButtonCaption(running));
    }
    main_.SetToggleButtonStates(kTestButtonGroup, {running ? 1 : 0, -1, -1, -1, -1});
}

void MainDialogTestHost::ShowTestingState(bool testing) {
    if (ui::Static* indicator = main_.StaticControl(kIdTestingIndicator)) {
        indicator->ShowWindow(testing ? ui::SW_SHOW : ui::SW_HIDE);
    }
    main_.ShowTestingCaption(testing ? 1 : 0);
    // The bar stands under the testing caption and goes with it; the ticks set and show it.
    if (!testing) {
        main_.Progress().ShowWindow(ui::SW_HIDE);
    }
}

void MainDialogTestHost::ShowModeCaption(int show) {
    main_.ShowModeCaption(show);
}

uint16_t MainDialogTestHost::ScreenCode() const {
    return static_cast<uint16_t>(main_.ScreenCode);
}

void MainDialogTestHost::WakeFromIdle() {
    main_.WakeFromIdle();
}

void MainDialogTestHost::UpdateWindow() {
    main_.UpdateWindow();
}

void MainDialogTestHost::SetTestDiagnosis(uint16_t verdict) {
    main_.TestDiagnosis = verdict;
}

void MainDialogTestHost::SetAnalysisValid(int32_t valid) {
    main_.AnalysisValid = valid;
}

void MainDialogTestHost::SetDataSource(uint16_t source) {
    DataSource = source;
}

void MainDialogTestHost::ShowStatusIcons() {
    if (main_.InfoBar) {
        main_.InfoBar->ShowStatusIcons();
    }
}

void MainDialogTestHost::RefreshIndicators() {
    if (main_.InfoBar) {
        main_.InfoBar->RefreshIndicators();
    }
}

bool MainDialogTestHost::TraceGraphVisible() const {
    return PageVisible(main_.TraceGraph.get());
}

void MainDialogTestHost::InvalidateTraceViews() {
    if (TraceGraphVisible()) {
        main_.TraceGraph->Invalidate(false);
    }
    InvalidateEventMap();
}

// A graph that is not visible is not rescaled here, but the event map is still repainted.
void MainDialogTestHost::RestoreTraceScale() {
    if (TraceGraphVisible()) {
        main_.TraceGraph->RestoreScale();
    }
    InvalidateEventMap();
}

// True as soon as the page exists, even if it is hidden, unlike TraceGraphVisible().
bool MainDialogTestHost::EventListOpen() const {
    return main_.EventList != nullptr;
}

void MainDialogTestHost::ShowEventListPanel() {
    main_.ShowEventListPanel();
}

void MainDialogTestHost::ShowEventAnalysis(int argument) {
    main_.ShowEventAnalysis(argument);
}

bool MainDialogTestHost::EventMapExists() const {
    return main_.EventMap != nullptr;
}

bool MainDialogTestHost::EventMapVisible() const {
    return PageVisible(main_.EventMap.get());
}

void MainDialogTestHost::PrepareEventMap(std::span<const uint16_t> wavelengthCodes) {
    if (main_.EventMap) {
        main_.EventMap->PrepareForTest(wavelengthCodes);
    }
    InvalidateEventMap();
}

// Both ticks take the same value, so the last frame never seems older than the test itself.
void MainDialogTestHost::SetTestStartTicks(uint32_t tick) {
    main_.TestStartTick = tick;
    main_.LastFrameTick = tick;
}

// The tick of timer 3 ignores stages above kAutoLastStage, so this value decides whether the stage
// machine runs.
void MainDialogTestHost::SetAutoStage(uint16_t stage) {
    main_.AutoStage = stage;
}

// Phase 0 makes the next fibre check tick do the dark check; any other phase makes it start the
// first acquisition.
void MainDialogTestHost::SetAutoPrepPhase(int32_t phase) {
    main_.AutoPrepPhase = phase;
}

// With the flag set, the next automatic step would move on to another wavelength or finish;
// cleared, it starts with the current one.
void MainDialogTestHost::ClearTestStarted() {
    main_.TestStarted = 0;
}

// The timer belongs to the main window, so its ticks arrive in MainDialog::OnTimer.
void MainDialogTestHost::ArmTestTimer(uint32_t id, uint32_t ms) {
    main_.SetTimer(id, ms);
}

void MainDialogTestHost::KillTestTimer(uint32_t id) {
    main_.KillTimer(id);
}

// The main window's PreviewRect is repainted along with the map, and neither is touched when there
// is no map page.
void MainDialogTestHost::InvalidateEventMap() {
    if (main_.EventMap) {
        main_.EventMap->Invalidate(false);
        main_.InvalidateRect(&main_.PreviewRect, false);
    }
}
