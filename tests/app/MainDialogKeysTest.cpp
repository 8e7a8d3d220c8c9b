#include "KeyFixture.h"
#include "platform/ce/Paths.h"
#include "settings/CalibrationEntryDialog.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/NumericKeypadDialog.h"
#include "views/EventMapPage.h"

#include <memory>
#include <random>
#include <set>

namespace {

constexpr ui::UINT kKeyMarkerAlias = 82;

// Every key of the instrument that could move the page or start something.
const ui::UINT kActingKeys[] = {
    ui::kKeySoft1, ui::kKeySoft2,  ui::kKeySoft3, ui::kKeySoft4, ui::kKeySoft5,    ui::kKeyMenu,
    ui::kKeyUp,    ui::kKeyDown,   ui::kKeyLeft,  ui::kKeyRight, ui::kKeyAutoTest, ui::kKeyTest,
    ui::kKeySetup, ui::kKeyMarker, ui::VK_1,      ui::VK_1 + 3,
};

} // namespace

class MainDialogKeys : public KeyFixture {
protected:
    void HoldOk(int repeats) { ui_->Hold(ui::kKeyOk, repeats); }
};

TEST_F(MainDialogKeys, WhileTheMessageBoxIsOpenOnlyOkAndBackAct) {
    StartOnMenu();
    ui_->Key(ui::kKeyMenu);
    for (ui::UINT answer : {ui::kKeyOk, ui::kKeyBack}) {
        ui_->Key(ui::kKeySoft2); // no camera program: message 27
        ASSERT_NE(dialog_->Prompt, nullptr);
        for (ui::UINT key : kActingKeys) {
            ui_->Key(key);
            EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu2) << ui::VirtualKeyName(key);
            ASSERT_NE(dialog_->Prompt, nullptr) << ui::VirtualKeyName(key);
        }
        ui_->Key(answer);
        EXPECT_EQ(dialog_->Prompt, nullptr);
        EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu2);
    }
}

TEST_F(MainDialogKeys, WhileTheKeypadIsOpenItHasEveryKey) {
    StartOnMenu();
    NumericKeypadDialog keypad(dialog_.get());
    dialog_->Keypad = &keypad;
    const int* result = ui_->StartModal(keypad);
    for (ui::UINT key : kActingKeys) {
        ui_->Key(key);
        EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu) << ui::VirtualKeyName(key);
        ASSERT_FALSE(ui_->Finished());
    }
    EXPECT_TRUE(keypad.IsModal());
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(*result, ui::IDOK);
    dialog_->Keypad = nullptr;

    NumericKeypadDialog again(dialog_.get());
    dialog_->Keypad = &again;
    result = ui_->StartModal(again);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(*result, ui::IDCANCEL);
    dialog_->Keypad = nullptr;
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
}

// Holding OK on the OTDR file menu opens the calibration entry after more than 40 repeats, on
// the power meter after more than 20; a release always clears the count.
TEST_F(MainDialogKeys, OkHeldOpensTheCalibrationEntryAboveItsThreshold) {
    struct HoldCase {
        const char* page;
        uint32_t screen;
        int belowOrAt;
        uint16_t kind;
    };
    const HoldCase cases[] = {{"file menu", kScreenFileMenu, 40, 0},
                              {"power meter", kScreenPowerMeter, 20, 7}};
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.page);
        StartOnMenu();
        if (c.screen == kScreenFileMenu) {
            ui_->Key(ui::kKeySoft1);
            ui_->Key(ui::kKeySoft4);
        } else {
            ui_->Key(ui::kKeySoft4);
        }
        ASSERT_EQ(dialog_->ScreenCode, c.screen);
        HoldOk(c.belowOrAt);
        EXPECT_EQ(dialog_->CalibrationEntry, nullptr);
        EXPECT_EQ(dialog_->OkHoldCount, 0);
        HoldOk(c.belowOrAt + 1);
        ASSERT_NE(dialog_->CalibrationEntry, nullptr);
        EXPECT_EQ(CalibrationKind, c.kind);
        EXPECT_EQ(dialog_->OkHoldCount, 0);
        ui_->Key(ui::kKeyBack);
        EXPECT_EQ(dialog_->CalibrationEntry, nullptr);
        // A plain OK afterwards does not open it again.
        ui_->Key(ui::kKeyOk);
        EXPECT_EQ(dialog_->CalibrationEntry, nullptr);
        EXPECT_EQ(dialog_->ScreenCode, c.screen);
        TearDown();
        SetUp();
    }
}

