#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "app/ScreenCodes.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/TraceSource.h"
#include "platform/ce/File.h"
#include "settings/CalibrationEntryDialog.h"
#include "settings/HelpDialog.h"
#include "settings/PassThresholdDialog.h"
#include "settings/SettingsFiles.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestParameters.h"
#include "settings/TestSettingsDialog.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TraceGraphPane.h"

#include <algorithm>

// What each released hardware key does, by screen code.

namespace {

constexpr uint16_t kOkHoldAboveOtdr = 40;
constexpr uint16_t kOkHoldAbovePowerMeter = 20;
constexpr uint16_t kCalibrationKindOtdr = 0;
constexpr uint16_t kCalibrationKindPowerMeter = 7;
constexpr uint16_t kLastOtdrCalibrationKind = 2;
constexpr uint16_t kLastPowerMeterCalibrationKind = 8;
constexpr uint32_t kMessageNoUpdate = 17;

// The updater on the removable disk, in the folder of the update files or at the disk's top.
constexpr std::array<const char*, 2> kDiskUpdaters = {"\\硬盘\\otdr\\UpDateOtdr.exe",
                                                      "\\硬盘\\UpDateOtdr.exe"};

// Soft keys whose button is for touch only on that page, and the one key with an action but
// no button (the event map's view switch).
enum class SoftKeyOverride { TouchOnly, MapView };
struct SoftKeyRule {
    uint32_t code;
    int row;
    SoftKeyOverride rule;
};
constexpr std::array<SoftKeyRule, 7> kSoftKeyRules = {{
    {kScreenEventMapSettings, 1, SoftKeyOverride::TouchOnly},
    {kScreenPowerMeterSettings, 3, SoftKeyOverride::TouchOnly},
    {kScreenCloud, 0, SoftKeyOverride::TouchOnly},
    {kScreenCloud, 1, SoftKeyOverride::TouchOnly},
    {kScreenCloud, 2, SoftKeyOverride::TouchOnly},
    {kScreenCloud, 3, SoftKeyOverride::TouchOnly},
    {kScreenEventMap, 4, SoftKeyOverride::MapView},
}};

bool IsMeterChoice(uint32_t code) {
    return code == kScreenPowerMeterAverage || code == kScreenPowerMeterRange;
}

bool IsMenu(uint32_t code) {
    return code == kScreenMainMenu || code == kScreenMainMenu2;
}

} // namespace

uint16_t MainDialog::NextCalibrationKind(uint16_t kind) {
    if (kind >= kCalibrationKindPowerMeter) {
        return kind >= kLastPowerMeterCalibrationKind ? kCalibrationKindPowerMeter : kind + 1;
    }
    return kind >= kLastOtdrCalibrationKind ? kCalibrationKindOtdr : kind + 1;
}

void MainDialog::OpenCalibrationEntry(uint16_t kind) {
    OkHoldCount = 0;
    CalibrationKind = kind;
    CalibrationEntryDialog box(this);
    CalibrationEntry = &box;
    const int answer = box.DoModal();
    CalibrationEntry = nullptr;
    OkHoldCount = 0;
    if (answer != ui::IDOK) {
        return;
    }
    const CalibrationResult stored = StoreCalibrationValue(
        CalibrationKind, box.EnteredValue, box.MeterWavelengthIndex(), box.MeterGainRange());
    // A trace read from a file has no sums behind it: rebuilding would overwrite it.
    if (stored == CalibrationResult::StoredRebuildTrace && Acquisition &&
        DataSource != kTracesFromFile) {
        Acquisition->BuildTraceFromSums(0);
        if (TraceGraph) {
            TraceGraph->Invalidate(false);
        }
    }
}

// ---- Soft keys and number keys ----

void MainDialog::OnSoftKey(int row) {
    for (const SoftKeyRule& rule : kSoftKeyRules) {
        if (rule.code == ScreenCode && rule.row == row) {
            if (rule.rule == SoftKeyOverride::MapView) {
                ToggleEventMapView();
            }
            return;
        }
    }
    const uint16_t id = SoftKeysFor(ScreenCode)[row];
    ImageButton* button = id == kNoButton ? nullptr : SoftKey(id);
    if (button != nullptr && button->IsWindowVisible() && button->IsWindowEnabled()) {
        SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::BN_CLICKED), 0);
    }
}

bool MainDialog::OnNumberKey(int number) {
    if (!IsMenu(ScreenCode)) {
        return false;
    }
    EnterModeByNumber(number);
    return true;
}

// ---- OK ----

