/*
 * Maps between wavelength codes and the four channel slots, with one rule for the mixed module and
 * another for the rest. SourceSlotLayouts runs SourceChannelCode for each slot to decide what is
 * drawn, and SourceSlotOfPicture goes the other way for a tap. The two directions must agree, or a
 * tap would toggle a different channel from the one shown.
 */
#include "meters/LightSourceSlots.h"

#include "settings/ModuleTypes.h"

#include <algorithm>

namespace {

constexpr uint16_t kCode1310 = 1;
constexpr uint16_t kCode1490 = 5;
constexpr uint16_t kCode1550 = 6;
constexpr uint16_t kCode1625 = 8;
constexpr uint16_t kCode1650 = 9;
constexpr uint16_t kCode850 = 10;
constexpr uint16_t kCode1300 = 11;

struct CodeSlot {
    uint16_t code;
    int slot;
};
// Slots 0, 2 and 3 can each belong to two codes; SourceChannelCode settles which one a module
// uses.
constexpr CodeSlot kSlotOfCode[] = {{kCode1310, 0}, {kCode850, 0},  {kCode1490, 1}, {kCode1550, 2},
                                    {kCode1300, 2}, {kCode1625, 3}, {kCode1650, 3}};
// The mixed module's pictures, in the order of its wavelengths.
constexpr CodeSlot kMixedSlotOfCode[] = {
    {kCode850, 0}, {kCode1300, 1}, {kCode1310, 2}, {kCode1550, 3}};
// The multimode-only modules use these slots and leave the others empty.
constexpr int kMultimodeSlots[] = {0, 2};

template <size_t N>
int SlotIn(const CodeSlot (&table)[N], uint16_t code) {
    for (const CodeSlot& entry : table) {
        if (entry.code == code) {
            return entry.slot;
        }
    }
    return -1;
}

} // namespace

int SourceSlotOfCode(uint16_t code) {
    return SlotIn(kSlotOfCode, code);
}

uint16_t SourceChannelCode(uint16_t modelCode, std::span<const uint16_t> moduleCodes, int slot) {
    if (slot < 0 || slot >= kSourceSlotCount) {
        return kNoSourceCode;
    }
    if (modelCode == kModelMixedSources) {
        // Position alone decides here, so the module's list must be in the order of
        // kMixedSlotOfCode for taps to match.
        return static_cast<size_t>(slot) < moduleCodes.size() ? moduleCodes[slot] : kNoSourceCode;
    }
    // The first code that belongs to the slot wins. With codes {1, 6}, slot 0 gives 1, slot 2
    // gives 6, and slots 1 and 3 give kNoSourceCode.
    auto it = std::find_if(moduleCodes.begin(), moduleCodes.end(),
                           [slot](uint16_t code) { return SourceSlotOfCode(code) == slot; });
    return it == moduleCodes.end() ? kNoSourceCode : *it;
}

int SourceSlotOfPicture(uint16_t modelCode, uint16_t code) {
    return modelCode == kModelMixedSources ? SlotIn(kMixedSlotOfCode, code)
                                           : SourceSlotOfCode(code);
}

std::array<SourceSlotLayout, kSourceSlotCount> SourceSlotLayouts(uint16_t modelCode,
                                                                 std::span<const uint16_t> codes) {
    using Kind = SourceSlotLayout::Kind;
    std::array<SourceSlotLayout, kSourceSlotCount> slots{};
    const bool multimode = IsMultimodeOnlyModule(modelCode);
    for (int slot = 0; slot < kSourceSlotCount; ++slot) {
        if (multimode && std::find(std::begin(kMultimodeSlots), std::end(kMultimodeSlots), slot) ==
                             std::end(kMultimodeSlots)) {
            // Slots 1 and 3 of a multimode module keep the default kind, Empty, rather than
            // NotFitted.
            continue;
        }
        SourceSlotLayout& s = slots[static_cast<size_t>(slot)];
        s.code = SourceChannelCode(modelCode, codes, slot);
        s.kind = s.code == kNoSourceCode ? Kind::NotFitted : Kind::Pair;
        s.multimode = multimode;
    }
    return slots;
}
