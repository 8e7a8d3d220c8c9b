#pragma once

#include "app/BrushObject.h"
#include "app/HiddenKeySequences.h"
#include "app/ImageButton.h"
#include "app/MainDialogSettingsHost.h"
#include "app/MainDialogTestHost.h"
#include "app/MainDialogTextHost.h"
#include "app/MainDialogTimerRules.h"
#include "app/MainDialogViewHost.h"
#include "app/ModeMenuDialog.h"
#include "app/MultiLineImageButton.h"
#include "app/PromptDialog.h"
#include "app/TracePreview.h"
#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"
#include "files/TraceFileCommands.h"
#include "meters/PowerMeterBoard.h"
#include "platform/ce/Event.h"
#include "platform/ce/Thread.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Static.h"
#include "remote/NetworkSettingsStore.h"
#include "remote/RemoteOptions.h"
#include "remote/RemoteServer.h"
#include "remote/RemoteStartRules.h"
#include "remote/TextProtocol.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AcquisitionEngine;
class TraceAnalyzer;
class TraceGraphPane;
class TraceToolBar;
class TestInfoBar;
class EventListPage;
class EventEditDialog;
class EventMapPage;
enum class MapArrow : int;
class PassThresholdDialog;
class TestSettingsDialog;
class FileBrowseDialog;
class SaveFileDialog;
class FileCopyDialog;
class HelpDialog;
class DeviceInfoDialog;
class CloudPage;
class LightSourceDialog;
class PowerMeterDialog;
class LaserWarningDialog;
class LossTestDialog;
class SystemSettingsDialog;
class ShutdownNoticeDialog;
class NumericKeypadDialog;
class CalibrationEntryDialog;

// Private messages the main window posts itself from its worker threads.
inline constexpr ui::UINT WM_POWER_SWITCH = ui::WM_USER + 0x70;
inline constexpr ui::UINT WM_USB_DISK_CHANGE = ui::WM_USER + 0x71; // wParam: UsbDiskChange
// The remote server has messages in its inbox (posted when it turns non-empty).
inline constexpr ui::UINT WM_REMOTE_DATA = ui::WM_USER + 0x65;
// Looks again for remote messages held while a modal box ran.
inline constexpr uint32_t kRemoteHoldTimer = 20;

// The one full-screen window of the instrument (its template is our layout table of 100
// controls). It owns every page, the acquisition object and the analysis engine for the whole
// run, keeps the screen code and shows its soft keys, and does the start-up and teardown.
//
// The class is spread over files by concern, each adding its members' bodies:
//   MainDialog.cpp          construction, data exchange and the start-up order
//   MainDialogLayout.cpp    the layout table, fonts, skins and control colours
//   MainDialogCaptions.cpp  captions in the three languages
//   MainDialogSoftKeys.cpp  soft-key sets by screen code
//   MainDialogHardware.cpp  settings load, board, worker threads, U-disk and power switch
//   MainDialogTeardown.cpp  the teardown order
//   MainDialogRemote.cpp    network-controlled variant start-up
//   MainDialogNetwork.cpp   the network settings in their file and the registry, the restart
//   MainDialogTextHost.cpp  what the text commands ask of the main window
//   MainDialogModes.cpp     the mode entries, the menu page and the command bindings
//   MainDialogNavigation.cpp  Return, OK and Cancel by screen code
//   MainDialogSwitches.cpp  the hardware a mode leaves lit, switched off
//   MainDialogMessages.cpp  the message box and what it asks of the main window
//   MainDialogKeys.cpp      the key filter (PreTranslateMessage), gating and hold counts
//   MainDialogKeyActions.cpp  what each released key does by screen code
//   MainDialogTestControl.cpp the test toggle over OtdrTestControl, analysis, cursors
//   MainDialogOtdr.cpp      OTDR page commands: zoom, settings, event analysis, upgrade
//   MainDialogEvents.cpp    adding, changing and deleting events
//   MainDialogSaveForm.cpp  OK and Cancel of the save form
//   MainDialogFiles.cpp     the trace-file commands
//   MainDialogPaint.cpp     OnPaint, the trace preview, toggle-key faces, small handlers
//   MainDialogPowerMeter.cpp  the power meter's commands, reading and zero; the meter keys
//   MainDialogLightSource.cpp, MainDialogFaultLocator.cpp, MainDialogLossTest.cpp  the others
// Later work adds its own (MainDialogTimers.cpp: OnTimer), declaring its members in the
// marked section below.
class MainDialog : public ui::Dialog, public ModeMenuHost, public PromptHost {
public:
    static constexpr int kTemplateId = 102;
    static constexpr int kAppIconId = 128;

