/*
 * Explains a four-digit model code by splitting it into wavelength count, class digit and variant
 * and looking these up in a constant table. DescribeModule and IsRecognisedModelCode share that
 * lookup, so they agree on which codes are known. The four family tests at the end bypass the
 * table and compare whole codes, so a new product may need an entry in both places.
 */
#include "settings/ModuleTypes.h"

#include <algorithm>

namespace {

// Wavelength codes as stored in the slots, not nanometres.
constexpr uint16_t kNm1310 = 1, kNm1490 = 5, kNm1550 = 6, kNm1625 = 8, kNm1650 = 9, kNm850 = 10,
                   kNm1300 = 11;

// Hundreds digits a variant is built with, as a bit mask (bit d = digit d).
constexpr uint16_t kAllClasses = 0x1F; // 0..4
constexpr uint16_t kClassOneOnly = 1u << 1;
constexpr uint16_t kClassTwoOnly = 1u << 2;

// One product row. Count and variant together occur once in the table, so row order doesn't
// matter; slots beyond the count stay 0.
struct ModuleType {
    uint16_t count;
    uint16_t variant;
    uint16_t classDigits;
    std::array<uint16_t, kModuleSlotCount> wavelengths;
};

// The product list. Single-mode variants exist in every class; the multimode ones only in the
// classes they are sold in. The two-wavelength single-mode modules are always 1310/1550 nm.
constexpr ModuleType kModuleTypes[] = {
    {1, 1, kAllClasses, {kNm1310}},
    {1, 2, kAllClasses, {kNm1550}},
    {1, 3, kAllClasses, {kNm1490}},
    {1, 4, kAllClasses, {kNm1650}},
    {1, 9, kAllClasses, {kNm1650}},
    {1, 5, kAllClasses, {kNm1625}},
    {1, 8, kAllClasses, {kNm1625}},
    {1, 11, kClassOneOnly, {kNm850}},
    {1, 12, kClassOneOnly, {kNm1300}},
    {2, 1, kAllClasses, {kNm1310, kNm1550}},
    {2, 2, kAllClasses, {kNm1310, kNm1550}},
    {2, 3, kAllClasses, {kNm1310, kNm1550}},
    {2, 4, kAllClasses, {kNm1310, kNm1550}},
    {2, 5, kAllClasses, {kNm1310, kNm1550}},
    {2, 8, kAllClasses, {kNm1310, kNm1550}},
    {2, 9, kAllClasses, {kNm1310, kNm1550}},
    {2, 11, kClassOneOnly, {kNm850, kNm1300}},
    {3, 1, kAllClasses, {kNm1310, kNm1490, kNm1550}},
    {3, 2, kAllClasses, {kNm1310, kNm1550, kNm1650}},
    {3, 3, kAllClasses, {kNm1310, kNm1550, kNm1625}},
    {4, 1, kAllClasses, {kNm1310, kNm1490, kNm1550, kNm1650}},
    {4, 2, kAllClasses, {kNm1310, kNm1490, kNm1550, kNm1625}},
    {4, 8, kAllClasses, {kNm1310, kNm1490, kNm1550, kNm1625}},
    // The combined multi- and single-mode module is one product; it ranks as class 1.
    {4, 21, kClassTwoOnly, {kNm850, kNm1300, kNm1310, kNm1550}},
};

const ModuleType* FindModuleType(uint16_t modelCode) {
    if (modelCode >= 10000) {
        return nullptr;
    }
    const ModuleTriple t = SplitModelCode(modelCode);
    for (const ModuleType& m : kModuleTypes) {
        // Code 3202 splits into 3, 2 and 2 and finds the 1310/1550/1650 row. Code 2501 matches
        // count and variant, but class digit 5 has no bit in the mask 0x1F, so it stays unknown.
        if (m.count == t.count && m.variant == t.variant &&
            (m.classDigits & (1u << t.rangeClass)) != 0) {
            return &m;
        }
    }
    return nullptr;
}

uint16_t ClassOf(const ModuleType& type, const ModuleTriple& t) {
    // Code 4221 has 2 as its hundreds digit, which would otherwise be returned as its class.
    if (type.count == 4 && type.variant == 21) {
        return 1;
    }
    return t.rangeClass; // digit 1 is class 1 too
}

} // namespace

ModuleDescription DescribeModule(uint16_t modelCode) {
    ModuleDescription d;
    d.modelCode = modelCode;
    const ModuleType* type = FindModuleType(modelCode);
    // The default members of ModuleDescription already hold the two fallback wavelengths, so only
    // the flag and the class are set. The unknown code itself is kept in the result.
    if (type == nullptr) {
        d.recognised = false;
        d.rangeClass = 1;
        return d;
    }
    d.wavelengthCount = type->count;
    d.wavelengths = type->wavelengths;
    d.rangeClass = ClassOf(*type, SplitModelCode(modelCode));
    return d;
}

bool IsRecognisedModelCode(uint16_t modelCode) {
    return FindModuleType(modelCode) != nullptr;
}

// These are codes 1111, 1112 and 2111; the last is also in HasSelectableMultimode, so the two
// tests don't exclude each other.
bool IsMultimodeOnlyModule(uint16_t modelCode) {
    return IsModelAmong(modelCode,
                        {ModuleCode(1, 1, 11), ModuleCode(1, 1, 12), ModuleCode(2, 1, 11)});
}

bool HasSelectableMultimode(uint16_t modelCode) {
    return IsModelAmong(modelCode, {ModuleCode(2, 1, 11), ModuleCode(4, 2, 21)});
}

bool IsModuleInS1(uint16_t modelCode) {
    return IsModelAmong(modelCode, {ModuleCode(1, 3, 8), ModuleCode(1, 3, 9)});
}

// The class digit counts: 2208 belongs here, while 2108 does not, although both carry the same
// wavelengths.
bool IsModuleInS2(uint16_t modelCode) {
    return IsModelAmong(modelCode, {ModuleCode(2, 2, 8), ModuleCode(4, 2, 8)});
}
