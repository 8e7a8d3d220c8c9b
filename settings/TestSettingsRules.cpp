/*
 * Works out, without touching any control, which wavelength boxes stay checked, which items the
 * keys can reach and where the focus marker stands. The click and mode functions take the boxes as
 * they are and return new ones for the page to show; MaskOfBoxes and BoxesForMask convert between
 * boxes and the stored bit mask. Key stepping builds on SubItemsOfRow, whose numbers are also the
 * sub-items FocusMarkerPlace expects. Nothing is kept between calls, so a result depends on the
 * arguments alone.
 */
#include "settings/TestSettingsRules.h"

#include <algorithm>

namespace {

bool SlotPresent(int slot, const ModuleDescription& module) {
    return slot >= 0 && slot < module.wavelengthCount && slot < kModuleSlotCount;
}

bool TwoWavelengths(const ModuleDescription& module) {
    return module.wavelengthCount == 2;
}

// Falls back to slot 0 when no present slot is checked, so the result can always be used as an
// index.
int LowestChecked(const SlotBoxes& boxes, const ModuleDescription& module) {
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        if (boxes.slot[static_cast<size_t>(slot)] && SlotPresent(slot, module)) {
            return slot;
        }
    }
    return 0;
}

// The combined multimode and single-mode module tests the two kinds never together.
constexpr uint16_t kMixedModule = ModuleCode(4, 2, 21);

void KeepModesApart(SlotBoxes& b, int slot, const ModuleDescription& module) {
    // Only a slot that has just been checked pushes the other kind out; unchecking one leaves the
    // rest alone.
    if (module.modelCode != kMixedModule || !b.slot[static_cast<size_t>(slot)]) {
        return;
    }
    // Slots 0 and 1 are one kind, the higher slots the other. With 0 and 1 checked, checking slot
    // 2 clears both.
    const bool multimode = slot < 2;
    for (int other = 0; other < kModuleSlotCount; ++other) {
        if ((other < 2) != multimode) {
            b.slot[static_cast<size_t>(other)] = false;
        }
    }
}

// The position in each table is the sub-item number, so the order must match the numbers
// SubItemsOfRow returns.
constexpr std::array<MarkerPlace, 4> kWavelengthMarks = {
    {{345, 53}, {345, 93}, {345, 133}, {345, 173}}};
constexpr MarkerPlace kCombinedMark = {365, 155};
constexpr std::array<MarkerPlace, 4> kModeMarks = {{{350, 53}, {350, 93}, {350, 133}, {350, 233}}};
constexpr std::array<MarkerPlace, 4> kRangeMarks = {
    {{358, 77}, {358, 197}, {358, 285}, {358, 375}}};
constexpr std::array<MarkerPlace, 3> kAveragingMarks = {{{356, 88}, {356, 188}, {356, 288}}};
constexpr MarkerPlace kEditMark = {356, 88};
constexpr MarkerPlace kLockMark = {350, 49};

} // namespace

uint16_t MaskOfBoxes(const SlotBoxes& boxes, const ModuleDescription& module) {
    // The combined box counts only on a two-wavelength module, where 3 is bits 0 and 1 together.
    if (TwoWavelengths(module) && boxes.combined) {
        return 3;
    }
    uint16_t mask = 0;
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        if (boxes.slot[static_cast<size_t>(slot)] && SlotPresent(slot, module)) {
            // Each slot is one bit: slots 0 and 2 give 1 + 4 = 5.
            mask = static_cast<uint16_t>(mask | (1u << slot));
        }
    }
    return mask;
}

SlotBoxes BoxesForMask(uint16_t mask, const ModuleDescription& module) {
    SlotBoxes b;
    // The stored mask is first brought to one the module supports; the boxes are set from that
    // result, not from the raw mask.
    const uint16_t valid = SelectWavelengths(mask, module).mask;
    if (TwoWavelengths(module) && valid == 3) {
        b.combined = true;
        return b;
    }
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        b.slot[static_cast<size_t>(slot)] = (valid & (1u << slot)) != 0;
    }
    return b;
}

SlotClick ClickSlot(const SlotBoxes& boxes, int slot, const ModuleDescription& module,
                    bool realTime) {
    SlotClick r;
    r.boxes = boxes;
    r.refillRanges = HasSelectableMultimode(module.modelCode);
    if (!SlotPresent(slot, module)) {
        r.missingSlot = true;
        // The clamp keeps the write in bounds for any slot number. The group index stays with the
        // lowest slot still checked.
        r.boxes.slot[static_cast<size_t>(std::clamp(slot, 0, kModuleSlotCount - 1))] = false;
        r.refillRanges = false;
        r.groupIndexSlot = LowestChecked(boxes, module);
        return r;
    }
    SlotBoxes& b = r.boxes;
    auto& mine = b.slot[static_cast<size_t>(slot)];
    r.groupIndexSlot = slot;
    if (TwoWavelengths(module)) {
        // On two wavelengths the boxes act like radios: the clicked slot replaces the other slot
        // and the combined box, even if the click had just unchecked it.
        b = SlotBoxes{};
        b.slot[static_cast<size_t>(slot)] = true;
        return r;
    }
    bool otherChecked = false;
    for (int other = 0; other < module.wavelengthCount && other < kModuleSlotCount; ++other) {
        otherChecked = otherChecked || (other != slot && b.slot[static_cast<size_t>(other)]);
    }
    // The click has already inverted the box, so unchecking the sole wavelength arrives here with
    // none checked and is undone.
    if (!otherChecked || realTime) {
        // The last wavelength cannot be taken away; real-time tests measure one.
        b.slot.fill(false);
        mine = true;
        return r;
    }
    KeepModesApart(b, slot, module);
    // At least one slot is still checked here. With 0 and 1 checked, unchecking 0 moves the group
    // index shown to slot 1.
    r.groupIndexSlot = LowestChecked(b, module);
    return r;
}