    MainDialog();
    ~MainDialog() override;

    // ---- Life cycle ----
    bool OnInitDialog() override;
    bool DestroyWindow() override;
    bool PreTranslateMessage(ui::MSG* msg) override;

    // ---- Screen code and soft keys ----
    void HideAllSoftKeys();
    void ShowSoftKeys();
    void SetCaptions();
    void SetPageTitle(const std::string& text);
    // The mode caption (1 shows it) and the testing caption on the title bar.
    void ShowModeCaption(int show);
    void ShowTestingCaption(int show);

    // ---- Start-up services ----
    void LoadSettings();
    void OpenHardware();
    void OnUsbDiskChanged(bool inserted);
    void ApplyStoredNetworkSettings();
    // Listens where the command line or the settings say; 0 once tried (the server runs
    // when `RemoteServerRunning` says so), 1 no network adapter, 2 no adapter settings.
    int StartRemoteServer();
    void StopRemoteServer();

    // ---- Mode entries and Return (MainDialogModes.cpp) ----
    void EnterOtdrMode() override;
    void EnterLightSourceMode() override;
    void EnterVflMode() override;
    void EnterPowerMeterMode() override;
    void EnterEventMapMode() override;
    void EnterCloudMode() override;
    void LaunchCameraProgram() override;
    void EnterLossTestMode() override;
    void ShowSystemInformation() override;
    void EnterSystemSettings();
    // The event list under the trace in place of the information bar.
    void ShowEventListPanel();
    void ToggleMenuPage();
    void GoBack();

    // ---- Message box (MainDialogMessages.cpp) ----
    // Sets `MessageId`, runs the message box modally and returns its answer.
    int ShowMessage(uint32_t messageId);
    void WakeFromIdle() override;
    bool SaveFormPresent() const override;
    int SaveFormInputStyle() const override;
    std::string FastSaveName() const override;

    // ---- Controls ----
    // The soft key or mode button of that id, or null.
    ImageButton* SoftKey(int id);
    ui::Static* StaticControl(int id);
    ui::ProgressBar& Progress() { return progress_; }

    // ---- Members, in the order of the instrument's main window ----
    gfx::Font SoftKeyFont;
    gfx::Font ClockFont;
    gfx::Font TitleFont;
    gfx::Font FittedTitleFont; // the title font made smaller for a title too wide for its place
    gfx::Font TipFont;
    gfx::Font SoftKeyNarrowFont; // for captions too wide for a key in the soft-key font
    BrushObject PanelBrush;
    RemoteServer Server;
    RemoteOptions RemoteSetup; // from the command line
    int32_t SerialReaderRunning = 0;
    std::unique_ptr<ce::Thread> SerialReaderThread;
    int16_t ExitMode = 0; // 1 after the updater was started: the shell is not restarted

