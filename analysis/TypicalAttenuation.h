#pragma once

#include <array>

inline constexpr int kWavelengthCodes = 12;

// Typical fibre attenuation in dB/km by wavelength code (1260, 1310, 1360, 1383, 1410, 1490,
// 1550, 1570, 1625, 1650, 850, 1300 nm). A level unit is 0.001 dB, so dB/km times metres is a
// level difference in level units.
inline constexpr std::array<double, kWavelengthCodes> TypicalAttenuation = {
    0.32, 0.35, 0.2, 0.2, 0.2, 0.2, 0.19, 0.2, 0.2, 0.2, 3.0, 0.5};

inline constexpr bool IsWavelengthCode(int code) {
    return code >= 0 && code < kWavelengthCodes;
}
