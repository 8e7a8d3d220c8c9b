/*
 * Drives the test settings page by rows, clicks, key actions and keypad entries, and checks what
 * its controls show and what reaches TestParameters. The page takes its input from globals, so a
 * test sets the module and the parameters first, then calls Open, which loads them, and then
 * GoToRow before it looks at the controls of a row. Typed values travel through the keypad that
 * the host runs and back into the edit. ApplyToParameters then carries the page's values over to
 * the globals.
 */
#include "SettingsPageFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "settings/SettingsLayouts.h"
#include "settings/TestSettingsDialog.h"
#include "settings/TestSettingsEntries.h"
#include "support/CaptionChecks.h"

#include <algorithm>
#include <memory>

namespace {

using Page = TestSettingsDialog;

class TestSettingsPage : public SettingsPageFixture {
protected:
    // The page's window goes first, while the main window and host it was created with are still
    // up. EngineeringMode is a global that a test may set, so it is cleared here and does not
    // carry over into the next test.
    void TearDown() override {
        if (page_) {
            page_->DestroyWindow();
        }
        TestParameters.EngineeringMode = 0;
        SettingsPageFixture::TearDown();
    }

    // The model code, the wavelengths and the dynamic range class are set from one code so that
    // they describe the same module. Call this before Open, which loads the page from the globals.
    void UseModule(uint16_t modelCode) {
        ModelCode = modelCode;
        SetModuleWavelengths(modelCode);
        SetDynamicRangeClass(modelCode);
    }

    // EventMapMode is set before LoadFromParameters, so the load already knows which modes the
    // page may offer. A test that opens several pages destroys the window and resets page_ before
    // it calls this again.
    Page& Open(bool eventMap = false) {
        page_ = std::make_unique<Page>(&main_, host_);
        EXPECT_TRUE(page_->Create(&main_));
        page_->MoveWindow(kFullPageRect);
        page_->EventMapMode = eventMap;
        page_->LoadFromParameters();
        page_->ShowWindow(ui::SW_SHOW);
        ui_.Idle();
        return *page_;
    }

    // Jumps straight to a row instead of stepping there by keys. ShowPage comes last because it
    // lays out the page for the row and state set just before it. Tests that work on the items of
    // the row call EnterField afterwards.
    void GoToRow(int row) {
        page_->StateFlag = 0;
        page_->CurrentRow = row;
        page_->ShowPage();
    }

    // The cast is unchecked, so the id must belong to a button of the open page. Check boxes and
    // radios are reached this way too.
    ui::Button& Button(int id) { return *static_cast<ui::Button*>(page_->GetDlgItem(id)); }
    ui::ComboBox& List(int id) { return *static_cast<ui::ComboBox*>(page_->GetDlgItem(id)); }
    bool Checked(int id) { return Button(id).GetCheck() != 0; }
    bool Shown(int id) { return page_->GetDlgItem(id)->IsWindowVisible(); }
    std::string EditText(int id) { return page_->GetDlgItem(id)->GetWindowText(); }

    // Opens the keypad of an edit as a tap would, types `text` over what it shows and ends
    // it with OK (or Cancel).
    void Enter(int editId, const std::string& text, bool ok = true) {
        ui_.OnUi([&] { page_->OpenEntry(editId); });
        // The keypad is modal, yet OnUi comes back while it is still up, so the test can type into
        // it. The host holds this pointer only while the keypad runs: not null means it opened,
        // null after the Idle below means it closed.
        NumericKeypadDialog* keypad = host_.openKeypad;
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(keypad, nullptr) << "the keypad is up";
        keypad->ValueEdit.SetWindowText(text);
        ok ? keypad->PressOk() : keypad->PressCancel();
        ui_.Idle();
        EXPECT_EQ(host_.openKeypad, nullptr);
    }

    std::unique_ptr<Page> page_;
};

} // namespace

