#pragma once

#include "analysis/AnalysisDriver.h"
#include "analysis/TraceAnalyzer.h"
#include "platform/device/FibreProfile.h"
#include "platform/device/TraceSynthesizer.h"
#include "platform/device/Waveform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Synthesized traces of the accuracy report and the benchmark: each pulse width on the range
// it is normally used with, over links of several lengths and layouts, acquired as the
// instrument would acquire them.
namespace bench_analysis {

inline constexpr int kWavelengthNm = 1550;
inline constexpr int kWavelengthCode = 6;
inline constexpr double kGroupIndex = 1.468;
inline constexpr double kFibreAttenuation = 0.19; // dB/km of the links at 1550 nm
// Noise of the averaged trace on the longest range, in counts. Every range is averaged for the
// same time, so a range of a fraction f of it averages 1/f times the shots and its noise is
// sqrt(f) of this.
inline constexpr double kNoiseRmsCounts = 1.0;
inline constexpr double kLongestRangeKm = 256.0;

inline double NoiseRmsFor(double rangeKm) {
    return kNoiseRmsCounts * std::sqrt(rangeKm / kLongestRangeKm);
}

struct Setting {
    int pulseIndex;
    int pulseNs;
    int rangeIndex;
    double rangeKm;
};

// Pulse widths from 10 ns to 20 us on their usual ranges.
inline const std::vector<Setting>& Settings() {
    static const std::vector<Setting> table = {
        {2, 10, 1, 1.0},       {3, 30, 2, 2.0},       {5, 80, 3, 4.0},     {7, 320, 4, 8.0},
        {9, 800, 5, 16.0},     {10, 1000, 6, 32.0},   {11, 3000, 7, 64.0}, {13, 8000, 8, 128.0},
        {14, 10000, 8, 128.0}, {15, 20000, 9, 256.0},
    };
    return table;
}

inline double SpacingFor(int rangeIndex) {
    constexpr double kIntervalNs[] = {0.3125, 0.625, 1.25, 2.5, 5, 10, 20, 40, 80, 160};
    return kIntervalNs[rangeIndex] * dev::kHalfLightMPerNs / kGroupIndex;
}

// One-way length of the pulse in the fibre.
inline double PulseMetres(int pulseNs) {
    return pulseNs * dev::kHalfLightMPerNs / kGroupIndex;
}

// Where the events lie, as fractions of the link length, and how much of the range the link
// fills. Several layouts keep the report from judging one lucky geometry.
struct Layout {
    const char* name;
    double lengthFraction;
    double first;
    double second;
    double third;
};

inline const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> table = {
        {"even", 0.60, 0.25, 0.50, 0.75}, {"near", 0.45, 0.12, 0.40, 0.85},
        {"far", 0.80, 0.35, 0.58, 0.71},  {"tight", 0.30, 0.20, 0.45, 0.90},
        {"long", 0.92, 0.10, 0.30, 0.62}, {"mid", 0.70, 0.40, 0.55, 0.80},
    };
    return table;
}

// Connector 0.5 dB at -45 dB, splice 0.2 dB, bend 1 dB, Fresnel end.
inline dev::FibreLink MixedLink(double lengthM, const Layout& l) {
    dev::FibreLink link;
    link.Fibre(l.first * lengthM)
        .Connector(0.5, -45)
        .Fibre((l.second - l.first) * lengthM)
        .Splice(0.2)
        .Fibre((l.third - l.second) * lengthM)
        .Bend({0.5, 1.0, 1.3})
        .Fibre((1.0 - l.third) * lengthM)
        .End(-14);
    return link;
}

// A 1:8 splitter and a non-reflective (angled) end.
inline dev::FibreLink SplitterLink(double lengthM, const Layout& l) {
    dev::FibreLink link;
    link.Fibre(l.second * lengthM).Splitter(8, 0.5).Fibre((1.0 - l.second) * lengthM).AngledEnd();
    return link;
}

// The ADC's full scale as a trace level: a reflection or backscatter reaching it is clipped.
inline constexpr int kClippedLevel = 24000;
// Headroom the near-end pass keeps below full scale.
inline constexpr int kNearHeadroom = 1000;