TEST_F(MainDialogKeys, AnotherKeyOrAnotherPageStopsTheOkCount) {
    StartOnOtdr();
    ui_->Key(ui::kKeySoft4);
    ASSERT_EQ(dialog_->ScreenCode, kScreenFileMenu);
    ui_->KeyDown(ui::kKeyOk);
    for (int i = 0; i < 30; ++i) {
        ui_->KeyDown(ui::kKeyOk, true);
    }
    ui_->KeyDown(ui::kKeyUp); // clears the count
    for (int i = 0; i < 15; ++i) {
        ui_->KeyDown(ui::kKeyOk, true);
    }
    ui_->KeyUp(ui::kKeyOk);
    EXPECT_EQ(dialog_->CalibrationEntry, nullptr);

    // The trace page itself does not count.
    ui_->Key(ui::kKeySoft5);
    ASSERT_EQ(dialog_->ScreenCode, kScreenOtdr);
    HoldOk(60);
    EXPECT_EQ(dialog_->CalibrationEntry, nullptr);
}

// While the calibration entry is open only OK, Back and the marker key (both codes) act; the
// marker steps the kind round its group; a tap does nothing.
TEST_F(MainDialogKeys, CalibrationEntryTakesOnlyItsKeys) {
    StartOnOtdr();
    ui_->Key(ui::kKeySoft4);
    HoldOk(41);
    ASSERT_NE(dialog_->CalibrationEntry, nullptr);
    const std::pair<ui::UINT, uint16_t> steps[] = {
        {ui::kKeyMarker, 1}, {kKeyMarkerAlias, 2}, {ui::kKeyMarker, 0}, {ui::kKeySoft1, 0},
        {ui::kKeyMenu, 0},   {ui::kKeyUp, 0},      {ui::kKeyTest, 0}};
    for (const auto& [key, kind] : steps) {
        ui_->Key(key);
        EXPECT_EQ(CalibrationKind, kind) << ui::VirtualKeyName(key);
        ASSERT_NE(dialog_->CalibrationEntry, nullptr);
        EXPECT_EQ(dialog_->ScreenCode, kScreenFileMenu);
    }
    ui_->Tap(590, 74); // where the soft key of row 0 is
    ASSERT_NE(dialog_->CalibrationEntry, nullptr);
    EXPECT_EQ(dialog_->ScreenCode, kScreenFileMenu);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->CalibrationEntry, nullptr);
    EXPECT_EQ(dialog_->OkHoldCount, 0);
}

TEST_F(MainDialogKeys, PowerMeterCalibrationKindsStepBetweenSevenAndEight) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft4);
    HoldOk(21);
    ASSERT_NE(dialog_->CalibrationEntry, nullptr);
    ui_->Key(ui::kKeyMarker);
    EXPECT_EQ(CalibrationKind, 8);
    ui_->Key(ui::kKeyMarker);
    EXPECT_EQ(CalibrationKind, 7);
    ui_->Key(ui::kKeyBack);
}

// Held left / right: the first two repeats stand still, then 1, 5 and 10 columns a repeat; the
// release takes one more step and starts the count again.
TEST_F(MainDialogKeys, HeldCursorKeysAccelerate) {
    StartOnOtdr();
    const int start = Cursors().CursorColumn[0];
    ASSERT_EQ(dialog_->TraceGraph->Model.ActiveCursor, 0);
    ui_->KeyDown(ui::kKeyRight);
    EXPECT_EQ(Cursors().CursorColumn[0], start);
    const int expectedStep[] = {0, 0, 1, 1, 1, 1, 1, 1, 5, 5, 5, 5, 10, 10, 10, 10};
    int column = start;
    for (int step : expectedStep) {
        ui_->KeyDown(ui::kKeyRight, true);
        column += step;
        EXPECT_EQ(Cursors().CursorColumn[0], column);
    }
    EXPECT_EQ(dialog_->CursorRepeatCount, 15);
    ui_->KeyUp(ui::kKeyRight);
    EXPECT_EQ(Cursors().CursorColumn[0], column + 1);
    EXPECT_EQ(dialog_->CursorRepeatCount, 0);
    ui_->Key(ui::kKeyLeft);
    EXPECT_EQ(Cursors().CursorColumn[0], column);
}

