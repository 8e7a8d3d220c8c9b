#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The by-name save names: "OTDR-1", "OTDR-2", ... The one-key save and the automatic save
// advance the base name before each use; the save form proposes the next name at every
// opening.

inline constexpr const char* kDefaultFileNameBase = "OTDR-1";

// `name` with the number at its end plus 1 (decimal, no leading zeros) in the place of that
// number. At most the last `maxDigits` digits count (none counts as 0 and appends "1"). An
// empty name and a name of 20 characters or more come back unchanged.
std::string NextNumberedName(std::string_view name, size_t maxDigits);

// Advances `fileNameBase` (the save form's base name) to the next by-name save name: the number
// at its end (at most 7 digits) plus 1; an empty name becomes "OTDR-1"; a name of 20 characters
// or more stays as it is.
void IncrementFileNameNumber(std::string& fileNameBase);