inline bool PeakClips(const dev::SynthesizedTrace& t, int at, int length = 200) {
    for (int i = std::max(at, 0); i < std::min(at + length, kTracePoints); ++i) {
        if (t.samples[i] >= kClippedLevel) {
            return true;
        }
    }
    return false;
}

inline bool ConnectorClips(const dev::SynthesizedTrace& t) {
    for (const dev::TrueEvent& e : t.events) {
        if (e.kind == dev::EventKind::Connector && PeakClips(t, e.sampleIndex)) {
            return true;
        }
    }
    return false;
}

// What the acquisition hands the analysis, and what the report judges it against: the trace,
// the same acquisition without noise, and the noise of each point in counts.
struct Acquisition {
    dev::SynthesizedTrace trace;
    dev::SynthesizedTrace noiseless;
    int farStep = 0;
    int nearStep = -1; // -1: no near-end pass
    int spliceAt = 0;  // points before it come from the near-end pass
    double noiseRms = kNoiseRmsCounts;
    double nearNoiseRms = kNoiseRmsCounts;
    std::array<uint16_t, kTracePoints> nearPass{};  // the near-end pass before its shift
    std::array<uint16_t, kTracePoints> nearQuiet{}; // the same without noise
    int nearShift = 0;                              // the level shift the splice gave it

    double NoiseRmsAt(int i) const { return i < spliceAt ? nearNoiseRms : noiseRms; }

    // True when a pass reached full scale within length points from at.
    bool Clipped(int at, int length = 200) const {
        for (int i = std::max(at, 0); i < std::min(at + length, kTracePoints); ++i) {
            const uint16_t raw = i < spliceAt ? nearPass[i] : trace.samples[i];
            if (raw >= kClippedLevel) {
                return true;
            }
        }
        return false;
    }
};

inline dev::SynthesisRequest RequestFor(const dev::FibreLink& link, const Setting& s,
                                        uint32_t seed) {
    dev::SynthesisRequest r;
    r.link = link;
    r.wavelengthNm = kWavelengthNm;
    r.metresPerSample = SpacingFor(s.rangeIndex);
    r.pulseNs = s.pulseNs;
    r.noiseRmsCounts = NoiseRmsFor(s.rangeKm);
    r.seed = seed;
    r.groupIndex = kGroupIndex;
    return r;
}

inline int PulsePoints(const Setting& s) {
    return static_cast<int>(PulseMetres(s.pulseNs) / SpacingFor(s.rangeIndex)) + 1;
}

// Points after the launch where the front reflection and the receiver have settled: the pulse,
// then forty receiver time constants.
inline int FrontSettledAt(const Setting& s) {
    const double nsPerPoint = SpacingFor(s.rangeIndex) * kGroupIndex / dev::kHalfLightMPerNs;
    const double tauNs = std::clamp(s.pulseNs / 4.0, 5.0, 20.0);
    return static_cast<int>((s.pulseNs + 40.0 * tauNs) / nsPerPoint) + 20;
}

// The near end joined to the far-end pass where both are below full scale, the near pass
// shifted to meet the far one (as the acquisition's near-end splice does).
inline void Splice(dev::SynthesizedTrace& far, const dev::SynthesizedTrace& near, int at,
                   int offset) {
    for (int i = 0; i < at; ++i) {
        far.samples[i] = static_cast<uint16_t>(std::clamp(near.samples[i] + offset, 0, 65535));
    }
}

inline int SpliceOffset(const dev::SynthesizedTrace& far, const dev::SynthesizedTrace& near,
                        int at) {
    int64_t a = 0;
    int64_t b = 0;
    for (int i = at - 30; i < at + 30; ++i) {
        a += far.samples[i];
        b += near.samples[i];
    }
    return static_cast<int>((a - b) / 60);
}