    // Pages (null while a page does not exist).
    std::unique_ptr<ModeMenuDialog> ModeMenu;
    std::unique_ptr<TraceGraphPane> TraceGraph;
    std::unique_ptr<TraceToolBar> ToolBar;
    std::unique_ptr<TestInfoBar> InfoBar;
    std::unique_ptr<EventListPage> EventList;
    std::unique_ptr<EventEditDialog> EventEdit;
    std::unique_ptr<PassThresholdDialog> PassThreshold;
    std::unique_ptr<TestSettingsDialog> TestSettings;
    std::unique_ptr<FileBrowseDialog> FileBrowse;
    std::unique_ptr<SaveFileDialog> SaveForm;
    std::unique_ptr<FileCopyDialog> FileCopy;
    std::unique_ptr<HelpDialog> Help;
    std::unique_ptr<DeviceInfoDialog> DeviceInfo;
    std::unique_ptr<EventMapPage> EventMap;
    std::unique_ptr<CloudPage> Cloud;
    std::unique_ptr<LightSourceDialog> LightSource;
    std::unique_ptr<PowerMeterDialog> PowerMeter;
    std::unique_ptr<LaserWarningDialog> FaultLocator;
    std::unique_ptr<LossTestDialog> LossTest;
    std::unique_ptr<SystemSettingsDialog> SystemSettings;
    // Modal boxes while they run, so the key filter can route keys to them.
    ShutdownNoticeDialog* ShutdownNotice = nullptr;
    PromptDialog* Prompt = nullptr;
    CalibrationEntryDialog* CalibrationEntry = nullptr;
    NumericKeypadDialog* Keypad = nullptr;
    std::unique_ptr<AcquisitionEngine> Acquisition;
    std::unique_ptr<TraceAnalyzer> Analyzer;
    uint32_t ScreenCode = 0;

    // Start-up and power.
    int32_t ShutdownPending = 0;
    int32_t ShutdownSeconds = 0;
    std::shared_ptr<ce::Event> PowerSwitchEvent;
    std::shared_ptr<ce::Event> PowerOffEvent;
    std::unique_ptr<ce::Thread> PowerSwitchThreadHandle;
    std::unique_ptr<ce::Thread> UsbDiskThreadHandle;
    int32_t CameraRunning = 0;
    int16_t VflMode = 0;
    // The fault locator blinks: its timer steps the half-periods, lit or dark.
    int32_t VflBlinkRunning = 0;
    uint8_t VflBlinkLit = 0;
    std::array<uint8_t, 4> SourceOn{}; // the light-source page's channels lit

    // Soft-key faces: image i is the face of a key in row i (toggled keys use 5..9).
    gfx::ImageList ButtonImages;

    // Run state reset at start-up.
    // The verdict icons of the last test: 1 good, 2 failed, else none.
    uint16_t TestDiagnosis = 0;
    // The header and events of the last trace file loaded.
    LoadedTraceRecord LoadedRecord;
    // The test setup the event map borrows: mask, range, pulse, averaging, count, mode.
    std::array<uint16_t, 6> SavedTestSetup{};

    // ---- Members of later work: key dispatch, timers, mode pages, OTDR commands ----

    // ---- Remote control (MainDialogRemote.cpp) ----
    // Takes the server's messages while no modal box runs.
    void OnRemoteData();
    void DispatchRemoteMessage(const RemoteMessage& message);
    // One received chunk of the text dialect.
    void OnTextCommand(std::span<const uint8_t> text);
    // A text command from a connection run on the UI thread: the reply to send (may be empty).
    std::string RunTextCommand(uint32_t connection, std::string_view command);
    // One received frame of the binary dialect (at least 56 bytes).
    void OnBinaryPacket(std::span<const uint8_t> frame);
    // Command 0xA0000000 with `code` to `ReplyConnection`; queued, never waiting on the socket.
    void SendReply(int32_t code);
    // A message box, keypad, calibration entry or shutdown notice runs modally.
    bool ModalBoxOpen() const;
    uint32_t ReplyConnection = 0; // the connection of the last received command
    // ---- Text commands and network settings (MainDialogTextHost.cpp, MainDialogNetwork.cpp) --
    // The toggle for a text client: a start's refusal or failure goes to that connection.
    void ToggleOtdrTestFor(uint32_t textStarter);
    // A test failed where the remote side is told instead of a box: `RemoteResultCode` and the
    // "ERR?" of the text client that started it.
    void ReportRemoteFailure(int32_t code);
    // Every trace slot and event count cleared, the views back at their start.
    void ClearTraces();
    // The settings file only (read again at the next start): false when refused or unwritten.
    bool SaveNetworkSettings(const NetworkSettingsText& settings);
    TcpipWriteResult WriteTcpipRegistry(const NetworkSettingsText& settings);
    TcpipReadResult ReadTcpipRegistry(NetworkSettingsText* settings);
    // The server stops and the watchdog restarts the instrument.
    void RestartFromRemote();
    NetworkAddressRecord NetworkAddress; // as last saved or read from the file
    TextProtocol TextCommands;

