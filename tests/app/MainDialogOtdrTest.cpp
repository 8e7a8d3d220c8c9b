/*
 * Presses keys on the curve, settings and system pages and checks the display model, globals,
 * files and started programs that they affect. A soft key's meaning depends on the screen, so a
 * test first walks to its page. Questions and notices appear as the dialog's Prompt, with
 * MessageId telling which one, and are answered with Ok or Back before the test goes on. The
 * upgrade tests reuse this fixture and add a USB volume that holds the update package.
 */
#include "KeyFixture.h"
#include "app/TouchCalibration.h"
#include "platform/ce/Paths.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestSettingsDialog.h"

#include <vector>

class MainDialogOtdr : public KeyFixture {
protected:
    // A failed ASSERT in a helper ends only the helper, and the calling test runs on; the first
    // reported failure is the one to look at.
    void StartOnCurvePage() {
        StartOnOtdr();
        ui_->Key(ui::kKeySoft3);
        ASSERT_EQ(dialog_->ScreenCode, kScreenCurve);
    }
    void OpenSystemPage() {
        StartOnMenu();
        ui_->Key(ui::kKeyMenu);
        ui_->Key(ui::kKeySoft5);
        ASSERT_EQ(dialog_->ScreenCode, kScreenSystem);
    }
};

TEST_F(MainDialogOtdr, ZoomKeysStopAtTheirLimits) {
    StartOnCurvePage();
    // Each press doubles the zoom from 1; the fifth reaches 32 and the repeated value shows that
    // the sixth changes nothing.
    for (int zoom : {2, 4, 8, 16, 32, 32}) {
        ui_->Key(ui::kKeySoft1);
        EXPECT_EQ(Cursors().HorizontalZoom, zoom);
    }
    for (int zoom : {16, 8, 4, 2, 1, 1}) {
        ui_->Key(ui::kKeySoft2);
        EXPECT_EQ(Cursors().HorizontalZoom, zoom);
    }
    TraceDisplayModel& model = dialog_->TraceGraph->Model;
    // The vertical scale goes up by single levels instead, and stops at 5.
    for (int level : {1, 2, 3, 4, 5, 5}) {
        ui_->Key(ui::kKeySoft3);
        EXPECT_EQ(model.VerticalLevel, level);
    }
    ui_->Key(ui::kKeySoft4);
    EXPECT_EQ(model.VerticalLevel, 4);
    // Zooms in once so that both scales are off their start, horizontal 2 and vertical 4, when the
    // next key resets them.
    ui_->Key(ui::kKeySoft1);
    ui_->Key(ui::kKeySoft5); // initial scale
    EXPECT_EQ(Cursors().HorizontalZoom, 1);
    EXPECT_EQ(model.VerticalLevel, 0);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
}

TEST_F(MainDialogOtdr, RestoreDefaultsAsksAndKeepsAPlausibleGroupIndex) {
    struct GroupCase {
        float before;
        float after;
    };
    // An index of 1.47 is plausible and survives the restore, while 1.50 is replaced by 1.468.
    for (const GroupCase& c : {GroupCase{1.47f, 1.47f}, GroupCase{1.50f, 1.468f}}) {
        StartOnOtdr();
        ui_->Key(ui::kKeySoft2);
        ASSERT_EQ(dialog_->ScreenCode, kScreenOtdrSettings);
        // A reference to the global set, so the checks below read what the keys have just changed.
        TestParameterSet& p = TestParameters;
        p.GroupIndexTable[p.WavelengthCode] = c.before;
        // These four values all differ from the defaults expected below, so a restore that skips
        // one is noticed.
        p.HelixFactor = 1.2;
        p.EventLossThreshold = 0.5f;
        p.ReturnLossThreshold = 55;
        p.EndLossThreshold = 3;

        // Cancel in the question changes nothing.
        ui_->Key(ui::kKeySoft2);
        ASSERT_NE(dialog_->Prompt, nullptr);
        EXPECT_EQ(MessageId, 38u);
        ui_->Key(ui::kKeyBack);
        EXPECT_DOUBLE_EQ(p.HelixFactor, 1.2);

        ui_->Key(ui::kKeySoft2);
        ui_->Key(ui::kKeyOk);
        EXPECT_FLOAT_EQ(p.GroupIndexTable[p.WavelengthCode], c.after);
        EXPECT_DOUBLE_EQ(p.HelixFactor, 1.0);
        EXPECT_FLOAT_EQ(p.EventLossThreshold, 0.1f);
        EXPECT_FLOAT_EQ(p.ReturnLossThreshold, 40.0f);
        EXPECT_FLOAT_EQ(p.EndLossThreshold, 10.0f);
        // The open page has to show the restored values too: the index with five decimals, the
        // event loss with two.
        EXPECT_EQ(dialog_->TestSettings->ThresholdEdits[0].GetWindowText(),
                  c.after == 1.47f ? "1.47000" : "1.46800");
        EXPECT_EQ(dialog_->TestSettings->ThresholdEdits[2].GetWindowText(), "0.10");
        EXPECT_TRUE(ce::FileExists("\\Userflash\\APP\\otdr.cfg"));
        // Rebuilds the fixture by hand so the second case starts afresh; the framework's own
        // TearDown then matches the last SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(MainDialogOtdr, RestoreDefaultsInPonModeTakesTheWiderEventLoss) {
    StartOnOtdr();
    ui_->Key(ui::kKeySoft2);
    // Set with the page already open: the restore takes the mode as it is when the key is pressed,
    // giving 0.2 instead of 0.1.
    TestParameters.PonMode = 1;
    ui_->Key(ui::kKeySoft2);
    ui_->Key(ui::kKeyOk);
    EXPECT_FLOAT_EQ(TestParameters.EventLossThreshold, 0.2f);
}

// The three pages share one screen code, so only the page pointers tell which is open; opening one
// destroys the one before.
TEST_F(MainDialogOtdr, SystemPagesReplaceEachOther) {
    OpenSystemPage();
    EXPECT_NE(dialog_->DeviceInfo, nullptr);
    EXPECT_EQ(Title(), "系统");
    ui_->Key(ui::kKeySoft2);
    EXPECT_EQ(dialog_->DeviceInfo, nullptr);
    EXPECT_NE(dialog_->SystemSettings, nullptr);
    ui_->Key(ui::kKeySoft3);
    EXPECT_EQ(dialog_->SystemSettings, nullptr);
    ASSERT_NE(dialog_->Help, nullptr);
    EXPECT_TRUE(dialog_->Help->IsWindowVisible());
    EXPECT_EQ(dialog_->ScreenCode, kScreenSystem);
    ui_->Key(ui::kKeySoft1);
    EXPECT_EQ(dialog_->Help, nullptr);
    EXPECT_NE(dialog_->DeviceInfo, nullptr);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_EQ(dialog_->DeviceInfo, nullptr);
}

TEST_F(MainDialogOtdr, TouchCalibrationTakesThePictureOfTheLanguage) {
    OpenSystemPage();
    // Two bytes stand in for each bitmap; as they differ, the copied file reveals which picture
    // was taken.
    ASSERT_TRUE(
        ce::WriteFileAtomic("\\UserFlash\\APP\\BK_TS_Chinese.bmp", std::vector<uint8_t>{'z', 'h'}));
    ASSERT_TRUE(
        ce::WriteFileAtomic("\\UserFlash\\APP\\BK_TS_English.bmp", std::vector<uint8_t>{'e', 'n'}));
    ui_->Key(ui::kKeySoft4);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ce::ReadWholeFile(kCalibrationPicture, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'z', 'h'}));
    // Switching the language in the running dialog is enough: the next press overwrites the
    // earlier picture.
    UiLanguage = 1;
    ui_->Key(ui::kKeySoft4);
    ASSERT_TRUE(ce::ReadWholeFile(kCalibrationPicture, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'e', 'n'}));
    EXPECT_EQ(dialog_->ScreenCode, kScreenSystem);
}