// After a zoom button of the tool bar the left / right keys zoom instead.
TEST_F(MainDialogKeys, CursorKeysZoomAfterAZoomButton) {
    StartOnOtdr();
    dialog_->TraceGraph->ZoomButtonFlag = 1;
    const int column = Cursors().CursorColumn[0];
    ui_->KeyDown(ui::kKeyRight);
    for (int i = 0; i < 10; ++i) {
        ui_->KeyDown(ui::kKeyRight, true);
    }
    EXPECT_EQ(Cursors().CursorColumn[0], column);
    EXPECT_EQ(Cursors().HorizontalZoom, 1);
    ui_->KeyUp(ui::kKeyRight);
    EXPECT_EQ(Cursors().HorizontalZoom, 2);
    ui_->Key(ui::kKeyRight);
    EXPECT_EQ(Cursors().HorizontalZoom, 4);
    ui_->Key(ui::kKeyLeft);
    EXPECT_EQ(Cursors().HorizontalZoom, 2);
    EXPECT_EQ(dialog_->CursorRepeatCount, 0);
}

TEST_F(MainDialogKeys, UpAndDownStepTheVerticalLevelWithinItsLimits) {
    StartOnOtdr();
    TraceDisplayModel& model = dialog_->TraceGraph->Model;
    for (int level = 1; level <= 5; ++level) {
        ui_->Key(ui::kKeyUp);
        EXPECT_EQ(model.VerticalLevel, level);
    }
    ui_->Key(ui::kKeyUp);
    EXPECT_EQ(model.VerticalLevel, 5);
    for (int level = 4; level >= 0; --level) {
        ui_->Key(ui::kKeyDown);
        EXPECT_EQ(model.VerticalLevel, level);
    }
    ui_->Key(ui::kKeyDown);
    EXPECT_EQ(model.VerticalLevel, 0);
}

TEST_F(MainDialogKeys, NumberKeysEnterModesFromTheMenuOnly) {
    const std::pair<int, uint32_t> cases[] = {{1, kScreenOtdr},         {2, kScreenLightSource},
                                              {3, kScreenFaultLocator}, {4, kScreenPowerMeter},
                                              {5, kScreenEventMap},     {6, kScreenCloud},
                                              {8, kScreenLossTest},     {9, kScreenSystem}};
    StartOnMenu();
    for (const auto& [number, screen] : cases) {
        ui_->Key(ui::VK_0 + number);
        EXPECT_EQ(dialog_->ScreenCode, screen) << number;
        // On a mode page the same key does nothing.
        ui_->Key(ui::VK_0 + (number == 4 ? 2 : 4));
        EXPECT_EQ(dialog_->ScreenCode, screen) << number;
        ui_->Key(ui::kKeyBack);
        ASSERT_EQ(dialog_->ScreenCode, kScreenMainMenu) << number;
    }
    ui_->Key(ui::VK_0);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    ui_->Key(ui::VK_0 + 7); // the camera program is not there
    EXPECT_EQ(MessageId, 27u);
    ui_->Key(ui::kKeyOk);
}

TEST_F(MainDialogKeys, TestKeysReturnToTheTracePageAndStartOrStop) {
    StartOnOtdr();
    // A test no timer steps, so it still runs when the next key comes.
    TestParameters.MeasureMode = kModeNone;
    ui_->Key(ui::kKeySoft3);
    ASSERT_EQ(dialog_->ScreenCode, kScreenCurve);
    ui_->Key(ui::kKeyTest);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(TestRunning.load(), 1);
    EXPECT_EQ(TestParameters.MeasureMode, kModeNone);
    ui_->Key(ui::kKeyAutoTest); // a test runs: the auto key does nothing
    EXPECT_EQ(TestRunning.load(), 1);
    EXPECT_EQ(TestParameters.MeasureMode, kModeNone);
    ui_->Key(ui::kKeyBack); // Back stops the test and stays
    EXPECT_EQ(TestRunning.load(), 0);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    ui_->Key(ui::kKeySoft4);
    EXPECT_EQ(dialog_->ScreenCode, kScreenFileMenu);
    ui_->Key(ui::kKeyAutoTest);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(TestParameters.MeasureMode, kModeAutomatic);
    EXPECT_EQ(TestProgress.load(), 0);
    ui_->Key(ui::kKeyTest);
    EXPECT_EQ(TestProgress.load(), -1);
}

TEST_F(MainDialogKeys, FileKeyIsSwallowedWhileATestRuns) {
    StartOnOtdr();
    TestParameters.MeasureMode = kModeNone; // no timer steps it: it runs on
    ui_->Key(ui::kKeyTest);
    ASSERT_EQ(TestRunning.load(), 1);
    ui_->Key(ui::kKeySoft4);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    ui_->Key(ui::kKeySoft2); // nor the settings
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    ui_->Key(ui::kKeyTest);
}

