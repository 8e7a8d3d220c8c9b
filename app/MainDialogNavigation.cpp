/*
 * Dispatches the return, OK and cancel keys on ScreenCode, which is copied first because the
 * handlers overwrite it. OTDR and event-map codes have their own return handlers; the other modes
 * are handled in GoBack and mostly end in ShowMainMenu. OK carries the settings page into
 * TestParameters, the memory of confirmed setups and the config file, in that order, while cancel
 * hides the page without applying it. Leaving the event map puts back the test setup that its
 * entry borrowed.
 */
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "app/ScreenCodes.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/TraceSource.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/InstrumentSettings.h"
#include "settings/PassThresholdDialog.h"
#include "settings/SettingsFiles.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestParameters.h"
#include "settings/TestSettingsDialog.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

// Return, OK and Cancel by screen code: what each page leads back to, what it closes and what
// it switches off.

namespace {

// The OTDR range ends right below kEventPagesFirst, so code 0x14FF gets its panes redrawn on
// return and 0x1500 does not.
constexpr uint32_t kOtdrReturnFirst = 0x1001;
constexpr uint32_t kOtdrReturnLast = 0x14FF;
constexpr uint32_t kEventMapReturnFirst = 0x5001;
constexpr uint32_t kEventMapReturnLast = 0x54FF;
constexpr uint32_t kEventPagesFirst = 0x1500;

} // namespace

// ---- Return ----

void MainDialog::GoBack() {
    const uint32_t code = ScreenCode;
    if (IsInMode(code, kModeOtdr)) {
        GoBackInOtdrMode(code);
        return;
    }
    if (IsInMode(code, kModeEventMap)) {
        GoBackInEventMapMode(code);
        return;
    }
    switch (code) {
    case kScreenLightSource: // the lit channel stays lit
        if (!LightSource) {
            return;
        }
        DestroyPage(LightSource);
        break;
    case kScreenFaultLocator:
        if (FaultLocator) {
            SwitchVflOffOnReturn();
            ShowPage(StaticControl(kIdVflIndicator), false);
            DestroyPage(FaultLocator);
            Invalidate(false);
        }
        break;
    case kScreenPowerMeter:
        if (PowerMeter) {
            LightSourceOn = 0;
            DestroyPage(PowerMeter);
            Invalidate(false);
        }
        // Runs even when no page was open. The front end is parked only after the menu is up,
        // which is why this case shows the menu itself and returns instead of reaching the shared
        // call below.
        StopPowerMeterOnReturn();
        ShowMainMenu();
        ParkPowerMeterFrontEnd();
        return;
    case kScreenPowerMeterSettings:
        SetScreen(kScreenPowerMeter);
        return;
    case kScreenCloud:
        if (!Cloud) {
            return;
        }
        DestroyPage(Cloud);
        break;
    case kScreenLossTest:
        if (!LossTest) {
            return;
        }
        StopLossTestOnReturn();
        DestroyPage(LossTest);
        break;
    case kScreenSystem:
        DestroyPage(DeviceInfo);
        DestroyPage(SystemSettings);
        DestroyPage(Help);
        break;
    default:
        return;
    }
    ShowMainMenu();
}

void MainDialog::GoBackInOtdrMode(uint32_t code) {
    switch (code) {
    case kScreenOtdr:
        // Return is refused until the test has ended and its progress is back at -1.
        if (TestRunning != 0 || TestProgress != -1) {
            return;
        }
        ShowOtdrPanes(false);
        ShowModeCaption(0);
        DestroyPage(EventList);
        ShowMainMenu();
        return;
    case kScreenEventAnalysis:
        // Return steps back one level at a time: the first press closes the editor and shows the
        // list, the next one leaves for the trace screen.
        if (EventEdit) {
            DestroyPage(EventEdit);
            ShowEventListPanel();
        } else {
            SetScreen(kScreenOtdr);
        }
        return;
    case kScreenCurve:
    case kScreenFileMenu:
        ScreenCode = kScreenOtdr;
        break;
    case kScreenFileRead:
    case kScreenFileDelete:
        DestroyPage(FileBrowse);
        ScreenCode = kScreenFileMenu;
        break;
    case kScreenFileCopy:
        DestroyPage(FileCopy);
        ScreenCode = kScreenFileMenu;
        break;
    default:
        break;
    }
    // Tests the code of the page being left, because ScreenCode may already name its parent. A
    // code in range without a case above gets its panes back but keeps its screen code.
    if (code >= kOtdrReturnFirst && code <= kOtdrReturnLast) {
        Invalidate(false);
        DestroyPage(EventList);
        ShowSoftKeys();
        ShowOtdrPanes(true);
        ShowModeCaption(1);
    }
}

