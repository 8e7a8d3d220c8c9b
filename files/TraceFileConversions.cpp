/*
 * Converts between physical quantities and the integer codes and fields of a trace file: distances
 * to one-way times in 100 ps, and wavelengths, ranges, pulse widths, units and event codes to
 * small indexes. The lookups scan constant tables and end in a fixed code when no row matches, so
 * every input gives a result. Values bound for a narrow field pass through TruncateToInteger first
 * and a clamp second. No function keeps state, so they can be called in any order.
 */
#include "files/TraceFileConversions.h"

#include "settings/TestParameters.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double kTimePerKm = 33356.409519815206; // 100 ps per km in vacuum
constexpr double kKmPerTime = 0.0000299792458;    // km per 100 ps in vacuum
constexpr double kMinUsableGroupIndex = 1.2;
constexpr double kMaxUsableGroupIndex = 1.8;
constexpr uint32_t kNmLimit = 2000;

struct WavelengthRow {
    double belowNm;
    uint16_t code;
};
// Rows must ascend by belowNm, because the first row above the wavelength wins: 1310 nm passes
// 1100, 1280 and 1303 and stops at 1350, which gives code 1.
constexpr std::array<WavelengthRow, 12> kWavelengthRows = {{{1100, 10},
                                                            {1280, 0},
                                                            {1303, 11},
                                                            {1350, 1},
                                                            {1370, 2},
                                                            {1395, 3},
                                                            {1450, 4},
                                                            {1520, 5},
                                                            {1568, 6},
                                                            {1600, 7},
                                                            {1640, 8},
                                                            {1700, 9}}};
constexpr uint16_t kOtherWavelengthCode = 1;

// The position in this array is the range index itself, so the order of the limits is part of the
// result.
constexpr std::array<double, 10> kRangeBelowKm = {0.75, 1.5, 3, 6, 12, 24, 48, 96, 192, 300};
constexpr uint16_t kOtherRangeIndex = 5;
constexpr double kMinRangeKm = 0.1;
constexpr double kMaxRangeKm = 600;

struct UnitFactor {
    std::string_view units;
    double kmPerUnit; // of the range distance field
};
constexpr std::array<UnitFactor, 5> kRangeDistanceFactors = {{{"km", 0.1},
                                                              {"mt", 0.0001},
                                                              {"ft", 0.000030480091927957254},
                                                              {"kf", 0.030480091927957254},
                                                              {"mi", 0.16093440000000003}}};
constexpr double kOtherUnitFactor = 0.1;

struct UnitCode {
    std::string_view units;
    uint16_t code;
};
constexpr std::array<UnitCode, 5> kUnitCodes = {
    {{"km", 0}, {"mt", 0}, {"ft", 1}, {"kf", 1}, {"mi", 2}}};

constexpr uint16_t kPulseIndexWithoutWidth = 4;

template <typename T>
T Clamp(int64_t value) {
    // T has to be narrower than 64 bits, so that both limits convert to int64_t exactly and a
    // negative value compares correctly even when T is unsigned.
    if (value < std::numeric_limits<T>::min()) {
        return std::numeric_limits<T>::min();
    }
    if (value > std::numeric_limits<T>::max()) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

} // namespace

int64_t TruncateToInteger(double value) {
    // The limit lies a little below 2^63 (about 9.22e18), since casting a double that does not fit
    // int64_t is undefined.
    constexpr double kLimit = 9.0e18;
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value >= kLimit) {
        return static_cast<int64_t>(kLimit);
    }
    if (value <= -kLimit) {
        return -static_cast<int64_t>(kLimit);
    }
    return static_cast<int64_t>(value);
}

int16_t ClampToI16(int64_t value) {
    return Clamp<int16_t>(value);
}
int32_t ClampToI32(int64_t value) {
    return Clamp<int32_t>(value);
}
uint16_t ClampToU16(int64_t value) {
    return Clamp<uint16_t>(value);
}
uint32_t ClampToU32(int64_t value) {
    return Clamp<uint32_t>(value);
}

