#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/MainDialogCaptions.h"
#include "app/ScreenCodes.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "platform/ce/File.h"
#include "platform/ce/Format.h"
#include "platform/ce/Process.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestParameters.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"
#include "views/TraceToolBar.h"

namespace {

constexpr const char* kCameraProgram = "\\Userflash\\APP\\amcap.exe";
constexpr uint32_t kMessageNoCamera = 27;
constexpr uint16_t kModelFourMixed = 4221;

template <typename Page>
void DestroyPage(std::unique_ptr<Page>& page) {
    if (page) {
        page->DestroyWindow();
        page.reset();
    }
}

void Show(ui::Window* page, bool show) {
    if (page != nullptr && page->IsCreated()) {
        page->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

// A mode page made on first entry: a child of the main window at its full-page place.
template <typename Page>
Page* EnsurePage(std::unique_ptr<Page>& page, ui::Window* parent) {
    if (!page) {
        auto made = std::make_unique<Page>(parent);
        if (!made->Create(parent)) {
            return nullptr;
        }
        made->MoveWindow(kFullPageRect);
        page = std::move(made);
    }
    page->ShowWindow(ui::SW_SHOW);
    return page.get();
}

} // namespace

// ---- The commands of the mode buttons and soft keys that move between pages ----

void MainDialog::BindNavigationCommands() {
    struct Binding {
        ui::UINT id;
        void (MainDialog::*operation)();
    };
    static constexpr Binding kBindings[] = {
        {kIdPageTitle, &MainDialog::ToggleMenuPage},
        {1020, &MainDialog::EnterOtdrMode},
        {1067, &MainDialog::EnterEventMapMode},
        {1066, &MainDialog::EnterCloudMode},
        {1017, &MainDialog::LaunchCameraProgram},
        {1065, &MainDialog::EnterLightSourceMode},
        {1018, &MainDialog::EnterPowerMeterMode},
        {1019, &MainDialog::EnterVflMode},
        {1071, &MainDialog::EnterLossTestMode},
        {1039, &MainDialog::EnterSystemSettings},
        {1015, &MainDialog::ShowSystemInformation},
        {1040, &MainDialog::ShowSystemInformation},
        {1036, &MainDialog::GoBack},
        {1075, &MainDialog::GoBack},
        {1076, &MainDialog::TogglePassThreshold},
        {1074, &MainDialog::OpenEventMapFilePage},
        {1073, &MainDialog::ShowPreviousFormPage},
        {1077, &MainDialog::ShowNextFormPage},
        {1078, &MainDialog::ShowFirstFormPage},
    };
    for (const Binding& binding : kBindings) {
        MapClicked(binding.id, [this, op = binding.operation] { (this->*op)(); });
    }
    MapClicked(1011, [this] { EventMap ? ToggleTestFromPanel() : ToggleOtdrTest(); });
}

void MainDialog::SetScreen(uint32_t code) {
    ScreenCode = code;
    ShowSoftKeys();
}

void MainDialog::SetPageTitle(const std::string& text) {
    StaticControl(kIdPageTitle)->SetWindowText(text);
}

void MainDialog::ShowMainMenu() {
    Show(ModeMenu.get(), true);
    SetScreen(kScreenMainMenu);
    SetPageTitle(MenuPageTitle(1));
    Invalidate(false);
}

void MainDialog::EnterOtdrMode() {
    SetScreen(kScreenOtdr);
    SetPageTitle(UiLanguage == 2 ? ResourceTextTable[389] : "OTDR");
    Show(ModeMenu.get(), false);
    Show(TraceGraph.get(), true);
    Show(ToolBar.get(), true);
    Show(InfoBar.get(), true);
    ShowModeCaption(1);
    if (EventList) {
        DestroyPage(EventList);
        Invalidate(false);
    }
}

void MainDialog::EnterEventMapMode() {
    TestParameterSet& p = TestParameters;
    SavedTestSetup = {p.WavelengthMask, p.RangeIndex, p.PulseIndex,
                      p.AverageCount,   p.TraceCount, p.MeasureMode};
    p.MeasureMode = kModeAutomatic;
    for (TraceSlot& slot : TraceSamples) {
        slot.fill(0);
    }
    for (int slot = 0; slot < kTraceSlots; ++slot) {
        ClearEventSlot(slot);
    }
    if (ModelCode == kModelFourMixed) {
        p.WavelengthMask = 3;
        p.TraceCount = 2;
    } else {
        constexpr std::array<uint16_t, 5> kMaskByCount = {0, 1, 3, 7, 15};
        if (ModuleWavelengthCount >= 1 && ModuleWavelengthCount <= 4) {
            p.WavelengthMask = kMaskByCount[ModuleWavelengthCount];
        }
        p.TraceCount = ModuleWavelengthCount;
    }
    ShowModeCaption(1);
    if (EventMap) {
        EventMap->MapMode = EventMapPage::kMapView;
        EventMap->TouchZone = EventMapPage::kZoneIcons;
        EventMap->CurrentSlot = 0;
        EventMap->SelectedEvent = 0;
        EventMap->FirstIconEvent = 0;
        EventMap->FirstDetailRow = 0;
    }
    EventMapPage* page = EnsurePage(EventMap, this);
    Show(StaticControl(kIdMapViewBitmap), page != nullptr && page->MapMode == 0);
    SetScreen(kScreenEventMap);
    SetPageTitle(LanguageText("事件地图", "EVENT MAP", 173));
    Show(ModeMenu.get(), false);
    InvalidateRect(&kSoftKeyRepaintRect, false);
}

void MainDialog::EnterCloudMode() {
    EnsurePage(Cloud, this);
    SetScreen(kScreenCloud);
    SetPageTitle(LanguageText("IOT云平台", "Cloud", 176));
    Show(ModeMenu.get(), false);
}

void MainDialog::LaunchCameraProgram() {
    if (!ce::FileExists(kCameraProgram)) {
        ShowMessage(kMessageNoCamera);
        return;
    }
    CameraRunning = 1;
    ce::StartProcess(kCameraProgram);
}

void MainDialog::EnterLightSourceMode() {
    EnsurePage(LightSource, this);
    SetScreen(kScreenLightSource);
    SetPageTitle(LanguageText("光源", "LS", 126));
    Show(ModeMenu.get(), false);
}

void MainDialog::EnterPowerMeterMode() {
    EnsurePage(PowerMeter, this);
    SetScreen(kScreenPowerMeter);
    SetPageTitle(LanguageText("光功率计", "OPM", 127));
    LightSourceOn = 0;
    Show(ModeMenu.get(), false);
}

void MainDialog::EnterVflMode() {
    EnsurePage(FaultLocator, this);
    SetScreen(kScreenFaultLocator);
    SetPageTitle(UiLanguage == 2 ? ResourceTextTable[391] : "VFL");
    Show(ModeMenu.get(), false);
}

void MainDialog::EnterLossTestMode() {
    LossTestDialog* page = EnsurePage(LossTest, this);
    uint16_t row = page != nullptr ? page->SourceRow : 0;
    uint16_t code = row < ModuleWavelengths.size() ? ModuleWavelengths[row] : 0;
    std::string wavelength =
        ce::Format("%d nm", code < WavelengthTable.size() ? WavelengthTable[code] : 0);
    struct Lines {
        int id;
        std::string label;
    };
    const Lines keys[] = {{1243, LanguageText("波长", "Wave", 9)},
                          {1247, LanguageText("功率计", "OPM", 127)}};
    for (const Lines& key : keys) {
        if (auto* button = dynamic_cast<MultiLineImageButton*>(SoftKey(key.id))) {
            button->SetCaptionLines(2, 0, 42, wavelength);
            button->SetCaptionLines(2, 1, 68, key.label);
            button->Invalidate(false);
        }
    }
    SetScreen(kScreenLossTest);
    SetPageTitle(LanguageText("光损耗测试", "OLT", 129));
    Show(ModeMenu.get(), false);
}

void MainDialog::EnterSystemSettings() {
    DestroyPage(DeviceInfo);
    DestroyPage(Help);
    EnsurePage(SystemSettings, this);
    Invalidate(false);
    SetScreen(kScreenSystem);
    Show(ModeMenu.get(), false);
}

void MainDialog::ShowSystemInformation() {
    SetScreen(kScreenSystem);
    Show(ModeMenu.get(), false);
    DestroyPage(SystemSettings);
    DestroyPage(Help);
    EnsurePage(DeviceInfo, this);
    SetPageTitle(LanguageText("系统", "System", 226));
    Invalidate(false);
}

void MainDialog::ToggleMenuPage() {
    if (ScreenCode > 0x0FFF) {
        GoBack();
        return;
    }
    int page = ScreenCode == kScreenMainMenu ? 2 : 1;
    ScreenCode = page == 2 ? kScreenMainMenu2 : kScreenMainMenu;
    SetPageTitle(MenuPageTitle(page));
    ShowSoftKeys();
}

// Return from the mode pages back to the main menu; the pages made on entry go with it.
void MainDialog::GoBack() {
    switch (ScreenCode) {
    case kScreenOtdr:
        if (TestRunning != 0 || TestProgress != -1) {
            return;
        }
        Show(TraceGraph.get(), false);
        Show(ToolBar.get(), false);
        Show(InfoBar.get(), false);
        ShowModeCaption(0);
        DestroyPage(EventList);
        break;
    case kScreenLightSource:
        if (!LightSource) {
            return;
        }
        DestroyPage(LightSource);
        break;
    case kScreenFaultLocator:
        DestroyPage(FaultLocator);
        break;
    case kScreenPowerMeter:
        DestroyPage(PowerMeter);
        LightSourceOn = 0;
        break;
    case kScreenEventMap:
        if (EventMap) {
            DestroyPage(EventMap);
            ShowModeCaption(0);
            TestParameterSet& p = TestParameters;
            p.WavelengthMask = SavedTestSetup[0];
            p.RangeIndex = SavedTestSetup[1];
            p.PulseIndex = SavedTestSetup[2];
            p.AverageCount = SavedTestSetup[3];
            p.TraceCount = SavedTestSetup[4];
            p.MeasureMode = SavedTestSetup[5];
            EventTable.EventCount.fill(0);
            for (TraceSlot& slot : TraceSamples) {
                slot.fill(0);
            }
        }
        Show(StaticControl(kIdMapViewBitmap), false);
        break;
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
