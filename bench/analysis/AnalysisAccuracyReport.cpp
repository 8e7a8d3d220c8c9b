#include "AccuracyJudge.h"
#include "AnalysisScenarios.h"
#include "RoadLinks.h"
#include "RoadRun.h"
#include "acquisition/SamplingPlan.h"
#include "analysis/EventTable.h"
#include "platform/device/TraceSynthesizer.h"
#include "platform/device/Waveform.h"
#include "settings/TestParameters.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

// Not a timing: scores the measurement against the truth of the fibre, with the bounds of
// AccuracyJudge.h, and prints the table of true against found events. Two parts:
// - the whole road: seeded random links measured on the simulated board by the automatic test
//   at 1310 and 1550 nm and by an averaged test at the settings a technician would take, each
//   trace analysed as the main window analyses it;
// - the analysis alone, on traces synthesised at fixed settings for every pulse width.
// Seed round 0 is the one the measurement was developed on; rounds 1 to 3 are links nobody
// tuned on, and the bounds must hold there as well.
namespace {

constexpr uint32_t kRoadSeed = 20240921;
constexpr int kLinksPerRound = 30;

// Whether the reflection at `truth` clipped the receiver on the road test: its noiseless peak
// at the pulse and gain of the stretch it lies on, against the full-scale word.
class ClipTruth {
public:
    explicit ClipTruth(const road::RoadTest& t) : t_(t) {}

    int operator()(const road::Truth& e) {
        const int point = static_cast<int>(std::lround(e.zM / t_.spacing));
        const TracePiece* piece = t_.makeup.PieceAt(point);
        if (piece == nullptr) {
            return -1;
        }
        const dev::SynthesizedTrace& quiet = Quiet(*piece);
        const int pulsePoints =
            static_cast<int>(piece->pulseNs * dev::kHalfLightMPerNs / 1.468 / t_.spacing) + 1;
        int top = 0;
        for (int i = std::max(0, point - 2); i < std::min(point + pulsePoints + 5, kTracePoints);
             ++i) {
            top = std::max<int>(top, quiet.samples[i]);
        }
        const int full = dev::LevelFromCounts(dev::kAdcFullScale - 1000.0);
        constexpr int kTooCloseToTell = 100; // 0.1 dB below full scale
        return top >= full ? 1 : top >= full - kTooCloseToTell ? -1 : 0;
    }

private:
    const dev::SynthesizedTrace& Quiet(const TracePiece& piece) {
        const auto key = std::make_pair(piece.pulseNs, piece.attenuationIndex);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            dev::SynthesisRequest r;
            r.link = t_.link->link;
            r.wavelengthNm = t_.nm;
            r.metresPerSample = t_.spacing;
            r.pulseNs = piece.pulseNs;
            r.noiseRmsCounts = 0;
            r.attenuationStep = piece.attenuationIndex;
            r.groupIndex = 1.468;
            it = cache_.emplace(key, dev::SynthesizeTrace(r)).first;
        }
        return it->second;
    }

    const road::RoadTest& t_;
    std::map<std::pair<uint16_t, uint16_t>, dev::SynthesizedTrace> cache_;
};

road::Totals ReportRoadTest(const road::RoadLink& link, const road::RoadTest& t) {
    std::printf("\n%s, %s: ", link.name.c_str(), t.title.c_str());
    road::Totals totals;
    if (!t.finished) {
        std::printf("NO RESULT\n");
        totals.tests = 1;
        totals.unfinished = 1;
        return totals;
    }
    std::printf("range %u (%.1f km of trace), pulse %u ns, attenuation %u", t.range,
                kTracePoints * t.spacing / 1000, PulseWidthNs[t.pulseIndex], t.attenuation);
    for (int k = 0; k < t.makeup.count && t.makeup.Joined(); ++k) {
        std::printf("%s%u ns from point %u", k == 0 ? ", joined: " : ", ",
                    t.makeup.pieces[k].pulseNs, t.makeup.pieces[k].firstPoint);
    }
    std::printf(", %zu events found\n", t.found.size());
    road::Case c;
    c.title = t.title;
    c.trace = &t.trace;
    c.spacing = t.spacing;
    c.sampleStep = SamplingOf(t.range).zoom;
    c.pulseNs = PulseWidthNs[t.pulseIndex];
    c.makeup = t.makeup;
    c.truth = road::TruthOf(link.link, t.nm);
    const dev::FibreLink& fibre = link.link;
    const int nm = t.nm;
    c.attenuation = [&fibre, nm](double a, double b) {
        return road::AttenuationBetween(fibre, nm, a, b);
    };
    ClipTruth clip(t);
    c.clipped = [&clip](const road::Truth& e) { return clip(e); };
    c.found = t.found;
    totals = road::JudgeCase(c);
    if (t.automatic) {
        road::JudgeRange(t, link.link.LengthM(), totals);
    }
    return totals;
}

road::Totals ReportRoad(uint32_t round) {
    const std::vector<road::RoadLink> links =
        road::RandomLinks(kRoadSeed + 7919 * round, kLinksPerRound);
    road::Totals totals;
    for (size_t i = 0; i < links.size(); ++i) {
        for (uint16_t slot : {0, 1}) {
            totals.Add(ReportRoadTest(links[i], road::RunAutomatic(links[i], slot)));
        }
        const auto slot = static_cast<uint16_t>(i % 2);
        const road::AveragedSetting s = road::UsualAveragedSetting(links[i].link.LengthM());
        totals.Add(ReportRoadTest(links[i], road::RunAveraged(links[i], slot, s)));
    }
    return totals;
}

// The analysis alone on the traces synthesised at fixed settings.
road::Totals ReportSynthesised(uint32_t round, TraceAnalyzer& engine) {
    using namespace bench_analysis;
    road::Totals totals;
    for (const Scenario& sc : AllScenarios(round)) {
        AnalyseCurrentTrace(engine, RequestFor(sc));
        std::printf("\n%s %s, pulse %d ns, range %d, seed %u: %d events found\n", sc.name.c_str(),
                    sc.layout->name, sc.setting.pulseNs, sc.setting.rangeIndex, sc.seed,
                    EventTable.EventCount[0]);
        road::Case c;
        c.trace = &sc.acq.trace.samples;
        c.spacing = sc.acq.trace.metresPerSample;
        c.pulseNs = sc.setting.pulseNs;
        c.makeup = MakeupOf(sc);
        for (const dev::TrueEvent& e : sc.acq.trace.events) {
            c.truth.push_back(
                {e.kind, e.distanceM, e.apparentLossDb, e.reflective, e.reflectanceDb});
        }
        c.attenuation = [](double, double) { return kFibreAttenuation; };
        c.clipped = [&sc](const road::Truth& e) {
            const int at = static_cast<int>(std::lround(e.zM / sc.acq.trace.metresPerSample));
            int top = 0;
            for (int i = std::max(at - 2, 0);
                 i < std::min(at + PulsePoints(sc.setting) + 5, kTracePoints); ++i) {
                top = std::max<int>(top, i < sc.acq.spliceAt ? sc.acq.nearQuiet[i]
                                                             : sc.acq.noiseless.samples[i]);
            }
            return top >= kFullScaleLevel ? 1 : top >= kFullScaleLevel - 100 ? -1 : 0;
        };
        const auto& e = EventTable;
        for (int i = 0; i < e.EventCount[0]; ++i) {
            c.found.push_back({e.EventPosition[0][i], e.EventDistance[0][i] * 1000.0,
                               e.EventLoss[0][i], e.EventReflectance[0][i], e.EventAvgLoss[0][i],
                               e.EventFlags[0][i], e.EventType[0][i]});
        }
        totals.Add(road::JudgeCase(c));
    }
    return totals;
}

void BM_AnalysisAccuracyReport(benchmark::State& state) {
    const auto round = static_cast<uint32_t>(state.range(0));
    auto engine = std::make_unique<TraceAnalyzer>();
    road::Totals roadTotals;
    road::Totals synthesised;
    for (auto _ : state) {
        roadTotals = ReportRoad(round);
        synthesised = ReportSynthesised(round, *engine);
    }
    const std::string tag =
        round == 0 ? " (the links the measurement was developed on)" : " (links nobody tuned on)";
    road::PrintSummary(("whole road, seed round " + std::to_string(round) + tag).c_str(),
                       roadTotals);
    road::PrintSummary(
        ("analysis alone at fixed settings, seed round " + std::to_string(round)).c_str(),
        synthesised);
    std::printf("\n");
    state.counters["road_expected"] = roadTotals.expected;
    state.counters["road_found"] = roadTotals.found;
    state.counters["road_false"] = roadTotals.falseEvents;
    state.counters["bounds_met"] =
        roadTotals.MeetsEveryBound() && synthesised.MeetsEveryBound() ? 1 : 0;
}

BENCHMARK(BM_AnalysisAccuracyReport)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
