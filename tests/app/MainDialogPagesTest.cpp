/*
 * Checks where Return, OK and Cancel lead from the main dialog's screens and what they leave
 * behind in pages, flags and board registers. Two tables of transitions feed Run, which presses a
 * case's keys from the main menu, applies its setup, performs one operation and compares the
 * result. Place and Code build setups for screens that a case enters without pressing their keys.
 * The tests after the tables press keys and inspect the dialog themselves. Much of the state is
 * global, such as BoardControlBits and TestRunning, so Run rebuilds the fixture after each case.
 */
#include "KeyFixture.h"
#include "acquisition/BoardRegisters.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/SaveFileDialog.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "platform/ui/Shell.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"
#include "settings/TestSettingsDialog.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"

#include <functional>

namespace {

enum class Op { Return, Ok, Cancel };

constexpr uint32_t kControl = 0xAAC;
constexpr uint32_t kOpmGain = 0xABC;
constexpr uint32_t kReceiver = 0xA94;
constexpr uint32_t kLaser = 0xA90;
// Bits 1, 3 and 5 are set, so a mask that drops one of them shows in the written value: & 0x28
// leaves 0x28 and & 0x20 leaves 0x20.
constexpr int16_t kBitsBefore = 0x2A; // meter, source and test bits all set

using Setup = std::function<void(MainDialog&)>;
using Check = std::function<void(MainDialog&)>;

// An empty setup or check is skipped, but an empty writes list is a real expectation: the
// operation must write nothing to the board.
struct Transition {
    const char* name;
    std::vector<ui::UINT> keys; // from the main menu
    Setup setup;                // after the keys, on the UI
    Op op;
    uint32_t expected;
    std::vector<std::pair<uint32_t, uint32_t>>
        writes; // registers, in order; GPIO as line | 0x10000
    // Called directly after the common comparisons, not through OnUi as setup is. It is also the
    // place to undo a global that the case has set.
    Check check;
};

// Returns a setup that builds a page straight into the given MainDialog member. The page is made
// inside the lambda because std::function needs a copyable target, and a lambda that captured a
// unique_ptr would not be one.
template <typename Page>
Setup Place(std::unique_ptr<Page> MainDialog::*page, uint32_t code) {
    return [page, code](MainDialog& d) {
        auto made = std::make_unique<Page>(&d);
        made->Create(&d);
        made->MoveWindow(kFullPageRect);
        // The move gives the dialog ownership and destroys any page the member held. It comes
        // after Create and MoveWindow, so the member never receives a page that is only half set
        // up.
        d.*page = std::move(made);
        d.ScreenCode = code;
        d.ShowSoftKeys();
    };
}

// Changes only the screen code and the keys, for screens that belong to a page already opened by
// the case's keys, such as the power-meter settings and lists.
Setup Code(uint32_t code) {
    return [code](MainDialog& d) {
        d.ScreenCode = code;
        d.ShowSoftKeys();
    };
}

constexpr uint32_t kGpio = 0x10000;

} // namespace

class MainDialogPages : public KeyFixture {
protected:
    void Run(const Transition& t) {
        SCOPED_TRACE(t.name);
        StartOnMenu();
        for (ui::UINT key : t.keys) {
            ui_->Key(key);
        }
        if (t.setup) {
            ui_->OnUi([&] { t.setup(*dialog_); });
        }
        // Done after the keys and the setup, since these may change the bits and log writes of
        // their own. From here the log holds only what follows, counted from a known starting
        // value.
        BoardControlBits = kBitsBefore;
        ClearBoardLog();
        ui_->OnUi([&] {
            switch (t.op) {
            case Op::Return:
                dialog_->GoBack();
                break;
            case Op::Ok:
                dialog_->ConfirmPage();
                break;
            case Op::Cancel:
                dialog_->CancelPage();
                break;
            }
        });
        EXPECT_EQ(dialog_->ScreenCode, t.expected);
        EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(t.expected));
        std::vector<std::pair<uint32_t, uint32_t>> writes;
        for (const BoardWrite& w : BoardWrites()) {
            writes.emplace_back(
                w.kind == dev::BoardLogKind::GpioOutput ? w.address | kGpio : w.address, w.value);
        }
        EXPECT_EQ(writes, t.writes);
        if (t.check) {
            // A failed ASSERT inside the check leaves only the lambda, so the rebuild below still
            // takes place.
            t.check(*dialog_);
        }
        // Gives the next case a fresh fixture. SetUp must come last, because GoogleTest calls
        // TearDown once more after the test body.
        TearDown();
        SetUp();
    }
};