// An automatic test is running from its first stage on: its settings stay shut until it ends.
TEST_F(MainDialogKeys, SettingsStayShutWhileAnAutomaticTestStarts) {
    StartOnOtdr();
    ui_->Key(ui::kKeyAutoTest);
    ASSERT_EQ(TestProgress.load(), 0);
    ui_->Key(ui::kKeySoft2);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    ui_->Key(ui::kKeySetup);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    ui_->Key(ui::kKeyTest);
    ASSERT_EQ(TestProgress.load(), -1);
    ui_->Key(ui::kKeySoft2);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdrSettings);
}

TEST_F(MainDialogKeys, SetupKeyOpensAndConfirmsTheTestSettings) {
    StartOnMenu();
    ui_->Key(ui::kKeySetup);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdrSettings);
    EXPECT_EQ(Title(), "OTDR");
    EXPECT_TRUE(dialog_->TestSettings->IsWindowVisible());
    EXPECT_FALSE(dialog_->TraceGraph->IsWindowVisible());
    EXPECT_EQ(VisibleSoftKeys(), SoftKeysFor(kScreenOtdrSettings));
    ui_->Key(ui::kKeySetup);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_FALSE(dialog_->TestSettings->IsWindowVisible());
    EXPECT_TRUE(dialog_->TraceGraph->IsWindowVisible());
    // From the zoom page too; the menu key on the settings page is its Cancel.
    ui_->Key(ui::kKeySoft3);
    ui_->Key(ui::kKeySetup);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdrSettings);
    ui_->Key(ui::kKeyMenu);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_TRUE(dialog_->InfoBar->IsWindowVisible());
}

TEST_F(MainDialogKeys, EventMapKeysSwitchTheViewAndShowThePassCriteria) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft5);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventMap);
    ASSERT_NE(dialog_->EventMap, nullptr);
    EXPECT_EQ(dialog_->EventMap->MapMode, EventMapPage::kMapView);
    ui_->Key(ui::kKeySoft5);
    EXPECT_EQ(dialog_->EventMap->MapMode, EventMapPage::kTraceView);
    EXPECT_EQ(dialog_->EventMap->TouchZone, EventMapPage::kZoneTrace);
    EXPECT_TRUE(dialog_->StaticControl(kIdMapViewBitmap)->HasVisibleStyle());
    ui_->Tap(541, 392); // the preview's corner switches it back
    EXPECT_EQ(dialog_->EventMap->MapMode, EventMapPage::kMapView);
    EXPECT_FALSE(dialog_->StaticControl(kIdMapViewBitmap)->HasVisibleStyle());

    ui_->Key(ui::kKeySetup);
    EXPECT_TRUE(dialog_->PassThreshold->IsWindowVisible());
    dialog_->PassThreshold->SpliceLoss = 0.35f;
    ui_->Key(ui::kKeyOk);
    EXPECT_FALSE(dialog_->PassThreshold->IsWindowVisible());
    EXPECT_FLOAT_EQ(TestParameters.SpliceLossThreshold, 0.35f);
    ui_->Key(ui::kKeySoft4);
    EXPECT_TRUE(dialog_->PassThreshold->IsWindowVisible());
    ui_->Key(ui::kKeyBack); // Back first closes the panel
    EXPECT_FALSE(dialog_->PassThreshold->IsWindowVisible());
    EXPECT_EQ(dialog_->ScreenCode, kScreenEventMap);
    // The settings page of the event map: its restore key is for touch only.
    ui_->Key(ui::kKeySoft2);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventMapSettings);
    ui_->Key(ui::kKeySoft2);
    EXPECT_EQ(dialog_->Prompt, nullptr);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenEventMap);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
}

class MainDialogHiddenKeys : public KeyFixture {
protected:
    void OpenDeviceInformation() {
        StartOnMenu();
        ui_->Key(ui::VK_0 + 9);
        ASSERT_NE(dialog_->DeviceInfo, nullptr);
    }
    void Type(HiddenSequence sequence) {
        for (ui::UINT key : HiddenSequenceKeys(sequence)) {
            ui_->Key(key);
        }
    }
};

TEST_F(MainDialogHiddenKeys, EngineeringModeOnTheDeviceInformationPageOnly) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft1);
    Type(HiddenSequence::EngineeringMode); // on the trace page these keys mean other things
    EXPECT_EQ(TestParameters.EngineeringMode, 0);
    ui_->Key(ui::kKeyBack);
    ui_->Key(ui::VK_0 + 9);
    ASSERT_NE(dialog_->DeviceInfo, nullptr);
    ClearBoardLog();
    Type(HiddenSequence::EngineeringMode);
    EXPECT_EQ(TestParameters.EngineeringMode, 1);
    EXPECT_EQ(BoardWrites(), std::vector<BoardWrite>{Reg(0xAB8, 22)});
    EXPECT_EQ(dialog_->ScreenCode, kScreenSystem);
}

TEST_F(MainDialogHiddenKeys, CloseSequenceEndsTheProgram) {
    OpenDeviceInformation();
    Type(HiddenSequence::CloseProgram);
    EXPECT_TRUE(ui_->Finished());
    EXPECT_EQ(dialog_->ExitMode, 0);
}

TEST_F(MainDialogHiddenKeys, DiskUpdaterStartsOnlyWhenOnTheDisk) {
    OpenDeviceInformation();
    Type(HiddenSequence::DiskUpdater);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, 17u);
    ui_->Key(ui::kKeyOk);
    EXPECT_FALSE(ui_->Finished());

    ce::SetVolumePresent(ce::Volume::UsbDisk, true);
    ASSERT_TRUE(ce::WriteFileAtomic("\\硬盘\\UpDateOtdr.exe", std::vector<uint8_t>{1}));
    Type(HiddenSequence::DiskUpdater);
    EXPECT_TRUE(ui_->Finished());
    EXPECT_EQ(dialog_->ExitMode, 1);
    EXPECT_EQ(StartedPrograms(), std::vector<std::string>{"\\硬盘\\UpDateOtdr.exe"});
    ce::SetVolumePresent(ce::Volume::UsbDisk, false);
}

// A key or a tap on a dimmed screen brings the backlight back and restarts the idle time.
TEST_F(MainDialogKeys, KeysAndTapsWakeTheBacklight) {
    StartOnMenu();
    for (bool tap : {false, true}) {
        BacklightDimmed = 1;
        IdleCounter = 30;
        ClearBoardLog();
        tap ? ui_->Tap(100, 5) : ui_->Key(ui::kKeyUp);
        EXPECT_EQ(BacklightDimmed, 0);
        EXPECT_EQ(IdleCounter, 0);
        std::vector<dev::BoardLogEntry> levels =
            dev::CurrentBoard().Log().Of(dev::BoardLogKind::Backlight);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].value, BacklightLevel);
    }
    // Not dimmed: only the idle time restarts.
    IdleCounter = 12;
    ClearBoardLog();
    ui_->Key(ui::kKeyUp);
    EXPECT_EQ(IdleCounter, 0);
    EXPECT_TRUE(dev::CurrentBoard().Log().Of(dev::BoardLogKind::Backlight).empty());
}

// Random keys, holds and taps for a while: the program must neither fall over nor ever hold a
// screen code outside its list.
TEST_F(MainDialogKeys, RandomInputKeepsAKnownScreen) {
    StartOnMenu();
    std::mt19937 random(20261231);
    const ui::UINT keys[] = {ui::kKeySoft1,    ui::kKeySoft2, ui::kKeySoft3, ui::kKeySoft4,
                             ui::kKeySoft5,    ui::kKeyMenu,  ui::kKeyOk,    ui::kKeyBack,
                             ui::kKeyUp,       ui::kKeyDown,  ui::kKeyLeft,  ui::kKeyRight,
                             ui::kKeyAutoTest, ui::kKeyTest,  ui::kKeySetup, ui::kKeyMarker,
                             ui::VK_1,         ui::VK_1 + 4,  ui::VK_9,      kKeyMarkerAlias};
    std::uniform_int_distribution<size_t> pickKey(0, std::size(keys) - 1);
    std::uniform_int_distribution<int> pickAction(0, 9);
    std::uniform_int_distribution<int> x(0, 639);
    std::uniform_int_distribution<int> y(0, 479);
    std::set<uint32_t> visited;
    for (int step = 0; step < 1500 && !ui_->Finished(); ++step) {
        const int action = pickAction(random);
        if (action < 6) {
            ui_->Key(keys[pickKey(random)]);
        } else if (action < 7) {
            ui_->Hold(keys[pickKey(random)], 25);
        } else if (action < 9) {
            ui_->Tap(x(random), y(random));
        } else {
            ui_->Wait(200);
        }
        ASSERT_TRUE(IsKnownScreenCode(dialog_->ScreenCode)) << "step " << step;
        visited.insert(dialog_->ScreenCode);
    }
    EXPECT_FALSE(ui_->Finished());
    // The walk got round the modes, so the check above saw more than the menu.
    EXPECT_GE(visited.size(), 12u);
}
