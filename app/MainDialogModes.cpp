/*
 * Connects button ids to member functions and switches the main dialog from its menu into the
 * measuring modes and system pages. A typical entry makes sure its page exists, stores the new
 * code with SetScreen, sets the title and hides ModeMenu; OTDR mode shows three panes instead, and
 * the camera runs as a separate process. ScreenCode is the shared state on which return, OK and
 * cancel dispatch, so an entry that opens a page must set it. The event map also borrows
 * TestParameters and keeps the old values in SavedTestSetup.
 */
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/MainDialogCaptions.h"
#include "app/MainDialogLayout.h"
#include "app/PageOps.h"
#include "app/ScreenCodes.h"
#include "files/TraceSource.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LightSourceSlots.h"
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
#include "views/ViewText.h"

#include <algorithm>

namespace {

constexpr const char* kCameraProgram = "\\Userflash\\APP\\amcap.exe";
constexpr uint32_t kMessageNoCamera = 27;

} // namespace

// ---- The commands of the mode buttons and soft keys that move between pages ----

void MainDialog::BindNavigationCommands() {
    static constexpr CommandBinding kBindings[] = {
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
        {1038, &MainDialog::ShowSystemHelp},
        {1036, &MainDialog::GoBack},
        {1075, &MainDialog::GoBack},
        {1035, &MainDialog::ConfirmPage},
        {1125, &MainDialog::ConfirmPage},
        {1037, &MainDialog::CancelPage},
        {1076, &MainDialog::TogglePassThreshold},
        {1074, &MainDialog::OpenEventMapFilePage},
        {1073, &MainDialog::ShowPreviousFormPage},
        {1077, &MainDialog::ShowNextFormPage},
        {1078, &MainDialog::ShowFirstFormPage},
    };
    BindCommands(kBindings);
    // Which test is toggled is decided at each click, by whether the event-map page exists at that
    // moment.
    MapClicked(1011, [this] { EventMap ? ToggleTestFromPanel() : ToggleOtdrTest(); });
    BindOtdrCommands();
    BindFileCommands();
    BindMeterCommands();
}

// Each closure copies the member pointer, so the table is needed only during this call, while the
// dialog itself must outlive the handlers.
void MainDialog::BindCommands(std::span<const CommandBinding> bindings) {
    for (const CommandBinding& binding : bindings) {
        MapClicked(binding.id, [this, op = binding.operation] { (this->*op)(); });
    }
}

void MainDialog::SetScreen(uint32_t code) {
    ScreenCode = code;
    ShowSoftKeys();
}

void MainDialog::SetPageTitle(const std::string& text) {
    ui::Static* title = StaticControl(kIdPageTitle);
    const int room = title->GetClientRect().Width() - kPageTitleMargin;
    // The fitted font is a member because the control is handed a pointer to it. It is used only
    // when it came out smaller than kPageTitleHeight; a title that fits at full height gets the
    // shared TitleFont.
    FittedTitleFont = FittingFont(kPageTitleFace, kPageTitleHeight, kPageTitleWeight, text, room);
    title->SetFont(FittedTitleFont.Height() < kPageTitleHeight ? &FittedTitleFont : &TitleFont,
                   true);
    title->SetWindowText(text);
}

void MainDialog::ShowMainMenu() {
    ShowPage(ModeMenu.get(), true);
    SetScreen(kScreenMainMenu);
    SetPageTitle(MenuPageTitle(1));
    Invalidate(false);
}

void MainDialog::ShowOtdrPanes(bool show) {
    ShowPage(TraceGraph.get(), show);
    ShowPage(ToolBar.get(), show);
    ShowPage(InfoBar.get(), show);
}

// ---- Mode entries ----