TEST_F(MainDialogPages, ReturnByScreenCode) {
    using ui::kKeyMenu, ui::kKeySoft1, ui::kKeySoft2, ui::kKeySoft3, ui::kKeySoft4, ui::kKeySoft5;
    // With TestProgress at 5 the trace page stays where it is and writes nothing. That case's
    // check puts the global back to -1 for the cases after it.
    const Transition cases[] = {
        {"trace page to the menu",
         {kKeySoft1},
         {},
         Op::Return,
         kScreenMainMenu,
         {},
         [](MainDialog& d) {
             // The trace graph is hidden and not destroyed, so its pointer can still be used after
             // the return.
             EXPECT_FALSE(d.TraceGraph->IsWindowVisible());
             EXPECT_TRUE(d.ModeMenu->IsWindowVisible());
         }},
        {"trace page while a test runs",
         {kKeySoft1},
         [](MainDialog&) { TestProgress = 5; },
         Op::Return,
         kScreenOtdr,
         {},
         [](MainDialog&) { TestProgress = -1; }},
        {"zoom page", {kKeySoft1, kKeySoft3}, {}, Op::Return, kScreenOtdr, {}, {}},
        {"file menu",
         {kKeySoft1, kKeySoft4},
         {},
         Op::Return,
         kScreenOtdr,
         {},
         [](MainDialog& d) { EXPECT_TRUE(d.InfoBar->IsWindowVisible()); }},
        {"file read",
         {kKeySoft1, kKeySoft4},
         Place(&MainDialog::FileBrowse, kScreenFileRead),
         Op::Return,
         kScreenFileMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.FileBrowse, nullptr); }},
        {"file delete",
         {kKeySoft1, kKeySoft4},
         Place(&MainDialog::FileBrowse, kScreenFileDelete),
         Op::Return,
         kScreenFileMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.FileBrowse, nullptr); }},
        {"file copy",
         {kKeySoft1, kKeySoft4},
         Place(&MainDialog::FileCopy, kScreenFileCopy),
         Op::Return,
         kScreenFileMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.FileCopy, nullptr); }},
        {"event analysis", {kKeySoft1, kKeySoft5}, {}, Op::Return, kScreenOtdr, {}, {}},
        {"event editor back to the list",
         {kKeySoft1, kKeySoft5, kKeySoft2},
         {},
         Op::Return,
         kScreenEventAnalysis,
         {},
         [](MainDialog& d) {
             EXPECT_EQ(d.EventEdit, nullptr);
             ASSERT_NE(d.EventList, nullptr);
             EXPECT_TRUE(d.EventList->IsWindowVisible());
         }},
        {"light source stays lit",
         {kKeySoft2},
         [](MainDialog& d) { d.SourceOn[1] = 1; },
         Op::Return,
         kScreenMainMenu,
         {},
         [](MainDialog& d) {
             // Leaving destroys the page but not the channel state, which lives in the dialog. The
             // empty writes list shows that no register is touched.
             EXPECT_EQ(d.LightSource, nullptr);
             EXPECT_EQ(d.SourceOn[1], 1);
         }},
        {"fault locator switched off",
         {kKeySoft3},
         [](MainDialog& d) { d.VflMode = 2; },
         Op::Return,
         kScreenMainMenu,
         {{4 | kGpio, 0}},
         [](MainDialog& d) {
             EXPECT_EQ(d.VflMode, 0);
             EXPECT_EQ(d.FaultLocator, nullptr);
             EXPECT_EQ(d.SoftKey(1070)->GetImageIndex(), 2);
         }},
        {"fault locator off already", {kKeySoft3}, {}, Op::Return, kScreenMainMenu, {}, {}},
        {"power meter",
         {kKeySoft4},
         [](MainDialog&) { LightSourceOn = 1; },
         Op::Return,
         kScreenMainMenu,
         {{kControl, kBitsBefore & 0x28}, {kOpmGain, 127}, {kReceiver, 0}},
         [](MainDialog& d) {
             // The control value is 0x2A & 0x28 = 0x28: bit 1 is cleared, bits 3 and 5 stay.
             // BoardControlBits must end equal to the register, since later control values are
             // built from it.
             EXPECT_EQ(d.PowerMeter, nullptr);
             EXPECT_EQ(LightSourceOn, 0);
             EXPECT_EQ(BoardControlBits, kBitsBefore & 0x28);
             EXPECT_EQ(d.SoftKey(1058)->GetWindowText(), "启 动");
         }},
        {"power-meter settings",
         {kKeySoft4},
         Code(kScreenPowerMeterSettings),
         Op::Return,
         kScreenPowerMeter,
         {},
         {}},
        {"loss test with the source on",
         {kKeyMenu, kKeySoft3},
         [](MainDialog&) { LightSourceOn = 1; },
         Op::Return,
         kScreenMainMenu,
         {{kControl, kBitsBefore & 0x20}, {kReceiver, 0}, {kOpmGain, 127}, {kLaser, 0}},
         [](MainDialog& d) {
             // Here 0x2A & 0x20 = 0x20, so bits 1 and 3 are cleared. The receiver is written
             // before the gain, the reverse of the power meter's order, and the laser last. The
             // next case leaves LightSourceOn alone and expects none of these writes.
             EXPECT_EQ(d.LossTest, nullptr);
             EXPECT_EQ(LightSourceOn, 0);
         }},
        {"loss test with the source off",
         {kKeyMenu, kKeySoft3},
         {},
         Op::Return,
         kScreenMainMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.LossTest, nullptr); }},
        {"event map to the menu",
         {kKeySoft5},
         {},
         Op::Return,
         kScreenMainMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.EventMap, nullptr); }},
        {"event map while a test runs stops it",
         {kKeySoft5},
         [](MainDialog&) { TestRunning = 1; },
         Op::Return,
         kScreenEventMap,
         {{kControl, kBitsBefore & kControlKeptAtStop}, {kReceiver, 0}},
         [](MainDialog& d) {
             // This Return only stops the test, so the page must still exist and the expected
             // screen is the event map itself.
             EXPECT_EQ(TestRunning.load(), 0);
             EXPECT_NE(d.EventMap, nullptr);
         }},
        {"event-map file menu",
         {kKeySoft5, kKeySoft3},
         {},
         Op::Return,
         kScreenEventMap,
         {},
         [](MainDialog& d) {
             ASSERT_NE(d.EventMap, nullptr);
             EXPECT_TRUE(d.EventMap->IsWindowVisible());
         }},
        {"event-map file read",
         {kKeySoft5, kKeySoft3},
         Place(&MainDialog::FileBrowse, kScreenEventMapFileRead),
         Op::Return,
         kScreenEventMapFileMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.FileBrowse, nullptr); }},
        {"event-map file copy",
         {kKeySoft5, kKeySoft3},
         Place(&MainDialog::FileCopy, kScreenEventMapFileCopy),
         Op::Return,
         kScreenEventMapFileMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.FileCopy, nullptr); }},
        {"cloud",
         {kKeyMenu, kKeySoft1},
         {},
         Op::Return,
         kScreenMainMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.Cloud, nullptr); }},
        {"system",
         {kKeyMenu, kKeySoft5},
         {},
         Op::Return,
         kScreenMainMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.DeviceInfo, nullptr); }},
        {"main menu", {}, {}, Op::Return, kScreenMainMenu, {}, {}},
    };
    for (const Transition& t : cases) {
        Run(t);
    }
}

