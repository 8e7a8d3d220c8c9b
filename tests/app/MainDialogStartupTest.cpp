/*
 * Starts the main dialog on a simulated board under different conditions and checks what it sets
 * up, then closes it and checks what it gives back. Module file, product variant, missing events
 * and board faults must be arranged before or through Start, because they decide the first screen,
 * the language and the threads. The board's log is the main evidence for hardware access, and
 * BoardCalls reduces it to a form that can be compared. Tests that start the dialog more than once
 * release ui_ and dialog_ between passes.
 */
#include "ShellFixture.h"
#include "acquisition/AcquisitionEngine.h"
#include "app/MainDialogCaptions.h"
#include "app/MainDialogLayout.h"
#include "app/ScreenCodes.h"
#include "app/ShutdownNoticeDialog.h"
#include "app/StateDump.h"
#include "platform/display/Dump.h"
#include "platform/ui/VirtualKeys.h"

#include <sstream>

namespace {

using dev::BoardLogKind;

struct BoardCall {
    BoardLogKind kind;
    uint32_t address;
    uint32_t value;
    bool operator==(const BoardCall&) const = default;
};

// Reads the log of whichever board is installed at the moment. AcquisitionDone entries are left
// out, so a finished acquisition cannot disturb a call-for-call comparison.
std::vector<BoardCall> BoardCalls() {
    std::vector<BoardCall> calls;
    for (const dev::BoardLogEntry& e : dev::CurrentBoard().Log().Entries()) {
        if (e.kind != BoardLogKind::AcquisitionDone) {
            calls.push_back({e.kind, e.address, e.value});
        }
    }
    return calls;
}

// What opening the board and programming its start-up registers writes, on a board of its
// own: the reference the start-up must match call for call.
std::vector<BoardCall> ExpectedStartupCalls() {
    // This replaces the current board, and with it the log that BoardCalls reads. A caller must
    // therefore collect the dialog's own calls before asking for the reference.
    dev::InstallBoard(std::make_unique<dev::Board>());
    EXPECT_NE(API_SRAM_Open(), 0);
    AcquisitionEngine engine;
    engine.InitBoardRegisters();
    return BoardCalls();
}

constexpr std::array<ui::UINT_PTR, 5> kStartupTimers = {0, 1, 2, 3, 4};
constexpr ui::UINT_PTR kNetworkResetTimer = 8;

} // namespace

class MainDialogStartup : public ShellFixture {};

TEST_F(MainDialogStartup, OpensOnTheMainMenuWithTheBoardProgrammed) {
    Start();
    ASSERT_FALSE(ui_->Finished());
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(kScreenMainMenu));
    EXPECT_EQ(dialog_->StaticControl(kIdPageTitle)->GetWindowText(), "主菜单(1/2)");
    EXPECT_EQ(dialog_->SoftKey(1019)->GetWindowText(), "可视诊断仪");
    EXPECT_FALSE(ui_->TaskBarVisible());
    EXPECT_FALSE(ui_->CursorVisible());
    EXPECT_EQ(RemoteDialect, 1u);
    EXPECT_EQ(HardwareOpen, 1);
    EXPECT_TRUE(InterruptThreadHandle != nullptr);
    EXPECT_TRUE(dialog_->PowerSwitchThreadHandle != nullptr);
    EXPECT_TRUE(dialog_->Acquisition != nullptr);
    EXPECT_TRUE(dialog_->Analyzer != nullptr);
    // The settings page exists from the start but hidden, while the event list and the save form
    // are still null at this point.
    EXPECT_TRUE(dialog_->TestSettings != nullptr && !dialog_->TestSettings->IsWindowVisible());
    EXPECT_TRUE(dialog_->PassThreshold != nullptr);
    EXPECT_EQ(dialog_->EventList, nullptr);
    EXPECT_EQ(dialog_->SaveForm, nullptr);

    // The window covers the screen; the title bar and page title carry their colours.
    ui::Rect rect;
    dialog_->GetWindowRect(&rect);
    EXPECT_EQ(rect, ui::Rect(0, 0, 640, 480));
    EXPECT_EQ(ui_->Pixel(400, 3), 0x1E1E1Eu);
    EXPECT_EQ(ui_->Pixel(541, 2), 0x004600u);
    ASSERT_NE(dialog_->ModeMenu, nullptr);
    EXPECT_TRUE(dialog_->ModeMenu->IsWindowVisible());
    dialog_->ModeMenu->GetWindowRect(&rect);
    // The menu begins at row 29 under the title bar and reaches the bottom, as 29 + 451 = 480. Its
    // width of 540 leaves 100 columns on the right for the page title and the soft keys.
    EXPECT_EQ(rect, ui::Rect::FromSize(0, 29, 540, 451));

    std::vector<BoardCall> startup = BoardCalls();
    ASSERT_FALSE(startup.empty());
    EXPECT_EQ(startup.front(), (BoardCall{BoardLogKind::Open, 0, 1}));
    EXPECT_GT(startup.size(), 5u);
    EXPECT_EQ(startup, ExpectedStartupCalls());

    for (ui::UINT_PTR id : kStartupTimers) {
        // KillTimer succeeds only for a timer that exists, so stopping each one proves that it was
        // running. The network reset timer must fail the same test.
        EXPECT_TRUE(ui::KillTimer(dialog_->GetSafeHwnd(), id)) << "timer " << id;
    }
    EXPECT_FALSE(ui::KillTimer(dialog_->GetSafeHwnd(), kNetworkResetTimer));
}

