#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The power meter's arithmetic and texts as plain functions: ranging, power from counts with
// the calibration, the number and linear formats, the zero check and the adjusts a reference
// calibration derives.

// ---- Gain ranges and counts ----

inline constexpr uint16_t kOpmAdcZeroWord = 60;  // the ADC's own offset
inline constexpr uint16_t kOpmCountsLow = 80;    // below: the next more sensitive range
inline constexpr uint16_t kOpmCountsHigh = 1640; // above: the next less sensitive range
inline constexpr int kOpmMaxPasses = 25;
inline constexpr uint16_t kOpmGainLatch = 0x80;
inline constexpr uint16_t kOpmGainParked = 127;

// Gain register word that selects a range; the same plus kOpmGainLatch latches it.
constexpr uint16_t OpmGainWord(uint16_t range) {
    return static_cast<uint16_t>((range & 7) * 16 + 6);
}

// Counts of an ADC word above the ADC's offset.
constexpr uint16_t OpmCountsOfWord(uint16_t word) {
    return word >= kOpmAdcZeroWord ? static_cast<uint16_t>(word - kOpmAdcZeroWord) : 0;
}

struct OpmRanging {
    uint16_t counts = 0; // above the ADC offset, at `range`
    double averaged = 0; // the same averaged over the words read at `range` once it fitted
    uint16_t range = 0;  // the range the last pass read
    int passes = 0;
    bool valid = false; // counts within 80..1640 before the passes ran out
};

// Automatic (or, with `manual`, fixed) ranging from `range`: each pass reads one word at the
// range through `readWord`. Too few counts move to a more sensitive range, too many to a less
// sensitive one, until the counts fit, the end range is reached, or 25 passes were used.
OpmRanging RangeOpmReading(uint16_t range, bool manual,
                           const std::function<uint16_t(uint16_t range)>& readWord);

// ---- Power ----

// The power formula without adjusts: 10 (log10 c - 3.69729 - r) + K of the wavelength.
double RawOpmPowerDbm(double counts, uint16_t range, uint16_t wavelengthIndex);

struct OpmPower {
    uint16_t counts = 0; // above the range's zero offset, truncated
    double dbm = 0;
};

// The calibrated power of (averaged) counts at a range and wavelength, or none when the counts
// do not rise above the range's dark offset by a count (no light to measure).
std::optional<OpmPower> OpmPowerOf(double counts, uint16_t range, uint16_t wavelengthIndex);

// The words averaged for a reading by the averaging choice 0..6: 16 .. 1024.
int OpmAverageWords(uint16_t averageIndex);

// ---- Texts ----

inline constexpr const char* kOpmInvalidText = "*.**";
inline constexpr const char* kOpmOverrangeText = "**.**";
inline constexpr double kOpmDisplayLimitDb = 71.0;

// Two decimals below 10 in magnitude, one below 100, none from there.
std::string OpmNumber(double value);
// The number with one leading blank when it is not negative.
std::string OpmSignedNumber(double value);

struct LinearPower {
    double value;
    const char* unit; // "nW", "uW", "mW", "W"
};
// 10^(dBm / 10) mW in the unit that keeps the number below 1000.
LinearPower LinearPowerOf(double dbm);

// The texts of a reading, or of no reading.
struct OpmTexts {
    std::string absolute;
    std::string relative;
    std::string linear;
    std::string linearUnit; // empty: the unit text stays as it was
};
OpmTexts OpmReadingTexts(double dbm, double reference);
OpmTexts OpmNoReadingTexts(const char* text);

// A reference power as the page shows it: "%.2f dBm", "%.1f dBm" or "%.0f dBm".
std::string OpmReferenceText(double dbm);
// The relative power after the reference is cleared: "**.**" from 71 dB, else the number.
std::string OpmRelativeAfterClear(double dbm);

// ---- Zero and reference ----

inline constexpr uint16_t kOpmZeroRefused = 1536; // a dark value from here fails the zero
inline constexpr double kOpmReferenceLowDbm = -100.0;
inline constexpr double kOpmReferenceHighDbm = 20.0;

// The dark values of the eight ranges are usable as zero offsets.
bool OpmZeroAccepted(const std::array<uint16_t, 8>& dark);
// A power the meter accepts as its reference.
bool OpmReferenceAccepted(double dbm);

// ---- Reference calibration ----

inline constexpr int kOpmWholeAdjustKind = 7;
inline constexpr int kOpmLevelAdjustKind = 8;
inline constexpr double kOpmAdjustLimitDb = 100.0;

// The level the calibration light is set to: -14 dBm at 850 nm, -11 dBm elsewhere.
double OpmCalibrationLevelDbm(uint16_t wavelengthIndex);

// The adjust of kind 7 (whole, per wavelength) or 8 (per wavelength and range) that makes the
// last reading show the calibration level, or none when it cannot be derived: no valid reading
// since the meter started, another kind, or an adjust outside -100..100 dB.
std::optional<double> OpmReferenceAdjust(int kind);
// Stores that adjust into its table and writes "Opm.cfg"; the stored value, or none when
// nothing was stored.
std::optional<double> ApplyOpmReferenceCalibration(int kind);

// ---- Wavelengths ----

uint16_t NextOpmWavelengthIndex(uint16_t index);
// The meter index of a wavelength in nm; 1310 nm (index 2) when the meter has no such
// wavelength.
uint16_t OpmIndexOfNm(int nm);
