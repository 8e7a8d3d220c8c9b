#include "KeyFixture.h"
#include "acquisition/TraceData.h"
#include "files/TraceSource.h"
#include "settings/CalibrationEntryDialog.h"
#include "settings/CalibrationTables.h"
#include "settings/TestSettingsRules.h"

#include <vector>

namespace {

class SettingsPagesKeys : public KeyFixture {
protected:
    void TearDown() override {
        DataSource = 0;
        KeyFixture::TearDown();
    }

    OtdrConfigRecord StoredConfig() {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ce::ReadWholeFile(kOtdrConfigPath, &bytes));
        OtdrConfigRecord record;
        EXPECT_TRUE(ParseOtdrConfig(bytes, record));
        return record;
    }
};

} // namespace

// Up and down move the row in browse state and the item in field state; Enter acts on it; the
// confirmed page is written at once.
TEST_F(SettingsPagesKeys, FieldKeysReachTheFocusedItemAndConfirmWrites) {
    StartOnOtdr();
    ui_->Key(ui::kKeySoft2);
    ASSERT_EQ(dialog_->ScreenCode, kScreenOtdrSettings);
    TestSettingsDialog& page = *dialog_->TestSettings;
    for (int i = 0; i < 3; ++i) {
        ui_->Key(ui::kKeyDown);
    }
    EXPECT_EQ(page.CurrentRow, kRowPulse);
    ui_->Key(ui::kKeyRight);
    EXPECT_EQ(page.StateFlag, 1);
    const int checked = page.CurrentSubItem;
    ui_->Key(ui::kKeyDown);
    EXPECT_EQ(page.CurrentSubItem, checked + 1);
    EXPECT_EQ(page.CurrentRow, kRowPulse) << "the row stays";
    ui_->Key(ui::kKeyOk);
    EXPECT_NE(page.RowText(kRowPulse).find(std::to_string(PulseWidthNs[checked + 1]) + " ns"),
              std::string::npos);
    ui_->Key(ui::kKeyLeft);
    EXPECT_EQ(page.StateFlag, 0);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->ScreenCode, kScreenOtdr);
    EXPECT_EQ(TestParameters.PulseIndex, checked + 1);
    EXPECT_EQ(StoredConfig().Params.PulseIndex, checked + 1);
    EXPECT_EQ(StoredConfig().ManualMode.Manual.PulseIndex, checked + 1);
}

// A length calibration rebuilds a measured trace from its sums; a trace read from a file has
// none, and stays as it was read.
TEST_F(SettingsPagesKeys, LengthCalibrationLeavesALoadedTraceAlone) {
    for (uint16_t source : {kTracesFromFile, kTracesMeasured}) {
        SCOPED_TRACE(source);
        StartOnOtdr();
        ui_->Key(ui::kKeySoft4);
        DataSource = source;
        TraceSamples[0].fill(12345);
        ui_->Hold(ui::kKeyOk, 41);
        ASSERT_NE(dialog_->CalibrationEntry, nullptr);
        CalibrationEntryDialog& box = *dialog_->CalibrationEntry;
        for (int code : {kCalibrationKeyDel, 1, 4}) { // over the selection: "25"
            box.PressKey(code);
        }
        ui_->Key(ui::kKeyOk);
        EXPECT_EQ(dialog_->CalibrationEntry, nullptr);
        const TestParameterSet& p = TestParameters;
        EXPECT_EQ(LengthCorrectionTable[p.WavelengthCode][p.RangeIndex][p.PulseIndex], 25.0);
        EXPECT_TRUE(ce::FileExists(kLengthTablePath));
        const bool untouched = TraceSamples[0][100] == 12345 && TraceSamples[0][9000] == 12345;
        EXPECT_EQ(untouched, source == kTracesFromFile);
        TearDown();
        SetUp();
    }
}

// The panel's own OK button and the OK key take the same way: the thresholds are written.
TEST_F(SettingsPagesKeys, PassThresholdOkWritesTheThresholds) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft5);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventMap);
    ui_->Key(ui::kKeySoft4);
    ASSERT_TRUE(dialog_->PassThreshold->IsWindowVisible());
    dialog_->PassThreshold->StepUp(2);
    ui::Rect ok;
    dialog_->PassThreshold->GetDlgItem(PassThresholdDialog::kOkId)->GetWindowRect(&ok);
    ui_->Tap(ok.left + 10, ok.top + 10);
    EXPECT_FALSE(dialog_->PassThreshold->IsWindowVisible());
    EXPECT_FLOAT_EQ(TestParameters.BendLossThreshold, 2.5f);
    EXPECT_FLOAT_EQ(StoredConfig().Params.BendLossThreshold, 2.5f);
}
