/*
 * Connects the meter keys to their commands and runs the power meter from them. OpmMeasuring is
 * the shared state: settings, zero and the choice pages are open only while it is 0, and
 * TogglePowerMeter changes it together with the key's face and the board's control bits. A reading
 * goes to the meter page and to the loss test. The zero runs as a chain of single timer ticks, one
 * range each, from ZeroPowerMeter through OnOpmZeroTick to FinishOpmZero. A choice page changes
 * only its list until StoreMeterChoice takes the selection over.
 */
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/MainDialogTimerRules.h"
#include "app/PageOps.h"
#include "app/ScreenCodes.h"
#include "meters/FaultLocator.h"
#include "meters/PowerMeterDialog.h"
#include "meters/PowerMeterState.h"
#include "settings/SettingsFiles.h"

#include <algorithm>

// The power meter's commands, its reading on timer 4 and its zero on its own timer; the
// bindings of every meter mode's commands.

namespace {

constexpr int kPowerMeterGroup = 1;
constexpr int kPowerMeterStartKey = 1058;
constexpr int16_t kControlPowerMeter = 0x02;
constexpr int16_t kKeptStoppingPowerMeter = 0x28;
constexpr uint32_t kMessageZeroFailed = 18;
constexpr uint32_t kMessageReferenceRefused = 20;
constexpr int kAverageChoiceCount = 7;
constexpr int kRangeChoiceCount = kOpmGainRangeCount + 1; // automatic, then ranges 0..7

// Keeps an out-of-range index away from the reference tables by falling back to the default
// wavelength.
uint16_t CurrentWavelength() {
    return OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex
                                                    : kOpmDefaultWavelengthIndex;
}

} // namespace

void MainDialog::BindMeterCommands() {
    static constexpr CommandBinding kBindings[] = {
        {1058, &MainDialog::TogglePowerMeter},
        {1054, &MainDialog::NextOpmWavelength},
        {1059, &MainDialog::SetPowerReference},
        {1053, &MainDialog::ClearPowerReference},
        {1057, &MainDialog::OpenPowerMeterSettings},
        {1056, &MainDialog::ZeroPowerMeter},
        {1052, &MainDialog::OpenOpmAverageCount},
        {1055, &MainDialog::OpenOpmRange},
        {1251, &MainDialog::ToggleLossTest},
        {1243, &MainDialog::NextLossTestSource},
        {1248, &MainDialog::SetLossTestReference},
        {1250, &MainDialog::ToggleOpmUnit},
        {1247, &MainDialog::NextLossTestMeterWavelength},
    };
    BindCommands(kBindings);
    for (int slot = 0; slot < 4; ++slot) {
        // Ids 1239 to 1242 belong to slots 0 to 3. The slot is captured by value because the
        // handler runs after the loop variable is gone.
        MapClicked(static_cast<ui::UINT>(1239 + slot), [this, slot] { ToggleSourceSlot(slot); });
    }
    struct VflKey {
        ui::UINT id;
        int16_t mode;
    };
    static constexpr VflKey kVflKeys[] = {
        {1061, kVflContinuous}, {1060, kVflBlink1Hz}, {1070, kVflBlink2Hz},
        {1063, kVflOff},        {1062, kVflOff},
    };
    for (const VflKey& key : kVflKeys) {
        MapClicked(key.id, [this, key] {
            // The network-controlled instrument's off key ends the program.
            if (key.id == 1063 && ProductVariant == 1) {
                PostMessage(ui::WM_CLOSE);
                return;
            }
            // VflMode already holds the new mode when SetVflMode runs, so the old one is passed
            // along; pressing the key of the mode in force changes nothing.
            const int16_t old = VflMode;
            VflMode = key.mode;
            if (key.mode != old) {
                SetVflMode(key.mode, old);
            }
        });
    }
}

// ---- The reading ----