TEST_F(MainDialogStartup, DumpsScreenCodeTestStateAndTrace) {
    Start();
    std::ostringstream dump;
    display::WriteDump(dump);
    // rfind with position 0 matches only at the start, so the dump may go on after these three
    // lines.
    EXPECT_EQ(dump.str().rfind("screen_code 0x0000\ntest_running 0\ncurrent_trace 0\n", 0), 0u)
        << dump.str();

    std::ostringstream otdr;
    TestRunning = 1;
    CurrentTrace = 2;
    TestProgress = 35;
    AccumulationCount = 640;
    // The screen code is passed in, so the dump shows 0x5330 although the dialog is still on the
    // main menu.
    WriteShellDump(otdr, kScreenEventMapFileCopy);
    EXPECT_EQ(otdr.str(), "screen_code 0x5330\ntest_running 1\ncurrent_trace 2\n"
                          "test_progress 35\naccumulation_count 640\n");
}

TEST_F(MainDialogStartup, EnglishFromTheModuleLanguageSet) {
    // Language set 2 gives UiLanguage 1. The file has to be written before Start for the captions
    // to come up in English.
    WriteModuleFile(2);
    Start();
    EXPECT_EQ(UiLanguage, 1);
    EXPECT_EQ(dialog_->StaticControl(kIdPageTitle)->GetWindowText(), "Menu(1/2)");
    EXPECT_EQ(dialog_->SoftKey(1020)->GetWindowText(), "OTDR");
    EXPECT_EQ(dialog_->SoftKey(1065)->GetWindowText(), "LS");
}

TEST_F(MainDialogStartup, MissingResourceLanguageIsToldThenStartGoesOn) {
    WriteModuleFile(4);
    Start();
    // Control 100 is the text of the message box, which F7 closes. Start-up then ends on the main
    // menu, with UiLanguage kept at 2.
    ui::Window* text = ui_->Find(100);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWindowText(), "Loading language resource is failed!");
    ui_->Key(ui::VK_F7);
    EXPECT_EQ(ui_->Find(100), nullptr);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_EQ(UiLanguage, 2);
    EXPECT_FALSE(ui_->TaskBarVisible());
}

TEST_F(MainDialogStartup, NetworkControlledVariantStartsOnTheOtdrScreen) {
    ProductVariant = 1;
    Start();
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(kScreenOtdr));
    EXPECT_EQ(RemoteDialect, 2u);
    EXPECT_EQ(dialog_->StaticControl(kIdPageTitle)->GetWindowText(), "OTDR");
    EXPECT_TRUE(ui::KillTimer(dialog_->GetSafeHwnd(), kNetworkResetTimer));
}

TEST_F(MainDialogStartup, StartOptionMakesTheHandHeldVariantZero) {
    WriteModuleFile(3, 1);
    Start();
    EXPECT_EQ(ProductVariant, 0u);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
}

TEST_F(MainDialogStartup, WithoutPowerEventsThePowerSwitchDoesNothing) {
    // Either event missing is enough to leave the power switch thread out, so each is tried alone.
    for (const char* missing : {"POWER_SW_EVENT", "POWEROFF_EVENT"}) {
        SCOPED_TRACE(missing);
        Start({missing});
        EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
        EXPECT_EQ(dialog_->PowerSwitchThreadHandle, nullptr);
        TestParameters.MeasureMode = kModeNone; // a running flag no test step acts on
        TestRunning = 1;
        dev::PressPowerSwitch();
        ui_->Wait(3000);
        EXPECT_EQ(dialog_->ShutdownNotice, nullptr);
        EXPECT_EQ(TestRunning, 1);
        TestRunning = 0;
        // ui_ goes first, so the dialog still exists while the UI is taken down. The next pass
        // then starts with neither.
        ui_.reset();
        dialog_.reset();
    }
}

TEST_F(MainDialogStartup, PowerSwitchStopsTheTestAndShowsTheNotice) {
    Start();
    TestRunning = 1;
    TestProgress = 50;
    LightSourceOn = 1;
    dev::PressPowerSwitch();
    ui_->Idle();
    ASSERT_NE(dialog_->ShutdownNotice, nullptr);
    EXPECT_EQ(TestRunning, 0);
    EXPECT_EQ(TestProgress, -1);
    EXPECT_EQ(LightSourceOn, 0);
    EXPECT_EQ(dialog_->ShutdownPending, 1);
    EXPECT_TRUE(Visible(ShutdownNoticeDialog::kTextId));
    EXPECT_EQ(ui_->Find(ShutdownNoticeDialog::kTextId)->GetWindowText(), "正在关机，请稍等...");

    // A second press while the notice shows opens no second one.
    ShutdownNoticeDialog* notice = dialog_->ShutdownNotice;
    dev::PressPowerSwitch();
    ui_->Idle();
    // Comparing the pointers shows that the first notice is still the one in use.
    EXPECT_EQ(dialog_->ShutdownNotice, notice);
}

