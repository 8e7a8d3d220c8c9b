#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/MainDialogTimerRules.h"
#include "app/PageOps.h"
#include "meters/FaultLocator.h"
#include "meters/PowerMeterBoard.h"
#include "meters/PowerMeterState.h"

#include <algorithm>

// The hardware a mode leaves lit is switched off here when the mode is left (or, for the light
// source, when the OTDR or event-map mode is entered), and all of it at teardown.

namespace {

constexpr int16_t kKeptLeavingPowerMeter = 0x28;
constexpr int16_t kKeptSourceOff = 0x22;
constexpr int16_t kKeptLeavingLossTest = 0x20;
// The meter's and the source's control bits: 0x02 power meter, 0x08 light source.
constexpr int16_t kMeterAndSourceBits = 0x0A;
constexpr int kSourceGroup = 3;
constexpr int kPowerMeterGroup = 1;
constexpr int kVflGroup = 2;
constexpr int kPowerMeterStartKey = 1058;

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
    ResetSourcePictures();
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
    ParkOpmDetector();
    if (Acquisition) {
        Acquisition->FrontEndOff();
    }
}

void MainDialog::StopPowerMeterOnReturn() {
    if (OpmZero.Running()) {
        KillTimer(kOpmZeroTimer);
        OpmZero.Cancel();
    }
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
    ShowLossTestStopped();
    BoardControlBits &= kKeptLeavingLossTest;
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
        Acquisition->FrontEndOff();
    }
    LightSourceOn = 0;
    ParkOpmDetector();
    if (Acquisition) {
        Acquisition->LaserOff();
    }
}

void MainDialog::SwitchVflOffOnReturn() {
    StopVflBlink();
    if (VflMode == 0) {
        return;
    }
    DriveVflLaser(false);
    std::array<int, 5> states = {-1, -1, -1, -1, -1};
    if (const int element = VflKeyElement(VflMode); element >= 0) {
        states[static_cast<size_t>(element)] = 0;
    }
    SetToggleButtonStates(kVflGroup, states);
    VflMode = 0;
}

// Nothing the meter modes lit may outlive the program: the locator's laser, the source laser
// and the meter's front end go off while the board can still be told.
void MainDialog::SwitchMetersOff() {
    if (OpmZero.Running()) {
        KillTimer(kOpmZeroTimer);
        OpmZero.Cancel();
    }
    if (VflMode != 0 || VflBlinkRunning != 0) {
        StopVflBlink();
        DriveVflLaser(false);
        VflMode = 0;
    }
    ShowPage(StaticControl(kIdVflIndicator), false);
    const bool sourceLit =
        std::any_of(SourceOn.begin(), SourceOn.end(), [](uint8_t on) { return on != 0; });
    if (OpmMeasuring == 0 && !sourceLit && (BoardControlBits & kMeterAndSourceBits) == 0) {
        return;
    }
    SourceOn.fill(0);
    OpmMeasuring = 0;
    if (Acquisition) {
        Acquisition->LaserOff();
    }
    ParkPowerMeterFrontEnd();
    BoardControlBits &= static_cast<int16_t>(~kMeterAndSourceBits);
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
    }
}
