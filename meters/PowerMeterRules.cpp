/*
 * Turns detector counts into powers and display texts, and decides which zero, reference and
 * calibration values are accepted. A reading goes through RangeOpmReading, which calls back for a
 * word per pass, then OpmPowerOf, which takes off the dark counts and adds the adjustments, then
 * OpmReadingTexts. The calibration solves the same formula for an adjustment that brings the
 * reading to a fixed level. The tables it uses are shared state; ApplyOpmReferenceCalibration
 * changes and saves them.
 */
#include "meters/PowerMeterRules.h"

#include "meters/PowerMeterState.h"
#include "platform/ce/Format.h"
#include "settings/SettingsFiles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFormulaOffset = 3.69729;
constexpr double kTwoDecimalsBelow = 10.0;
constexpr double kOneDecimalBelow = 100.0;
constexpr double kNoReadingPowerDb = 200.0;
constexpr double kLevelAt850Dbm = -14.0;
constexpr double kLevelElsewhereDbm = -11.0;
constexpr uint16_t kFallbackIndex = 2; // 1310 nm

// Linear units from the smallest: a power below the limit (in mW) is shown times the scale.
struct LinearUnit {
    double belowMw;
    double scale;
    const char* name;
};
// Searched from the top, so the limits must rise: -13 dBm is about 0.0501 mW, not below 0.001 but
// below 1, and becomes 50.1 uW.
constexpr LinearUnit kLinearUnits[] = {
    {0.001, 1e6, "nW"},
    {1.0, 1e3, "uW"},
    {1000.0, 1.0, "mW"},
};
constexpr LinearUnit kLargestUnit = {0, 1e-3, "W"};

constexpr double kMaxCounts = 65534.0; // 0xFFFF stands for no reading
constexpr int kFewestAveragedWords = 16;
constexpr uint16_t kLastAverageIndex = 6;

uint16_t ClampedWavelength(uint16_t index) {
    return index < kOpmWavelengthCount ? index : kFallbackIndex;
}

} // namespace

// Too few counts move to the next more sensitive range, too many to the one before. In manual mode
// the first pass is final: its range stays and only its validity is judged.
OpmRanging RangeOpmReading(uint16_t range, bool manual,
                           const std::function<uint16_t(uint16_t range)>& readWord) {
    OpmRanging r;
    r.range = std::min<uint16_t>(range, kOpmMostSensitiveRange);
    for (r.passes = 1; r.passes <= kOpmMaxPasses; ++r.passes) {
        r.counts = OpmCountsOfWord(readWord(r.range));
        r.averaged = r.counts;
        const bool low = r.counts < kOpmCountsLow;
        const bool high = r.counts > kOpmCountsHigh;
        r.valid = !low && !high;
        if (manual || r.valid) {
            return r;
        }
        if (low && r.range < kOpmMostSensitiveRange) {
            ++r.range;
        } else if (high && r.range > 0) {
            --r.range;
        } else {
            return r; // the end range and still out: no reading
        }
    }
    // The loop counter has run one past the limit by now. The limit itself is needed because a
    // signal too low in one range and too high in the next would swing between them for ever.
    r.passes = kOpmMaxPasses;
    r.valid = false;
    return r;
}

// The count doubles with each index: 0 gives 16, 3 gives 128, and 6 or more gives 1024.
int OpmAverageWords(uint16_t averageIndex) {
    return kFewestAveragedWords << std::min(averageIndex, kLastAverageIndex);
}

// Ten times the counts add 10 dB and each range up takes 10 dB off, so 100 counts at range 4 and
// 1000 at range 5 are the same power. The counts must be above 0 for the logarithm.
double RawOpmPowerDbm(double counts, uint16_t range, uint16_t wavelengthIndex) {
    return 10.0 * (std::log10(counts) - kFormulaOffset - range) +
           OpmWavelengthConstant[ClampedWavelength(wavelengthIndex)];
}

std::optional<OpmPower> OpmPowerOf(double counts, uint16_t range, uint16_t wavelengthIndex) {
    if (range >= kOpmGainRangeCount) {
        return std::nullopt;
    }
    const double above = counts - OpmZeroOffset[range];
    // Counts at or below the dark level carry no light; log10 of them would be -inf or NaN.
    if (!(above >= 1.0)) {
        return std::nullopt;
    }
    const uint16_t w = ClampedWavelength(wavelengthIndex);
    OpmPower p;
    // The stored count loses its fraction and is capped; the power below is computed from the full
    // value.
    p.counts = static_cast<uint16_t>(std::min(above, kMaxCounts));
    p.dbm = RawOpmPowerDbm(above, range, w) + OpmLevelAdjust[w][range] + OpmWholeAdjust[w];
    return p;
}

// The decimals are chosen before rounding: -13.002 gives "-13.0", and 9.996 still counts as below
// 10 and gives "10.00".
std::string OpmNumber(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude < kTwoDecimalsBelow) {
        return ce::Format("%.2f", value);
    }
    return ce::Format(magnitude < kOneDecimalBelow ? "%.1f" : "%.0f", value);
}