void MainDialog::GoBackInEventMapMode(uint32_t code) {
    switch (code) {
    case kScreenEventMap:
        ShowPage(PassThreshold.get(), false);
        // With a test running, the press goes to the test toggle and the page stays; a later press
        // with the test over leaves the mode.
        if (TestIsRunning()) {
            ToggleTestFromPanel();
            return;
        }
        if (EventMap) {
            DestroyPage(EventMap);
            ShowModeCaption(0);
            // Has to come before the save, or the file would keep the borrowed values.
            RestoreSavedTestSetup();
            // The event map's test start wrote its borrowed setup to the file.
            SaveOtdrConfig();
            // The map's events and samples are dropped so that they do not linger in the shared
            // tables after the mode is left.
            EventTable.EventCount.fill(0);
            for (TraceSlot& slot : TraceSamples) {
                slot.fill(0);
            }
        }
        ShowPage(StaticControl(kIdMapViewBitmap), false);
        ShowMainMenu();
        return;
    case kScreenEventMapFileMenu:
        ScreenCode = kScreenEventMap;
        break;
    case kScreenEventMapFileRead:
    case kScreenEventMapFileDelete:
        DestroyPage(FileBrowse);
        ScreenCode = kScreenEventMapFileMenu;
        break;
    case kScreenEventMapFileCopy:
        DestroyPage(FileCopy);
        ScreenCode = kScreenEventMapFileMenu;
        break;
    default:
        break;
    }
    if (code >= kEventMapReturnFirst && code <= kEventMapReturnLast) {
        ShowSoftKeys();
        ShowModeCaption(1);
        ShowEventMapPage();
    }
}

// Reads the six values in the order in which EnterEventMapMode stored them; an index changed on
// one side alone would swap settings silently.
void MainDialog::RestoreSavedTestSetup() {
    TestParameterSet& p = TestParameters;
    p.WavelengthMask = SavedTestSetup[0];
    p.RangeIndex = SavedTestSetup[1];
    p.PulseIndex = SavedTestSetup[2];
    p.AverageCount = SavedTestSetup[3];
    p.TraceCount = SavedTestSetup[4];
    p.MeasureMode = SavedTestSetup[5];
}

// ---- OK ----

void MainDialog::ConfirmPage() {
    const uint32_t code = ScreenCode;
    switch (code) {
    case kScreenOtdrSettings:
    case kScreenEventMapSettings:
        ApplyTestSettingsPage(code);
        return;
    case kScreenFileSave:
    case kScreenEventMapFileSave:
        ConfirmSaveForm(code);
        return;
    case kScreenPowerMeterAverage:
    case kScreenPowerMeterRange:
        // The choice is stored while its list is still shown; closing hides and disables the
        // controls.
        StoreMeterChoice(code);
        CloseMeterChoice();
        SetScreen(kScreenPowerMeterSettings);
        Invalidate(false);
        return;
    default:
        break;
    }
    // In OTDR mode the editor is confirmed only from code 0x1500 up, in event-map mode from any
    // code.
    const bool eventPages =
        (code >= kEventPagesFirst && IsInMode(code, kModeOtdr)) || IsInMode(code, kModeEventMap);
    if (eventPages && EventEdit) {
        // The commit must precede the destruction, since EventEdit is gone afterwards.
        CommitEventEdit();
        DestroyPage(EventEdit);
        ShowEventListPanel();
        Invalidate(false);
        return;
    }
    if (IsInMode(code, kModePowerMeter) && PowerMeter) {
        SetScreen(kScreenPowerMeterSettings);
        Invalidate(false);
    }
}

