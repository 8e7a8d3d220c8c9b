#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every text of the test settings page in its three sources (`UiLanguage` 0 built-in Chinese,
// 1 built-in English, 2 the resource language's table): the control captions, the help note
// of each row and the row texts of the row buttons.

// The caption of a page control for a language, empty for a control without one.
std::string SettingsCaption(int controlId, int language);
// The distance-unit list's entries.
std::vector<std::string> UnitCaptions(int language);
std::vector<std::string> AttenuationCaptions();
std::vector<std::string> SlopeCaptions(int language);
// The mode radios' captions: automatic, real time, average.
std::string ModeCaption(int mode, int language);
std::string PulseCaption(uint16_t widthNs);
// The help note of a row.
std::string RowHelpNote(int row, int language);

// A row button's text: its label, a run of blanks and the value. Row 0's blank run follows
// `valueCount`, the number of wavelengths shown.
std::string SettingsRowText(int row, int language, const std::string& value, int valueCount = 1);
// Row 0's value for the wavelength codes shown, in slot order.
std::string WavelengthRowValue(const std::vector<uint16_t>& codes);
// Row 3's value for the checked pulse radio (-1: none).
std::string PulseRowValue(int pulseIndex);
// Row 10's value.
std::string LockRowValue(bool locked, int language);
