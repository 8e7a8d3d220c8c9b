/*
 * Reacts to taps, list changes and keys on the settings page and keeps the wavelength, mode,
 * range, pulse and numeric controls consistent with one another. BindHandlers ties the controls to
 * their handlers, and RunKeyAction drives the same handlers from the keys, so both kinds of input
 * follow one path. A handler marks the focused item, reads the controls back, applies the plain
 * rule functions and refreshes the row texts. The usable pulses depend on PulseRangeTable, the
 * wavelength mask, the range and the mode, so these must be up to date before EnablePulsesForRange
 * runs.
 */
#include "acquisition/AcquisitionEngine.h"
#include "app/Globals.h"
#include "app/SystemMessageBox.h"
#include "platform/ce/Format.h"
#include "settings/NumericKeypadDialog.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsHost.h"
#include "settings/TestSettingsDialog.h"
#include "settings/TestSettingsEntries.h"

#include <algorithm>

// The handlers of the test settings page's controls and the key actions that run them. They
// change only the controls; the test parameters follow when the page is confirmed, except the
// two engineering codes, which go to the board at once.

namespace {

constexpr uint16_t kPulseRowValueRow = kRowPulse;

bool IsEngineering() {
    return TestParameters.EngineeringMode != 0;
}

void Invert(ui::Button& box) {
    box.SetCheck(box.GetCheck() != 0 ? ui::BST_UNCHECKED : ui::BST_CHECKED);
}

// A list moved on to its next entry, round to the first after the last.
void NextEntry(ui::ComboBox& list) {
    // With nothing selected GetCurSel gives -1, so the step lands on entry 0. On the last of 5
    // entries, (4 + 1) % 5 wraps to 0. An empty list is left alone, which also avoids a remainder
    // by zero.
    const int count = list.GetCount();
    if (count > 0) {
        list.SetCurSel((list.GetCurSel() + 1) % count);
    }
}

} // namespace

void TestSettingsDialog::BindHandlers() {
    // The row and slot numbers are captured by value because the handlers run long after these
    // loops have ended.
    for (int row = 0; row < kRowCount; ++row) {
        MapClicked(static_cast<ui::UINT>(kRowButtonIds[static_cast<size_t>(row)]), [this, row] {
            // A row button leaves field editing: the flag goes back to 0, where TakeFocus and
            // EnterField set it to 1. CurrentRow must be set here because TakeFocus places its
            // marker in that row.
            StateFlag = 0;
            CurrentRow = row;
            ShowPage();
            PlaceFocusMarker(row, 0);
        });
    }
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        MapClicked(static_cast<ui::UINT>(kSlotBoxIds[static_cast<size_t>(slot)]), [this, slot] {
            // The box is inverted before the handler runs, since OnSlotClicked expects the boxes
            // in the state the click gave them. RunKeyAction keeps the same order for the slot,
            // PON and lock boxes.
            Invert(slots_[static_cast<size_t>(slot)]);
            OnSlotClicked(slot);
        });
    }
    MapClicked(kCombinedBoxId, [this] { OnCombinedClicked(); });
    // The radios need no inverting here: OnModeClicked and OnPulseClicked set their whole group
    // through CheckMode and CheckPulse.
    for (uint16_t mode = 0; mode < modes_.size(); ++mode) {
        MapClicked(static_cast<ui::UINT>(kModeRadioIds[mode]),
                   [this, mode] { OnModeClicked(mode); });
    }
    MapClicked(kPonBoxId, [this] {
        Invert(pon_);
        OnPonClicked();
    });
    for (int k = 0; k < kPulseIndexCount; ++k) {
        MapClicked(static_cast<ui::UINT>(kPulseRadioIds[static_cast<size_t>(k)]),
                   [this, k] { OnPulseClicked(k); });
    }
    MapClicked(kLockBoxId, [this] {
        Invert(lock_);
        OnLockClicked();
    });
    MapCommand(kRangeListId, ui::CBN_SELCHANGE, [this] { OnRangeChanged(); });
    MapCommand(kUnitListId, ui::CBN_SELCHANGE, [this] { OnUnitChanged(); });
    // The second number is the list's sub-item in the range row, matching what SubItemsOfRow
    // returns for that row.
    const std::pair<int, int> lists[] = {
        {kRangeListId, 0}, {kUnitListId, 1}, {kAttenuationListId, 2}, {kSlopeListId, 3}};
    for (const auto& [id, sub] : lists) {
        MapCommand(static_cast<ui::UINT>(id), ui::CBN_SETFOCUS,
                   [this, sub = sub] { TakeFocus(sub); });
    }
    for (int id : {kAveragingEditId, kGroupIndexEditId, kHelixEditId, kEventLossEditId,
                   kReturnLossEditId, kEndLossEditId, kOffsetEditId, kBiasEditId}) {
        // Receiving the focus is what opens the keypad, so code that moves the focus back to an
        // edit would open it again without the guard in OpenEntry.
        MapCommand(static_cast<ui::UINT>(id), ui::EN_SETFOCUS, [this, id] { OpenEntry(id); });
    }
}

