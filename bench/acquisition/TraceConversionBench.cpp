/*
 * Times the conversion of accumulated sums into trace levels, through the full conversion at three
 * ranges and through the portable level kernel alone. Both work on the same seeded sums, built
 * outside the timed loops.
 */
#include "acquisition/TraceConversion.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// A backscatter-like set of sums: an exponential fall over noise, 100 cycles accumulated.
std::vector<uint32_t> TypicalSums() {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 80.0);
    std::vector<uint32_t> sums(kTracePoints);
    for (int i = 0; i < kTracePoints; ++i) {
        // The sums fall from about 6100000 towards 100000, the second being 100 cycles of a dark
        // level of 1000; the baseline of 100000 and the divisor of 100 used below match that.
        double signal = 100.0 * (1000.0 + 60000.0 * std::exp(-i / 3000.0));
        sums[i] = static_cast<uint32_t>(signal + noise(random));
    }
    return sums;
}

void BM_ConvertSumsToTrace(benchmark::State& state) {
    std::vector<uint32_t> sums = TypicalSums();
    TraceSlot slot{};
    ConversionSettings settings{.range = static_cast<uint16_t>(state.range(0)),
                                .baseline = 100000,
                                .divisor = 100,
                                .launchOffset = 93.7};
    for (auto _ : state) {
        // The span has a fixed length, so the vector must hold at least kTracePoints sums.
        ConvertSumsToTrace(std::span<const uint32_t, kTracePoints>(sums.data(), kTracePoints),
                           settings, slot);
        benchmark::DoNotOptimize(slot.data());
    }
}
BENCHMARK(BM_ConvertSumsToTrace)->Arg(0)->Arg(3)->Arg(8);

} // namespace

namespace {
void BM_ConvertLevelsPortable(benchmark::State& state) {
    std::vector<uint32_t> sums = TypicalSums();
    std::vector<uint16_t> levels(kTracePoints);
    for (auto _ : state) {
        ConvertLevels(sums, {100000, 100, false}, levels, LevelKernel::Portable);
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(BM_ConvertLevelsPortable);
} // namespace