void MainDialog::ApplyTestSettingsPage(uint32_t code) {
    if (TestSettings) {
        TestSettings->ApplyToParameters();
    }
    // Copies from TestParameters, so it must follow ApplyToParameters; called earlier, it would
    // remember the old setup.
    RememberConfirmedSetup();
    // Confirmed is kept: a power-off before the next test must not lose it.
    SaveOtdrConfig();
    if (code == kScreenEventMapSettings) {
        // OpenTestSettings destroyed the map page, so it is built again here.
        ShowEventMapPage();
        ScreenCode = kScreenEventMap;
    } else {
        // Confirming new settings clears the data source and the diagnosis, and the info bar is
        // refreshed after that.
        DataSource = 0;
        TestDiagnosis = 0;
        if (InfoBar) {
            InfoBar->ShowStatusIcons();
            InfoBar->RefreshIndicators();
        }
        if (TraceGraph) {
            TraceGraph->Invalidate(false);
        }
        ScreenCode = kScreenOtdr;
        ShowOtdrPanes(true);
    }
    ShowPage(TestSettings.get(), false);
    ShowSoftKeys();
    ShowModeCaption(1);
}

// The settings just confirmed, kept for the kind of test they were made for.
void MainDialog::RememberConfirmedSetup() {
    const TestParameterSet& p = TestParameters;
    // For automatic mode only the wavelength mask is kept, so the manual range, pulse and
    // attenuation remembered earlier survive. A mode that is none of the three tested here changes
    // nothing.
    if (p.MeasureMode == kModeAutomatic) {
        ManualModeMemory.Automatic.Mode = 0;
        ManualModeMemory.Automatic.WavelengthMask = p.WavelengthMask;
        return;
    }
    if (p.MeasureMode == kModeRealTime || p.MeasureMode == kModeAverage) {
        ManualModeMemory.Manual = {p.MeasureMode, p.WavelengthMask, p.RangeIndex, p.PulseIndex,
                                   p.AttenuationIndex};
    }
}

void MainDialog::CloseMeterChoice() {
    if (!PowerMeter) {
        return;
    }
    for (ui::Window* control :
         std::initializer_list<ui::Window*>{&PowerMeter->AverageList, &PowerMeter->AverageLabel,
                                            &PowerMeter->RangeList, &PowerMeter->RangeLabel}) {
        ShowPage(control, false);
        if (control->IsCreated()) {
            control->EnableWindow(false);
        }
    }
}

// ---- Cancel ----

void MainDialog::CancelPage() {
    const uint32_t code = ScreenCode;
    if (IsInMode(code, kModeOtdr)) {
        if (code == kScreenOtdrSettings) {
            // ApplyToParameters is not called, so edits are dropped; OpenTestSettings loads the
            // page from TestParameters again next time.
            ShowPage(TestSettings.get(), false);
        } else if (code == kScreenFileSave) {
            CloseSaveForm();
        }
        SetScreen(kScreenOtdr);
        ShowOtdrPanes(true);
        ShowModeCaption(1);
        return;
    }
    switch (code) {
    case kScreenPowerMeterAverage:
    case kScreenPowerMeterRange:
        // Cancel skips StoreMeterChoice and goes to the meter screen, while OK goes to the meter
        // settings.
        CloseMeterChoice();
        SetScreen(kScreenPowerMeter);
        return;
    case kScreenEventMapSettings:
        ShowPage(TestSettings.get(), false);
        SetScreen(kScreenEventMap);
        ShowEventMapPage();
        ShowModeCaption(1);
        return;
    case kScreenEventMapFileSave:
        CloseSaveForm();
        // Cancel here goes back to the file menu, whereas the OTDR save form returns to the trace
        // screen.
        SetScreen(kScreenEventMapFileMenu);
        ShowModeCaption(1);
        ShowEventMapPage();
        return;
    default:
        break;
    }
    if (IsInMode(code, kModePowerMeter) && PowerMeter) {
        SetScreen(kScreenPowerMeter);
    }
}
