#pragma once

#include <cstdint>
#include <string_view>

// Unit conversions and code tables between the instrument's settings and trace-file fields.
// All arithmetic in double precision, as the stored files expect.

inline constexpr double kDefaultGroupIndex = 1.468;
inline constexpr uint32_t kDefaultFileGroupIndex = 147200; // x 100000, for unusable file values
inline constexpr double kGroupIndexScale = 100000.0;

// One-way propagation time of a distance, 100 ps, truncated. A group index below 1.2 or above
// 1.8 is taken as 1.468.
int64_t TimeFromKm(double km, double groupIndex);
// Distance of a one-way time (100 ps) at a group index x 100000; 0 for a group index of 0.
double KmFromTime(double time, uint32_t groupIndex);

// dB or dB/km as thousandths, rounded half away from zero; 0 for a value that is not a number.
int64_t RoundedThousandths(double value);

// Saturating conversions into the file's integer fields: out-of-range values are clamped,
// never wrapped, and values that are not numbers give 0.
int16_t ClampToI16(int64_t value);
int32_t ClampToI32(int64_t value);
uint16_t ClampToU16(int64_t value);
uint32_t ClampToU32(int64_t value);
int64_t TruncateToInteger(double value);

// Wavelength code of an actual wavelength in 0.1 nm. Writers of other makes store nm there:
// a value below 2000 (no real wavelength in 0.1 nm) is taken as nm.
uint16_t WavelengthToChannel(uint32_t actualWavelength);
// The actual wavelength in nm, by the same rule.
double ActualWavelengthNm(uint32_t actualWavelength);

// Range index of an acquisition range (100 ps) or, when that gives no usable length, of the
// acquisition range distance in the file's units.
uint16_t RangeIndexFromDistance(uint32_t range, uint32_t rangeDistance, std::string_view units,
                                uint32_t groupIndex);
// Index of the nearest entry of PulseWidthNs (a midpoint goes to the lower index); 4 when the
// file names no pulse width.
uint16_t PulseIndexFromWidth(uint32_t pulseWidthCount, uint32_t widthNs);
// 0 km / m, 1 ft / kft, 2 mi.
uint16_t DistanceUnitCode(std::string_view units);
// 0 Down, 1 Up, 2 Reflect from a key-event code; saturated reflective ("2") reads as reflective.
uint16_t EventTypeFromCode(std::string_view code, double lossDb);
// "0" for a non-reflective type code (Down, Up), "1" for every other.
const char* EventCodeDigit(uint16_t typeCode);
