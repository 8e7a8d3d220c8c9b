/*
 * Handles the commands of OTDR mode: zooming, editing test settings, the event list and its
 * analysis, and starting the updater. They act on the settings page, trace pane, event list and
 * info bar where these exist, and on the shared TestParameters and EventTable. OpenTestSettings
 * fills its page from TestParameters and the key handlers move the focus; edits return through
 * ConfirmPage, whereas restored defaults are written and saved at once. The event list and the
 * info bar take turns under the trace, so showing the list hides the bar.
 */
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "app/ScreenCodes.h"
#include "app/TouchCalibration.h"
#include "platform/ce/File.h"
#include "platform/ce/Format.h"
#include "platform/ce/Process.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/SettingsFiles.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestParameters.h"
#include "settings/TestSettingsDialog.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

namespace {

constexpr int kEventListButtonId = 1026;
// The modes are ordered: ShowEventAnalysis analyses for 1 and above, so 2 includes a new analysis,
// while 0 only shows what the tables already hold.
constexpr int kAnalyseAgain = 1;
constexpr int kFromCommand = 2;
constexpr uint32_t kMessageRestoreDefaults = 38;
constexpr uint32_t kMessageUpdate = 16;
constexpr uint32_t kMessageNoUpdate = 17;
constexpr const char* kUpdateFolder = "\\硬盘\\otdr";
constexpr const char* kUpdatePackage = "\\硬盘\\otdr\\QRV-2000.exe";
constexpr const char* kUpdater = "\\Userflash\\APP\\UpDateOtdr.exe";

// The analysis defaults the settings page can restore: the group index is kept when it is a
// plausible one for standard fibre.
constexpr float kGroupIndexLow = 1.46f;
constexpr float kGroupIndexHigh = 1.48f;
constexpr float kDefaultGroupIndex = 1.468f;
constexpr double kDefaultHelixFactor = 1.0;
constexpr float kDefaultEventLossPon = 0.2f;
constexpr float kDefaultEventLoss = 0.1f;
constexpr float kDefaultReturnLoss = 40.0f;
constexpr float kDefaultEndLoss = 10.0f;

// The slot check keeps an invalid CurrentTrace from indexing EventCount; such a trace counts as
// having no events.
int CurrentEventCount() {
    return IsTraceSlot(CurrentTrace) ? EventTable.EventCount[CurrentTrace] : 0;
}

// Column of a sample on the plot for the pane's window and zoom (32 samples per column at 1).
int32_t ColumnOf(const TraceCursorState& cursors, int sample) {
    // With WindowStart 1000 and zoom 2, sample 1320 gives 320 * 2 / 32 = column 20. A sample left
    // of the window gives a negative column: sample 0 gives -62.5, cut to -62.
    return static_cast<int32_t>((sample - cursors.WindowStart) * cursors.HorizontalZoom * 0.03125);
}

} // namespace

void MainDialog::BindOtdrCommands() {
    static constexpr CommandBinding kBindings[] = {
        {1012, &MainDialog::OpenTestSettings},   {1016, &MainDialog::OpenCurvePage},
        {1013, &MainDialog::OpenFileMenu},       {1068, &MainDialog::RestoreDefaultSettings},
        {1021, &MainDialog::OnZoomInHorizontal}, {1022, &MainDialog::OnZoomOutHorizontal},
        {1023, &MainDialog::OnZoomInVertical},   {1024, &MainDialog::OnZoomOutVertical},
        {1025, &MainDialog::OnOriginalScale},    {1026, &MainDialog::ToggleEventList},
        {1027, &MainDialog::AddEvent},           {1069, &MainDialog::ChangeEvent},
        {1028, &MainDialog::DeleteEvent},        {1042, &MainDialog::StartSystemUpgrade},
    };
    BindCommands(kBindings);
    // Bound separately because the table holds functions without an argument.
    MapClicked(1014, [this] { ShowEventAnalysis(kFromCommand); });
    MapClicked(1041, [] { CalibrateTouchScreen(); });
}

void MainDialog::OpenCurvePage() {
    SetScreen(kScreenCurve);
}

void MainDialog::OpenFileMenu() {
    if (!TestBusy()) {
        SetScreen(kScreenFileMenu);
    }
}

// ---- Zoom: the pane checks its limits and redraws only when the zoom changed ----

void MainDialog::OnZoomInHorizontal() {
    if (TraceGraph) {
        TraceGraph->ZoomInHorizontalCommand();
    }
}

void MainDialog::OnZoomOutHorizontal() {
    if (TraceGraph) {
        TraceGraph->ZoomOutHorizontalCommand();
    }
}

void MainDialog::OnZoomInVertical() {
    if (TraceGraph) {
        TraceGraph->ZoomInVerticalCommand();
    }
}

void MainDialog::OnZoomOutVertical() {
    if (TraceGraph) {
        TraceGraph->ZoomOutVerticalCommand();
    }
}

void MainDialog::OnOriginalScale() {
    if (TraceGraph) {
        TraceGraph->RestoreScale();
    }
}

// ---- Test settings ----