int64_t TimeFromKm(double km, double groupIndex) {
    // The negated test also catches a group index that is not a number.
    if (!(groupIndex >= kMinUsableGroupIndex && groupIndex <= kMaxUsableGroupIndex)) {
        groupIndex = kDefaultGroupIndex;
    }
    // For example, 1 km at 1.468 gives 48967.2, stored as 48967.
    return TruncateToInteger(km * groupIndex * kTimePerKm);
}

double KmFromTime(double time, uint32_t groupIndex) {
    if (groupIndex == 0) {
        return 0.0;
    }
    // Truncated times come back slightly short: 48967 at 146800 gives 0.999996 km, so callers
    // round when they turn a distance into a sample.
    return time / (groupIndex * 0.00001) * kKmPerTime;
}

int64_t RoundedThousandths(double value) {
    // A value that is not a number fails the comparison, takes the second branch and ends as 0 in
    // TruncateToInteger.
    return TruncateToInteger(value >= 0 ? (value + 0.0005) * 1000 : (value - 0.0005) * 1000);
}

double ActualWavelengthNm(uint32_t actualWavelength) {
    return actualWavelength < kNmLimit ? actualWavelength : actualWavelength * 0.1;
}

uint16_t WavelengthToChannel(uint32_t actualWavelength) {
    const double nm = ActualWavelengthNm(actualWavelength);
    for (const WavelengthRow& row : kWavelengthRows) {
        if (nm < row.belowNm) {
            return row.code;
        }
    }
    return kOtherWavelengthCode;
}

uint16_t RangeIndexFromDistance(uint32_t range, uint32_t rangeDistance, std::string_view units,
                                uint32_t groupIndex) {
    double km = KmFromTime(range, groupIndex);
    // The distance field is used only when it is filled; otherwise the length from the time
    // stands, so a time of 0 gives index 0. A stored 500 in "km" means 50 km.
    if ((km < kMinRangeKm || km > kMaxRangeKm) && rangeDistance > 0) {
        double factor = kOtherUnitFactor;
        for (const UnitFactor& u : kRangeDistanceFactors) {
            if (u.units == units) {
                factor = u.kmPerUnit;
            }
        }
        km = rangeDistance * factor;
    }
    for (size_t i = 0; i < kRangeBelowKm.size(); ++i) {
        if (km < kRangeBelowKm[i]) {
            return static_cast<uint16_t>(i);
        }
    }
    return kOtherRangeIndex;
}

uint16_t PulseIndexFromWidth(uint32_t pulseWidthCount, uint32_t widthNs) {
    if (pulseWidthCount == 0) {
        return kPulseIndexWithoutWidth;
    }
    // The loop stops one entry early because each step reads its right neighbour. It finds the
    // nearest width only while PulseWidthNs ascends.
    for (int i = 0; i + 1 < kPulseIndexCount; ++i) {
        const uint32_t midpoint = (static_cast<uint32_t>(PulseWidthNs[static_cast<size_t>(i)]) +
                                   PulseWidthNs[static_cast<size_t>(i + 1)]) /
                                  2;
        if (widthNs <= midpoint) {
            return static_cast<uint16_t>(i);
        }
    }
    return kPulseIndexCount - 1;
}

uint16_t DistanceUnitCode(std::string_view units) {
    for (const UnitCode& u : kUnitCodes) {
        if (u.units == units) {
            return u.code;
        }
    }
    return kUnitKm;
}

uint16_t EventTypeFromCode(std::string_view code, double lossDb) {
    if (code.empty()) {
        return 0;
    }
    switch (code.front()) {
    case '0':
        // The file digit does not tell a gain from a loss, so the sign of the loss decides: -0.1
        // dB reads as 1, and 0 dB as 0.
        return lossDb < 0 ? 1 : 0;
    case '1':
    case '2':
        return 2;
    default:
        return 0;
    }
}

const char* EventCodeDigit(uint16_t typeCode) {
    // Codes 0 and 1 share one digit; EventTypeFromCode separates them again by the sign of the
    // loss.
    return typeCode == 0 || typeCode == 1 ? "0" : "1";
}
