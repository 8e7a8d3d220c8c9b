/*
 * Simulates a power meter's ADC. A gain register write picks the range, and Read sums dark counts,
 * stray counts and, if the detector is active, the counts of the incoming light, then adds noise
 * and the ADC offset. The light's power and wavelength come from the options through PowerDbm.
 * Reads advance the random generator, so a sequence repeats only with the same seed and the same
 * calls.
 */
#include "platform/device/PowerMeterPort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dev {

namespace {

constexpr uint16_t kSelectLowNibble = 6;
constexpr uint16_t kLatchBit = 0x80;
constexpr double kFormulaOffset = 3.69729;
// Dark counts of the detector by gain range; the zero procedure measures and removes them.
constexpr double kDarkCounts[PowerMeterPort::kGainRanges] = {1, 1, 2, 2, 3, 5, 9, 17};
constexpr double kNoiseFloorCounts = 0.3;
constexpr double kNoiseFraction = 0.002;

struct MeterConstant {
    int nm;
    double db;
};
constexpr MeterConstant kMeterConstants[] = {{850, 37.82},  {1300, 42.5},  {1310, 42.54},
                                             {1550, 42.36}, {1490, 42.45}, {1625, 41.3},
                                             {1650, 30.0}};

} // namespace

void PowerMeterPort::WriteGain(uint16_t value) {
    // Parking leaves range_ as it was, so dark counts still follow the last latched range. 127 is
    // 0x7F, with low nibble 15, and so parks.
    if ((value & 0x0F) != kSelectLowNibble) {
        parked_ = true;
        return;
    }
    // Without bit 7 the write changes nothing: 0x36 has no effect, while 0xB6 latches range 3 and
    // unparks.
    if (value & kLatchBit) {
        range_ = (value >> 4) & 7;
        parked_ = false;
    }
}

double PowerMeterPort::WavelengthConstantDb(int nm) {
    const MeterConstant* best = &kMeterConstants[0];
    for (const MeterConstant& c : kMeterConstants) {
        // The strict comparison lets the earlier entry win a tie: 1305 nm takes the constant of
        // 1300, not 1310.
        if (std::abs(c.nm - nm) < std::abs(best->nm - nm)) {
            best = &c;
        }
    }
    return best->db;
}

double PowerMeterPort::CountsFor(double dbm, int nm, int range) {
    // Each range step multiplies the counts by ten. For -20 dBm at 1550 nm and range 4 the
    // exponent is -6.236 + 3.69729 + 4 = 1.461, about 29 counts.
    return std::pow(10.0, (dbm - WavelengthConstantDb(nm)) / 10.0 + kFormulaOffset + range);
}

std::optional<double> PowerMeterPort::PowerDbm(std::optional<int> sourceNm, int* nm) const {
    switch (options_.input) {
    case OpmInput::Loopback:
        if (!sourceNm) {
            return std::nullopt;
        }
        *nm = *sourceNm;
        return options_.sourceDbm - options_.patchCordLossDb;
    case OpmInput::External:
        *nm = options_.externalNm;
        return options_.externalDbm;
    case OpmInput::Dark:
        break;
    }
    return std::nullopt;
}

double PowerMeterPort::LightCounts(double dbm, int nm) {
    // The cache starts with range -1, which no latched range equals, so the first call computes.
    if (light_.range != range_ || light_.dbm != dbm || light_.nm != nm) {
        light_ = {dbm, nm, range_, CountsFor(dbm, nm, range_)};
    }
    return light_.counts;
}

uint16_t PowerMeterPort::Read(bool frontEndOn, std::optional<int> sourceNm) {
    double counts = kDarkCounts[range_] + options_.strayCounts;
    int nm = 1550;
    if (frontEndOn && !parked_) {
        if (std::optional<double> dbm = PowerDbm(sourceNm, &nm)) {
            counts += LightCounts(*dbm, nm);
        }
    }
    const double sigma = kNoiseFloorCounts + kNoiseFraction * counts;
    const double word = kAdcZeroWord + counts + sigma * noise_(rng_);
    return static_cast<uint16_t>(std::clamp(std::round(word), 0.0, 65535.0));
}

} // namespace dev