    // ---- Binary packet commands (MainDialogBinaryPackets.cpp) ----
    void RemoteStartTest(std::span<const uint8_t> payload);
    void RemoteStopTest(std::span<const uint8_t> payload);
    void RemoteSetAddress(std::span<const uint8_t> payload);
    void RemoteUpdate(std::span<const uint8_t> payload);
    // A binary client whose start waits gets the failure's code as a reply.
    void ReportBinaryFailure(int32_t code);
    RemoteStartWords RemoteStartParameters; // of the last accepted start
    uint32_t RemoteTestConnection = 0;      // the client of the remote-started test
    // A remote averaged test whose averaging count is re-estimated once from its elapsed time.
    struct ResultTiming {
        bool active = false;
        uint32_t startTick = 0;
    };
    ResultTiming RemoteResultTiming;

    // ---- Result and trace-frame packets (MainDialogRemoteResults.cpp) ----
    // `kCommandResult` or `kCommandTraceFrame` to the client of the remote-started test.
    void SendTraceResult(uint32_t command);
    // After every acquisition step: the trace into `RemoteTraceBuffer`, the averaging
    // re-estimated, a trace frame when one is due.
    void OnRemoteTestStep();
    // At the normal end of a test: the result to a client whose start waits.
    void OnRemoteTestEnd();
    // The staged long-range pass's frame: the slot taken now, before its last stage.
    void TakeRemoteFrame();
    bool RemoteFrameTaken = false;
    std::minstd_rand RemoteNoise{1}; // the result trace's noise points

    // ---- Timers (MainDialogTimers.cpp) ----
    void OnTimer(ui::UINT_PTR id) override;
    // 1 when another wavelength of the mask follows (it is now the current one), 0 when the
    // test is finished (and has been finished).
    int NextWavelengthOrFinish();
    // Network variant, averaged test: the long-range pass in three calls around the frame the
    // remote client is sent.
    void FetchRealTimeFrame();
    void ShowBatteryLevel(uint8_t charger, uint16_t millivolts);
    void ShowBatteryLevelAlt(uint8_t charger, uint16_t millivolts);
    BatterySchemeA BatteryIconA; // holds `BatteryStep`
    BatterySchemeB BatteryIconB;
    int32_t ResetButtonTicks = 0; // seconds the network-reset button has been held
    int32_t SaveCaptionTicks = 0; // seconds the save-file caption has been shown
    // A test tick (timers 2, 3 and 5) is under way: a tick arriving meanwhile does nothing.
    uint8_t TestTickRunning = 0;

    // ---- Test start and stop, analysis, cursors (MainDialogTestControl.cpp) ----
    // The Test key and button: `OtdrTestControl::ToggleOtdrTest` over this window.
    void ToggleOtdrTest();
    // The event map's test toggle: the pass-threshold panel goes first.
    void ToggleTestFromPanel();
    // A test acquires, or an automatic test prepares or stages (what a toggle would stop).
    bool TestIsRunning();
    // The commands' refusal: `TestRunning` 1, or an automatic test with progress above 0.
    bool TestBusy() const;
    // An averaged or automatic test that runs on to its end by itself: not one held by a modal
    // box, whose answer only the user gives. What a script's `idle` and `dump` wait for.
    bool TestRunsOnToItsEnd() const;
    // Analyses `CurrentTrace` with the engine into `EventTable`.
    void AnalyseCurrentTrace();
    // Cursor 0 (A) or 1 (B) of the trace graph on a sample, re-centring the window; no repaint.
    void PlaceCursor(int cursor, int sample);
    // Made on first use, after the acquisition object exists.
    std::unique_ptr<OtdrTestControl> TestControl;
    uint32_t TestStartTick = 0;
    uint32_t LastFrameTick = 0; // tick of the last streamed trace frame
    uint16_t AutoStage = kNoAutoStage;
    int32_t AutoPrepPhase = 0;
    uint8_t TestStarted = 0; // the first wavelength has been handed to the 40 ms timer
    int32_t AnalysisValid = 0;
    // 1 when the loaded trace file is a standard one (its own sample spacing counts).
    int32_t LoadedFileIsStandard = 0;

