#include "ShellFixture.h"
#include "acquisition/TestCaptions.h"
#include "platform/ui/VirtualKeys.h"

namespace {

constexpr int kTestButton = 1011;
// Where a finger lands on the soft key of a row.
ui::Point SoftKeyCentre(int row) {
    return ui::Point(541 + 49, 31 + 90 * row + 43);
}

} // namespace

class MainDialogTestControl : public ShellFixture {
protected:
    void StartOnOtdrScreen() {
        Start();
        ui_->Key(ui::kKeySoft1);
        ASSERT_EQ(dialog_->ScreenCode, kScreenOtdr);
    }
    void TapTestButton() {
        ui::Point p = SoftKeyCentre(0);
        ui_->Tap(p.x, p.y);
    }
};

// The test button runs the acquisition's toggle over the main window: the start programs the
// board and shows the running state on the button and the title bar; the next press stops. (A
// test no timer steps, so it still runs at the second press.)
TEST_F(MainDialogTestControl, TestButtonStartsAndStopsATest) {
    StartOnOtdrScreen();
    TestParameters.MeasureMode = kModeNone;
    dev::CurrentBoard().Log().Clear();

    TapTestButton();
    EXPECT_EQ(TestRunning.load(), 1);
    EXPECT_EQ(dialog_->SoftKey(kTestButton)->GetWindowText(), TestButtonCaption(true));
    EXPECT_EQ(dialog_->SoftKey(kTestButton)->GetImageIndex(), 5);
    EXPECT_TRUE(dialog_->StaticControl(kIdTestingIndicator)->HasVisibleStyle());
    EXPECT_FALSE(dev::CurrentBoard().Log().WritesTo(0xA80).empty()); // acquisitions started

    TapTestButton();
    EXPECT_EQ(TestRunning.load(), 0);
    EXPECT_EQ(TestProgress.load(), -1);
    EXPECT_EQ(dialog_->SoftKey(kTestButton)->GetWindowText(), TestButtonCaption(false));
    EXPECT_EQ(dialog_->SoftKey(kTestButton)->GetImageIndex(), 0);
    EXPECT_FALSE(dialog_->StaticControl(kIdTestingIndicator)->HasVisibleStyle());
}

// Without the board a start is refused with message 2 and the failed verdict.
TEST_F(MainDialogTestControl, StartWithoutTheBoardIsRefused) {
    dev::BoardOptions options;
    options.faults.openFails = true;
    Start({}, options);
    ui_->Key(ui::kKeySoft1);
    ASSERT_EQ(HardwareOpen, 0);
    TapTestButton();
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 2u);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(TestRunning.load(), 0);
    EXPECT_EQ(dialog_->TestDiagnosis, 2);
}

// A script waits for a test that runs on to its end; one held by a message box waits for the
// box's answer, so a script must not wait for it.
TEST_F(MainDialogTestControl, ATestHeldByAMessageBoxDoesNotRunOnToItsEnd) {
    StartOnOtdrScreen();
    ui_->Key(ui::kKeyAutoTest);
    ASSERT_EQ(TestProgress.load(), 0);
    EXPECT_TRUE(dialog_->TestRunsOnToItsEnd());
    int answer = 0;
    ui_->OnUi([&] { answer = dialog_->ShowMessage(38); });
    ASSERT_TRUE(dialog_->ModalBoxOpen());
    EXPECT_FALSE(dialog_->TestRunsOnToItsEnd());
    ui_->Key(ui::kKeyBack);
    ASSERT_FALSE(dialog_->ModalBoxOpen());
    EXPECT_TRUE(dialog_->TestRunsOnToItsEnd());
    ui_->Key(ui::kKeyTest);
    EXPECT_FALSE(dialog_->TestRunsOnToItsEnd());
}