TEST_F(TestSettingsPage, WavelengthBoxesFollowTheModule) {
    struct Case {
        uint16_t module;
        int boxes;
        bool combined;
        const char* first;
    };
    // Each case gives the module code, the number of slot boxes, whether the combined box shows,
    // and the first caption. Of these modules only the ones with two wavelengths have the combined
    // box.
    for (const Case& c : {Case{1001, 1, false, "1310 nm"}, Case{2001, 2, true, "1310 nm"},
                          Case{4208, 4, false, "1310 nm"}, Case{2111, 2, true, "850 nm"}}) {
        SCOPED_TRACE(c.module);
        UseModule(c.module);
        Open();
        GoToRow(kRowWavelength);
        // Slots fill from the front: module 2001 has two boxes, so slots 0 and 1 must show and
        // slots 2 and 3 must be hidden.
        for (int slot = 0; slot < kModuleSlotCount; ++slot) {
            EXPECT_EQ(Shown(Page::kSlotBoxIds[static_cast<size_t>(slot)]), slot < c.boxes);
        }
        EXPECT_EQ(Shown(Page::kCombinedBoxId), c.combined);
        EXPECT_EQ(EditText(Page::kSlotBoxIds[0]), c.first);
        page_->DestroyWindow();
        page_.reset();
    }
    UseModule(2001);
    Open();
    EXPECT_EQ(EditText(Page::kCombinedBoxId), "1310/1550 nm");
}

// "1310/1550 nm" is wider than its box in the Chinese face: every box and radio of the page
// draws its caption whole, in both languages, also after the language changes on an open page.
TEST_F(TestSettingsPage, EveryBoxAndRadioCaptionFitsItsControl) {
    // Goes through all children of the page, hidden ones included, so the boxes and radios of the
    // other rows are measured as well. The cast leaves out children that are not buttons, and the
    // row buttons are left out by id.
    const auto expectAllFit = [this](const char* when) {
        SCOPED_TRACE(when);
        for (ui::Window* w : page_->GetChildren()) {
            const bool row = std::find(Page::kRowButtonIds.begin(), Page::kRowButtonIds.end(),
                                       w->GetDlgCtrlID()) != Page::kRowButtonIds.end();
            if (!row && dynamic_cast<ui::Button*>(w) != nullptr) {
                EXPECT_TRUE(CaptionFitsItsControl(*w));
            }
        }
    };
    for (uint16_t module : {uint16_t{2001}, uint16_t{4208}, uint16_t{2111}}) {
        for (int16_t language : {int16_t{0}, int16_t{1}}) {
            SCOPED_TRACE(testing::Message() << "module " << module << " language " << language);
            UseModule(module);
            UiLanguage = language;
            Open();
            GoToRow(kRowWavelength);
            expectAllFit("opened");
            // Turns 0 into 1 and 1 into 0, so both directions of the change are tested on a page
            // that was opened in the other language.
            UiLanguage = static_cast<int16_t>(1 - language);
            page_->SetLanguageTexts(UiLanguage);
            expectAllFit("language changed");
            page_->DestroyWindow();
            page_.reset();
        }
    }
    UiLanguage = 0;
    UseModule(2001);
    Open();
    const ui::Window& combined = *page_->GetDlgItem(Page::kCombinedBoxId);
    // The whole text together with the smaller font height shows that the caption fits because its
    // font shrank, not because the text was shortened.
    EXPECT_EQ(combined.GetWindowText(), "1310/1550 nm");
    EXPECT_LT(combined.GetFont()->Height(), 20) << "drawn smaller than the page's Chinese face";
}

TEST_F(TestSettingsPage, EventMapHasNoRealTimeTest) {
    // The stored mode is one the event map does not offer, so the page has to open on average
    // instead of checking a disabled radio.
    TestParameters.MeasureMode = kModeRealTime;
    Open(true);
    EXPECT_TRUE(Checked(Page::kModeRadioIds[kModeAverage]));
    EXPECT_FALSE(Button(Page::kModeRadioIds[kModeRealTime]).IsWindowEnabled());
    // The key action on the disabled radio does nothing.
    GoToRow(kRowMode);
    page_->EnterField();
    page_->StepSubItem(1);
    EXPECT_EQ(page_->CurrentSubItem, kModeAverage) << "the disabled radio is stepped over";
}

TEST_F(TestSettingsPage, MultimodeWavelengthsLimitTheRanges) {
    UseModule(ModuleCode(4, 2, 21));   // 850, 1300, 1310 and 1550 nm
    TestParameters.WavelengthMask = 1; // 850 nm
    // Index 6 is the last of the seven ranges offered for 850 nm, so the key action below has to
    // wrap from 6 to 0.
    TestParameters.RangeIndex = 6;
    Open();
    ui::ComboBox& ranges = List(Page::kRangeListId);
    EXPECT_EQ(ranges.GetCount(), 7);
    GoToRow(kRowRange);
    page_->EnterField();
    ASSERT_EQ(page_->CurrentSubItem, 0);
    page_->RunKeyAction(); // the next range, round the seven
    EXPECT_EQ(ranges.GetCurSel(), 0);
    // 1310 nm replaces the multimode wavelengths and offers every range.
    GoToRow(kRowWavelength);
    page_->EnterField();
    // Two steps lead from slot 0 over slot 1 to slot 2, which is 1310 nm on this module. Stepping
    // only moves the focus; RunKeyAction does the checking.
    page_->StepSubItem(1);
    page_->StepSubItem(1);
    ASSERT_EQ(page_->CurrentSubItem, 2);
    page_->RunKeyAction();
    EXPECT_FALSE(Checked(Page::kSlotBoxIds[0]));
    EXPECT_TRUE(Checked(Page::kSlotBoxIds[2]));
    EXPECT_EQ(ranges.GetCount(), 10);
    EXPECT_EQ(page_->RowText(kRowWavelength), "  Wave    " + std::string(11, ' ') + "1310");
}

TEST_F(TestSettingsPage, EntriesTakeWhatTheNextStartKeeps) {
    Open();
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
    };
    // Out-of-range entries are replaced by a default, not by the text shown before: 3001 averages
    // give 10 although the edit showed 12 from the entry before it. Accepted entries are
    // reformatted, so 1.4712 becomes 1.47120, and 12.7 averages are cut to 12. The order of the
    // cases matters, because the last value of each edit is checked again below.
    const Case cases[] = {
        {kGroupIndexEditId, "2.2", "1.46800"}, {kGroupIndexEditId, "1.4712", "1.47120"},
        {kHelixEditId, "1.2", "1.00000"},      {kHelixEditId, "0.98", "0.98000"},
        {kEventLossEditId, "20", "0.10"},      {kEventLossEditId, "0.35", "0.35"},
        {kReturnLossEditId, "70", "40.00"},    {kEndLossEditId, "12.5", "12.50"},
        {kAveragingEditId, "12.7", "12"},      {kAveragingEditId, "3001", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Enter(c.edit, c.typed);
        EXPECT_EQ(EditText(c.edit), c.shown);
    }
    EXPECT_EQ(page_->RowText(kRowEventLoss), "  Event Loss Thre." + std::string(4, ' ') + "0.35");
    Enter(kEndLossEditId, "3", false);
    EXPECT_EQ(EditText(kEndLossEditId), "12.50") << "Cancel keeps the old text";
    EXPECT_EQ(host_.openKeypad, nullptr);

    // Confirmed, the values are the test parameters, and a new start keeps every one of them.
    page_->ApplyToParameters();
    // This is the 10 that replaced the refused 3001, the last averaging entry made above.
    EXPECT_EQ(TestParameters.AverageCount, 10);
    EXPECT_FLOAT_EQ(TestParameters.EventLossThreshold, 0.35f);
    EXPECT_DOUBLE_EQ(TestParameters.HelixFactor, 0.98);
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[kWavelengthCode1310], 1.4712f);
    OtdrConfigRecord record = OtdrConfigFromGlobals();
    // The copy holds the record as built from the globals. If the check had corrected a field, the
    // two serialized texts would differ.
    const OtdrConfigRecord before = record;
    CheckOtdrConfig(record, CurrentModule());
    EXPECT_EQ(SerializeOtdrConfig(record), SerializeOtdrConfig(before));
}