TEST_F(MainDialogStartup, UsbDiskIconFollowsTheDisk) {
    Start();
    EXPECT_FALSE(Visible(kIdUsbDiskIcon));
    dev::SetUsbDiskInserted(true);
    ui_->Idle();
    EXPECT_TRUE(Visible(kIdUsbDiskIcon));
    ui_->Wait(1000);
    dev::SetUsbDiskInserted(false);
    ui_->Wait(1000);
    EXPECT_FALSE(Visible(kIdUsbDiskIcon));
}

TEST_F(MainDialogStartup, WithoutInterruptEventTheUserIsToldAndStartGoesOn) {
    Start({"USER0_EVENT"});
    ui::Window* text = ui_->Find(100);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWindowText(), "初始化中断失败!");
    ui_->Key(ui::VK_F7);
    EXPECT_EQ(InterruptThreadHandle, nullptr);
    // The board is open and timer 2 runs even without the interrupt thread, so only the interrupt
    // part of the start-up is lost.
    EXPECT_EQ(HardwareOpen, 1);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_TRUE(ui::KillTimer(dialog_->GetSafeHwnd(), 2));
}

TEST_F(MainDialogStartup, FailedBoardOpenLeavesTheBoardClosed) {
    dev::BoardOptions options;
    options.faults.openFails = true;
    Start({}, options);
    EXPECT_EQ(HardwareOpen, 0);
    EXPECT_EQ(dev::CurrentBoard().Log().Of(BoardLogKind::Write).size(), 0u);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
}

class MainDialogTeardown : public ShellFixture {};

TEST_F(MainDialogTeardown, NormalCloseRestoresTheShell) {
    Start();
    Close();
    ASSERT_TRUE(ui_->Finished());
    EXPECT_TRUE(ui_->TaskBarVisible());
    EXPECT_EQ(InterruptThreadHandle, nullptr);
    EXPECT_EQ(dev::CurrentBoard().Log().Of(BoardLogKind::Close).size(), 1u);
    EXPECT_FALSE(dev::CurrentBoard().IsOpen());
    EXPECT_EQ(dialog_->Acquisition, nullptr);
    EXPECT_EQ(dialog_->TestSettings, nullptr);
    // Comparing the whole list means the shell is started exactly once and nothing else is started
    // with it.
    EXPECT_EQ(StartedPrograms(), std::vector<std::string>{"\\windows\\explorer.exe"});
    std::ostringstream dump;
    display::WriteDump(dump);
    // The dialog object is still alive here, so the missing line shows that closing, and not
    // destruction, ends its part in the dump.
    EXPECT_EQ(dump.str().find("screen_code"), std::string::npos);
}

TEST_F(MainDialogTeardown, AfterTheUpdaterStartedTheShellIsNotRestarted) {
    Start();
    // With ExitMode 1 the task bar still comes back, but no program is started.
    dialog_->ExitMode = 1;
    Close();
    ASSERT_TRUE(ui_->Finished());
    EXPECT_TRUE(ui_->TaskBarVisible());
    EXPECT_TRUE(StartedPrograms().empty());
}

TEST_F(MainDialogTeardown, ToleratesWhatWasNeverOpened) {
    dev::BoardOptions options;
    options.faults.openFails = true;
    Start({"USER0_EVENT", "POWER_SW_EVENT", "UDISK_INSERTED"}, options);
    // Closes the message about the missing interrupt event, so that Close reaches the dialog.
    // Closing must then cope with a board, interrupt and power switch that were never set up.
    ui_->Key(ui::VK_F7);
    Close();
    ASSERT_TRUE(ui_->Finished());
    EXPECT_TRUE(ui_->TaskBarVisible());
    EXPECT_EQ(StartedPrograms(), std::vector<std::string>{"\\windows\\explorer.exe"});
}

TEST_F(MainDialogStartup, EverySoftKeyCaptionFitsItsKey) {
    for (uint16_t languageSet : {3, 2}) {
        SCOPED_TRACE(languageSet);
        WriteModuleFile(languageSet);
        Start();
        for (const MainCaption& caption : MainCaptions()) {
            ImageButton* key = dialog_->SoftKey(caption.id);
            ASSERT_NE(key, nullptr) << caption.id;
            // Both sides are booleans: a multi-line key must have an empty window text and any
            // other key a filled one. The width is therefore measured on MainCaptionText, which
            // also serves the keys without window text.
            EXPECT_EQ(key->GetWindowText().empty(), IsMultiLineButtonId(caption.id)) << caption.id;
            std::string text = MainCaptionText(caption);
            EXPECT_LE(key->GetFont()->GetTextExtent(text).cx, kSoftKeyWidth) << text;
        }
        ui_.reset();
        dialog_.reset();
    }
}
