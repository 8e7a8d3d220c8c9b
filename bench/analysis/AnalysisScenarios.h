#pragma once

#include "analysis/AnalysisDriver.h"
#include "analysis/TraceAnalyzer.h"
#include "platform/device/TraceSynthesizer.h"

#include <algorithm>
#include <string>
#include <vector>

// Synthesized traces of the accuracy report and the benchmark: each pulse width on the range
// it is normally used with, over two links laid out to fit that range.
namespace bench_analysis {

inline constexpr int kWavelengthNm = 1550;
inline constexpr int kWavelengthCode = 6;
inline constexpr double kGroupIndex = 1.468;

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
    return kIntervalNs[rangeIndex] * 14990.0 / (kGroupIndex * 100000.0);
}

// Connector 0.5 dB at -45 dB, splice 0.2 dB, bend 1 dB, Fresnel end; sections long enough that
// neighbours lie at least two pulse lengths apart.
inline dev::FibreLink ConnectorSpliceBendLink(double lengthM) {
    const double s = lengthM / 4.0;
    dev::FibreLink link;
    link.Fibre(s)
        .Connector(0.5, -45)
        .Fibre(s)
        .Splice(0.2)
        .Fibre(s)
        .Bend({0.5, 1.0, 1.3})
        .Fibre(s)
        .End(-14);
    return link;
}

// A 1:8 splitter and a non-reflective (angled) end.
inline dev::FibreLink SplitterLink(double lengthM) {
    const double s = lengthM / 2.0;
    dev::FibreLink link;
    link.Fibre(s).Splitter(8, 0.5).Fibre(s).AngledEnd();
    return link;
}

struct Scenario {
    std::string name;
    Setting setting;
    dev::SynthesizedTrace trace;
};

// The ADC's full scale as a trace level: a reflection reaching it is clipped flat.
inline constexpr int kClippedLevel = 24000;

inline bool PeakClips(const dev::SynthesizedTrace& t, int at) {
    for (int i = std::max(at, 0); i < std::min(at + 200, kTracePoints); ++i) {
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

// Synthesizes with the smallest receiver attenuation that keeps the connectors below full
// scale, as the acquisition's automatic gain would; the Fresnel end may still clip.
inline dev::SynthesizedTrace Synthesize(const dev::FibreLink& link, const Setting& s,
                                        uint32_t seed) {
    dev::SynthesisRequest r;
    r.link = link;
    r.wavelengthNm = kWavelengthNm;
    r.metresPerSample = SpacingFor(s.rangeIndex);
    r.pulseNs = s.pulseNs;
    r.noiseRmsCounts = 1.0;
    r.seed = seed;
    r.groupIndex = kGroupIndex;
    dev::SynthesizedTrace t;
    for (int step = 0; step <= 4; ++step) {
        r.attenuationStep = step;
        t = dev::SynthesizeTrace(r);
        if (!ConnectorClips(t)) {
            break;
        }
    }
    return t;
}

inline std::vector<Scenario> AllScenarios() {
    std::vector<Scenario> out;
    uint32_t seed = 11;
    for (const Setting& s : Settings()) {
        // The link fills about 60 % of the range, as a user picks the range for the fibre.
        const double lengthM = s.rangeKm * 1000.0 * 0.6;
        out.push_back({"mixed", s, Synthesize(ConnectorSpliceBendLink(lengthM), s, seed++)});
        out.push_back({"splitter", s, Synthesize(SplitterLink(lengthM), s, seed++)});
    }
    return out;
}

inline AnalysisRequest RequestFor(const Scenario& sc) {
    AnalysisRequest r;
    r.Samples = &sc.trace.samples;
    r.Slot = 0;
    r.Spacing = sc.trace.metresPerSample;
    r.WavelengthCode = kWavelengthCode;
    r.RangeIndex = sc.setting.rangeIndex;
    r.PulseIndex = sc.setting.pulseIndex;
    r.PulseNs = sc.setting.pulseNs;
    r.LossFactor = 1.0;
    return r;
}

} // namespace bench_analysis
