#pragma once

#include "settings/ModuleTypes.h"
#include "settings/ParameterRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The rules of the test settings page's own controls as plain functions: the wavelength boxes
// and their exclusions, the sub-items the keys step through and where the focus marker stands.
// What the controls mean for the test parameters is ParameterRules' (ApplyToParameters).

inline constexpr int kSettingsRowCount = 11;
enum SettingsRow : int {
    kRowWavelength = 0,
    kRowMode,
    kRowRange,
    kRowPulse,
    kRowAveraging,
    kRowGroupIndex,
    kRowHelix,
    kRowEventLoss,
    kRowReturnLoss,
    kRowEndLoss,
    kRowLock,
};
// On a two-wavelength module the combined box is the third item of the wavelength row.
inline constexpr int kCombinedSubItem = 2;

// The wavelength boxes: one per laser slot, and on two-wavelength modules the box of both.
struct SlotBoxes {
    std::array<bool, kModuleSlotCount> slot{};
    bool combined = false;
    friend bool operator==(const SlotBoxes&, const SlotBoxes&) = default;
};

// The mask the boxes select (the combined box: slots 0 and 1); slots the module lacks never
// count.
uint16_t MaskOfBoxes(const SlotBoxes& boxes, const ModuleDescription& module);
// The boxes for a stored mask (mask 0 gives slot 0; mask 3 on a two-wavelength module the
// combined box alone).
SlotBoxes BoxesForMask(uint16_t mask, const ModuleDescription& module);

struct SlotClick {
    SlotBoxes boxes;
    bool missingSlot = false; // the module has no such slot: the click changed nothing
    int groupIndexSlot = 0;   // the slot whose group index the page shows
    bool refillRanges = false;
};
// A click on slot box `slot`; `boxes` holds the state the click gave it.
SlotClick ClickSlot(const SlotBoxes& boxes, int slot, const ModuleDescription& module,
                    bool realTime);
// A click on the combined box.
SlotClick ClickCombined(const SlotBoxes& boxes, const ModuleDescription& module);
// The boxes after the mode radios changed to `mode`: one wavelength in real time.
SlotBoxes BoxesForMode(const SlotBoxes& boxes, uint16_t mode, const ModuleDescription& module);

// What can hold the focus in a row, in the order the keys step through it.
struct RowItems {
    std::array<bool, kModuleSlotCount> slotShown{}; // wavelength row
    bool combinedShown = false;
    bool combinedEnabled = false;
    std::array<bool, 3> modeEnabled{};                 // mode row: automatic, real time, average
    bool rangeEnabled = true;                          // range row
    bool averagingEnabled = true;                      // averaging row
    std::array<bool, kPulseIndexCount> pulseEnabled{}; // pulse row
    bool engineering = false;
};
std::vector<int> SubItemsOfRow(int row, const RowItems& items);
// The next sub-item of the row after `current`, round the row's items; `current` itself when
// the row has none.
int StepSubItem(int row, int current, int step, const RowItems& items);

// Where the focus marker goes for a row and sub-item, none for a combination without a place.
// `pulseMin` is the first pulse the current pulse row offers.
struct MarkerPlace {
    int x;
    int y;
    friend bool operator==(const MarkerPlace&, const MarkerPlace&) = default;
};
std::optional<MarkerPlace> FocusMarkerPlace(int row, int subItem, bool twoWavelengthModule,
                                            bool engineering, int pulseMin);