int MainDialog::EnterModeByNumber(int number) {
    using Entry = void (MainDialog::*)();
    // Numbers count from 1, so number 4 takes index 3, the power meter.
    static constexpr std::array<Entry, 9> kEntries = {
        &MainDialog::EnterOtdrMode,         &MainDialog::EnterLightSourceMode,
        &MainDialog::EnterVflMode,          &MainDialog::EnterPowerMeterMode,
        &MainDialog::EnterEventMapMode,     &MainDialog::EnterCloudMode,
        &MainDialog::LaunchCameraProgram,   &MainDialog::EnterLossTestMode,
        &MainDialog::ShowSystemInformation,
    };
    if (number < 1 || number > static_cast<int>(kEntries.size())) {
        return 0;
    }
    (this->*kEntries[number - 1])();
    // A result of 1 means the OTDR entry was run. Zero covers both a number outside 1 to 9 and the
    // other eight entries.
    return number == 1 ? 1 : 0;
}

void MainDialog::EnterOtdrMode() {
    LightSourceOff();
    SetScreen(kScreenOtdr);
    SetPageTitle(UiLanguage == 2 ? ResourceTextTable[389] : "OTDR");
    ShowPage(ModeMenu.get(), false);
    ShowOtdrPanes(true);
    ShowModeCaption(1);
    if (EventList) {
        DestroyPage(EventList);
        Invalidate(false);
    }
}

void MainDialog::EnterEventMapMode() {
    LightSourceOff();
    TestParameterSet& p = TestParameters;
    // Must be taken before anything below changes TestParameters. RestoreSavedTestSetup reads the
    // six values back by index, so the order here and there must change together.
    SavedTestSetup = {p.WavelengthMask, p.RangeIndex, p.PulseIndex,
                      p.AverageCount,   p.TraceCount, p.MeasureMode};
    p.MeasureMode = kModeAutomatic;
    // Samples and event slots are emptied so that the map does not start with an earlier trace.
    for (TraceSlot& slot : TraceSamples) {
        slot.fill(0);
    }
    for (int slot = 0; slot < kTraceSlots; ++slot) {
        ClearEventSlot(slot);
    }
    DataSource = 0;
    if (ModelCode == kModelMixedSources) {
        p.WavelengthMask = 3;
        p.TraceCount = 2;
    } else {
        // A count of n sets the lowest n bits: three wavelengths give 7, binary 111. A count
        // outside 1 to 4 keeps the existing mask, and the check also keeps the index inside the
        // table.
        constexpr std::array<uint16_t, 5> kMaskByCount = {0, 1, 3, 7, 15};
        if (ModuleWavelengthCount >= 1 && ModuleWavelengthCount <= 4) {
            p.WavelengthMask = kMaskByCount[ModuleWavelengthCount];
        }
        p.TraceCount = ModuleWavelengthCount;
    }
    ShowModeCaption(1);
    ShowEventMapPage();
    SetScreen(kScreenEventMap);
    SetPageTitle(LanguageText("事件地图", "EVENT MAP", 173));
    ShowPage(ModeMenu.get(), false);
    InvalidateRect(&PreviewRect, false);
}

// The event-map page as on entry: its view back to the icons of the first slot, or a new page.
void MainDialog::ShowEventMapPage() {
    if (EventMap) {
        EventMap->ShowFirstSlotIcons();
    }
    EventMapPage* page = EnsurePage(EventMap, this, kFullPageRect, viewHost_);
    // EnsurePage can yield null; the bitmap is then hidden, as it is for a page in any view but
    // the trace view.
    ShowPage(StaticControl(kIdMapViewBitmap),
             page != nullptr && page->MapMode == EventMapPage::kTraceView);
}

void MainDialog::EnterCloudMode() {
    EnsurePage(Cloud, this);
    SetScreen(kScreenCloud);
    SetPageTitle(LanguageText("IOT云平台", "Cloud", 176));
    ShowPage(ModeMenu.get(), false);
}

void MainDialog::LaunchCameraProgram() {
    // Without the program the user gets a message and nothing changes. In both cases ScreenCode
    // and the menu stay as they are, since the camera has no page here.
    if (!ce::FileExists(kCameraProgram)) {
        ShowMessage(kMessageNoCamera);
        return;
    }
    CameraRunning = 1;
    ce::StartProcess(kCameraProgram);
}