// The blank takes the place of the minus sign, so " 3.20" is as long as "-3.20".
std::string OpmSignedNumber(double value) {
    return (value < 0 ? "" : " ") + OpmNumber(value);
}

LinearPower LinearPowerOf(double dbm) {
    const double mw = std::pow(10.0, dbm / 10.0);
    for (const LinearUnit& unit : kLinearUnits) {
        if (mw < unit.belowMw) {
            return {mw * unit.scale, unit.name};
        }
    }
    return {mw * kLargestUnit.scale, kLargestUnit.name};
}

OpmTexts OpmReadingTexts(double dbm, double reference) {
    if (std::fabs(dbm) > kOpmDisplayLimitDb) {
        return OpmNoReadingTexts(kOpmOverrangeText);
    }
    const LinearPower linear = LinearPowerOf(dbm);
    // For -13.002 dBm and a reference of -5.50 the relative power is -7.502, shown as "-7.50".
    return {OpmSignedNumber(dbm), OpmNumber(dbm - reference), OpmNumber(linear.value), linear.unit};
}

OpmTexts OpmNoReadingTexts(const char* text) {
    return {text, text, text, ""};
}

std::string OpmReferenceText(double dbm) {
    return OpmNumber(dbm) + " dBm";
}

// With a reference of 0 the relative power equals the power itself, so nothing is subtracted.
std::string OpmRelativeAfterClear(double dbm) {
    return std::fabs(dbm) >= kOpmDisplayLimitDb ? kOpmOverrangeText : OpmNumber(dbm);
}

bool OpmZeroAccepted(const std::array<uint16_t, 8>& dark) {
    // A single range at or above the limit refuses the whole set.
    return std::all_of(dark.begin(), dark.end(), [](uint16_t d) { return d < kOpmZeroRefused; });
}

bool OpmReferenceAccepted(double dbm) {
    return dbm >= kOpmReferenceLowDbm && dbm <= kOpmReferenceHighDbm;
}

double OpmCalibrationLevelDbm(uint16_t wavelengthIndex) {
    return wavelengthIndex == 0 ? kLevelAt850Dbm : kLevelElsewhereDbm;
}

std::optional<double> OpmReferenceAdjust(int kind) {
    const uint16_t w = OpmWavelengthIndex;
    const uint16_t r = OpmGainRange;
    if (OpmReadingValid == 0 || std::fabs(OpmPowerDbm) >= kNoReadingPowerDb ||
        w >= kOpmWavelengthCount || r >= kOpmGainRangeCount) {
        return std::nullopt;
    }
    // The stored counts already have the dark level taken off. A 0 is raised to 1, for its
    // logarithm would be minus infinity.
    const double counts = std::max<uint16_t>(OpmReadingCounts, 1);
    const double unadjusted = RawOpmPowerDbm(counts, r, w);
    const double level = OpmCalibrationLevelDbm(w);
    double adjust = 0;
    if (kind == kOpmWholeAdjustKind) {
        // The shown power is the unadjusted one plus both adjustments, so the one not being set is
        // taken off as well: level -11, unadjusted -12.5 and a level adjustment of 0.3 give 1.2.
        adjust = level - unadjusted - OpmLevelAdjust[w][r];
    } else if (kind == kOpmLevelAdjustKind) {
        adjust = level - unadjusted - OpmWholeAdjust[w];
    } else {
        return std::nullopt;
    }
    // Written as a negation so that NaN is refused too.
    if (!(std::fabs(adjust) <= kOpmAdjustLimitDb)) {
        return std::nullopt;
    }
    return adjust;
}

std::optional<double> ApplyOpmReferenceCalibration(int kind) {
    const std::optional<double> adjust = OpmReferenceAdjust(kind);
    if (!adjust) {
        return std::nullopt;
    }
    // OpmReferenceAdjust has already refused other kinds and indices out of range, so the else
    // branch can only be the level adjustment and both tables can be indexed directly.
    if (kind == kOpmWholeAdjustKind) {
        OpmWholeAdjust[OpmWavelengthIndex] = *adjust;
    } else {
        OpmLevelAdjust[OpmWavelengthIndex][OpmGainRange] = *adjust;
    }
    SaveOpmCalibration();
    return adjust;
}

uint16_t NextOpmWavelengthIndex(uint16_t index) {
    // The sum is an int, so even 65535 does not wrap before the comparison; the last index and
    // anything beyond it go to 0.
    return index + 1 < kOpmWavelengthCount ? static_cast<uint16_t>(index + 1) : 0;
}

uint16_t OpmIndexOfNm(int nm) {
    auto it = std::find(OpmWavelengthTable.begin(), OpmWavelengthTable.end(), nm);
    // A wavelength missing from the table gives the fallback index, so a caller cannot tell it
    // from a real match there.
    return it == OpmWavelengthTable.end() ? kFallbackIndex
                                          : static_cast<uint16_t>(it - OpmWavelengthTable.begin());
}
