#pragma once

#include <string>

// The by-name save names: "OTDR-1", "OTDR-2", ... The one-key save and the automatic save
// advance the base name before each use.

inline constexpr const char* kDefaultFileNameBase = "OTDR-1";

// Advances `fileNameBase` (the save form's base name) to the next by-name save name: the number
// at its end (at most 7 digits, none counts as 0) plus 1 replaces that number; an empty name
// becomes "OTDR-1"; a name of 20 characters or more stays as it is.
void IncrementFileNameNumber(std::string& fileNameBase);
