/*
 * Times averaging at three scopes: the conversion of finished sums, the computing of one cycle,
 * and a whole step on the simulated board. The benchmarks share program globals such as
 * TestParameters and AccumulationCount, so each sets the parameters it depends on before its timed
 * loop. Fixed random seeds give the first two the same input on each run with the same library.
 */
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "acquisition/InterruptThread.h"
#include "acquisition/TestSteps.h"
#include "acquisition/TraceConversion.h"
#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "platform/device/Drivers.h"
#include "settings/TestParameters.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// Raw phases shaped like a backscatter read-out: an exponential fall over the dark level,
// with noise.
void FillRaw(AcquisitionEngine& engine, std::mt19937& random) {
    std::normal_distribution<double> noise(0.0, 8.0);
    for (int i = 0; i < kTracePoints; ++i) {
        // The level starts near 31000 and has fallen to about 12036 at point 2500 (1000 + 30000 /
        // e). The clamp keeps the noisy value within what uint16_t can hold.
        const double signal = 1000.0 + 30000.0 * std::exp(-i / 2500.0) + noise(random);
        engine.RawSamples[i] = static_cast<uint16_t>(std::clamp(signal, 0.0, 65535.0));
    }
    for (auto& v : engine.RefRaw) {
        v = static_cast<uint16_t>(1000 + noise(random));
    }
    for (auto& v : engine.HeadRaw) {
        v = static_cast<uint16_t>(1000 + noise(random));
    }
}

void BM_BuildTraceFromSums(benchmark::State& state) {
    AcquisitionEngine engine;
    TestParameters.RangeIndex = static_cast<uint16_t>(state.range(0));
    TestParameters.PulseIndex = 10;
    std::mt19937 random(3);
    AccumulationCount = 0;
    // Ten cycles in the sums.
    for (int cycle = 0; cycle < 10; ++cycle) {
        // AddPhase returns 0 until a cycle is complete, so the inner loop adds one whole cycle,
        // with fresh noise for each phase.
        do {
            FillRaw(engine, random);
        } while (engine.AddPhase(0) == 0);
    }
    for (auto _ : state) {
        engine.BuildTraceFromSums(0);
        // Makes the result count as used, so the compiler cannot drop the work being timed.
        benchmark::DoNotOptimize(TraceSamples[0].data());
    }
    state.SetLabel(VectorLevelsAvailable() ? "vector kernel" : "portable kernel");
}
BENCHMARK(BM_BuildTraceFromSums)->Arg(8)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);

// One averaged cycle's own work at range 0, the board model aside: 32 phases added into the
// sums, the conversion, the near-end decision and the light check.
void BM_AveragedCycleWork(benchmark::State& state) {
    AcquisitionEngine engine;
    TestParameters.RangeIndex = 0;
    TestParameters.PulseIndex = 2;
    TestParameters.EngineeringMode = 0;
    std::mt19937 random(5);
    // The phases are generated ahead of the loop, because drawing the noise would otherwise be
    // part of the measured time.
    std::vector<std::array<uint16_t, kTracePoints>> phases(32);
    for (auto& phase : phases) {
        FillRaw(engine, random);
        phase = engine.RawSamples;
    }
    AccumulationCount = 0;
    for (auto _ : state) {
        for (const auto& phase : phases) {
            // Only the first 512 samples change from phase to phase; the rest of RawSamples keeps
            // what the last FillRaw left.
            std::copy_n(phase.begin(), 512, engine.RawSamples.begin());
            engine.AddPhase(0);
        }
        engine.BuildTraceFromSums(0);
        benchmark::DoNotOptimize(PrePulseLevel(engine));
        // The library chooses how many iterations run, so the count is put back to 0 beyond 190000
        // instead of growing with them.
        if (AccumulationCount > 190000) {
            AccumulationCount = 0;
        }
    }
}
BENCHMARK(BM_AveragedCycleWork)->Unit(benchmark::kMicrosecond);

// A whole averaged test step on the simulated board and the virtual clock, board model, clock
// and interrupt thread included, for comparison.
void BM_AveragedTestStep(benchmark::State& state) {
    // The clock is switched and the board installed before the engine and the interrupt thread use
    // them. The end of the function undoes this in reverse, stopping the thread before the SRAM is
    // closed and the board removed.
    ce::Clock::UseVirtualTime(true);
    dev::BootDrivers();
    dev::InstallBoard(std::make_unique<dev::Board>());
    TestParameters = TestParameterSet{};
    TestParameters.RangeIndex = static_cast<uint16_t>(state.range(0));
    TestParameters.PulseIndex = 2;
    TestParameters.AverageCount = 3000;
    AcquisitionEngine engine;
    HardwareOpen = API_SRAM_Open();
    engine.InitBoardRegisters();
    StartInterruptThread();
    engine.RunTestAcquisition(0);
    for (auto _ : state) {
        if (AveragedTestStep(engine) != kStepContinue) {
            // SkipWithError does not leave the loop by itself; the break does, and the clean-up
            // below still runs.
            state.SkipWithError("step failed");
            break;
        }
        if (AccumulationCount > 190000) {
            AccumulationCount = 0;
        }
    }
    StopInterruptThread();
    API_SRAM_Close();
    dev::InstallBoard(nullptr);
    ce::Clock::UseVirtualTime(false);
}
BENCHMARK(BM_AveragedTestStep)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace
