#pragma once

#include "files/LoadedTraceRecord.h"

#include <array>
#include <cstdint>
#include <optional>

// Cycling the shown trace of a multi-wavelength result: the next trace slot and the wavelength
// (and, for a loaded file, the group index) that become current with it.

// The slot after `current` among `count` traces, wrapping to 0.
uint16_t NextTraceIndex(uint16_t current, uint16_t count);

// The module wavelength of the (trace + 1)-th slot selected in the mask (bits 0..3); nothing
// when the mask selects fewer slots.
std::optional<uint16_t> MeasuredTraceWavelength(uint16_t trace, uint16_t wavelengthMask,
                                                const std::array<uint16_t, 4>& moduleWavelengths);

// Advances `CurrentTrace` and makes its wavelength current in `TestParameters` (for traces of
// a loaded file also its group index), then sets `EventsFound` from its event count. Returns
// false, changing nothing, when the result holds fewer than two traces.
bool AdvanceShownTrace(const LoadedTraceRecord& loaded);