TEST_F(TestSettingsPage, EngineeringCodesOutsideTheirRangeAreRefused) {
    TestParameters.EngineeringMode = 1;
    TestParameters.BiasVoltageCode = 550;
    TestParameters.OffsetCode = 80;
    Open();
    GoToRow(kRowAveraging);
    EXPECT_TRUE(Shown(kBiasEditId));
    EXPECT_TRUE(Shown(kOffsetEditId));
    // Unlike the entries of the other rows, a refused code leaves both the parameter and the edit
    // at the old value, here 550, and not at a default.
    Enter(kBiasEditId, "5000");
    EXPECT_EQ(TestParameters.BiasVoltageCode, 550);
    EXPECT_EQ(EditText(kBiasEditId), "550");
    EXPECT_TRUE(FileBytes(kElseSettingsPath).empty()) << "a refused code is not stored";
    Enter(kBiasEditId, "700");
    // An accepted code reaches the parameter and the settings file at once, without
    // ApplyToParameters. That is why the empty file has to be checked before this first accepted
    // entry.
    EXPECT_EQ(TestParameters.BiasVoltageCode, 700);
    EXPECT_FALSE(FileBytes(kElseSettingsPath).empty());
    // 4096 is one above the highest code the page takes; 4095 right after it shows that the limit
    // itself is allowed.
    Enter(kOffsetEditId, "4096");
    EXPECT_EQ(TestParameters.OffsetCode, 80);
    Enter(kOffsetEditId, "4095");
    EXPECT_EQ(TestParameters.OffsetCode, 4095);
    // The engineering pages show more.
    GoToRow(kRowRange);
    EXPECT_TRUE(Shown(Page::kAttenuationListId));
    EXPECT_TRUE(Shown(Page::kSlopeListId));
    GoToRow(kRowPulse);
    for (int id : Page::kPulseRadioIds) {
        EXPECT_TRUE(Shown(id));
    }
}

TEST_F(TestSettingsPage, ModeChangesDropUnconfirmedRangeAndPulse) {
    UseModule(4208);
    // Bits 0 and 2 check the first and third wavelength, so the switch to real time has one to
    // drop.
    TestParameters.WavelengthMask = 0b0101;
    TestParameters.RangeIndex = 5;
    TestParameters.PulseIndex = 6;
    Open();
    ui::ComboBox& ranges = List(Page::kRangeListId);
    // The test selects the entry and then calls the handler itself, as a choice from the list
    // would. Range 8 and its pulse 8 are now on the page, but TestParameters still holds range 5
    // and pulse 6, which the mode change brings back.
    ranges.SetCurSel(8);
    page_->OnRangeChanged();
    EXPECT_TRUE(Checked(Page::kPulseRadioIds[8])) << "range 8 starts at pulse 8";
    page_->OnModeClicked(kModeRealTime);
    EXPECT_EQ(ranges.GetCurSel(), 5);
    EXPECT_TRUE(Checked(Page::kPulseRadioIds[6]));
    // Real time: one wavelength, no averaging count.
    EXPECT_TRUE(Checked(Page::kSlotBoxIds[0]));
    EXPECT_FALSE(Checked(Page::kSlotBoxIds[2]));
    EXPECT_EQ(EditText(kAveragingEditId), "");
    page_->OnModeClicked(kModeAverage);
    EXPECT_EQ(EditText(kAveragingEditId), "5");
    // The last wavelength stays checked.
    page_->OnSlotClicked(0); // the click took it away
    EXPECT_TRUE(Checked(Page::kSlotBoxIds[0]));
}

TEST_F(TestSettingsPage, PulseRowShowsThePulsesOfTheRange) {
    // The stored pulse 5 lies inside the range's pulses 2 to 7, so it can stay checked when the
    // page opens.
    TestParameters.RangeIndex = 4; // pulses 2..7
    TestParameters.PulseIndex = 5;
    Open();
    GoToRow(kRowPulse);
    for (int k = 0; k < kPulseIndexCount; ++k) {
        EXPECT_EQ(Shown(Page::kPulseRadioIds[static_cast<size_t>(k)]), k >= 2 && k <= 7) << k;
    }
    // The shown radios are packed from the top in steps of 38 px. Pulse 3 is the second of 2 to 7,
    // so it sits one step below 40, at 78.
    EXPECT_EQ(page_->GetDlgItem(Page::kPulseRadioIds[3])->GetRectInParent(),
              ui::Rect::FromSize(250, 40 + 38, 100, 40));
    page_->EnterField();
    EXPECT_EQ(page_->CurrentSubItem, 5) << "the field starts on the checked pulse";
    page_->StepSubItem(1);
    page_->RunKeyAction();
    EXPECT_TRUE(Checked(Page::kPulseRadioIds[6]));
    // Pulse 6 is the fifth radio shown, so the marker is four steps below its first place: 53 +
    // 152 = 205.
    EXPECT_EQ(page_->GetDlgItem(Page::kFocusMarkerId)->GetRectInParent().top, 53 + 38 * 4);
}