void MainDialog::OnOkKey() {
    const uint16_t held = OkHoldCount;
    OkHoldCount = 0;
    if (held > kOkHoldAboveOtdr && OkHoldCountsOnFileMenu()) {
        OpenCalibrationEntry(kCalibrationKindOtdr);
        return;
    }
    if (held > kOkHoldAbovePowerMeter && OkHoldCountsOnPowerMeter()) {
        OpenCalibrationEntry(kCalibrationKindPowerMeter);
        return;
    }
    if (PageVisible(EventMap.get()) && PageVisible(PassThreshold.get())) {
        ConfirmPassThresholds();
        return;
    }
    if (ScreenCode == kScreenEventMap && PageVisible(EventMap.get())) {
        EventMap->NextSlot();
        return;
    }
    if (EventEdit) {
        ConfirmPage();
        return;
    }
    if (PageVisible(TestSettings.get())) {
        TestSettings->StateFlag == 0 ? ConfirmPage() : NavigateSettingsDialog(1);
        return;
    }
    if (IsMeterChoice(ScreenCode)) {
        ConfirmPage();
        return;
    }
    if (ScreenCode == kScreenSystem && PageVisible(SystemSettings.get())) {
        SystemSettings->ConfirmFocused();
        return;
    }
    if (PageVisible(TraceGraph.get())) {
        TraceGraph->NextTrace();
    }
}

// ---- Back ----

void MainDialog::OnBackKey() {
    const uint32_t code = ScreenCode;
    if (IsInMode(code, kModeOtdr)) {
        if (TestIsRunning()) {
            ToggleOtdrTest();
        } else if (code == kScreenOtdr || code == kScreenCurve) {
            GoBack();
        } else if (code == kScreenOtdrSettings) {
            CancelPage();
        } else if (code == kScreenEventAnalysis) {
            DestroyPage(EventEdit);
            SetScreen(kScreenOtdr);
            ShowEventListPanel();
        } else {
            ReturnToOtdrScreen();
            DestroyPage(EventList);
            ShowOtdrPanes(true);
            ShowModeCaption(1);
            Invalidate(false);
        }
        return;
    }
    if (IsInMode(code, kModeEventMap)) {
        if (TestIsRunning()) {
            ToggleTestFromPanel();
        } else if (PageVisible(PassThreshold.get())) {
            PassThreshold->ShowWindow(ui::SW_HIDE);
        } else if (code == kScreenEventMap) {
            GoBack();
        } else if (code == kScreenEventMapSettings) {
            CancelPage();
        } else {
            CloseFilePages();
            SetScreen(kScreenEventMap);
            ShowModeCaption(1);
            ShowEventMapPage();
        }
        return;
    }
    if (IsMeterChoice(code)) {
        CancelPage();
        return;
    }
    GoBack();
}

void MainDialog::CloseFilePages() {
    DestroyPage(FileBrowse);
    DestroyPage(FileCopy);
    CloseSaveForm();
}

// From any page of the OTDR mode back to the trace page, closing what the page opened.
void MainDialog::ReturnToOtdrScreen() {
    if (ScreenCode == kScreenOtdr) {
        return;
    }
    CloseFilePages();
    DestroyPage(EventEdit);
    SetScreen(kScreenOtdr);
}

// ---- Up, down, left, right and the marker ----

// The event map's arrows step its events or zoom its trace view.
bool MainDialog::EventMapArrow(MapArrow arrow) {
    if (ScreenCode != kScreenEventMap || !PageVisible(EventMap.get())) {
        return false;
    }
    EventMap->ArrowKey(arrow);
    return true;
}

void MainDialog::OnUpDownKey(int direction) {
    if (EventMapArrow(direction < 0 ? MapArrow::Up : MapArrow::Down)) {
        return;
    }
    if (PageVisible(TraceGraph.get())) {
        if (EventList) {
            StepSelectedEvent(direction);
        } else if (direction < 0) {
            TraceGraph->ZoomInVerticalCommand();
        } else {
            TraceGraph->ZoomOutVerticalCommand();
        }
        return;
    }
    if (IsMeterChoice(ScreenCode)) {
        StepMeterChoice(direction);
        return;
    }
    if (ScreenCode == kScreenSystem && PageVisible(SystemSettings.get())) {
        SystemSettings->StepFocused(direction < 0);
        return;
    }
    if (StepFilePageRow(direction)) {
        return;
    }
    if (ScreenCode == kScreenSystem && PageVisible(Help.get())) {
        direction < 0 ? Help->StepUp() : Help->StepDown();
        return;
    }
    StepSettingsRow(direction);
}