    // ---- Power meter (MainDialogPowerMeter.cpp) ----
    // One reading with its texts on the power-meter and loss-test pages.
    void ReadOpticalPower();
    void TogglePowerMeter();
    void NextOpmWavelength();
    void SetPowerReference();
    void ClearPowerReference();
    void OpenPowerMeterSettings();
    void ZeroPowerMeter();
    void OpenOpmAverageCount();
    void OpenOpmRange();
    // The zero in progress, stepped by its timer.
    PowerMeterZero OpmZero;

    // ---- Light source (MainDialogLightSource.cpp) ----
    // The key of slot 0..3: lights its channel, or darkens it when it is lit.
    void ToggleSourceSlot(int slot);
    void SelectSourceWavelength(uint16_t wavelengthCode);
    void ResetSourcePictures();

    // ---- Fault locator (MainDialogFaultLocator.cpp) ----
    void SetVflMode(int16_t mode, int16_t oldMode);

    // ---- Loss test (MainDialogLossTest.cpp) ----
    void ToggleLossTest();
    void NextLossTestSource();
    void SetLossTestReference();
    void ToggleOpmUnit();
    void NextLossTestMeterWavelength();

    // ---- Navigation (MainDialogModes.cpp, MainDialogNavigation.cpp) ----
    // The number keys of the mode menu: 1 OTDR (returns 1) .. 9 system; 0 for the others.
    int EnterModeByNumber(int number);
    void ConfirmPage(); // OK of the page by screen code
    void CancelPage();  // Cancel of the page by screen code
    void ShowSystemHelp();
    // Every light-source channel dark (entering the OTDR or event-map mode).
    void LightSourceOff();

    // ---- OTDR page commands (MainDialogOtdr.cpp, MainDialogEvents.cpp) ----
    // 2 from the command (the event analysis page), 1 after a test (analysis only).
    void ShowEventAnalysis(int mode);
    void SetEventListCaption(bool listOpen);
    void OpenTestSettings();
    void RestoreDefaultSettings();
    void OpenCurvePage();
    void OpenFileMenu();
    void OnZoomInHorizontal();
    void OnZoomOutHorizontal();
    void OnZoomInVertical();
    void OnZoomOutVertical();
    void OnOriginalScale();
    void ToggleEventList();
    void AddEvent();
    void ChangeEvent();
    void DeleteEvent();
    // Metres per sample of the shown trace: a loaded standard file's own, else the settings'.
    double ShownTraceSpacing() const;
    void StartSystemUpgrade();
    // Enter on the test settings: 0 gives the focused row's items the focus.
    void NavigateSettingsDialog(int state);

    // ---- Trace-file commands (MainDialogFiles.cpp, over files/TraceFileCommands.h) ----
    // The save form's header fields into `TraceHeaderFields` (only while the form exists).
    void ReadSaveForm();
    // Writes the result under `name` into storage 0 internal, 1 USB disk, 2 SD card, one file
    // per trace; false when it did not (the reason has been shown). Every file type is ".sor".
    bool SaveTraceFile(const std::string& name, int storage, int fileType);
    // The save after a finished test: named by time or by name per `AutoSaveMode`, internal.
    void AutoSaveTrace();
    // Reads the file (or the files of its multi-wavelength set) into `TraceRecord`,
    // `LoadedRecord` and `LoadedFiles` without showing it: 0, or the message of the failure
    // (11, 13), with nothing changed.
    int LoadTraceFile(const std::string& path);
    // names[0] the selected path: fills the others; the number of files of the set, 1..4, or
    // 0 when the selected file cannot be read.
    int LoadCompanionWavelength(std::array<std::string, 4>& names);
    // Shows the last load: traces, test parameters, events, cursors, file names.
    void ApplyLoadedTrace(int32_t fileKind);
    // 1: the save-file caption with the saved name; anything else hides it.
    void ShowSaveFileCaption(int show);
    void OpenReadPage();
    void OpenSavePage();
    void OpenCopyPage();
    void OpenDeletePage();
    void ReadSelectedFile();
    void DeleteSelectedFile();
    void SelectPreviousFile();
    void SelectNextFile();
    void DeleteAllFiles();
    // The copy page's active list: mark or unmark every file row; open or mark the current
    // row; copy its marked files to the other side; delete them.
    void SelectAllFiles();
    void MarkFile();
    void CopyFiles();
    void DeleteMarkedFiles();
    // The one trace-file record, reused by every save and load.
    SorRecord TraceRecord;
    // Kind, count and names of the last load.
    LoadedFileSet LoadedFiles;