void MainDialog::OpenTestSettings() {
    // An automatic test's first stage runs at progress 0, which `TestBusy` lets through.
    if (TestBusy() || TestIsRunning()) {
        return;
    }
    // SetScreen changes ScreenCode in both branches, and the mode test for EventMapMode further
    // down reads the new code.
    if (IsInMode(ScreenCode, kModeOtdr)) {
        SetScreen(kScreenOtdrSettings);
        ShowOtdrPanes(false);
        ShowModeCaption(0);
        DestroyPage(EventList);
    } else if (IsInMode(ScreenCode, kModeEventMap)) {
        SetScreen(kScreenEventMapSettings);
        if (EventMap) {
            // ShowEventMapPage builds the page again when the settings are confirmed or cancelled.
            DestroyPage(EventMap);
            ShowModeCaption(0);
        }
    }
    if (!TestSettings) {
        return;
    }
    TestSettings->EventMapMode = IsInMode(ScreenCode, kModeEventMap);
    // Reloading discards edits left from a cancelled visit, because cancel hides the page rather
    // than destroying it.
    TestSettings->LoadFromParameters();
    TestSettings->ShowWindow(ui::SW_SHOW);
    TestSettings->UpdateWindow();
    TestSettings->StateFlag = 0;
    TestSettings->CurrentRow = 0;
    TestSettings->CurrentSubItem = 0;
    TestSettings->ShowPage();
    TestSettings->PlaceFocusMarker(0, 0);
}

void MainDialog::NavigateSettingsDialog(int state) {
    // While a keypad is open, the settings page ignores the key.
    if (!PageVisible(TestSettings.get()) || Keypad != nullptr) {
        return;
    }
    if (state == 0) {
        TestSettings->EnterField();
    } else {
        TestSettings->RunKeyAction();
    }
}

// Up and down in browse state move the focused row, round the eleven rows; in field state
// the focused item of the row.
void MainDialog::StepSettingsRow(int step) {
    if (!PageVisible(TestSettings.get())) {
        return;
    }
    if (TestSettings->StateFlag != 0) {
        TestSettings->StepSubItem(step);
        return;
    }
    const int rows = TestSettingsDialog::kRowCount;
    // The second remainder handles steps below zero: from row 0, step -1 gives -1 % 11 = -1, plus
    // 11 is 10, the last row. From row 10, step 1 gives 0.
    TestSettings->CurrentRow = ((TestSettings->CurrentRow + step) % rows + rows) % rows;
    TestSettings->CurrentSubItem = 0;
    TestSettings->ShowPage();
    TestSettings->PlaceFocusMarker(TestSettings->CurrentRow, 0);
}

void MainDialog::LeaveSettingsField() {
    if (!PageVisible(TestSettings.get()) || TestSettings->StateFlag == 0) {
        return;
    }
    TestSettings->StateFlag = 0;
    TestSettings->CurrentSubItem = 0;
    TestSettings->ShowPage();
    TestSettings->PlaceFocusMarker(TestSettings->CurrentRow, 0);
}

void MainDialog::RestoreDefaultSettings() {
    // The prompt appears only if the page is visible, since the first test short-circuits.
    if (!PageVisible(TestSettings.get()) || ShowMessage(kMessageRestoreDefaults) != ui::IDOK) {
        return;
    }
    TestParameterSet& p = TestParameters;
    if (p.WavelengthCode < p.GroupIndexTable.size()) {
        float& groupIndex = p.GroupIndexTable[p.WavelengthCode];
        // The negated form also catches NaN, which fails both comparisons. An index of 1.47 is
        // kept, and 1.50 becomes 1.468.
        if (!(groupIndex >= kGroupIndexLow && groupIndex <= kGroupIndexHigh)) {
            groupIndex = kDefaultGroupIndex;
        }
        ShowSettingsValue(kRowGroupIndex, ce::Format("%.5f", groupIndex));
    }
    p.HelixFactor = kDefaultHelixFactor;
    ShowSettingsValue(kRowHelix, ce::Format("%.5f", p.HelixFactor));
    // A PON setup gets the higher limit of 0.2, other setups 0.1.
    p.EventLossThreshold = p.PonMode != 0 ? kDefaultEventLossPon : kDefaultEventLoss;
    ShowSettingsValue(kRowEventLoss, ce::Format("%.2f", p.EventLossThreshold));
    p.ReturnLossThreshold = kDefaultReturnLoss;
    ShowSettingsValue(kRowReturnLoss, ce::Format("%.2f", p.ReturnLossThreshold));
    p.EndLossThreshold = kDefaultEndLoss;
    ShowSettingsValue(kRowEndLoss, ce::Format("%.2f", p.EndLossThreshold));
    SaveOtdrConfig();
}

// Rows 5..9 hold their value in the edits 1043..1047.
void MainDialog::ShowSettingsValue(int row, const std::string& text) {
    // Row 7 gives edit 2, which is control 1045. A row that maps outside the edits is ignored.
    const int edit = row - kRowGroupIndex;
    if (!TestSettings || edit < 0 ||
        edit >= static_cast<int>(TestSettings->ThresholdEdits.size())) {
        return;
    }
    if (TestSettings->ThresholdEdits[edit].IsCreated()) {
        TestSettings->ThresholdEdits[edit].SetWindowText(text);
    }
    TestSettings->UpdateRowText(row);
}