// The acquisition as the instrument makes it: the far-end pass at the smallest receiver
// attenuation that keeps the connectors below full scale; where its backscatter is clipped at
// the near end, a near-end pass at the attenuation that keeps the backscatter below full scale,
// spliced in front.
inline Acquisition Acquire(const dev::FibreLink& link, const Setting& s, uint32_t seed) {
    dev::SynthesisRequest r = RequestFor(link, s, seed);
    Acquisition a;
    a.noiseRms = r.noiseRmsCounts;
    a.nearNoiseRms = r.noiseRmsCounts;
    for (a.farStep = 0; a.farStep <= 4; ++a.farStep) {
        r.attenuationStep = a.farStep;
        a.trace = dev::SynthesizeTrace(r);
        if (!ConnectorClips(a.trace)) {
            break;
        }
    }
    a.farStep = std::min(a.farStep, 4);
    dev::SynthesisRequest quiet = r;
    quiet.noiseRmsCounts = 0.0;
    a.noiseless = dev::SynthesizeTrace(quiet);

    const int settled = std::max(FrontSettledAt(s), 30);
    if (a.farStep == 4 || settled >= kTracePoints / 2 || a.trace.samples[settled] < kClippedLevel) {
        return a;
    }
    int at = settled;
    while (at < kTracePoints - 60 &&
           *std::max_element(a.trace.samples.begin() + at - 30,
                             a.trace.samples.begin() + at + 30) >= kClippedLevel - 500) {
        ++at;
    }
    dev::SynthesisRequest near = r;
    for (a.nearStep = a.farStep + 1; a.nearStep < 4; ++a.nearStep) {
        near.attenuationStep = a.nearStep;
        const dev::SynthesizedTrace probe = dev::SynthesizeTrace(near);
        if (probe.samples[settled] < kClippedLevel - kNearHeadroom) {
            break;
        }
    }
    near.attenuationStep = a.nearStep;
    near.seed = seed + 1000;
    const dev::SynthesizedTrace nearTrace = dev::SynthesizeTrace(near);
    near.noiseRmsCounts = 0.0;
    const dev::SynthesizedTrace nearQuiet = dev::SynthesizeTrace(near);
    const int offset = SpliceOffset(a.noiseless, nearQuiet, at);
    a.nearShift = SpliceOffset(a.trace, nearTrace, at);
    Splice(a.trace, nearTrace, at, a.nearShift);
    a.nearPass = nearTrace.samples;
    a.nearQuiet = nearQuiet.samples;
    Splice(a.noiseless, nearQuiet, at, offset);
    a.spliceAt = at;
    a.nearNoiseRms = a.noiseRms * std::pow(10.0, offset / 5000.0);
    return a;
}

struct Scenario {
    std::string name;
    Setting setting;
    const Layout* layout;
    uint32_t seed;
    Acquisition acq;
};

// The level a clipped word takes in the synthesized traces.
inline const int kFullScaleLevel = dev::LevelFromCounts(dev::kAdcFullScale - 1000.0);

inline TraceMakeup MakeupOf(const Scenario& sc) {
    const auto pulse = static_cast<uint16_t>(sc.setting.pulseNs);
    const TraceMakeup far =
        WholeMakeup(pulse, static_cast<uint16_t>(sc.acq.farStep), kFullScaleLevel);
    if (sc.acq.nearStep < 0) {
        return far;
    }
    const TraceMakeup near =
        WholeMakeup(pulse, static_cast<uint16_t>(sc.acq.nearStep), kFullScaleLevel);
    return JoinMakeups(near, sc.acq.nearShift, far, sc.acq.spliceAt);
}

inline AnalysisRequest RequestFor(const Scenario& sc) {
    AnalysisRequest r;
    r.Makeup = MakeupOf(sc);
    r.Samples = &sc.acq.trace.samples;
    r.Slot = 0;
    r.Spacing = sc.acq.trace.metresPerSample;
    r.WavelengthCode = kWavelengthCode;
    r.RangeIndex = sc.setting.rangeIndex;
    r.PulseIndex = sc.setting.pulseIndex;
    r.PulseNs = sc.setting.pulseNs;
    r.LossFactor = 1.0;
    return r;
}

// Every setting over both links, every layout, each with its own noise seed; `round` changes
// all the seeds.
inline std::vector<Scenario> AllScenarios(uint32_t round = 0) {
    std::vector<Scenario> out;
    uint32_t seed = 11 + 97 * round;
    for (const Layout& l : Layouts()) {
        for (const Setting& s : Settings()) {
            const double lengthM = s.rangeKm * 1000.0 * l.lengthFraction;
            out.push_back({"mixed", s, &l, seed, Acquire(MixedLink(lengthM, l), s, seed)});
            ++seed;
            out.push_back({"splitter", s, &l, seed, Acquire(SplitterLink(lengthM, l), s, seed)});
            ++seed;
        }
    }
    return out;
}

} // namespace bench_analysis