void TestSettingsDialog::TakeFocus(int subItem) {
    StateFlag = 1;
    PlaceFocusMarker(CurrentRow, subItem);
}

// ---- The controls' state ----

SlotBoxes TestSettingsDialog::Boxes() const {
    SlotBoxes b;
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        b.slot[slot] = slots_[slot].GetCheck() != 0;
    }
    b.combined = combined_.GetCheck() != 0;
    return b;
}

void TestSettingsDialog::ShowBoxes(const SlotBoxes& b) {
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        slots_[slot].SetCheck(b.slot[slot] ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
    combined_.SetCheck(b.combined ? ui::BST_CHECKED : ui::BST_UNCHECKED);
}

// Gives the lowest checked radio, or kModeNone when none is checked, so callers must be ready for
// a value that is not an index into modes_.
uint16_t TestSettingsDialog::CheckedMode() const {
    for (uint16_t mode = 0; mode < modes_.size(); ++mode) {
        if (modes_[mode].GetCheck() != 0) {
            return mode;
        }
    }
    return kModeNone;
}

// Sets the whole group, so exactly one radio ends up checked; a value outside the group, such as
// kModeNone, clears them all.
void TestSettingsDialog::CheckMode(uint16_t mode) {
    for (uint16_t m = 0; m < modes_.size(); ++m) {
        modes_[m].SetCheck(m == mode ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
}

int TestSettingsDialog::CheckedPulse() const {
    for (size_t k = 0; k < pulses_.size(); ++k) {
        if (pulses_[k].GetCheck() != 0) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// Passing the -1 that CheckedPulse returns for an empty group clears every radio.
void TestSettingsDialog::CheckPulse(int pulse) {
    for (size_t k = 0; k < pulses_.size(); ++k) {
        pulses_[k].SetCheck(static_cast<int>(k) == pulse ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
}

// Overwrites the edit from the stored parameters, so an averaging value typed but not yet
// confirmed is lost when the mode changes. Automatic and the other averaged tests have separate
// counts.
void TestSettingsDialog::ShowAveragingFor(uint16_t mode) {
    const TestParameterSet& p = TestParameters;
    if (mode == kModeAutomatic) {
        averaging_.SetWindowText(ce::Format("%d", p.AutoAverageCount));
    } else if (mode == kModeRealTime) {
        averaging_.SetWindowText("");
    } else {
        averaging_.SetWindowText(ce::Format("%d", p.AverageCount));
    }
    // A disabled averaging edit also stops OpenEntry, so no count can be entered for a real-time
    // test.
    averaging_.EnableWindow(mode != kModeRealTime);
}

void TestSettingsDialog::ShowGroupIndexOf(int slot) {
    const ModuleDescription module = CurrentModule();
    // The clamp keeps the array access in bounds for any slot number. A code without a table entry
    // shows 1.468, written as 1.46800 by the five-decimal format.
    const uint16_t code =
        module.wavelengths[static_cast<size_t>(std::clamp(slot, 0, kModuleSlotCount - 1))];
    const float n = code < kWavelengthCodeCount ? TestParameters.GroupIndexTable[code] : 1.468f;
    // Element 0 of ThresholdEdits is the group index edit; EditOf finds it through the same
    // position in kThresholdEditIds.
    ThresholdEdits[0].SetWindowText(ce::Format("%.5f", n));
}

// ---- Lists and pulses ----

void TestSettingsDialog::FillRangeList(uint16_t mask, uint16_t unit) {
    const int count = AllowedRangeCount(mask, CurrentModule());
    // The selection has to be read before ResetContent empties the list. It is then put back
    // within the new count, or the stored range is used if nothing was selected.
    const int previous = ranges_.GetCurSel();
    const size_t u = unit < kDistanceUnitCount ? unit : 0;
    ranges_.ResetContent();
    for (int i = 0; i < count; ++i) {
        ranges_.AddString(RangeListCaptions[u][static_cast<size_t>(i)]);
    }
    ranges_.SetCurSel(
        LimitRangeSelection(previous < 0 ? TestParameters.RangeIndex : previous, count));
}

void TestSettingsDialog::BuildPulseRangeTable(bool pon) {
    // The leading :: picks the free function of the same name; without it the lookup would stop at
    // this member.
    PulseRangeTable = ::BuildPulseRangeTable(pon, IsEngineering());
}

void TestSettingsDialog::EnablePulsesForRange(uint16_t mask, int range, uint16_t mode) {
    // Works from PulseRangeTable as it stands, so BuildPulseRangeTable must have run for the
    // current PON state. A range of -1, meaning no selection, is treated as range 0 before the
    // cast to unsigned.
    const PulseRadioState state =
        ::EnablePulsesForRange(PulseRangeTable, mask, CurrentModule(),
                               static_cast<uint16_t>(std::max(range, 0)), mode, CheckedPulse());
    for (int k = 0; k < kPulseIndexCount; ++k) {
        // Both limits are inclusive: limits of 3 and 7 leave radios 3 to 7 usable. When the state
        // is not enabled, every radio is switched off.
        const bool on = state.enabled && k >= state.limits.min && k <= state.limits.max;
        pulses_[static_cast<size_t>(k)].EnableWindow(on);
    }
    // With the pulses disabled the checked radio stays as it was, so the row still has a pulse to
    // show.
    if (state.enabled) {
        CheckPulse(state.selected);
    }
}

// ---- Handlers ----

void TestSettingsDialog::OnSlotClicked(int slot) {
    TakeFocus(slot);
    const ModuleDescription module = CurrentModule();
    // Real time counts only while the automatic radio is clear; ClickSlot then reduces the choice
    // to the clicked slot.
    const bool realTime =
        modes_[kModeRealTime].GetCheck() != 0 && modes_[kModeAutomatic].GetCheck() == 0;
    const SlotClick click = ClickSlot(Boxes(), slot, module, realTime);
    // The boxes are written back before the message, so the refused check mark is already gone
    // while it is open. No row text changes, because the valid selection did not.
    if (click.missingSlot) {
        ShowBoxes(click.boxes);
        SystemMessageBox(this, "N_Wave_Module error!", kMessageBoxOk);
        return;
    }
    ShowWavelengthClick(click);
}

void TestSettingsDialog::ShowWavelengthClick(const SlotClick& click) {
    ShowBoxes(click.boxes);
    ShowGroupIndexOf(click.groupIndexSlot);
    if (click.refillRanges) {
        // Other wavelengths, other ranges and pulses: the range row and its pulses follow.
        const uint16_t mask = MaskOfBoxes(click.boxes, CurrentModule());
        // The range list comes first: EnablePulsesForRange reads the selection that FillRangeList
        // has just restored, which may differ if the new wavelengths allow fewer ranges.
        FillRangeList(mask, static_cast<uint16_t>(std::max(units_.GetCurSel(), 0)));
        EnablePulsesForRange(mask, ranges_.GetCurSel(), CheckedMode());
        UpdateRowText(kRowRange);
        UpdateRowText(kRowPulse);
    }
    UpdateRowText(kRowWavelength);
    UpdateRowText(kRowGroupIndex);
}

void TestSettingsDialog::OnCombinedClicked() {
    TakeFocus(kCombinedSubItem);
    // The combined box is not inverted first; ClickCombined checks it whatever its state, so a
    // second click cannot leave the module without a wavelength.
    ShowWavelengthClick(ClickCombined(Boxes(), CurrentModule()));
}

void TestSettingsDialog::OnModeClicked(uint16_t mode) {
    // Key actions and clicks both arrive here, so a mode that is switched off is refused before
    // any control changes.
    if (!modes_[mode].IsWindowEnabled()) {
        return;
    }
    TakeFocus(mode);
    CheckMode(mode);
    ApplyMode(mode);
    // ApplyMode can move the wavelength, range, pulse and averaging controls too, so their rows
    // are refreshed along with the mode row.
    for (int row : {kRowMode, kRowWavelength, kRowRange, kRowPulse, kRowAveraging}) {
        UpdateRowText(row);
    }
}

void TestSettingsDialog::ApplyMode(uint16_t mode) {
    const ModuleDescription module = CurrentModule();
    const bool two = module.wavelengthCount == 2;
    // The boxes are reduced before the mask is taken from them below; otherwise the pulses would
    // be worked out for wavelengths the real-time test does not measure.
    if (mode == kModeRealTime) {
        ShowBoxes(BoxesForMode(Boxes(), mode, module));
    }
    combined_.EnableWindow(two && mode != kModeRealTime);
    // Range and pulse changes not yet confirmed are dropped.
    ranges_.SetCurSel(LimitRangeSelection(TestParameters.RangeIndex, ranges_.GetCount()));
    // Goes before EnablePulsesForRange, which passes the checked pulse on and may replace it with
    // one that suits the range and mode.
    CheckPulse(SelectPulseIndex(TestParameters.PulseIndex));
    ShowAveragingFor(mode);
    EnablePulsesForRange(MaskOfBoxes(Boxes(), module), ranges_.GetCurSel(), mode);
    // Range and attenuation are chosen by hand in real-time and average tests only. The
    // attenuation list is left untouched outside engineering mode.
    const bool manual = mode == kModeRealTime || mode == kModeAverage;
    ranges_.EnableWindow(manual);
    if (IsEngineering()) {
        attenuations_.EnableWindow(manual);
    }
}

void TestSettingsDialog::OnPonClicked() {
    TakeFocus(3);
    // The table depends on the PON state and must be rebuilt before the pulses are worked out from
    // it.
    BuildPulseRangeTable(pon_.GetCheck() != 0);
    // Unlike CheckedMode this cannot give kModeNone: with neither automatic nor average checked it
    // takes real time.
    const uint16_t mode = modes_[kModeAutomatic].GetCheck() != 0 ? kModeAutomatic
                          : modes_[kModeAverage].GetCheck() != 0 ? kModeAverage
                                                                 : kModeRealTime;
    EnablePulsesForRange(MaskOfBoxes(Boxes(), CurrentModule()), ranges_.GetCurSel(), mode);
    UpdateRowText(kRowPulse);
}

void TestSettingsDialog::OnRangeChanged() {
    TakeFocus(0);
    EnablePulsesForRange(MaskOfBoxes(Boxes(), CurrentModule()), ranges_.GetCurSel(), CheckedMode());
    UpdateRowText(kRowRange);
    UpdateRowText(kRowPulse);
}

void TestSettingsDialog::OnUnitChanged() {
    TakeFocus(1);
    // The unit selects other captions but plays no part in the number of ranges or in the pulse
    // limits, so the pulses are not worked out again here.
    FillRangeList(MaskOfBoxes(Boxes(), CurrentModule()),
                  static_cast<uint16_t>(std::max(units_.GetCurSel(), 0)));
    UpdateRowText(kRowRange);
}

void TestSettingsDialog::OnPulseClicked(int pulse) {
    // The radio may lie outside the current range's limits; refusing it here keeps the checked
    // pulse among the usable ones.
    if (!pulses_[static_cast<size_t>(pulse)].IsWindowEnabled()) {
        return;
    }
    CheckPulse(pulse);
    TakeFocus(pulse);
    UpdateRowText(kPulseRowValueRow);
}

void TestSettingsDialog::OnLockClicked() {
    TakeFocus(0);
    UpdateRowText(kRowLock);
}

// ---- Numeric entries ----

ui::Edit* TestSettingsDialog::EditOf(int editId) {
    switch (editId) {
    case kAveragingEditId:
        return &averaging_;
    case kBiasEditId:
        return &bias_;
    case kOffsetEditId:
        return &offset_;
    default: {
        // ThresholdEdits and kThresholdEditIds run in parallel: the position of the id is the
        // position of the edit. An unknown id gives a null pointer, which OpenEntry checks.
        const auto it = std::find(kThresholdEditIds.begin(), kThresholdEditIds.end(), editId);
        return it == kThresholdEditIds.end()
                   ? nullptr
                   : &ThresholdEdits[static_cast<size_t>(it - kThresholdEditIds.begin())];
    }
    }
}

void TestSettingsDialog::OpenEntry(int editId) {
    ui::Edit* edit = EditOf(editId);
    // The entry is looked up at each opening because the averaging entry changes with the
    // automatic radio.
    const SettingsEntry* entry = SettingsEntryFor(editId, modes_[kModeAutomatic].GetCheck() != 0);
    // The keypad gives the focus back to the edit when it closes: that is no new entry.
    if (entryOpen_ || edit == nullptr || entry == nullptr || !edit->IsWindowEnabled()) {
        return;
    }
    entryOpen_ = true;
    TakeFocus(entry->subItem);
    // The keypad's starting text and kind travel through these two globals, so both are set before
    // the dialog is constructed and run.
    KeypadValueText = edit->GetWindowText();
    KeypadKind = entry->keypadKind;
    NumericKeypadDialog keypad(GetParent());
    const bool ok = host_.RunKeypad(keypad) == ui::IDOK;
    // An engineering edit is redrawn even after a cancelled or refused entry; the code is then
    // missing, TestParameters keeps its value and ShowEngineeringCode shows that. The other edits
    // stay untouched on cancel.
    if (editId == kBiasEditId || editId == kOffsetEditId) {
        const std::optional<uint16_t> code =
            ok ? AcceptedEngineeringCode(editId, keypad.EnteredValue) : std::nullopt;
        if (code) {
            (editId == kBiasEditId ? TestParameters.BiasVoltageCode : TestParameters.OffsetCode) =
                *code;
        }
        ShowEngineeringCode(editId, code.has_value());
    } else if (ok) {
        edit->SetWindowText(SettingsEntryText(*entry, keypad.EnteredValue));
        UpdateRowText(entry->row);
    }
    // The focus leaves the edit while entryOpen_ is still set, so focus messages raised by the
    // move cannot start another entry. Clearing the flag earlier would lose that protection.
    if (ui::Window* button = GetDlgItem(entry->focusButtonId)) {
        button->SetFocus();
    }
    entryOpen_ = false;
}

// The engineering codes reach the board at once; a refused entry keeps the code the board has
// (and sends it again, as the instrument does).
void TestSettingsDialog::ShowEngineeringCode(int editId, bool stored) {
    // Formats what TestParameters holds, so OpenEntry must store an accepted code before calling
    // this. Without an engine the text is still updated and an accepted bias code still saved.
    const TestParameterSet& p = TestParameters;
    const bool bias = editId == kBiasEditId;
    (bias ? bias_ : offset_)
        .SetWindowText(ce::Format("%d", bias ? p.BiasVoltageCode : p.OffsetCode));
    AcquisitionEngine* engine = host_.Acquisition();
    if (engine != nullptr && bias) {
        // The bias write is bracketed: the front end is put in its mode first and switched off
        // afterwards. The offset code needs neither step.
        engine->SetFrontEndMode();
        engine->SetBiasVoltageDac();
        engine->FrontEndOff();
    } else if (engine != nullptr) {
        engine->SetOffsetCodeDac();
    }
    // Only an accepted bias code is saved at this point; a cancelled or refused entry writes no
    // file.
    if (bias && stored) {
        SaveElseSettings();
    }
}

// ---- Keys ----

RowItems TestSettingsDialog::Items() const {
    RowItems items;
    // Collects the controls' present state for SubItemsOfRow, so stepping and key actions skip
    // what is hidden or disabled.
    const ModuleDescription module = CurrentModule();
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        items.slotShown[static_cast<size_t>(slot)] = slot < module.wavelengthCount;
    }
    items.combinedShown = module.wavelengthCount == 2;
    items.combinedEnabled = combined_.IsWindowEnabled();
    for (size_t m = 0; m < modes_.size(); ++m) {
        items.modeEnabled[m] = modes_[m].IsWindowEnabled();
    }
    items.rangeEnabled = ranges_.IsWindowEnabled();
    items.averagingEnabled = averaging_.IsWindowEnabled();
    const PulseLimits limits = CurrentPulseLimits();
    for (int k = 0; k < kPulseIndexCount; ++k) {
        // Engineering mode offers every pulse and leaves the decision to the radio's enabled
        // state; otherwise the pulse must also lie within the current limits.
        const bool shown = IsEngineering() || (k >= limits.min && k <= limits.max);
        items.pulseEnabled[static_cast<size_t>(k)] =
            shown && pulses_[static_cast<size_t>(k)].IsWindowEnabled();
    }
    items.engineering = IsEngineering();
    return items;
}

void TestSettingsDialog::EnterField() {
    const std::vector<int> subs = SubItemsOfRow(CurrentRow, Items());
    // Entering a row starts at its first usable item, or at 0 when there is none. The pulse row
    // starts at the checked pulse instead, provided the keys can reach it.
    int sub = subs.empty() ? 0 : subs.front();
    const int checked = CheckedPulse();
    if (CurrentRow == kRowPulse && std::find(subs.begin(), subs.end(), checked) != subs.end()) {
        sub = checked;
    }
    StateFlag = 1;
    PlaceFocusMarker(CurrentRow, sub);
}

void TestSettingsDialog::StepSubItem(int step) {
    PlaceFocusMarker(CurrentRow, ::StepSubItem(CurrentRow, CurrentSubItem, step, Items()));
}

void TestSettingsDialog::RunKeyAction() {
    const std::vector<int> subs = SubItemsOfRow(CurrentRow, Items());
    const int sub = CurrentSubItem;
    // CurrentSubItem may have become unusable since the marker was placed, for example after a
    // mode change. The check also keeps the array indexes below in range.
    if (std::find(subs.begin(), subs.end(), sub) == subs.end()) {
        return; // an item that cannot be used now
    }
    switch (CurrentRow) {
    case kRowWavelength:
        // Sub-item 2 has two meanings: the combined box on a two-wavelength module, the third slot
        // on others. The wavelength count decides.
        if (sub == kCombinedSubItem && CurrentModule().wavelengthCount == 2) {
            OnCombinedClicked();
        } else {
            Invert(slots_[static_cast<size_t>(sub)]);
            OnSlotClicked(sub);
        }
        return;
    case kRowMode:
        if (sub == 3) {
            Invert(pon_);
            OnPonClicked();
        } else {
            OnModeClicked(static_cast<uint16_t>(sub));
        }
        return;
    case kRowRange:
        if (sub == 0) {
            NextEntry(ranges_);
            OnRangeChanged();
        } else if (sub == 1) {
            NextEntry(units_);
            OnUnitChanged();
        } else if (sub == 2) {
            NextEntry(attenuations_);
        }
        return;
    case kRowPulse:
        OnPulseClicked(sub);
        return;
    case kRowAveraging:
        // The averaging row's sub-items are 0 for the count, 1 for the bias and 2 for the offset
        // code, the last two offered only in engineering mode.
        OpenEntry(sub == 0 ? kAveragingEditId : sub == 1 ? kBiasEditId : kOffsetEditId);
        return;
    case kRowLock:
        Invert(lock_);
        OnLockClicked();
        return;
    default:
        // Rows without a usable item returned above, so only the rows from group index to end loss
        // get here. kThresholdEditIds must follow their order: the event loss row, 7, gives 7 - 5
        // = 2.
        OpenEntry(kThresholdEditIds[static_cast<size_t>(CurrentRow - kRowGroupIndex)]);
        return;
    }
}