TEST_F(MainDialogPages, OkAndCancelByScreenCode) {
    using ui::kKeyMenu, ui::kKeySoft1, ui::kKeySoft2, ui::kKeySoft3, ui::kKeySoft4, ui::kKeySoft5;
    const Transition cases[] = {
        {"OTDR settings OK",
         {kKeySoft1, kKeySoft2},
         [](MainDialog& d) {
             // The keys have already opened the settings page, so it has to be reloaded once the
             // parameters change. Different numbers per field let the check notice two fields
             // being swapped.
             TestParameters.MeasureMode = kModeRealTime;
             TestParameters.WavelengthMask = 3;
             TestParameters.RangeIndex = 7;
             TestParameters.PulseIndex = 9;
             TestParameters.AttenuationIndex = 2;
             d.TestDiagnosis = 2;
             d.TestSettings->LoadFromParameters(); // as the page shows them when opened
         },
         Op::Ok,
         kScreenOtdr,
         {},
         [](MainDialog& d) {
             EXPECT_FALSE(d.TestSettings->IsWindowVisible());
             EXPECT_TRUE(d.TraceGraph->IsWindowVisible());
             EXPECT_EQ(d.TestDiagnosis, 0);
             const ManualModeRecord& m = ManualModeMemory.Manual;
             EXPECT_EQ(m.Mode, kModeRealTime);
             EXPECT_EQ(m.WavelengthMask, 3);
             EXPECT_EQ(m.RangeIndex, 7);
             EXPECT_EQ(m.PulseIndex, 9);
             // Outside engineering mode the apply chooses the attenuation.
             EXPECT_EQ(m.AttenuationIndex, ChooseAttenuation());
         }},
        {"OTDR settings Cancel",
         {kKeySoft1, kKeySoft2},
         [](MainDialog&) { ManualModeMemory = ManualModeMemorySet{}; },
         Op::Cancel,
         kScreenOtdr,
         {},
         [](MainDialog& d) {
             EXPECT_FALSE(d.TestSettings->IsWindowVisible());
             EXPECT_TRUE(d.InfoBar->IsWindowVisible());
             // Setup put the memory back to its defaults, so a range index other than the default
             // would mean that Cancel had stored something.
             EXPECT_EQ(ManualModeMemory.Manual.RangeIndex, ManualModeMemorySet{}.Manual.RangeIndex);
         }},
        {"event-map settings OK",
         {kKeySoft5, kKeySoft2},
         {},
         Op::Ok,
         kScreenEventMap,
         {},
         [](MainDialog& d) {
             ASSERT_NE(d.EventMap, nullptr);
             EXPECT_TRUE(d.EventMap->IsWindowVisible());
             EXPECT_EQ(ManualModeMemory.Automatic.WavelengthMask, TestParameters.WavelengthMask);
         }},
        {"event-map settings Cancel",
         {kKeySoft5, kKeySoft2},
         {},
         Op::Cancel,
         kScreenEventMap,
         {},
         [](MainDialog& d) { EXPECT_NE(d.EventMap, nullptr); }},
        {"save form Cancel",
         {kKeySoft1, kKeySoft4},
         Place(&MainDialog::SaveForm, kScreenFileSave),
         Op::Cancel,
         kScreenOtdr,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.SaveForm, nullptr); }},
        {"event-map save form Cancel",
         {kKeySoft5, kKeySoft3},
         Place(&MainDialog::SaveForm, kScreenEventMapFileSave),
         Op::Cancel,
         kScreenEventMapFileMenu,
         {},
         [](MainDialog& d) { EXPECT_EQ(d.SaveForm, nullptr); }},
        {"power meter OK opens its settings",
         {kKeySoft4},
         {},
         Op::Ok,
         kScreenPowerMeterSettings,
         {},
         {}},
        {"average choice OK",
         {kKeySoft4},
         Code(kScreenPowerMeterAverage),
         Op::Ok,
         kScreenPowerMeterSettings,
         {},
         [](MainDialog& d) { EXPECT_FALSE(d.PowerMeter->AverageList.HasVisibleStyle()); }},
        {"range choice Cancel",
         {kKeySoft4},
         Code(kScreenPowerMeterRange),
         Op::Cancel,
         kScreenPowerMeter,
         {},
         [](MainDialog& d) { EXPECT_FALSE(d.PowerMeter->RangeList.HasVisibleStyle()); }},
        {"power-meter settings Cancel",
         {kKeySoft4},
         Code(kScreenPowerMeterSettings),
         Op::Cancel,
         kScreenPowerMeter,
         {},
         {}},
        {"fault locator Cancel does nothing",
         {kKeySoft3},
         {},
         Op::Cancel,
         kScreenFaultLocator,
         {},
         {}},
        {"light source OK does nothing", {kKeySoft2}, {}, Op::Ok, kScreenLightSource, {}, {}},
        {"system OK does nothing", {kKeyMenu, kKeySoft5}, {}, Op::Ok, kScreenSystem, {}, {}},
    };
    for (const Transition& t : cases) {
        Run(t);
    }
}

