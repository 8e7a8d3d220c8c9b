/*
 * Checks the rules behind the settings page as plain functions, with no window open. One group
 * turns box states, masks and modes into the box states that are allowed, another lists and steps
 * through the items a row offers, and the last gives the place of the focus marker. Module facts
 * come from DescribeModule and what is enabled from RowItems, so each case states its whole input.
 */
#include "settings/TestSettingsRules.h"

#include "settings/ModuleTypes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks the listed slots and leaves the others as SlotBoxes starts them. An empty list stands for
// a page where the click has just unchecked the last box.
SlotBoxes Slots(std::initializer_list<int> checked) {
    SlotBoxes b;
    for (int s : checked) {
        b.slot[static_cast<size_t>(s)] = true;
    }
    return b;
}

SlotBoxes Combined() {
    SlotBoxes b;
    b.combined = true;
    return b;
}

// The rules see the boxes after the toggle, so a click that checks and one that unchecks differ
// only in whether the clicked slot is in afterClick. Slots {0, 2} with slot 2 means 2 was just
// added; no slots with slot 1 means 1 was just taken away.
struct ClickCase {
    const char* what;
    uint16_t module;
    SlotBoxes afterClick; // the clicked box already toggled
    int slot;
    bool realTime;
    SlotBoxes want;
    // In all the cases below this is the lowest slot still checked: {0, 2} gives 0 and {2} gives
    // 2.
    int groupIndexSlot;
    // Set in the cases of the modules with multimode wavelengths, 4221 and 2111, where the ranges
    // on offer depend on the wavelength.
    bool refill;
};

} // namespace

TEST(TestSettingsRules, WavelengthBoxesKeepTheirRules) {
    const std::vector<ClickCase> cases = {
        {"four wavelengths: a second one added", 4208, Slots({0, 2}), 2, false, Slots({0, 2}), 0,
         false},
        {"the last one cannot be taken away", 4208, Slots({}), 1, false, Slots({1}), 1, false},
        {"real time keeps one", 4208, Slots({0, 2}), 2, true, Slots({2}), 2, false},
        {"real time: a click that unchecks checks again", 4208, Slots({0}), 2, true, Slots({2}), 2,
         false},
        {"two wavelengths: the boxes are exclusive", 2001, Slots({0, 1}), 1, false, Slots({1}), 1,
         false},
        {"two wavelengths: a click off stays on", 2001, Slots({}), 0, false, Slots({0}), 0, false},
        // On the combined multi- and single-mode module the two kinds are never together.
        {"1310 after 850", 4221, Slots({0, 2}), 2, false, Slots({2}), 2, true},
        {"850 after 1310 and 1550", 4221, Slots({0, 2, 3}), 0, false, Slots({0}), 0, true},
        {"1300 beside 850", 4221, Slots({0, 1}), 1, false, Slots({0, 1}), 0, true},
        {"two multimode wavelengths refill the ranges", 2111, Slots({1}), 1, false, Slots({1}), 1,
         true},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SlotClick r = ClickSlot(c.afterClick, c.slot, DescribeModule(c.module), c.realTime);
        EXPECT_FALSE(r.missingSlot);
        EXPECT_EQ(r.boxes, c.want);
        EXPECT_EQ(r.groupIndexSlot, c.groupIndexSlot);
        EXPECT_EQ(r.refillRanges, c.refill);
    }
    // A slot the module lacks: refused, nothing changes.
    const SlotClick missing = ClickSlot(Slots({0, 3}), 3, DescribeModule(2001), false);
    EXPECT_TRUE(missing.missingSlot);
    EXPECT_EQ(missing.boxes, Slots({0}));
}

TEST(TestSettingsRules, MasksAndModesOfTheBoxes) {
    const ModuleDescription two = DescribeModule(2001);
    const ModuleDescription four = DescribeModule(4208);
    // Bit n of the mask stands for slot n, so the combined box of a two-wavelength module counts
    // as both slots: 1 + 2 = 3.
    EXPECT_EQ(MaskOfBoxes(Combined(), two), 3);
    EXPECT_EQ(MaskOfBoxes(Slots({0, 3}), two), 1) << "slots the module lacks do not count";
    EXPECT_EQ(BoxesForMask(3, two), Combined());
    // An empty mask still checks the first slot, so the page does not open without a wavelength.
    EXPECT_EQ(BoxesForMask(0, four), Slots({0}));
    // 12 is 4 + 8, that is slots 2 and 3.
    EXPECT_EQ(BoxesForMask(12, four), Slots({2, 3}));
    // Real time: one wavelength.
    EXPECT_EQ(BoxesForMode(Combined(), kModeRealTime, two), Slots({0}));
    EXPECT_EQ(BoxesForMode(Slots({0, 1}), kModeRealTime, two), Slots({0}));
    EXPECT_EQ(BoxesForMode(Slots({1}), kModeRealTime, two), Slots({1}));
    EXPECT_EQ(BoxesForMode(Slots({}), kModeRealTime, two), Slots({0}));
    EXPECT_EQ(BoxesForMode(Slots({1, 2, 3}), kModeRealTime, four), Slots({1}));
    EXPECT_EQ(BoxesForMode(Slots({1, 2}), kModeAverage, four), Slots({1, 2}));
    // The combined box replaces the single boxes; slot 1 does not stay checked beside it.
    EXPECT_EQ(ClickCombined(Slots({1}), two).boxes, Combined());
}

TEST(TestSettingsRules, KeysStepThroughTheItemsOfARow) {
    RowItems items;
    items.slotShown = {true, true, false, false};
    items.combinedShown = true;
    items.combinedEnabled = true;
    items.modeEnabled = {true, false, true}; // the event map has no real-time test
    items.pulseEnabled.fill(false);
    for (int k = 2; k <= 7; ++k) {
        items.pulseEnabled[static_cast<size_t>(k)] = true;
    }
    // Hidden slots get no item, and the combined box follows the two shown slots as item 2.
    EXPECT_EQ(SubItemsOfRow(kRowWavelength, items), (std::vector<int>{0, 1, 2}));
    // Items keep their numbers when one is disabled: without radio 1 the list is 0, 2, 3, and item
    // 3 comes after the three radios.
    EXPECT_EQ(SubItemsOfRow(kRowMode, items), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(SubItemsOfRow(kRowRange, items), (std::vector<int>{0, 1}));
    EXPECT_EQ(SubItemsOfRow(kRowPulse, items), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(SubItemsOfRow(kRowHelix, items), (std::vector<int>{0}));
    EXPECT_EQ(StepSubItem(kRowMode, 0, 1, items), 2);
    EXPECT_EQ(StepSubItem(kRowMode, 3, 1, items), 0) << "round the row";
    EXPECT_EQ(StepSubItem(kRowPulse, 2, -1, items), 7);
    // Item 0 is not in the list 2 to 7, so the step has no neighbour to go to and lands on the
    // first item offered.
    EXPECT_EQ(StepSubItem(kRowPulse, 0, 1, items), 2) << "from an item not offered";
    // With the range list and the averaging count disabled, both rows lose their item 0, while
    // engineering mode adds items behind it.
    items.rangeEnabled = false;
    items.averagingEnabled = false;
    items.engineering = true;
    EXPECT_EQ(SubItemsOfRow(kRowRange, items), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SubItemsOfRow(kRowAveraging, items), (std::vector<int>{1, 2}));
    items.pulseEnabled.fill(false);
    // With an empty list the current item comes back unchanged.
    EXPECT_EQ(StepSubItem(kRowPulse, 5, 1, items), 5) << "nothing to step to";
}

TEST(TestSettingsRules, FocusMarkerPlaces) {
    using P = MarkerPlace;
    EXPECT_EQ(FocusMarkerPlace(0, 2, false, false, 0), (P{345, 133}));
    // Row 0 can have the third slot box or the combined box as item 2, so the same row and item
    // need two places.
    EXPECT_EQ(FocusMarkerPlace(0, 2, true, false, 0), (P{365, 155}));
    EXPECT_EQ(FocusMarkerPlace(1, 3, false, false, 0), (P{350, 233}));
    EXPECT_EQ(FocusMarkerPlace(2, 1, false, false, 0), (P{358, 197}));
    // The last argument is the first pulse shown: pulse 7 in a list that starts at 4 is three
    // steps of 38 px down, at 167.
    EXPECT_EQ(FocusMarkerPlace(3, 7, false, false, 4), (P{350, 53 + 38 * 3}));
    // With the fourth argument set the spacing is 24 px and counts from pulse 0, so pulse 7 is at
    // 45 + 168 = 213.
    EXPECT_EQ(FocusMarkerPlace(3, 7, false, true, 0), (P{350, 45 + 24 * 7}));
    EXPECT_EQ(FocusMarkerPlace(4, 2, false, false, 0), (P{356, 288}));
    EXPECT_EQ(FocusMarkerPlace(7, 0, false, false, 0), (P{356, 88}));
    EXPECT_EQ(FocusMarkerPlace(10, 0, false, false, 0), (P{350, 49}));
    // An item or row without a marker gives an empty result, not a place at 0, 0.
    EXPECT_FALSE(FocusMarkerPlace(4, 3, false, false, 0));
    EXPECT_FALSE(FocusMarkerPlace(8, 1, false, false, 0));
    EXPECT_FALSE(FocusMarkerPlace(11, 0, false, false, 0));
}