void MainDialog::ReadOpticalPower() {
    const std::optional<OpmPower> power = TakeOpticalReading();
    if (PowerMeter) {
        PowerMeter->ShowReading(power
                                    ? OpmReadingTexts(power->dbm, OpmReference[CurrentWavelength()])
                                    : OpmNoReadingTexts(kOpmInvalidText));
    }
    ShowLossTestReading(power.has_value(), OpmPowerDbm);
}

// ---- Start and stop ----

void MainDialog::TogglePowerMeter() {
    if (!PowerMeter) {
        OpmMeasuring = 0;
        return;
    }
    if (OpmZero.Running()) {
        return;
    }
    ImageButton* start = SoftKey(kPowerMeterStartKey);
    if (OpmMeasuring == 1) {
        OpmMeasuring = 0;
        AcquisitionDone = 0;
        if (start != nullptr) {
            start->SetWindowText(LanguageText("启 动", "Start", 218));
        }
        SetToggleButtonStates(kPowerMeterGroup, {0, -1, -1, -1, -1});
        ParkPowerMeterFrontEnd();
        // The mask keeps bits 3 and 5 and clears the rest, the meter's own bit 1 among them: 0x2A
        // becomes 0x28. Starting, by contrast, only adds bit 1.
        BoardControlBits &= kKeptStoppingPowerMeter;
    } else {
        if (Acquisition) {
            Acquisition->SetSourceMode();
        }
        if (start != nullptr) {
            start->SetWindowText(LanguageText("停  止", "Stop", 219));
        }
        SetToggleButtonStates(kPowerMeterGroup, {1, -1, -1, -1, -1});
        OpmMeasuring = 1;
        OpmReadingValid = 0;
        BoardControlBits |= kControlPowerMeter;
    }
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
    }
    Invalidate(false);
}

// ---- Wavelength and reference ----

void MainDialog::NextOpmWavelength() {
    if (!PowerMeter) {
        return;
    }
    OpmWavelengthIndex = NextOpmWavelengthIndex(OpmWavelengthIndex);
    PowerMeter->ShowWavelength();
}

// A value that is not accepted changes nothing, and the message appears only while the meter is
// stopped; during a measurement the key press is dropped silently.
void MainDialog::SetPowerReference() {
    const double power = OpmPowerDbm;
    if (!OpmReferenceAccepted(power)) {
        if (OpmMeasuring == 0) {
            ShowMessage(kMessageReferenceRefused);
        }
        return;
    }
    const uint16_t w = CurrentWavelength();
    if (PowerMeter) {
        OpmReference[w] = power;
        PowerMeter->SetText(PowerMeterDialog::kReferenceId, OpmReferenceText(power));
        // The reference was just set to this same power, so the relative value shown starts at
        // zero.
        PowerMeter->SetText(PowerMeterDialog::kRelativeId, OpmNumber(power - OpmReference[w]));
        SaveOpmCalibration();
    }
    if (LossTest) {
        // The loss test has its own reference table, filled from the same reading at the same
        // wavelength.
        LossTestReference[w] = power;
        ShowLossTestReferenceLoss();
    }
}

// Clears the reference of the current wavelength only; the result is saved even when no meter page
// exists.
void MainDialog::ClearPowerReference() {
    const uint16_t w = CurrentWavelength();
    OpmReference[w] = 0;
    if (PowerMeter) {
        PowerMeter->SetText(PowerMeterDialog::kReferenceId, OpmReferenceText(0));
        PowerMeter->SetText(PowerMeterDialog::kRelativeId, OpmRelativeAfterClear(OpmPowerDbm));
    }
    SaveOpmCalibration();
}

// ---- Settings: zero, averaging, range ----

void MainDialog::OpenPowerMeterSettings() {
    if (OpmMeasuring == 0 && PowerMeter) {
        SetScreen(kScreenPowerMeterSettings);
    }
}

void MainDialog::ZeroPowerMeter() {
    if (OpmMeasuring != 0 || !PowerMeter || OpmZero.Running()) {
        return;
    }
    OpmZero.Start();
    ui::ProgressBar& bar = PowerMeter->Progress;
    bar.SetRange(PowerMeterZero::kProgressFirst, PowerMeterZero::kProgressLast);
    bar.SetPos(OpmZero.Progress());
    bar.ShowWindow(ui::SW_SHOW);
    // Gives the first range its settle time before OnOpmZeroTick reads it.
    SetTimer(kOpmZeroTimer, kOpmZeroDarkSettleMs);
}

