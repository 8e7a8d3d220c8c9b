#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/MultiLineImageButton.h"
#include "meters/LossTestDialog.h"
#include "meters/LossTestRules.h"
#include "meters/PowerMeterBoard.h"
#include "meters/PowerMeterState.h"
#include "platform/ce/Clock.h"
#include "platform/ce/Format.h"
#include "settings/TestParameters.h"

#include <cmath>

// The loss test: the light source at one of the module's wavelengths into the fibre, the power
// meter reading it back against a reference.

namespace {

constexpr int kLossTestGroup = 4;
constexpr int kLossTestStartKey = 1251;
constexpr int kSourceKey = 1243;
constexpr int kMeterKey = 1247;
constexpr int16_t kControlLossTest = 0x0A; // power meter and light source
constexpr int16_t kKeptStoppingLossTest = 0x20;
constexpr uint32_t kSourceSettleMs = 2;
constexpr int kLine0Offset = 42;
constexpr int kLine1Offset = 68;

} // namespace

void MainDialog::ToggleLossTest() {
    if (!LossTest) {
        return;
    }
    OpmMeasuring == 1 ? StopLossTest() : StartLossTest();
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
    }
    Invalidate(false);
}

// The light source's page may have left a channel lit: it goes dark first, so the source is the
// loss test's alone and the source page shows it dark.
void MainDialog::StartLossTest() {
    LightSourceOff();
    if (Acquisition) {
        Acquisition->SetSourceLaser(SourceRowCode(LossTest->SourceRow));
        ce::Sleep(kSourceSettleMs);
        Acquisition->SetSourceMode();
        ce::Sleep(kSourceSettleMs);
    }
    if (ImageButton* start = SoftKey(kLossTestStartKey)) {
        start->SetWindowText(LanguageText("停  止", "Stop", 219));
    }
    SetToggleButtonStates(kLossTestGroup, {1, -1, -1, -1, -1});
    OpmMeasuring = 1;
    OpmReadingValid = 0;
    BoardControlBits |= kControlLossTest;
}

// Source dark, detector parked and front end off; the caller writes the control bits.
void MainDialog::StopLossTest() {
    OpmMeasuring = 0;
    ShowLossTestStopped();
    if (Acquisition) {
        Acquisition->LaserOff();
    }
    ParkPowerMeterFrontEnd();
    BoardControlBits &= kKeptStoppingLossTest;
}

void MainDialog::ShowLossTestStopped() {
    if (ImageButton* start = SoftKey(kLossTestStartKey)) {
        start->SetWindowText(LanguageText("启 动", "Start", 218));
    }
    SetToggleButtonStates(kLossTestGroup, {0, -1, -1, -1, -1});
}

void MainDialog::NextLossTestSource() {
    if (!LossTest) {
        return;
    }
    const uint16_t count = std::max<uint16_t>(ModuleWavelengthCount, 1);
    LossTest->SourceRow = static_cast<uint16_t>((LossTest->SourceRow + 1) % count);
    LossTest->ShowSource();
    OpmWavelengthIndex = OpmIndexForWavelength(LossTest->SourceRow);
    LossTest->ShowMeterWavelength();
    ShowLossTestKeys();
    if (OpmMeasuring == 1 && Acquisition) {
        Acquisition->SetSourceLaser(SourceRowCode(LossTest->SourceRow));
    }
}

void MainDialog::NextLossTestMeterWavelength() {
    if (!LossTest) {
        return;
    }
    OpmWavelengthIndex = NextOpmWavelengthIndex(OpmWavelengthIndex);
    LossTest->ShowMeterWavelength();
    ShowLossTestKeys();
}

void MainDialog::SetLossTestReference() {
    SetPowerReference();
}

void MainDialog::ToggleOpmUnit() {
    if (!LossTest) {
        return;
    }
    LossTest->UnitFlag = LossTest->UnitFlag == 0 ? 1 : 0;
    LossTest->SetText(LossTestDialog::kPowerId, LossTestUnitText(OpmPowerDbm, LossTest->UnitFlag));
}

// The source key shows the source's wavelength, the meter key the meter's.
void MainDialog::ShowLossTestKeys() {
    struct Key {
        int id;
        int nm;
        std::string label;
    };
    const uint16_t w = OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex : 0;
    const int sourceNm = LossTest ? SourceRowNm(LossTest->SourceRow) : SourceRowNm(0);
    const Key keys[] = {{kSourceKey, sourceNm, LanguageText("波长", "Wave", 9)},
                        {kMeterKey, OpmWavelengthTable[w], LanguageText("功率计", "OPM", 127)}};
    for (const Key& key : keys) {
        if (auto* button = dynamic_cast<MultiLineImageButton*>(SoftKey(key.id))) {
            button->SetCaptionLines(2, 0, kLine0Offset, ce::Format("%d nm", key.nm));
            button->SetCaptionLines(2, 1, kLine1Offset, key.label);
            button->Invalidate(false);
        }
    }
}

// A reading on the loss-test page: the power and the loss against the wavelength's reference,
// or the no-reading texts, so a stale number never stays up.
void MainDialog::ShowLossTestReading(bool valid, double dbm) {
    if (!LossTest) {
        return;
    }
    const uint16_t w = OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex : 0;
    if (!valid) {
        LossTest->SetText(LossTestDialog::kPowerId, kPowerNoReadingText);
        LossTest->SetText(LossTestDialog::kLossId, kLossNoReadingText);
    } else if (std::fabs(dbm) > kOpmDisplayLimitDb) {
        LossTest->SetText(LossTestDialog::kPowerId, kPowerOverrangeText);
        LossTest->SetText(LossTestDialog::kLossId, kLossOverrangeText);
    } else {
        LossTest->SetText(LossTestDialog::kPowerId, LossTestPowerText(dbm, LossTest->UnitFlag));
        LossTest->SetText(LossTestDialog::kLossId, LossTestLossText(dbm, LossTestReference[w]));
    }
}

void MainDialog::ShowLossTestReferenceLoss() {
    const uint16_t w = OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex : 0;
    LossTest->SetText(LossTestDialog::kLossId,
                      LossTestReferenceLossText(OpmPowerDbm - LossTestReference[w]));
}
