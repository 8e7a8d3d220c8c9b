#pragma once

#include <cstdint>
#include <string>

// The loss test's texts and the meter wavelength that follows its source.

inline constexpr const char* kLossNoReadingText = "  *.** dB";
inline constexpr const char* kPowerNoReadingText = "  *.** dBm";
inline constexpr const char* kLossOverrangeText = "**.** dB";
inline constexpr const char* kPowerOverrangeText = "**.** dBm";

// The meter index of the module wavelength at a source row; 1310 nm when the meter has no such
// wavelength or the row is outside the module.
uint16_t OpmIndexForWavelength(uint16_t row);
// The module's wavelength code at a source row, 0 outside the module.
uint16_t SourceRowCode(uint16_t row);
// The module wavelength at a row in nm, 0 outside the module.
int SourceRowNm(uint16_t row);
// "SMF", or "MMF" for the multimode wavelengths 850 and 1300 nm.
const char* FibreTypeOfRow(uint16_t row);

// The absolute power of a reading: dBm with " dBm", or linear (unit flag 1) with its unit.
std::string LossTestPowerText(double dbm, int unitFlag);
// The insertion loss of a reading against the reference, with " dB".
std::string LossTestLossText(double dbm, double reference);
// The power at once after a unit change, from the stored power.
std::string LossTestUnitText(double dbm, int unitFlag);
// The loss just after a reference was taken.
std::string LossTestReferenceLossText(double loss);
