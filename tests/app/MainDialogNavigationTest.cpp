/*
 * Drives the main dialog with taps and keys and checks the screen code, title, soft keys and page
 * objects after a step. The dialog holds its pages through smart pointers, so a null pointer after
 * Back or Menu means that the page is gone, not just hidden. Start() comes before the first key or
 * tap. Test parameters and module data are globals shared with the dialog, so a test can set a
 * state and read back what a key did to it.
 */
#include "ShellFixture.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "views/EventMapPage.h"

#include <functional>

namespace {

// A tile of the mode menu, where a finger lands on it, and what entering its mode shows.
struct ModeCase {
    // Label for the trace only: it names the tile when a check in the loop fails.
    const char* mode;
    int column;
    int row;
    uint32_t screen;
    const char* title;
    // A function and not a pointer, because the page does not exist before the tap and is gone
    // after Back; each call reads the dialog's current pointer.
    std::function<ui::Window*(MainDialog&)> page;
};

// Columns and rows count from 0, tiles repeat every 180 pixels across and 150 down, and the menu
// starts 29 pixels below the top. Column 2, row 1 gives x = 1 + 360 + 89 = 450 and y = 30 + 150 +
// 74 = 254.
ui::Point TileCentre(int column, int row) {
    return ui::Point(1 + 180 * column + 89, 29 + 1 + 150 * row + 74);
}

} // namespace

class MainDialogNavigation : public ShellFixture {};

TEST_F(MainDialogNavigation, MenuTilesEnterTheirPagesAndBackReturns) {
    const ModeCase cases[] = {
        {"light source", 1, 0, kScreenLightSource, "光源",
         [](MainDialog& d) { return d.LightSource.get(); }},
        {"fault locator", 2, 0, kScreenFaultLocator, "VFL",
         [](MainDialog& d) { return d.FaultLocator.get(); }},
        {"power meter", 0, 1, kScreenPowerMeter, "光功率计",
         [](MainDialog& d) { return d.PowerMeter.get(); }},
        {"event map", 1, 1, kScreenEventMap, "事件地图",
         [](MainDialog& d) { return d.EventMap.get(); }},
        {"cloud", 2, 1, kScreenCloud, "IOT云平台", [](MainDialog& d) { return d.Cloud.get(); }},
        {"loss test", 1, 2, kScreenLossTest, "光损耗测试",
         [](MainDialog& d) { return d.LossTest.get(); }},
        {"system", 2, 2, kScreenSystem, "系统", [](MainDialog& d) { return d.DeviceInfo.get(); }},
    };
    Start();
    // One dialog serves the whole table, so each round has to end on the first menu page for the
    // next tap to hit a tile.
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ui::Point tile = TileCentre(c.column, c.row);
        ui_->Tap(tile.x, tile.y);
        EXPECT_EQ(dialog_->ScreenCode, c.screen);
        EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(c.screen));
        EXPECT_EQ(dialog_->StaticControl(kIdPageTitle)->GetWindowText(), c.title);
        EXPECT_FALSE(dialog_->ModeMenu->IsWindowVisible());
        ui::Window* page = c.page(*dialog_);
        // Ends the test on null, since the next two checks dereference the page.
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsWindowVisible());
        EXPECT_EQ(page->GetRectInParent(), ui::Rect::FromSize(0, 29, 540, 451));

        ui_->Key(ui::kKeyBack);
        EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
        // Asks the dialog again: the local pointer from before the Back key must not be used any
        // more.
        EXPECT_EQ(c.page(*dialog_), nullptr);
        EXPECT_TRUE(dialog_->ModeMenu->IsWindowVisible());
        EXPECT_EQ(dialog_->StaticControl(kIdPageTitle)->GetWindowText(), "主菜单(1/2)");
        EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(kScreenMainMenu));
    }
}