class MainDialogUpgrade : public MainDialogOtdr {
protected:
    void TearDown() override {
        // The volume is set outside the fixture's members, so it is removed here; otherwise a
        // later test could find the package of this one.
        ce::SetVolumePresent(ce::Volume::UsbDisk, false);
        MainDialogOtdr::TearDown();
    }
    void PutUpdatePackage() {
        // The volume has to be there before a directory can be made on it.
        ce::SetVolumePresent(ce::Volume::UsbDisk, true);
        ce::CreateDirectory("\\硬盘\\otdr");
        ASSERT_TRUE(
            ce::WriteFileAtomic("\\硬盘\\otdr\\QRV-2000.exe", std::vector<uint8_t>{1, 2, 3}));
    }
};

TEST_F(MainDialogUpgrade, WithoutTheUpdateFilesTheUserIsTold) {
    OpenSystemPage();
    ui_->Key(ui::kKeySoft5);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 17u);
    ui_->Key(ui::kKeyOk);
    EXPECT_FALSE(ui_->Finished());
    EXPECT_TRUE(StartedPrograms().empty());
}

// The program goes only once the updater is running: without it the user is told and the
// instrument stays as it was.
TEST_F(MainDialogUpgrade, ProgramStaysWhenTheUpdaterCannotStart) {
    // Only the package is put in place, not the updater, so the question (16) comes first and the
    // notice (17) follows the Ok.
    PutUpdatePackage();
    OpenSystemPage();
    ui_->Key(ui::kKeySoft5);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 16u);
    ui_->Key(ui::kKeyOk);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 17u);
    ui_->Key(ui::kKeyOk);
    EXPECT_FALSE(ui_->Finished());
    EXPECT_EQ(dialog_->ExitMode, 0);
    EXPECT_TRUE(StartedPrograms().empty());
}

TEST_F(MainDialogUpgrade, UpdaterStartsAndTheProgramCloses) {
    PutUpdatePackage();
    ce::CreateDirectory("\\Userflash\\APP\\");
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\UpDateOtdr.exe", std::vector<uint8_t>{1}));
    OpenSystemPage();
    ui_->Key(ui::kKeySoft5);
    // Declining leaves the system page open, so the same key can ask again.
    ui_->Key(ui::kKeyBack); // not now
    EXPECT_FALSE(ui_->Finished());
    ui_->Key(ui::kKeySoft5);
    ui_->Key(ui::kKeyOk);
    EXPECT_TRUE(ui_->Finished());
    EXPECT_EQ(dialog_->ExitMode, 1);
    // The shell is not started again behind the updater.
    EXPECT_EQ(StartedPrograms(), std::vector<std::string>{"\\Userflash\\APP\\UpDateOtdr.exe"});
}

TEST_F(MainDialogUpgrade, NothingHappensOutsideTheSystemPages) {
    PutUpdatePackage();
    StartOnOtdr();
    // Called directly, because the soft key has another meaning on this screen. The package is
    // present, so the missing question is due to the screen and not to missing files.
    ui_->OnUi([&] { dialog_->StartSystemUpgrade(); });
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_FALSE(ui_->Finished());
}