// Entering the OTDR mode puts out a light source left lit on its page.
TEST_F(MainDialogPages, EnteringTheOtdrModeSwitchesTheSourceOff) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft2);
    // Entry 2 belongs to key 1241, whose image is checked below. It is set while the light source
    // page is open, and Back leaves it lit.
    dialog_->SourceOn[2] = 1;
    ui_->Key(ui::kKeyBack);
    BoardControlBits = 0x2A;
    ClearBoardLog();
    ui_->Key(ui::kKeySoft1);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(dialog_->SourceOn, (std::array<uint8_t, 4>{}));
    // The laser register goes to 0 before the control register changes. 0x2A & 0x22 = 0x22, so bit
    // 3 is cleared while bits 1 and 5 stay.
    EXPECT_EQ(BoardWrites(), (std::vector<BoardWrite>{Reg(0xA90, 0), Reg(0xAAC, 0x2A & 0x22)}));
    EXPECT_EQ(dialog_->SoftKey(1241)->GetImageIndex(), 2);
    // Nothing lit: nothing written.
    ui_->Key(ui::kKeyBack);
    ClearBoardLog();
    ui_->Key(ui::kKeySoft1);
    EXPECT_TRUE(BoardWrites().empty());
}

TEST_F(MainDialogPages, LightSourcePageShowsTheLitChannels) {
    StartOnMenu();
    // Set before the key opens the page, so that the page finds entries 0 and 2 lit when it
    // appears.
    dialog_->SourceOn = {1, 0, 1, 0};
    ui_->Key(ui::kKeySoft2);
    ASSERT_NE(dialog_->LightSource, nullptr);
    LightSourceDialog& page = *dialog_->LightSource;
    // A code has a lit and an unlit picture, and just one of them may show. Codes 1 and 6 stand
    // for the lit entries; code 5, checked after the loop, must not look lit.
    for (uint16_t code : {1, 6}) {
        EXPECT_TRUE(page.Picture(code, true)->HasVisibleStyle()) << code;
        EXPECT_FALSE(page.Picture(code, false)->HasVisibleStyle()) << code;
    }
    EXPECT_FALSE(page.Picture(5, true)->HasVisibleStyle());
}