// ---- The event list under the trace ----

void MainDialog::ToggleEventList() {
    if (EventList) {
        DestroyPage(EventList);
        ShowPage(InfoBar.get(), true);
        ShowModeCaption(1);
        SetEventListCaption(false);
        Invalidate(false);
        return;
    }
    DestroyPage(EventEdit);
    SetEventListCaption(true);
    ShowPage(InfoBar.get(), false);
    ShowEventListPanel();
}

// ---- System upgrade: the updater replaces this program, so it must really be running
// before the program goes ----

void MainDialog::StartSystemUpgrade() {
    // The upgrade starts only from one of the system pages and not during a test.
    if (TestBusy() || (!DeviceInfo && !SystemSettings && !Help)) {
        return;
    }
    if (!ce::IsDirectory(kUpdateFolder) || !ce::FileExists(kUpdatePackage)) {
        ShowMessage(kMessageNoUpdate);
        return;
    }
    if (ShowMessage(kMessageUpdate) != ui::IDOK) {
        return;
    }
    StartUpdaterAndClose(kUpdater);
}

bool MainDialog::StartUpdaterAndClose(const char* updater) {
    // A folder of that name is refused. StartProcess comes last, so it is tried only after the
    // path checks, and the program stays open if it fails.
    if (!ce::FileExists(updater) || ce::IsDirectory(updater) || !ce::StartProcess(updater)) {
        ShowMessage(kMessageNoUpdate);
        return false;
    }
    ExitMode = 1;
    // Posting only queues the close, so this handler finishes first; ExitMode is set beforehand to
    // be in place when the close is processed.
    PostMessage(ui::WM_CLOSE);
    return true;
}

void MainDialog::SetEventListCaption(bool listOpen) {
    if (ImageButton* button = SoftKey(kEventListButtonId)) {
        // The caption names what the next press brings: the conditions while the list is open, the
        // list while it is closed.
        button->SetWindowText(listOpen ? LanguageText("显示条件", "Condition", 225)
                                       : LanguageText("事件列表", "Evt List", 208));
    }
}

void MainDialog::ShowEventAnalysis(int mode) {
    if (TestBusy()) {
        return;
    }
    if (mode >= kAnalyseAgain) {
        AnalyseCurrentTrace();
    }
    // With the trace pane hidden the list is not shown; the event map, if open, just gets new
    // verdicts for the current trace.
    if (!PageVisible(TraceGraph.get())) {
        if (EventMap) {
            EventMap->RefreshVerdicts(CurrentTrace);
        }
        return;
    }
    if (mode == kFromCommand) {
        ScreenCode = kScreenEventAnalysis;
        ShowSoftKeys();
        SetEventListCaption(true);
    }
    if (InfoBar) {
        InfoBar->ShowWindow(ui::SW_HIDE);
    }
    const int count = CurrentEventCount();
    if (count > 0) {
        TraceCursorState& cursors = TraceGraph->Model.Cursors;
        // Cursor 1 goes to the last event and cursor 0 to sample 0: with 3 events, index 2 is
        // used. The columns are derived afterwards from the new samples. With no events the
        // cursors stay.
        cursors.CursorSample[1] = EventTable.EventPosition[CurrentTrace][count - 1];
        cursors.CursorSample[0] = 0;
        cursors.CursorColumn[1] = ColumnOf(cursors, cursors.CursorSample[1]);
        cursors.CursorColumn[0] = ColumnOf(cursors, 0);
    }
    ShowEventListPanel();
}

void MainDialog::ShowEventListPanel() {
    if (!EventList) {
        auto page = std::make_unique<EventListPage>(this, viewHost_);
        if (!page->Create(this)) {
            return;
        }
        page->MoveWindow(EventListPage::kPageRect);
        // Stored only after Create succeeded, so a failure leaves EventList null and the next call
        // tries again.
        EventList = std::move(page);
    }
    EventList->ShowWindow(ui::SW_SHOW);
    // While an automatic test runs the page shows its progress instead of the events.
    if (TestParameters.MeasureMode != kModeAutomatic || TestProgress < 0) {
        EventList->ShowParameterTexts(1);
        EventList->FillEventList();
    } else {
        EventList->ShowParameterTexts(0);
        EventList->Invalidate(false);
    }
    const int count = CurrentEventCount();
    // A selection outside the new list falls back to the first row, for example row 7 with 5
    // events. With no events it is left alone.
    if (count > 0 && (EventList->SelectedRow < 0 || EventList->SelectedRow >= count)) {
        EventList->SelectedRow = 0;
    }
    if (InfoBar && InfoBar->IsWindowVisible()) {
        InfoBar->ShowWindow(ui::SW_HIDE);
    }
    if (TraceGraph) {
        TraceGraph->Invalidate(false);
    }
}
