/*
 * Opens the calibration entry box over a main window, reads its controls or taps its on-screen
 * keys, and closes it again. The box takes the kind of value from the global CalibrationKind and
 * the stored value from global tables, so a test fills the tables first, then calls Open, then
 * looks at the prompt, the edit and the buttons. The result of a run is read after PressOk or
 * PressCancel followed by ui_.Idle(). Tables and meter state outlive a test, which is why the
 * fixture saves or resets them around it.
 */
#include "settings/CalibrationEntryDialog.h"

#include "SettingsPageFixture.h"
#include "meters/PowerMeterState.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/CalibrationTables.h"
#include "support/CaptionChecks.h"

namespace {

using Box = CalibrationEntryDialog;

class CalibrationEntryBox : public SettingsPageFixture {
protected:
    void SetUp() override {
        SettingsPageFixture::SetUp();
        // Tests write straight into these two global tables, so TearDown copies the saved contents
        // back.
        savedLength_ = LengthCorrectionTable;
        savedWhole_ = WholeLengthTable;
        // These indexes choose the cell shown for kinds 0 to 2: [1550][3][5] for the length,
        // [1550][3] for the whole length and [1550][5] for the loss factor.
        TestParameters.WavelengthCode = kWavelengthCode1550;
        TestParameters.RangeIndex = 3;
        TestParameters.PulseIndex = 5;
    }
    void TearDown() override {
        LengthCorrectionTable = savedLength_;
        WholeLengthTable = savedWhole_;
        CalibrationKind = 0;
        ResetPowerMeterState();
        SettingsPageFixture::TearDown();
    }

    // Opens the box for `kind`; it stays up until OK or Cancel.
    const int* Open(uint16_t kind) {
        CalibrationKind = kind;
        // The new box is built before the old one is destroyed, so an earlier box has to be closed
        // and idled out before Open runs again.
        box_ = std::make_unique<Box>(&main_);
        return ui_.StartModal(*box_);
    }

    ui::Rect ScreenRect(int id) const {
        ui::Rect r;
        box_->GetDlgItem(id)->GetWindowRect(&r);
        return r;
    }

    void TapKey(int code) {
        // Key codes are offsets from kFirstKeyId. The tap lands mid-key: a key 36 wide is hit 18
        // from its left edge.
        const ui::Rect r = ScreenRect(Box::kFirstKeyId + code);
        ui_.Tap(r.left + r.Width() / 2, r.top + r.Height() / 2);
    }

    std::unique_ptr<Box> box_;
    LengthCorrectionTableType savedLength_;
    WholeLengthTableType savedWhole_;
};

} // namespace

