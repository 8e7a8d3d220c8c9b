/*
 * Brings the main window up: binds its controls to members, makes the shared brushes, images,
 * pages and worker threads, picks the first screen and starts the timers. OnInitDialog drives all
 * of this on the window's own thread, and steps pass results on through shared values such as
 * StorageKind, ProductVariant and ScreenCode, which one step sets and a later one reads. The
 * worker callbacks only post messages, and the handlers mapped here do the work on the window's
 * thread.
 */
#include "app/MainDialog.h"

#include "acquisition/AcquisitionEngine.h"
#include "acquisition/TestCaptions.h"
#include "analysis/TraceAnalyzer.h"
#include "app/BackgroundThreads.h"
#include "app/Globals.h"
#include "app/LedFont.h"
#include "app/MainDialogLayout.h"
#include "app/ScreenCodes.h"
#include "app/StateDump.h"
#include "app/StorageDetection.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/SaveFileDialog.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "meters/PowerMeterState.h"
#include "platform/ce/Format.h"
#include "platform/ce/LocalTime.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/InstrumentSettings.h"
#include "settings/PassThresholdDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestParameters.h"
#include "settings/TestSettingsDialog.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"
#include "views/TraceToolBar.h"

#include <algorithm>

namespace {

constexpr const char* kTaskBarClass = "HHTaskBar";

// The faces of the soft keys, by row; then the pressed faces of the toggle keys.
constexpr std::array<int, 10> kButtonImageIds = {254, 258, 257, 256, 255, 294, 261, 259, 260, 306};
constexpr int kButtonImageWidth = 100;
constexpr int kButtonImageHeight = 89;
constexpr gfx::COLORREF kButtonImageMask = gfx::RGB(0, 0, 0);

struct TimerSpec {
    ui::UINT_PTR id;
    ui::UINT periodMs;
};
// A new timer needs an id of its own, since setting an id already in use replaces that timer. Id 8
// below, id 5 (a test tick) and id 20 (kRemoteHoldTimer) are taken too.
constexpr std::array<TimerSpec, 5> kTimers = {{{0, 10000}, {1, 1000}, {2, 40}, {3, 350}, {4, 300}}};
constexpr TimerSpec kNetworkResetTimer = {8, 1000};

constexpr uint32_t kNetworkControlledVariant = 1;
constexpr uint32_t kHandHeldVariant = 0;
constexpr uint32_t kHandHeldStartVariant = 2;
constexpr uint32_t kTextCommands = 1;
constexpr uint32_t kBinaryPackets = 2;

// Accepts a page that is null or has no window, so a screen change need not check whether each
// page could be created.
void ShowPage(ui::Window* page, bool show) {
    if (page != nullptr && page->IsCreated()) {
        page->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

// Creates a page that lives for the whole run, moved to its place; null when it failed.
template <typename Page, typename... Host>
std::unique_ptr<Page> CreateLastingPage(ui::Window* parent, const ui::Rect& rect, bool show,
                                        Host&... host) {
    auto page = std::make_unique<Page>(parent, host...);
    if (!page->Create(parent)) {
        // The half-made page is freed on this return, so a page member filled from here is either
        // null or a page whose window was created.
        return nullptr;
    }
    page->MoveWindow(rect);
    ShowPage(page.get(), show);
    return page;
}

} // namespace

MainDialog::MainDialog() : ui::Dialog(MainDialogLayout(), nullptr) {}

MainDialog::~MainDialog() {
    // The window has to go while this object is still whole: once the base destructor runs, the
    // members are gone and virtual calls no longer reach this class.
    if (IsCreated()) {
        DestroyWindow();
    }
}

void MainDialog::DoDataExchange(ui::DataExchange* dx) {
    size_t image = 0;
    size_t multiLine = 0;
    // Each id takes the next free element of the array for its button class, so the order of the
    // ids decides which element a key gets. The indexes are not checked: adding a key to the table
    // means enlarging the matching array in the header.
    for (uint16_t id : AllSoftKeyIds()) {
        if (IsMultiLineButtonId(id)) {
            ui::DDX_Control(dx, id, multiLineButtons_[multiLine++]);
        } else {
            ui::DDX_Control(dx, id, imageButtons_[image++]);
        }
    }
    // Element i belongs to kMainStaticIds[i]; StaticControl relies on the same pairing to turn an
    // id into an element.
    for (size_t i = 0; i < kMainStaticIds.size(); ++i) {
        ui::DDX_Control(dx, kMainStaticIds[i], statics_[i]);
    }
    ui::DDX_Control(dx, kIdProgressBar, progress_);
}

ImageButton* MainDialog::SoftKey(int id) {
    // The cast gives null for a control of another class as well as for an id that has no control.
    return dynamic_cast<ImageButton*>(GetDlgItem(id));
}

ui::Static* MainDialog::StaticControl(int id) {
    auto it = std::find(kMainStaticIds.begin(), kMainStaticIds.end(), id);
    return it == kMainStaticIds.end() ? nullptr : &statics_[it - kMainStaticIds.begin()];
}

// The start-up, step by step in the instrument's order: later steps rely on the earlier ones
// (the settings decide the language before any caption is set, the pages exist before the
// first screen is chosen, the board is open before the timers can step a test).
bool MainDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // First, so the shell's lines lead the dump, before the lines of the pages made below.
    RegisterDumpLines();
    SourceOn.fill(0);
    MoveWindow(0, 0, ui::kScreenWidth, ui::kScreenHeight);
    CreateSharedBrushes();
    StorageKind = DetectStorageRoot();
    if (StorageKind > 0) {
        CreateTraceFolder();
    }
    StartWorkerThreads();
    LoadSettings();
    CreateButtonImages();
    // The face is registered before CreateFonts and the pages, so that a font asking for it by
    // name can find it.
    LoadLedFont();
    CreateFonts();
    LayOutControls();
    CreateLastingPages();
    Acquisition = std::make_unique<AcquisitionEngine>();
    Analyzer = std::make_unique<TraceAnalyzer>();
    SetCaptions();
    ChooseFirstScreen();
    ResetRunState();
    OpenHardware();
    HideShellTaskBar();
    ShowClock();
    BindRemoteMessages();
    ApplyStoredNetworkSettings();
    // The network-controlled variant always listens; the others do so only when the options that
    // InstrumentApp copied in ask for it.
    if (ProductVariant == kNetworkControlledVariant || RemoteSetup.listenAtBoot) {
        StartRemoteServer();
    }
    StartTimers();
    BindNavigationCommands();
    return true;
}

void MainDialog::CreateSharedBrushes() {
    WhiteBrush.CreateSolidBrush(0xFFFFFF);
    BlackBrush.CreateSolidBrush(0x000000);
    // Colour values hold blue in the high byte and red in the low one: 0xFA6428 is red 0x28, green
    // 0x64, blue 0xFA.
    BlueBrush.CreateSolidBrush(0xFA6428);
    SkyBlueBrush.CreateSolidBrush(0xFFBC1A);
    DarkGreenBrush.CreateSolidBrush(0x004600);
    LightBlueBrush.CreateSolidBrush(0xFFAD5B);
    LightGreenBrush.CreateSolidBrush(0x80FF80);
    PanelBrush.CreateSolidBrush(0x1E1E1E);
    constexpr std::array<gfx::COLORREF, kSoftKeyRowCount> kRowColours = {
        0x888888, 0x9E9E9E, 0xAAAAAA, 0xBEBEBE, 0xC8C8C8};
    for (int row = 0; row < kSoftKeyRowCount; ++row) {
        SoftKeyBrushes[row].CreateSolidBrush(kRowColours[row]);
    }
}

// The workers only post to this window; the handle stays safe to post to after the window
// is gone.
void MainDialog::StartWorkerThreads() {
    ShutdownPending = 0;
    ShutdownSeconds = 0;
    ui::HWND self = GetSafeHwnd();
    PowerSwitchEvent = ce::Event::Open(kPowerSwitchEventName);
    PowerOffEvent = ce::Event::Open(kPowerOffEventName);
    // Both events are needed: if either cannot be opened, no thread watches the power switch. The
    // thread's lambda holds its own reference to the event, so the event outlives a reset of the
    // member.
    if (PowerSwitchEvent && PowerOffEvent) {
        PowerSwitchThreadHandle = ce::Thread::Start("power switch", [self, e = PowerSwitchEvent] {
            PowerSwitchThread(e, [self] { ui::PostMessage(self, WM_POWER_SWITCH); });
        });
    }
    UsbDiskThreadHandle = ce::Thread::Start("u-disk", [self] {
        UsbDiskThread([self](UsbDiskChange change) {
            ui::PostMessage(self, WM_USB_DISK_CHANGE, static_cast<ui::WPARAM>(change));
        });
    });
    // Mapping the handlers after the threads have started loses nothing: a posted message waits in
    // the queue until this thread fetches it, which it does not do before both handlers are in
    // place.
    MapMessage(WM_POWER_SWITCH, [this](ui::WPARAM, ui::LPARAM) {
        OnPowerSwitch();
        return ui::LRESULT{0};
    });
    MapMessage(WM_USB_DISK_CHANGE, [this](ui::WPARAM change, ui::LPARAM) {
        OnUsbDiskMessage(static_cast<int>(change));
        return ui::LRESULT{0};
    });
}

void MainDialog::CreateButtonImages() {
    ButtonImages.Create(kButtonImageWidth, kButtonImageHeight, 1, 1);
    // The order of adding is the image index, so kButtonImageIds must keep its order: 254 becomes
    // image 0 for row 0, and 294 becomes image 5, the first of the pressed faces.
    for (int id : kButtonImageIds) {
        ButtonImages.AddResource(id, kButtonImageMask);
    }
}

void MainDialog::ShowModeCaption(int show) {
    ui::Static* caption = StaticControl(kIdModeCaption);
    ui::Static* secondTip = StaticControl(kIdSecondTip);
    secondTip->ShowWindow(ui::SW_HIDE);
    // Any value but 1 empties the caption yet leaves the control visible, whereas
    // ShowTestingCaption hides its control. The second tip goes in both cases.
    caption->SetWindowText(show == 1 ? ModeCaption(TestParameters.MeasureMode) : std::string());
    caption->ShowWindow(ui::SW_SHOW);
}

void MainDialog::ShowTestingCaption(int show) {
    ui::Static* caption = StaticControl(kIdTestingCaption);
    if (show == 1) {
        caption->SetWindowText(TestingCaption());
        caption->ShowWindow(ui::SW_SHOW);
        StaticControl(kIdSecondTip)->ShowWindow(ui::SW_HIDE);
    } else {
        caption->ShowWindow(ui::SW_HIDE);
        caption->SetWindowText("");
    }
}

void MainDialog::CreateLastingPages() {
    // The menu is the one page made visible here, which is why ChooseFirstScreen need not show it
    // for the main menu and ShowOtdrScreen has to hide it.
    ModeMenu = CreateLastingPage<ModeMenuDialog>(this, kFullPageRect, true);
    TraceGraph =
        CreateLastingPage<TraceGraphPane>(this, TraceGraphPane::kPlacement, false, viewHost_);
    ToolBar = CreateLastingPage<TraceToolBar>(this, TraceToolBar::kPlacement, false, viewHost_);
    InfoBar = CreateLastingPage<TestInfoBar>(this, TestInfoBar::kPlacement, false, viewHost_);
    ShowModeCaption(0);
    TestSettings = CreateLastingPage<TestSettingsDialog>(this, kFullPageRect, false, settingsHost_);
    PassThreshold = CreateLastingPage<PassThresholdDialog>(this, PassThresholdDialog::kPageRect,
                                                           false, settingsHost_);
}

void MainDialog::ChooseFirstScreen() {
    // Variant 2 turns into 0 when a start option is set; with option 0 it stays 2. Both then begin
    // at the main menu with text commands, while variant 1 goes straight to the OTDR screen with
    // binary packets.
    if (ModuleStartOption != 0 && ProductVariant == kHandHeldStartVariant) {
        ProductVariant = kHandHeldVariant;
    }
    if (ProductVariant == kNetworkControlledVariant) {
        RemoteDialect = kBinaryPackets;
        ShowOtdrScreen();
        return;
    }
    RemoteDialect = kTextCommands;
    ScreenCode = kScreenMainMenu;
    ShowSoftKeys();
}

void MainDialog::ShowOtdrScreen() {
    // The code is set first because ShowSoftKeys chooses its keys by it.
    ScreenCode = kScreenOtdr;
    ShowSoftKeys();
    SetPageTitle("OTDR");
    ShowPage(ModeMenu.get(), false);
    ShowPage(TraceGraph.get(), true);
    ShowPage(ToolBar.get(), true);
    ShowPage(InfoBar.get(), true);
    ShowModeCaption(1);
}

void MainDialog::ResetRunState() {
    // The mode caption is left out on purpose of this list: ShowOtdrScreen may have just filled
    // it, and clearing it here would blank the first screen's caption.
    for (int id : {kIdSecondTip, kIdStatusText, kIdTestingCaption}) {
        StaticControl(id)->SetWindowText("");
    }
    OpmGainRange = kOpmDefaultGainRange;
    VflMode = 0;
    ExitMode = 0;
    CameraRunning = 0;
    ui::Static* testing = StaticControl(kIdTestingIndicator);
    testing->MoveWindow(ui::Rect::FromSize(184, 268, 93, 35));
    testing->ShowWindow(ui::SW_HIDE);
}

void MainDialog::HideShellTaskBar() {
    ui::ShowWindow(ui::FindWindow(kTaskBarClass, nullptr), ui::SW_HIDE);
    ui::ShowCursor(false);
}

void MainDialog::ShowClock() {
    ce::SystemTime now = ce::GetLocalTime();
    // The hour is padded with a blank and the rest with zeros, so the text stays 17 characters
    // wide: 5 March 2024, 9:07 gives "2024/03/05   9:07".
    StaticControl(kIdClock)->SetWindowText(
        ce::Format("%4d/%02d/%02d  %2d:%02d", now.year, now.month, now.day, now.hour, now.minute));
}

void MainDialog::StartTimers() {
    // This comes near the end of the start-up, so that the pages, the acquisition object and the
    // board steps are done before a tick can use them.
    for (const TimerSpec& timer : kTimers) {
        SetTimer(timer.id, timer.periodMs);
    }
    if (ProductVariant == kNetworkControlledVariant) {
        SetTimer(kNetworkResetTimer.id, kNetworkResetTimer.periodMs);
    }
}

void MainDialog::RegisterDumpLines() {
    RegisterShellDump(*this);
}