void MainDialog::EnterLightSourceMode() {
    LightSourceDialog* page = EnsurePage(LightSource, this);
    if (page != nullptr) {
        // GoBack leaves a lit channel on when it closes this page, so reopening must bring the
        // pictures in line: for each code the unlit one is hidden and the lit one shown.
        for (uint16_t code : LitChannelCodes()) {
            ShowPage(page->Picture(code, false), false);
            ShowPage(page->Picture(code, true), true);
        }
    }
    SetScreen(kScreenLightSource);
    SetPageTitle(LanguageText("光源", "LS", 126));
    ShowPage(ModeMenu.get(), false);
}

// The wavelengths whose lit picture the light-source page shows: each lit channel's own, the
// wavelength its key lit.
std::vector<uint16_t> MainDialog::LitChannelCodes() const {
    // The count is capped at the array size so that the span cannot reach past ModuleWavelengths.
    const size_t count = std::min<size_t>(ModuleWavelengthCount, ModuleWavelengths.size());
    const std::span<const uint16_t> module(ModuleWavelengths.data(), count);
    std::vector<uint16_t> codes;
    for (size_t channel = 0; channel < SourceOn.size(); ++channel) {
        const uint16_t code = SourceChannelCode(ModelCode, module, static_cast<int>(channel));
        if (SourceOn[channel] != 0 && code != kNoSourceCode) {
            codes.push_back(code);
        }
    }
    return codes;
}

void MainDialog::EnterPowerMeterMode() {
    EnsurePage(PowerMeter, this);
    SetScreen(kScreenPowerMeter);
    SetPageTitle(LanguageText("光功率计", "OPM", 127));
    LightSourceOn = 0;
    ShowPage(ModeMenu.get(), false);
}

void MainDialog::EnterVflMode() {
    EnsurePage(FaultLocator, this);
    SetScreen(kScreenFaultLocator);
    SetPageTitle(UiLanguage == 2 ? ResourceTextTable[391] : "VFL");
    ShowPage(ModeMenu.get(), false);
    // A mode that is still set is applied again once the page exists.
    if (VflMode != 0) {
        SetVflMode(VflMode, 0);
    }
}

void MainDialog::EnterLossTestMode() {
    EnsurePage(LossTest, this);
    ShowLossTestKeys();
    SetScreen(kScreenLossTest);
    SetPageTitle(LanguageText("光损耗测试", "OLT", 129));
    ShowPage(ModeMenu.get(), false);
}

// ---- The system pages: at most one of the three exists ----

void MainDialog::EnterSystemSettings() {
    DestroyPage(DeviceInfo);
    DestroyPage(Help);
    EnsurePage(SystemSettings, this, kFullPageRect, settingsHost_);
    Invalidate(false);
    SetScreen(kScreenSystem);
    ShowPage(ModeMenu.get(), false);
}

void MainDialog::ShowSystemInformation() {
    SetScreen(kScreenSystem);
    ShowPage(ModeMenu.get(), false);
    DestroyPage(SystemSettings);
    DestroyPage(Help);
    EnsurePage(DeviceInfo, this);
    SetPageTitle(SystemPageTitle());
    Invalidate(false);
}

void MainDialog::ShowSystemHelp() {
    SetScreen(kScreenSystem);
    ShowPage(ModeMenu.get(), false);
    DestroyPage(SystemSettings);
    DestroyPage(DeviceInfo);
    EnsurePage(Help, this);
    Invalidate(false);
}

// Handles a press on the title. Codes above 0x0FFF belong to an open page, where the press acts as
// cancel if soft key 1037 is visible and as return otherwise. At or below that it flips the menu:
// from kScreenMainMenu to page 2, and from any other such code to page 1.
void MainDialog::ToggleMenuPage() {
    if (ScreenCode > 0x0FFF) {
        ImageButton* cancel = SoftKey(1037);
        if (cancel != nullptr && cancel->IsWindowVisible()) {
            CancelPage();
        } else {
            GoBack();
        }
        return;
    }
    const int page = ScreenCode == kScreenMainMenu ? 2 : 1;
    ScreenCode = page == 2 ? kScreenMainMenu2 : kScreenMainMenu;
    SetPageTitle(MenuPageTitle(page));
    ShowSoftKeys();
}
