#include "AnalysisScenarios.h"
#include "analysis/EventTable.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

// Not a timing: runs every scenario once and prints the table of true against found events, so
// a reader sees how the analysis fares on traces whose truth is known.
namespace {

using namespace bench_analysis;

const char* KindName(dev::EventKind k) {
    constexpr const char* kNames[] = {"front",    "connector", "splice", "bend",
                                      "splitter", "end",       "step",   "ghost"};
    return kNames[static_cast<int>(k)];
}

struct Totals {
    int expected = 0;
    int found = 0;
    int positionOk = 0;
    int lossOk = 0;
    int lossChecked = 0;
    int reflectanceOk = 0;
    int reflectanceChecked = 0;
    int falseEvents = 0;
};

double FoundMetres(int i, double spacing) {
    return EventTable.EventPosition[0][i] * spacing;
}

void ReportScenario(const Scenario& sc, TraceAnalyzer& engine, Totals& totals) {
    AnalyseCurrentTrace(engine, RequestFor(sc));
    const int count = EventTable.EventCount[0];
    const double spacing = sc.trace.metresPerSample;
    const double pulseM = sc.setting.pulseNs * 0.1499 / kGroupIndex;
    std::printf("\n%-8s pulse %5d ns range %d (%.4f m/sample): %d events found\n", sc.name.c_str(),
                sc.setting.pulseNs, sc.setting.rangeIndex, spacing, count);
    std::printf("  %-10s %9s %9s %8s %7s %7s %7s %7s  %s\n", "true", "at m", "found m", "err m",
                "loss", "found", "refl", "found", "verdict");
    std::vector<bool> used(count, false);
    for (const dev::TrueEvent& t : sc.trace.events) {
        if (t.kind == dev::EventKind::Front || t.kind == dev::EventKind::Ghost ||
            t.sampleIndex >= kTracePoints) {
            continue;
        }
        ++totals.expected;
        const double tolerance =
            t.reflective ? 5 * spacing + 0.1 * pulseM : std::max(pulseM, spacing);
        int best = -1;
        for (int i = 0; i < count; ++i) {
            const double d = std::abs(FoundMetres(i, spacing) - t.distanceM);
            if (!used[i] && d <= 2 * pulseM + 10 * spacing &&
                (best < 0 || d < std::abs(FoundMetres(best, spacing) - t.distanceM))) {
                best = i;
            }
        }
        if (best < 0) {
            std::printf("  %-10s %9.1f %9s\n", KindName(t.kind), t.distanceM, "MISSED");
            continue;
        }
        used[best] = true;
        ++totals.found;
        const double at = FoundMetres(best, spacing);
        const double err = at - t.distanceM;
        const bool posOk = std::abs(err) <= tolerance;
        totals.positionOk += posOk ? 1 : 0;
        const bool isEnd = t.kind == dev::EventKind::End;
        const float loss = EventTable.EventLoss[0][best];
        const bool lossOk = isEnd || std::abs(loss - t.lossDb) <= 0.05;
        totals.lossChecked += isEnd ? 0 : 1;
        totals.lossOk += (!isEnd && lossOk) ? 1 : 0;
        const float refl = EventTable.EventReflectance[0][best];
        // A clipped reflection has no measurable height: listed, not judged.
        const bool clipped = t.reflective && PeakClips(sc.trace, t.sampleIndex);
        const bool judged = t.reflective && !clipped;
        const bool reflOk = !judged || std::abs(refl - std::abs(t.reflectanceDb)) <= 1.5;
        totals.reflectanceChecked += judged ? 1 : 0;
        totals.reflectanceOk += (judged && reflOk) ? 1 : 0;
        std::printf("  %-10s %9.1f %9.1f %8.1f %7.3f %7.3f %7.1f %7.1f  %s%s%s\n", KindName(t.kind),
                    t.distanceM, at, err, t.lossDb, loss, std::abs(t.reflectanceDb), refl,
                    posOk ? "" : "position ", lossOk ? "" : "loss ",
                    reflOk ? (clipped ? "ok, clipped" : "ok") : "reflectance");
    }
    for (int i = 0; i < count; ++i) {
        if (used[i]) {
            continue;
        }
        const double at = FoundMetres(i, spacing);
        // The front connector's own event near the launch is no false event.
        if (at > 2 * pulseM + 20 * spacing) {
            ++totals.falseEvents;
        }
        std::printf("  %-10s %9s %9.1f %8s %7s %7.3f %7s %7.1f  extra\n", "-", "", at, "", "",
                    EventTable.EventLoss[0][i], "", EventTable.EventReflectance[0][i]);
    }
}

void BM_AnalysisAccuracyReport(benchmark::State& state) {
    const std::vector<Scenario> scenarios = AllScenarios();
    auto engine = std::make_unique<TraceAnalyzer>();
    Totals totals;
    for (auto _ : state) {
        totals = Totals{};
        for (const Scenario& sc : scenarios) {
            ReportScenario(sc, *engine, totals);
        }
    }
    std::printf("\nsummary: %d/%d events found, %d/%d within position tolerance, %d/%d losses "
                "within 0.05 dB, %d/%d reflectances within 1.5 dB, %d false events\n\n",
                totals.found, totals.expected, totals.positionOk, totals.found, totals.lossOk,
                totals.lossChecked, totals.reflectanceOk, totals.reflectanceChecked,
                totals.falseEvents);
    state.counters["found"] = totals.found;
    state.counters["expected"] = totals.expected;
    state.counters["false"] = totals.falseEvents;
}

BENCHMARK(BM_AnalysisAccuracyReport)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