TEST_F(CalibrationEntryBox, EachGroupHasItsLayout) {
    struct Case {
        uint16_t kind;
        ui::Rect window;
        ui::Rect key1;
        ui::Rect del;
        ui::Rect value;
        bool buttons;
    };
    // Kind 0 stands for the plain layout and kind 7 for the power-meter one, where the two extra
    // buttons are visible.
    const Case cases[] = {
        {0, ui::Rect::FromSize(125, 54, 290, 220), ui::Rect::FromSize(19, 70, 36, 36),
         ui::Rect::FromSize(235, 174, 36, 36), ui::Rect::FromSize(1, 29, 288, 26), false},
        {7, ui::Rect::FromSize(108, 30, 325, 166), ui::Rect::FromSize(6, 74, 34, 34),
         ui::Rect::FromSize(286, 74, 34, 80), ui::Rect::FromSize(1, 30, 120, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int* result = Open(c.kind);
        ui::Rect window;
        box_->GetWindowRect(&window);
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(box_->GetDlgItem(Box::kFirstKeyId)->GetRectInParent(), c.key1);
        EXPECT_EQ(box_->GetDlgItem(Box::kFirstKeyId + kCalibrationKeyDel)->GetRectInParent(),
                  c.del);
        EXPECT_EQ(box_->ValueEdit.GetRectInParent(), c.value);
        EXPECT_EQ(box_->GetDlgItem(Box::kReferenceButtonId)->IsWindowVisible(), c.buttons);
        EXPECT_EQ(box_->GetDlgItem(Box::kWavelengthButtonId)->IsWindowVisible(), c.buttons);
        box_->PressCancel();
        ui_.Idle();
        EXPECT_EQ(*result, ui::IDCANCEL);
    }
}

TEST_F(CalibrationEntryBox, ShowsTheStoredEntryOfEachKind) {
    LengthCorrectionTable[kWavelengthCode1550][3][5] = 12.5;
    WholeLengthTable[kWavelengthCode1550][3] = 71.25;
    LossFactorTable[kWavelengthCode1550][5] = 0.9;
    // The meter at 850 nm, its last reading on range 6: the power-meter kinds show those cells.
    OpmWavelengthIndex = 0;
    OpmGainRange = 6;
    // Kind 7 is looked up by wavelength alone and kind 8 by wavelength and range, so they show
    // -1.50 and 2.25.
    OpmWholeAdjust[0] = -1.5;
    OpmLevelAdjust[0][6] = 2.25;
    struct Case {
        uint16_t kind;
        const char* prompt;
        const char* value;
    };
    const Case cases[] = {{0, "Length Adjust value", "12.50"},
                          {1, "Whole Length Adjust value", "71.25"},
                          {2, "Loss Adjust value (0.5,1.5)", "0.90"},
                          {7, "OPM Whole Adjust value", "-1.50"},
                          {8, "OPM Adjust value (-100.0,100.0)", "2.25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Open(c.kind);
        EXPECT_EQ(box_->Prompt.GetWindowText(), c.prompt);
        EXPECT_EQ(box_->ValueEdit.GetWindowText(), c.value);
        int start = -1;
        int end = -1;
        box_->ValueEdit.GetSel(start, end);
        EXPECT_EQ(start, 0);
        // With the whole text selected, the first key typed replaces the stored value instead of
        // adding to it.
        EXPECT_EQ(end, static_cast<int>(std::string(c.value).size())) << "all selected";
        if (c.kind >= 7) {
            EXPECT_EQ(box_->GetDlgItem(Box::kReferenceButtonId)->GetWindowText(), "-14dBm Adjust");
            EXPECT_EQ(box_->GetDlgItem(Box::kWavelengthButtonId)->GetWindowText(), "Wave");
        }
        box_->PressCancel();
        ui_.Idle();
    }
    // The second argument is the language: 0 gives Chinese, 1 English. Kind 5 has no prompt of its
    // own and gets the fallback text.
    EXPECT_EQ(CalibrationPrompt(8, 0), "OPM校准因子(-100.0,100.0)");
    EXPECT_EQ(CalibrationPrompt(5, 1), "Not have the adjust value");
    EXPECT_EQ(CalibrationReferenceLevel(3), -11.0);
}

// "-11dBm Adjust" is wider than its button in the box's face: both buttons draw their captions
// whole, at every reference level and in both languages.
TEST_F(CalibrationEntryBox, TheMeterButtonsShowTheirCaptionsWhole) {
    for (int16_t language : {int16_t{0}, int16_t{1}}) {
        for (uint16_t wavelength : {uint16_t{0}, uint16_t{3}}) {
            SCOPED_TRACE(testing::Message()
                         << "language " << language << " wavelength " << wavelength);
            UiLanguage = language;
            OpmWavelengthIndex = wavelength;
            Open(7);
            const ui::Window& reference = *box_->GetDlgItem(Box::kReferenceButtonId);
            EXPECT_TRUE(CaptionFitsItsControl(reference));
            EXPECT_TRUE(CaptionFitsItsControl(*box_->GetDlgItem(Box::kWavelengthButtonId)));
            // Pins the widest case by its text, so the fit check above is known to have measured
            // that caption.
            if (language == 1 && wavelength == 3) {
                EXPECT_EQ(reference.GetWindowText(), "-11dBm Adjust");
            }
            box_->PressCancel();
            ui_.Idle();
        }
    }
}

// The marker key moves the kind (the main window does that) and the box re-texts itself.
TEST_F(CalibrationEntryBox, ReTextsForTheNextKind) {
    WholeLengthTable[kWavelengthCode1550][3] = 80.0;
    Open(0);
    // Changing the global alone does not touch an open box; ShowEntryForKind has to be called to
    // read the new kind.
    CalibrationKind = 1;
    box_->ShowEntryForKind();
    EXPECT_EQ(box_->Prompt.GetWindowText(), "Whole Length Adjust value");
    EXPECT_EQ(box_->ValueEdit.GetWindowText(), "80.00");
    box_->PressCancel();
    ui_.Idle();
}

TEST_F(CalibrationEntryBox, TappedKeysTypeAndOkTakesOnlyANumber) {
    const int* result = Open(0);
    TapKey(kCalibrationKeyDel); // everything was selected: the text goes
    EXPECT_EQ(box_->ValueEdit.GetWindowText(), "");
    TapKey(kCalibrationKeyMinus);
    box_->PressOk();
    ui_.Idle();
    EXPECT_TRUE(box_->IsWindowVisible()) << "a lone sign is no value: the box stays open";
    TapKey(kCalibrationKeyDel);
    for (int code : {2, 9, kCalibrationKeyPoint, 4}) { // 3 0 . 5
        TapKey(code);
    }
    EXPECT_EQ(box_->ValueEdit.GetWindowText(), "30.5");
    // Two steps left move the caret from 4 to 2, between "30" and ".5", so key code 0 (digit 1)
    // gives "301.5".
    TapKey(kCalibrationKeyLeft);
    TapKey(kCalibrationKeyLeft);
    TapKey(0);
    EXPECT_EQ(box_->ValueEdit.GetWindowText(), "301.5");
    // The main window's filter sees OK, Back and the marker keys only.
    ui_.Key(ui::kKeyUp);
    // Both keys are sent, but just the marker key may turn up in the main window's list.
    ui_.Key(ui::kKeyMarker);
    EXPECT_EQ(main_.keysUp, std::vector<ui::UINT>{ui::kKeyMarker});
    box_->PressOk();
    ui_.Idle();
    EXPECT_EQ(*result, ui::IDOK);
    // The box object is still owned by the fixture after closing, so the value can be read here.
    EXPECT_EQ(box_->EnteredValue, 301.5);
}
