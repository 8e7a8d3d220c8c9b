#pragma once

#include "settings/TestParameters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

// The laser modules the instrument can carry, named by their four-digit model code: thousands
// digit = number of wavelengths (1..4), hundreds digit = dynamic-range class, last two digits =
// wavelength variant. `ModuleTriple` is that split; `DescribeModule` says what a code means.

struct ModuleTriple {
    uint16_t count;
    uint16_t rangeClass;
    uint16_t variant;
};

inline constexpr uint16_t ModuleCode(uint16_t count, uint16_t rangeClass, uint16_t variant) {
    return static_cast<uint16_t>(count * 1000 + rangeClass * 100 + variant);
}

inline constexpr ModuleTriple SplitModelCode(uint16_t code) {
    return {static_cast<uint16_t>(code / 1000), static_cast<uint16_t>(code / 100 % 10),
            static_cast<uint16_t>(code % 100)};
}

// The model code assumed when the module file is missing: two wavelengths, 1310 and 1550 nm.
inline constexpr uint16_t kDefaultModelCode = ModuleCode(2, 0, 1);

struct ModuleDescription {
    uint16_t modelCode = kDefaultModelCode;
    bool recognised = true;
    uint16_t wavelengthCount = 2;
    std::array<uint16_t, kModuleSlotCount> wavelengths = {kWavelengthCode1310, kWavelengthCode1550,
                                                          0, 0};
    uint16_t rangeClass = 0;
};

// Any code: recognised codes by the module table, every other code as 1310/1550 nm, class 1.
ModuleDescription DescribeModule(uint16_t modelCode);
bool IsRecognisedModelCode(uint16_t modelCode);

inline bool IsModelAmong(uint16_t modelCode, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), modelCode) != codes.end();
}

// Module 3202 with its first wavelength selected, which the gain rules treat apart.
inline bool FirstSlotOn3202(uint16_t modelCode, uint16_t wavelengthMask) {
    return modelCode == 3202 && (wavelengthMask & 1) != 0;
}

// Multimode-only modules (850 and/or 1300 nm): their trace files always say fibre type G.651.
bool IsMultimodeOnlyModule(uint16_t modelCode);
// Modules that carry multimode wavelengths beside others or as a pair, whose range list
// depends on the wavelengths selected: (2, 1, 11) and (4, 2, 21).
bool HasSelectableMultimode(uint16_t modelCode);
// The long-reach families the attenuation and pulse rules treat apart:
// S1 = (1, 3, 08), (1, 3, 09); S2 = (2, 2, 08), (4, 2, 08).
bool IsModuleInS1(uint16_t modelCode);
bool IsModuleInS2(uint16_t modelCode);