// The save form's OK checks the typed name before anything is written and keeps the form.
TEST_F(MainDialogPages, SaveFormRefusesABadName) {
    StartOnOtdr();
    ui_->Key(ui::kKeySoft4);
    ui_->OnUi([&] { Place(&MainDialog::SaveForm, kScreenFileSave)(*dialog_); });
    // The names fail for different reasons: nothing typed, a path to the parent folder, a colon,
    // and 21 digits, where only the length is wrong.
    for (const char* name : {"", "..\\up", "a:b", "123456789012345678901"}) {
        dialog_->SaveForm->FileNameEdit.SetWindowText(name);
        ui_->Key(ui::kKeySoft1);
        ASSERT_NE(dialog_->Prompt, nullptr) << name;
        EXPECT_EQ(MessageId, 1u) << name;
        // Closes the message so that the next pass can reach the form again. The form must survive
        // this with the refused text still in it, ready for correction.
        ui_->Key(ui::kKeyOk);
        EXPECT_EQ(dialog_->ScreenCode, kScreenFileSave) << name;
        ASSERT_NE(dialog_->SaveForm, nullptr) << name;
        EXPECT_EQ(dialog_->SaveForm->FileNameEdit.GetWindowText(), name);
    }
    // Back from the save page goes to the trace page and closes the form.
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(dialog_->SaveForm, nullptr);
    EXPECT_TRUE(dialog_->InfoBar->IsWindowVisible());
}

// 3000 trace files in the internal folder refuse a save there, not on the USB disk.
TEST_F(MainDialogPages, SaveFormRefusesAFullInternalFolder) {
    StartOnOtdr();
    ui_->Key(ui::kKeySoft4);
    ui_->OnUi([&] { Place(&MainDialog::SaveForm, kScreenFileSave)(*dialog_); });
    // The files must lie where the save will look, so the folder follows StorageKind: 1 and 2 have
    // roots of their own, and any other value takes the last path.
    const std::string folder = StorageKind == 1   ? "\\UDISK\\TSOR\\"
                               : StorageKind == 2 ? "\\Userflash2\\TSOR\\"
                                                  : "\\Userflash\\APP\\TSOR\\";
    ce::CreateDirectory(folder);
    // The names run from 0.sor to 2999.sor, so all 3000 files are distinct. ASSERT ends the test
    // at the first failed write, because a shorter count would not prove the limit.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(
            ce::WriteFileAtomic(folder + std::to_string(i) + ".sor", std::vector<uint8_t>{0}));
    }
    // This name is acceptable and matches none of the numbered files. Message 28, where a bad name
    // gives message 1, therefore shows that the file count caused the refusal.
    dialog_->SaveForm->FileNameEdit.SetWindowText("OTDR-2");
    ui_->Key(ui::kKeySoft1);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 28u);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->ScreenCode, kScreenFileSave);
    EXPECT_NE(dialog_->SaveForm, nullptr);
}
