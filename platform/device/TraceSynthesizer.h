#pragma once

#include "platform/device/Fibre.h"
#include "platform/device/FibreProfile.h"

#include <array>
#include <cstdint>
#include <vector>

namespace dev {

inline constexpr int kSynthesizedPoints = 16384;

// A trace made straight from a fibre, without the board: what the acquisition's conversion
// makes of the board's words for that fibre and pulse, with the launch at point 0.
struct SynthesisRequest {
    FibreLink link = DefaultFibreLink();
    int wavelengthNm = 1550;
    double metresPerSample = 1.0211; // 10 ns per point at group index 1.468
    double pulseNs = 100;
    // Noise on the averaged linear samples, in counts (one acquisition of the board has about
    // 8; averaging N cycles divides it by sqrt(N)).
    double noiseRmsCounts = 1.0;
    uint32_t seed = 1;
    int attenuationStep = 0;  // receiver attenuation step 0..4: gain 10^(-0.5 step)
    double darkCounts = 1000; // the ADC's dark level, which the conversion takes as baseline
    double groupIndex = 0;    // the index the trace's distance scale assumes; 0: first section's
};

struct TrueEvent {
    EventKind kind = EventKind::Front;
    double distanceM = 0;
    int sampleIndex = 0;      // trace point where the event begins (may lie past the trace)
    double lossDb = 0;        // physical loss at the wavelength (0 for front, end, ghost)
    double reflectanceDb = 0; // 0 when not reflective
    bool reflective = false;
    double apparentLossDb = 0; // the step the trace shows (negative for a gainer)
};

struct SynthesizedTrace {
    std::array<uint16_t, kSynthesizedPoints> samples{}; // levels in 0.001 dB
    std::vector<TrueEvent> events;                      // in order of distance
    double metresPerSample = 0;
};

SynthesizedTrace SynthesizeTrace(const SynthesisRequest& request);

// Conversion of an averaged linear sample above the baseline into a trace level, as the
// acquisition does it: 5000 log10(x), truncated, 0 at or below one count.
uint16_t LevelFromCounts(double countsAboveBaseline);

} // namespace dev
