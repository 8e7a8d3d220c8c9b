/*
 * Turns a fibre link into a logarithmic trace and a list of its true events. SynthesizeTrace
 * converts the distance step to round-trip time, resolves the link at the wavelength, builds a
 * noiseless response on a finer grid, and then applies gain, dark level, noise, clipping and the
 * logarithm to each point. Samples and event indices use the same profile and time step, so they
 * line up.
 */
#include "platform/device/TraceSynthesizer.h"

#include "platform/device/Waveform.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace dev {

namespace {

// The response is computed on a grid at least this fine, so the receiver filter and the pulse
// edges are resolved even where the trace points lie far apart.
constexpr double kMaxGridStepNs = 2.5;

// A positive index in the request wins, then that of the first section; the default serves a link
// without sections.
double GroupIndexOf(const SynthesisRequest& r) {
    if (r.groupIndex > 0) {
        return r.groupIndex;
    }
    for (const FibreElement& e : r.link.elements) {
        if (e.kind == ElementKind::Section) {
            return e.section.groupIndex;
        }
    }
    return kDefaultGroupIndex;
}

std::vector<TrueEvent> TrueEvents(const FibreProfile& profile, double nsPerPoint) {
    std::vector<TrueEvent> events;
    for (const ProfileEvent& e : profile.events) {
        TrueEvent t;
        t.kind = e.kind;
        t.distanceM = e.zM;
        t.sampleIndex = static_cast<int>(std::lround(e.uNs / nsPerPoint));
        t.lossDb = e.lossDb;
        t.reflective = e.reflective;
        t.reflectanceDb = e.reflectanceDb;
        t.apparentLossDb = e.apparentLossDb;
        events.push_back(t);
    }
    return events;
}

} // namespace

uint16_t LevelFromCounts(double x) {
    // The negated test also sends NaN to 0. Above it, 100 counts give 5000 x 2 = 10000.
    if (!(x > 1.0)) {
        return 0;
    }
    return static_cast<uint16_t>(std::min(65535.0, std::trunc(5000.0 * std::log10(x))));
}

SynthesizedTrace SynthesizeTrace(const SynthesisRequest& r) {
    SynthesizedTrace out;
    out.metresPerSample = r.metresPerSample;
    // Negated comparisons reject NaN too. The caller then gets all-zero samples and no events.
    if (!(r.metresPerSample > 0) || !(r.pulseNs > 0)) {
        return out;
    }
    const double nsPerPoint = r.metresPerSample * GroupIndexOf(r) / kHalfLightMPerNs;
    // A whole number of grid steps per point puts each trace point exactly on a grid sample. The
    // default 1.0211 m at index 1.468 is just under 10 ns, so sub is 4.
    const size_t sub = static_cast<size_t>(std::max(1.0, std::ceil(nsPerPoint / kMaxGridStepNs)));
    const FibreProfile profile = ResolveFibre(r.link, r.wavelengthNm);
    ResponseGrid grid;
    grid.uStartNs = 0;
    grid.stepNs = nsPerPoint / static_cast<double>(sub);
    grid.count = kSynthesizedPoints * sub;
    const std::vector<float> response =
        BuildResponse(profile, r.pulseNs, ReceiverTauNs(r.pulseNs), grid);

    std::mt19937 rng(r.seed);
    std::normal_distribution<double> noise(0.0, std::max(0.0, r.noiseRmsCounts));
    const double gain = AttenuationGain(r.attenuationStep);
    for (size_t i = 0; i < kSynthesizedPoints; ++i) {
        const size_t at = i * sub;
        // The response may end before the trace does; points beyond it hold only dark level and
        // noise.
        double word = r.darkCounts + (at < response.size() ? gain * response[at] : 0.0);
        if (r.noiseRmsCounts > 0) {
            word += noise(rng);
        }
        // The ADC clips before anything is averaged, so a saturated stretch is exactly flat.
        word = std::clamp(word, 0.0, kAdcFullScale);
        // The baseline comes off after clipping, so with 1000 dark counts the flat top lies at
        // 64535 counts.
        out.samples[i] = LevelFromCounts(word - r.darkCounts);
    }
    out.events = TrueEvents(profile, nsPerPoint);
    return out;
}

} // namespace dev