TEST_F(MainDialogNavigation, OtdrModeFromTheSoftKeyAndBack) {
    Start();
    ui_->Key(ui::kKeySoft1);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(kScreenOtdr));
    EXPECT_EQ(dialog_->StaticControl(kIdPageTitle)->GetWindowText(), "OTDR");
    EXPECT_FALSE(dialog_->StaticControl(kIdModeCaption)->GetWindowText().empty());

    // Back is refused while a test is busy.
    TestRunning = 1;
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    // The same key works once the flag is cleared, so the refusal came from the flag alone.
    TestRunning = 0;
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_EQ(dialog_->StaticControl(kIdModeCaption)->GetWindowText(), "");
}

TEST_F(MainDialogNavigation, MenuKeyTurnsTheMenuPageAndLeavesAMode) {
    Start();
    ui_->Key(ui::kKeyMenu);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu2);
    EXPECT_EQ(dialog_->StaticControl(kIdPageTitle)->GetWindowText(), "主菜单(2/2)");
    EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(kScreenMainMenu2));
    ui_->Key(ui::kKeySoft3); // loss test
    EXPECT_EQ(dialog_->ScreenCode, kScreenLossTest);
    ui_->Key(ui::kKeyMenu);
    // Leaving a mode leads to the first menu page, although this one was entered from the second.
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_EQ(dialog_->LossTest, nullptr);
    // The page title is a key too.
    ui_->Tap(590, 15);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu2);
}

TEST_F(MainDialogNavigation, EventMapBorrowsTheTestSetupAndGivesItBack) {
    Start();
    // Average mode differs from the automatic mode that the event map sets, so the checks after
    // Back tell a restored value from one never touched.
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.RangeIndex = 7;
    TestParameters.WavelengthMask = 1;
    TestParameters.TraceCount = 1;
    ui_->Key(ui::kKeySoft5);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventMap);
    EXPECT_EQ(TestParameters.MeasureMode, kModeAutomatic);
    // While the map is open there is one trace for each wavelength of the module.
    EXPECT_EQ(TestParameters.TraceCount, ModuleWavelengthCount);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(TestParameters.MeasureMode, kModeAverage);
    EXPECT_EQ(TestParameters.RangeIndex, 7);
    EXPECT_EQ(TestParameters.WavelengthMask, 1);
    EXPECT_EQ(TestParameters.TraceCount, 1);
}

TEST_F(MainDialogNavigation, MissingCameraProgramIsTold) {
    Start();
    ui_->Key(ui::kKeyMenu);
    ui_->Key(ui::kKeySoft2);
    // Key() returns with the box still open, so the test has to close it itself.
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 27u);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu2);
    ui_->Key(ui::kKeySoft1); // swallowed while the box is open
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu2);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(dialog_->CameraRunning, 0);
}

TEST_F(MainDialogNavigation, CameraProgramStartsWhenPresent) {
    ce::CreateDirectory("\\Userflash\\APP\\");
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash\\APP\\amcap.exe", std::vector<uint8_t>{0}));
    Start();
    ui_->Key(ui::kKeyMenu);
    ui_->Key(ui::kKeySoft2);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    EXPECT_EQ(dialog_->CameraRunning, 1);
    // Comparing the whole list also catches a second start.
    EXPECT_EQ(StartedPrograms(), std::vector<std::string>{"\\Userflash\\APP\\amcap.exe"});
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu2);
}

TEST_F(MainDialogNavigation, LightSourceKeysFollowTheModule) {
    Start();
    ui_->Key(ui::kKeySoft2);
    ASSERT_EQ(dialog_->ScreenCode, kScreenLightSource);
    // The result array has four entries, so the count is capped at 4; with three wavelengths only
    // the first three codes are passed on.
    size_t count = std::min<size_t>(ModuleWavelengthCount, 4);
    // The expected states come from this function, so the test shows that the keys agree with it,
    // not that its rule is right.
    std::array<bool, 4> enabled =
        SourceButtonsEnabled(ModelCode, std::span(ModuleWavelengths.data(), count));
    for (int i = 0; i < 4; ++i) {
        // The four keys have consecutive ids, 1239 to 1242, in the order of the array.
        EXPECT_EQ(dialog_->SoftKey(1239 + i)->IsWindowEnabled(), enabled[i]) << i;
    }
}
