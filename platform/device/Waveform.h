#pragma once

#include "platform/device/FibreProfile.h"

#include <cstddef>
#include <vector>

namespace dev {

// Backscatter of standard fibre at the launch, in ADC counts per ns of pulse, at attenuation
// step 0 and unit APD gain.
inline constexpr double kCountsPerNsOfPulse = 100.0;

inline constexpr double kAdcFullScale = 65535.0;
inline constexpr int kAttenuationSteps = 5;

// Gain of receiver attenuation step 0..4: 10^(-0.5 step).
double AttenuationGain(int step);

// The receiver's first-order low-pass: its bandwidth follows the pulse width, as the front end
// switches filters with the pulse, between 5 and 20 ns.
double ReceiverTauNs(double pulseNs);

// Sample times of a response: u = uStartNs + n * stepNs (ns after the launch), n < count.
struct ResponseGrid {
    double uStartNs = 0;
    double stepNs = 2.5;
    size_t count = 0;
};

// Last round-trip time at which the response of a pulse still differs from zero.
double ResponseReachNs(const FibreProfile& profile, double pulseNs, double tauNs);

// The noiseless response in counts (attenuation step 0, unit gain): the backscatter of a
// rectangular pulse of `pulseNs`, the reflections as rectangles of the same length, then the
// receiver filter. Holds at most grid.count samples and ends where the signal has died out:
// samples past its size are 0. Linear in the number of samples: the backscatter integral over the
// pulse is a difference of one prefix integral, the rectangles enter through a difference array.
std::vector<float> BuildResponse(const FibreProfile& profile, double pulseNs, double tauNs,
                                 const ResponseGrid& grid);

} // namespace dev