    // ---- Key dispatch (MainDialogKeys.cpp, MainDialogKeyActions.cpp) ----
    uint16_t OkHoldCount = 0;       // repeats of a held OK key where holding it counts
    uint16_t CursorRepeatCount = 0; // repeats of a held left / right key, up to 15

    // ---- Painting and the small handlers (MainDialogPaint.cpp) ----
    // Group 0..4 of toggle keys; per element 0 off, 1 on, -1 unchanged.
    void SetToggleButtonStates(int group, const std::array<int, 5>& states);
    void DrawTracePreview(gfx::DC& dc);
    void ToggleEventMapView();
    void TogglePassThreshold();
    // OK of the pass-threshold panel (its button or the OK key): the working values become
    // the thresholds, "otdr.cfg" is written, the panel hidden and the event map judges every
    // slot again.
    void ConfirmPassThresholds();
    void OpenEventMapFilePage();
    void ShowPreviousFormPage();
    void ShowNextFormPage();
    void ShowFirstFormPage();
    // The event map's trace preview in the fifth soft-key place; tapping it switches the view.
    ui::Rect PreviewRect{541, 392, 638, 477};
    std::array<PreviewBlockMeans, 4> PreviewMeans{};

private:
    OtdrTestControl* TestControlInstance();
    void OnLButtonDown(ui::UINT flags, ui::Point point) override;

    // A command id of the main window and the operation it runs.
    struct CommandBinding {
        ui::UINT id;
        void (MainDialog::*operation)();
    };
    void BindCommands(std::span<const CommandBinding> bindings);

    // Mode entries and Return, OK, Cancel.
    void BindOtdrCommands();
    void ShowOtdrPanes(bool show);
    void ShowEventMapPage();
    std::vector<uint16_t> LitChannelCodes() const;
    void GoBackInOtdrMode(uint32_t code);
    void GoBackInEventMapMode(uint32_t code);
    void RestoreSavedTestSetup();
    void ApplyTestSettingsPage(uint32_t code);
    void RememberConfirmedSetup();
    void CloseMeterChoice();
    void ConfirmSaveForm(uint32_t code);
    void CloseSaveForm();
    int ShowSaveFormMessage(uint32_t messageId);
    void CloseFilePages();
    void ReturnToOtdrScreen();

    // Trace-file commands (MainDialogFiles.cpp).
    class FileHost;
    void BindFileCommands();
    void OpenFilePage(uint32_t otdrCode, uint32_t eventMapCode);
    void ShowLoadedTraces();
    void StepFileRow(int direction);
    // The arrow keys on the file pages: up / down step the page's list or focused combo,
    // left / right choose the copy page's side. False when no file page is shown.
    bool StepFilePageRow(int direction);
    bool SwitchCopySide(int direction);
    TraceSaveContext SaveContext() const;

    // The meter modes' commands and timers.
    void BindMeterCommands();
    void OnOpmZeroTick();
    void FinishOpmZero();
    void OnVflBlinkTick();
    void StopVflBlink();
    void ShowVflIndicator(bool show);
    void OpenMeterChoice(uint32_t code, ui::Static& label, ui::ComboBox& list, int selection);
    void StoreMeterChoice(uint32_t code);
    void StepMeterChoice(int direction);
    void ShowLossTestReading(bool valid, double dbm);
    void ShowLossTestReferenceLoss();
    void ShowLossTestKeys();
    void StartLossTest();
    void StopLossTest();
    void ShowLossTestStopped();

