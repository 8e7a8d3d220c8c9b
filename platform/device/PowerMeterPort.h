#pragma once

#include "platform/device/BoardOptions.h"

#include <cstdint>
#include <optional>
#include <random>

namespace dev {

// The power-meter detector and its ADC. The meter turns counts c above its zero at gain range
// r into 10 (log10 c - 3.69729 - r) + K(wavelength) dBm; the port inverts that for the light
// reaching it, so a correctly calibrated meter at the right wavelength reads that power.
class PowerMeterPort {
public:
    static constexpr uint16_t kAdcZeroWord = 60; // the ADC's own offset, which the meter drops
    static constexpr int kGainRanges = 8;

    explicit PowerMeterPort(uint32_t seed = 1) : rng_(seed) {}

    void SetOptions(const OpmPortOptions& options) { options_ = options; }
    const OpmPortOptions& Options() const { return options_; }

    // Gain register: (range << 4) + 6 selects a range, the same with bit 7 latches it; 127 parks
    // the detector.
    void WriteGain(uint16_t value);
    int LatchedRange() const { return range_; }
    bool Parked() const { return parked_; }

    // Power at the port in dBm and its wavelength; none when dark. `sourceNm` is the lit
    // light-source laser, if any.
    std::optional<double> PowerDbm(std::optional<int> sourceNm, int* wavelengthNm) const;

    // One ADC conversion: the detector sees light only with its front end on.
    uint16_t Read(bool frontEndOn, std::optional<int> sourceNm);

    // The meter's wavelength constant K for the wavelength of the light.
    static double WavelengthConstantDb(int nm);
    // The counts above the zero the meter would need at range r to show `dbm`.
    static double CountsFor(double dbm, int nm, int range);

private:
    // The light's counts at a range, kept for the next conversions at the same input: a
    // reading averages up to 1024 of them.
    double LightCounts(double dbm, int nm);

    OpmPortOptions options_;
    std::mt19937 rng_;
    std::normal_distribution<double> noise_{0.0, 1.0};
    struct LightCache {
        double dbm = 0;
        int nm = 0;
        int range = -1;
        double counts = 0;
    } light_;
    int range_ = 4;
    bool parked_ = true;
};

} // namespace dev