SlotClick ClickCombined(const SlotBoxes&, const ModuleDescription& module) {
    SlotClick r;
    r.boxes.combined = true;
    r.groupIndexSlot = 0;
    r.refillRanges = HasSelectableMultimode(module.modelCode);
    return r;
}

SlotBoxes BoxesForMode(const SlotBoxes& boxes, uint16_t mode, const ModuleDescription& module) {
    if (mode != kModeRealTime) {
        return boxes;
    }
    SlotBoxes b;
    if (TwoWavelengths(module)) {
        // Slot 1 is kept only when it alone was checked; the combined box, slot 0 or no check at
        // all gives slot 0.
        b.slot[0] = boxes.combined || boxes.slot[0] || !boxes.slot[1];
        b.slot[1] = !b.slot[0];
        return b;
    }
    b.slot[static_cast<size_t>(LowestChecked(boxes, module))] = true;
    return b;
}

std::vector<int> SubItemsOfRow(int row, const RowItems& items) {
    std::vector<int> subs;
    switch (row) {
    case kRowWavelength:
        for (int slot = 0; slot < kModuleSlotCount; ++slot) {
            if (items.slotShown[static_cast<size_t>(slot)]) {
                subs.push_back(slot);
            }
        }
        // Sub-item 2 does not clash with a slot here, because the combined box is shown only for
        // modules with two slots.
        if (items.combinedShown && items.combinedEnabled) {
            subs.push_back(kCombinedSubItem);
        }
        break;
    case kRowMode:
        for (int mode = 0; mode < 3; ++mode) {
            if (items.modeEnabled[static_cast<size_t>(mode)]) {
                subs.push_back(mode);
            }
        }
        subs.push_back(3); // the PON box
        break;
    case kRowRange:
        if (items.rangeEnabled) {
            subs.push_back(0);
        }
        // The unit can be changed even while the range is fixed by the mode; attenuation and slope
        // join in engineering mode.
        subs.push_back(1);
        if (items.engineering) {
            subs.insert(subs.end(), {2, 3});
        }
        break;
    case kRowPulse:
        for (int k = 0; k < kPulseIndexCount; ++k) {
            if (items.pulseEnabled[static_cast<size_t>(k)]) {
                subs.push_back(k);
            }
        }
        break;
    case kRowAveraging:
        if (items.averagingEnabled) {
            subs.push_back(0);
        }
        if (items.engineering) {
            subs.insert(subs.end(), {1, 2});
        }
        break;
    default:
        // The rows from group index to lock have a single control each; an unknown row gives an
        // empty list.
        if (row > kRowAveraging && row <= kRowLock) {
            subs.push_back(0);
        }
        break;
    }
    return subs;
}

int StepSubItem(int row, int current, int step, const RowItems& items) {
    const std::vector<int> subs = SubItemsOfRow(row, items);
    if (subs.empty()) {
        return current;
    }
    const auto it = std::find(subs.begin(), subs.end(), current);
    // The current item may have been disabled since it was reached. Stepping then enters the row
    // from the end that suits the direction.
    if (it == subs.end()) {
        return step >= 0 ? subs.front() : subs.back();
    }
    const int n = static_cast<int>(subs.size());
    const int at = static_cast<int>(it - subs.begin());
    // The second addition brings a negative remainder back into range: from the first of three
    // items, step -1 gives (-1 + 3) % 3 = 2, the last.
    return subs[static_cast<size_t>(((at + step) % n + n) % n)];
}

std::optional<MarkerPlace> FocusMarkerPlace(int row, int sub, bool twoWavelengthModule,
                                            bool engineering, int pulseMin) {
    const auto in = [sub](size_t count) { return sub >= 0 && static_cast<size_t>(sub) < count; };
    switch (row) {
    case kRowWavelength:
        if (sub == kCombinedSubItem && twoWavelengthModule) {
            return kCombinedMark;
        }
        return in(kWavelengthMarks.size())
                   ? std::optional(kWavelengthMarks[static_cast<size_t>(sub)])
                   : std::nullopt;
    case kRowMode:
        return in(kModeMarks.size()) ? std::optional(kModeMarks[static_cast<size_t>(sub)])
                                     : std::nullopt;
    case kRowRange:
        return in(kRangeMarks.size()) ? std::optional(kRangeMarks[static_cast<size_t>(sub)])
                                      : std::nullopt;
    case kRowPulse:
        if (!in(kPulseIndexCount)) {
            return std::nullopt;
        }
        // Engineering mode lists the pulses from 0 at 24 pixels each, so pulse 3 stands at 45 + 72
        // = 117. Otherwise the first offered pulse is at the top: with pulseMin 5, pulse 6 stands
        // at 53 + 38 = 91.
        return engineering ? MarkerPlace{350, 45 + 24 * sub}
                           : MarkerPlace{350, 53 + 38 * (sub - pulseMin)};
    case kRowAveraging:
        return in(kAveragingMarks.size()) ? std::optional(kAveragingMarks[static_cast<size_t>(sub)])
                                          : std::nullopt;
    case kRowLock:
        return sub == 0 ? std::optional(kLockMark) : std::nullopt;
    default:
        // The rows between averaging and lock hold one edit in the same place, so they share a
        // mark.
        return row > kRowAveraging && row < kRowLock && sub == 0 ? std::optional(kEditMark)
                                                                 : std::nullopt;
    }
}