    // Hardware left lit by a mode (MainDialogSwitches.cpp).
    // At teardown, before the board closes: locator, source laser and meter off.
    void SwitchMetersOff();
    void ParkPowerMeterFrontEnd();
    void StopPowerMeterOnReturn();
    void StopLossTestOnReturn();
    void SwitchVflOffOnReturn();

    // OTDR page commands.
    void StepSettingsRow(int step);
    void LeaveSettingsField();
    void ShowSettingsValue(int row, const std::string& text);
    bool StartUpdaterAndClose(const char* updater);
    void OpenEventEditor(int mode, int row);
    void CommitEventEdit();
    void RemeasureEvents();

    // Keys.
    bool RouteKeyToKeypad(ui::UINT key, bool up);
    void RouteKeyToCalibrationEntry(ui::UINT key);
    bool OnKeyPressed(ui::UINT key, bool repeat);
    bool OnKeyReleased(ui::UINT key);
    bool OkHoldCountsOnFileMenu() const;
    bool OkHoldCountsOnPowerMeter() const;
    bool CursorKeysMoveCursor() const;
    static uint16_t NextCalibrationKind(uint16_t kind);
    void OpenCalibrationEntry(uint16_t kind);
    void OnSoftKey(int row);
    bool OnNumberKey(int number);
    void OnOkKey();
    void OnBackKey();
    void OnUpDownKey(int direction);
    bool EventMapArrow(MapArrow arrow);
    void StepSelectedEvent(int direction);
    void OnLeftRightKey(int direction);
    void OnMarkerKey();
    void OnTestKey(bool automatic);
    void OnSetupKey();
    void RunHiddenSequence(HiddenSequence sequence);

    MainDialogTestHost testHost_{*this};
    MainDialogTextHost textHost_{*this};
    HiddenKeySequences hiddenSequences_;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    void OnDestroy() override;
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }

private:
    // Start-up steps (MainDialog.cpp).
    void CreateSharedBrushes();
    void StartWorkerThreads();
    void CreateButtonImages();
    void CreateFonts();
    void LayOutControls();
    void CreateLastingPages();
    void ChooseFirstScreen();
    void ShowOtdrScreen();
    void ResetRunState();
    void HideShellTaskBar();
    void ShowClock();
    void StartTimers();
    void RegisterDumpLines();
    void BindNavigationCommands();
    void BindRemoteMessages();
    void SetScreen(uint32_t code);
    void ShowMainMenu();

    // Worker-thread messages (MainDialogHardware.cpp).
    void OnPowerSwitch();
    void OnUsbDiskMessage(int change);

    // Teardown (MainDialogTeardown.cpp).
    void DestroyPages();

    std::array<ImageButton, 76> imageButtons_;
    std::array<MultiLineImageButton, 4> multiLineButtons_;
    std::array<ui::Static, 19> statics_;
    ui::ProgressBar progress_;
    MainDialogViewHost viewHost_{*this};
    MainDialogSettingsHost settingsHost_{*this};
    gfx::MemoryDC paintBuffer_;
    bool teardownDone_ = false;
};

// Ids of the main window's controls that the shell itself addresses.
inline constexpr int kIdTitleBar = 1000;
inline constexpr int kIdClock = 1001;
inline constexpr int kIdChargerPlug = 1002;
inline constexpr int kIdVflIndicator = 1003;
inline constexpr int kIdBatteryEmpty = 1004; // 1005..1008: levels 1..4
inline constexpr int kIdPageTitle = 1010;
inline constexpr int kIdModeCaption = 1244;
inline constexpr int kIdSecondTip = 1245;
inline constexpr int kIdStatusText = 1246;
inline constexpr int kIdProgressBar = 1249;
inline constexpr int kIdTestingCaption = 1252;
inline constexpr int kIdTestingIndicator = 1259; // over the trace while a test runs
inline constexpr int kIdMapViewBitmap = 1278;
inline constexpr int kIdUsbDiskIcon = 1302;

// The soft-key area that the main window repaints itself (the fifth row, where the event map
// draws its trace preview).
inline constexpr ui::Rect kSoftKeyRepaintRect(541, 392, 639, 478);
