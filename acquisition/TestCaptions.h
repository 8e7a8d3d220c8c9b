#pragma once

#include <cstdint>
#include <string>

// The captions of the test start and stop in the current `UiLanguage`: built-in Chinese (0),
// the resource language's texts (2) or built-in English (any other value).

std::string TestButtonCaption(bool running);   // "Test" / "Stop"
std::string ModeCaption(uint16_t measureMode); // empty for an unknown mode
std::string TestingCaption();
// The save-file caption's lead text; the shell appends the file name and ".sor".
std::string SaveFileCaption();