// The event list's selection moves within the events, and cursor A goes onto the event.
void MainDialog::StepSelectedEvent(int direction) {
    const int count = IsTraceSlot(CurrentTrace) ? EventTable.EventCount[CurrentTrace] : 0;
    if (count == 0) {
        return;
    }
    const int row = std::clamp(EventList->SelectedRow + direction, 0, count - 1);
    EventList->SelectRow(row);
    PlaceCursor(0, EventTable.EventPosition[CurrentTrace][row]);
    TraceGraph->Invalidate(false);
    EventList->Invalidate(false);
}

void MainDialog::OnLeftRightKey(int direction) {
    if (EventMapArrow(direction < 0 ? MapArrow::Left : MapArrow::Right)) {
        return;
    }
    if (PageVisible(TraceGraph.get())) {
        if (TraceGraph->ZoomButtonFlag != 0) {
            direction < 0 ? TraceGraph->ZoomOutHorizontalCommand()
                          : TraceGraph->ZoomInHorizontalCommand();
        } else {
            CursorRepeatCount = 0;
            direction < 0 ? TraceGraph->MoveCursorLeft(1) : TraceGraph->MoveCursorRight(1);
        }
        return;
    }
    if (IsMeterChoice(ScreenCode)) {
        StepMeterChoice(direction);
        return;
    }
    if (ScreenCode == kScreenSystem && PageVisible(SystemSettings.get())) {
        SystemSettings->MoveFocus(direction);
        return;
    }
    if (SwitchCopySide(direction)) {
        return;
    }
    if (ScreenCode == kScreenSystem && PageVisible(Help.get())) {
        direction < 0 ? Help->PrevTopic() : Help->NextTopic();
        return;
    }
    if (PageVisible(TestSettings.get())) {
        if (direction < 0) {
            LeaveSettingsField();
        } else if (TestSettings->StateFlag == 0) {
            NavigateSettingsDialog(0);
        }
    }
}

void MainDialog::OnMarkerKey() {
    if (PageVisible(TraceGraph.get())) {
        TraceGraph->SwitchActiveCursor();
    } else if (PageVisible(EventMap.get())) {
        EventMap->SwitchActiveCursor();
    }
}

// ---- Test and setup keys ----

void MainDialog::OnTestKey(bool automatic) {
    if (IsInMode(ScreenCode, kModeEventMap)) {
        ToggleTestFromPanel();
        return;
    }
    if (!IsInMode(ScreenCode, kModeOtdr) || !PageVisible(TraceGraph.get())) {
        return;
    }
    if (automatic && TestIsRunning()) {
        return;
    }
    ReturnToOtdrScreen();
    if (automatic && TestParameters.MeasureMode != kModeAutomatic) {
        TestParameters.MeasureMode = kModeAutomatic;
        ShowModeCaption(1); // the title bar names the mode the test runs in
    }
    ToggleOtdrTest();
}

void MainDialog::OnSetupKey() {
    const uint32_t code = ScreenCode;
    if (code < kScreenOtdr) {
        EnterOtdrMode();
        OpenTestSettings();
    } else if (code == kScreenOtdrSettings || code == kScreenEventMapSettings) {
        ConfirmPage();
    } else if (IsInMode(code, kModeOtdr)) {
        if (!TestIsRunning()) {
            ReturnToOtdrScreen();
            OpenTestSettings();
        }
    } else if (IsMeterChoice(code)) {
        ConfirmPage();
    } else if (code == kScreenPowerMeter) {
        // The power meter's keys have no place for its settings key: Setup opens them.
        OpenPowerMeterSettings();
    } else if (code == kScreenEventMap && !TestIsRunning() && !PageVisible(PassThreshold.get())) {
        TogglePassThreshold();
    }
}

// ---- The factory's hidden sequences ----

void MainDialog::RunHiddenSequence(HiddenSequence sequence) {
    switch (sequence) {
    case HiddenSequence::EngineeringMode:
        TestParameters.EngineeringMode = 1;
        if (HardwareOpen != 0 && Acquisition) {
            Acquisition->WriteRegister(reg::kFixedSetting, kFixedSettingValue);
        }
        return;
    case HiddenSequence::DiskUpdater:
        for (const char* updater : kDiskUpdaters) {
            if (ce::FileExists(updater) && !ce::IsDirectory(updater)) {
                StartUpdaterAndClose(updater);
                return;
            }
        }
        ShowMessage(kMessageNoUpdate);
        return;
    case HiddenSequence::CloseProgram:
        PostMessage(ui::WM_CLOSE);
        return;
    case HiddenSequence::None:
        return;
    }
}
