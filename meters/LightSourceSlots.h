#pragma once

#include <array>
#include <cstdint>
#include <span>

// Which wavelength of the laser module each of the light source's four channels (slots) emits,
// and what the light-source page shows in each slot. Codes are `WavelengthTable` indexes.

inline constexpr int kSourceSlotCount = 4;
inline constexpr uint16_t kNoSourceCode = 0;
// The module with 850, 1300, 1310 and 1550 nm: its slot k is its k-th wavelength.
inline constexpr uint16_t kModelMixedSources = 4221;

// The slot a wavelength code belongs to on every other module: 1310 or 850 nm slot 0, 1490
// slot 1, 1550 or 1300 slot 2, 1625 or 1650 slot 3; -1 for other codes.
int SourceSlotOfCode(uint16_t code);

// The code a slot emits on a module, kNoSourceCode when the module has none for it.
uint16_t SourceChannelCode(uint16_t modelCode, std::span<const uint16_t> moduleCodes, int slot);

// The slot a click on a wavelength picture toggles, -1 for none.
int SourceSlotOfPicture(uint16_t modelCode, uint16_t code);

// What the page shows in a slot: nothing, the pair of pictures of a wavelength, or the
// not-fitted picture.
struct SourceSlotLayout {
    enum class Kind { Empty, Pair, NotFitted };
    Kind kind = Kind::Empty;
    uint16_t code = kNoSourceCode; // Pair
    bool multimode = false;        // NotFitted: the multimode module's own picture
};
std::array<SourceSlotLayout, kSourceSlotCount> SourceSlotLayouts(uint16_t modelCode,
                                                                 std::span<const uint16_t> codes);
