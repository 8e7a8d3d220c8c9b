#pragma once

#include <string>

// The seven-segment face of the meter read-outs, registered while the program runs.
inline constexpr const char* kLedFaceName = "VelmoLED";
inline constexpr const char* kLedFontFile = "VelmoLED.ttf";
// The installed family that stands in when the instrument's own font file is not in the
// application folder.
inline constexpr const char* kLedFallbackFamily = "DSEG7 Classic";

// "\Userflash\APP\VelmoLED.ttf".
std::string LedFontPath();
// Registers the face; true when it could be registered.
bool LoadLedFont();
// Removes the registration; true when there was one.
bool UnloadLedFont();
