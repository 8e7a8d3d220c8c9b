#include "AnalysisScenarios.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace bench_analysis;

// The whole analysis of one 16384-sample trace of the mixed link.
void RunAnalysis(benchmark::State& state, const Setting& setting) {
    const Layout& layout = Layouts().front();
    const double lengthM = setting.rangeKm * 1000.0 * layout.lengthFraction;
    const Scenario sc{"bench", setting, &layout, 5,
                      Acquire(MixedLink(lengthM, layout), setting, 5)};
    auto engine = std::make_unique<TraceAnalyzer>();
    const AnalysisRequest request = RequestFor(sc);
    for (auto _ : state) {
        AnalyseCurrentTrace(*engine, request);
        benchmark::DoNotOptimize(EventTable.EventCount[0]);
    }
}

// Pass A alone: a narrow pulse on the shortest range.
void BM_AnalyseCurrentTrace_ShortPath(benchmark::State& state) {
    RunAnalysis(state, Setting{1, 5, 0, 0.5});
}

// Both passes with the merge: 800 ns on the 16 km range.
void BM_AnalyseCurrentTrace_LongPath(benchmark::State& state) {
    RunAnalysis(state, Setting{9, 800, 5, 16.0});
}

// Both passes on the longest range with the widest pulse, a spliced near end and a far end in
// the noise.
void BM_AnalyseCurrentTrace_LongestRange(benchmark::State& state) {
    RunAnalysis(state, Setting{15, 20000, 9, 256.0});
}

BENCHMARK(BM_AnalyseCurrentTrace_ShortPath)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_AnalyseCurrentTrace_LongPath)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_AnalyseCurrentTrace_LongestRange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace
