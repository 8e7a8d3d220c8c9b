#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "meters/LightSourceDialog.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"

// The hardware a mode leaves lit is switched off here when the mode is left (or, for the light
// source, when the OTDR or event-map mode is entered).

namespace {

constexpr uint32_t kOpmGainRegister = 0xABC;
constexpr uint16_t kOpmGainIdle = 127;
constexpr uint32_t kOpmSettleMs = 10;
constexpr uint8_t kVflLine = 4;
constexpr uint32_t kVflSettleMs = 5;
constexpr int16_t kKeptLeavingPowerMeter = 0x28;
constexpr int16_t kKeptLeavingLossTest = 0x20;
constexpr int16_t kKeptSourceOff = 0x22;
constexpr int kSourceGroup = 3;
constexpr int kPowerMeterGroup = 1;
constexpr int kVflGroup = 2;
constexpr int kLossTestGroup = 4;
constexpr int kPowerMeterStartKey = 1058;
constexpr int kLossTestStartKey = 1251;

// The fault-locator key of a mode: continuous is element 0, the two blink rates 1 and 2.
int VflKeyElement(int16_t mode) {
    return mode == 3 ? 0 : mode;
}

} // namespace

void MainDialog::LightSourceOff() {
    std::array<int, 5> states = {-1, -1, -1, -1, -1};
    bool anyLit = false;
    for (size_t channel = 0; channel < SourceOn.size(); ++channel) {
        if (SourceOn[channel] != 0) {
            states[channel] = 0;
            SourceOn[channel] = 0;
            anyLit = true;
        }
    }
    if (!anyLit) {
        return;
    }
    if (PageVisible(LightSource.get())) {
        for (const LightSourceDialog::PicturePair& pair : LightSourceDialog::kPicturePairs) {
            ui::Window* lit = LightSource->Picture(pair.wavelengthCode, true);
            ui::Window* dark = LightSource->Picture(pair.wavelengthCode, false);
            if ((lit != nullptr && lit->HasVisibleStyle()) ||
                (dark != nullptr && dark->HasVisibleStyle())) {
                ShowPage(dark, true);
                ShowPage(lit, false);
            }
        }
    }
    if (Acquisition) {
        Acquisition->LaserOff();
    }
    SetToggleButtonStates(kSourceGroup, states);
    BoardControlBits &= kKeptSourceOff;
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
    }
}

// The receiver's gain back to its idle value and the front end off, as after every meter use.
void MainDialog::ParkPowerMeterFrontEnd() {
    if (!Acquisition) {
        return;
    }
    if (HardwareOpen != 0) {
        Acquisition->WriteRegister(kOpmGainRegister, kOpmGainIdle);
    }
    ce::Sleep(kOpmSettleMs);
    Acquisition->FrontEndOff();
}

void MainDialog::StopPowerMeterOnReturn() {
    BoardControlBits &= kKeptLeavingPowerMeter;
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
    }
    LightSourceOn = 0;
    AcquisitionDone = 0;
    if (ImageButton* start = SoftKey(kPowerMeterStartKey)) {
        start->SetWindowText(LanguageText("启 动", "Start", 218));
    }
    SetToggleButtonStates(kPowerMeterGroup, {0, -1, -1, -1, -1});
}

void MainDialog::StopLossTestOnReturn() {
    if (LightSourceOn != 1) {
        return;
    }
    SetToggleButtonStates(kLossTestGroup, {0, -1, -1, -1, -1});
    if (ImageButton* start = SoftKey(kLossTestStartKey)) {
        start->SetWindowText(LanguageText("启 动", "Start", 218));
    }
    BoardControlBits &= kKeptLeavingLossTest;
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
        Acquisition->FrontEndOff();
    }
    LightSourceOn = 0;
    if (Acquisition && HardwareOpen != 0) {
        Acquisition->WriteRegister(kOpmGainRegister, kOpmGainIdle);
    }
    ce::Sleep(kOpmSettleMs);
    if (Acquisition) {
        Acquisition->LaserOff();
    }
}

void MainDialog::SwitchVflOffOnReturn() {
    if (VflMode == 0) {
        return;
    }
    if (HardwareOpen != 0) {
        API_GPIO_Output(kVflLine, 0);
        ce::Sleep(kVflSettleMs);
    }
    std::array<int, 5> states = {-1, -1, -1, -1, -1};
    const int element = VflKeyElement(VflMode);
    if (element >= 0 && element < 3) {
        states[element] = 0;
    }
    SetToggleButtonStates(kVflGroup, states);
    VflMode = 0;
}