// One range's dark reading after its settle time; the next range is selected at once and its
// settle time counted from there.
void MainDialog::OnOpmZeroTick() {
    // The timer would repeat by itself; stopping it first gives each range exactly one tick, and
    // it is set again only while ranges remain.
    KillTimer(kOpmZeroTimer);
    if (!OpmZero.Running()) {
        return;
    }
    const bool last = OpmZero.ReadRange();
    if (PowerMeter) {
        PowerMeter->Progress.SetPos(OpmZero.Progress());
    }
    if (last) {
        FinishOpmZero();
    } else {
        SetTimer(kOpmZeroTimer, kOpmZeroDarkSettleMs);
    }
}

void MainDialog::FinishOpmZero() {
    if (PowerMeter) {
        PowerMeter->Progress.ShowWindow(ui::SW_HIDE);
    }
    if (!OpmZero.Finish()) {
        ShowMessage(kMessageZeroFailed);
    }
}

void MainDialog::OpenOpmAverageCount() {
    if (OpmMeasuring == 0 && PowerMeter) {
        OpenMeterChoice(kScreenPowerMeterAverage, PowerMeter->AverageLabel, PowerMeter->AverageList,
                        OpmAverageIndex);
    }
}

void MainDialog::OpenOpmRange() {
    if (OpmMeasuring == 0 && PowerMeter) {
        // Entry 0 of the list is automatic and entry n + 1 is range n, so manual range 3 opens on
        // entry 4. StoreMeterChoice undoes the shift.
        OpenMeterChoice(kScreenPowerMeterRange, PowerMeter->RangeLabel, PowerMeter->RangeList,
                        OpmManualRange == 0 ? 0 : OpmGainRange + 1);
    }
}

void MainDialog::OpenMeterChoice(uint32_t code, ui::Static& label, ui::ComboBox& list,
                                 int selection) {
    SetScreen(code);
    ShowPage(&label, true);
    list.EnableWindow(true);
    list.SetCurSel(selection);
    ShowPage(&list, true);
}

// OK on a choice page: the choice becomes the meter's (never while it measures).
void MainDialog::StoreMeterChoice(uint32_t code) {
    if (!PowerMeter || OpmMeasuring != 0) {
        return;
    }
    if (code == kScreenPowerMeterAverage) {
        const int choice = PowerMeter->AverageList.GetCurSel();
        // No selection (-1) or an entry past the last choice becomes the default average.
        OpmAverageIndex = choice >= 0 && choice < kAverageChoiceCount
                              ? static_cast<uint16_t>(choice)
                              : kOpmDefaultAverageIndex;
        return;
    }
    // Any code but the average page's is taken as the range page. Entry 4 stores manual range 3;
    // with no selection the range settings stay as they were.
    const int choice = PowerMeter->RangeList.GetCurSel();
    if (choice == 0) {
        OpmManualRange = 0;
        OpmGainRange = kOpmDefaultGainRange;
    } else if (choice > 0 && choice < kRangeChoiceCount) {
        OpmManualRange = 1;
        OpmGainRange = static_cast<uint16_t>(choice - 1);
    }
}

// Up, down, left and right step the choice shown.
void MainDialog::StepMeterChoice(int direction) {
    if (!PowerMeter) {
        return;
    }
    ui::ComboBox& list =
        ScreenCode == kScreenPowerMeterAverage ? PowerMeter->AverageList : PowerMeter->RangeList;
    const int count = list.GetCount();
    if (count > 0) {
        // Stops at both ends instead of wrapping: with 7 entries, a step of +1 from entry 6 stays
        // on 6. The check for an empty list is needed because std::clamp requires its lower bound
        // not to exceed the upper.
        list.SetCurSel(std::clamp(list.GetCurSel() + direction, 0, count - 1));
    }
}
