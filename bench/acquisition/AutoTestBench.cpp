#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AutoTest.h"
#include "acquisition/AutoTestSettings.h"
#include "acquisition/FibreEndScan.h"
#include "acquisition/InterruptThread.h"
#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "platform/device/Drivers.h"
#include "platform/device/TraceSynthesizer.h"
#include "settings/TestParameters.h"

#include <benchmark/benchmark.h>

namespace {

// What an evaluating stage does with its trial trace, the acquisition aside: noise floor, end
// scan, the fibre end in front of it, the trial's levels and the choice of the final pulse and
// gain.
void BM_AutoTestSettle(benchmark::State& state) {
    dev::SynthesisRequest r;
    r.metresPerSample = MetresPerPointFor(6, 6, TestParameterSet{}.GroupIndexTable);
    r.pulseNs = 500;
    r.attenuationStep = 2;
    r.noiseRmsCounts = 3.6;
    const dev::SynthesizedTrace trial = dev::SynthesizeTrace(r);
    const PulseLimits limits{4, 10};
    for (auto _ : state) {
        const NoiseEstimate noise = EstimateNoiseFloorOf(trial.samples, 6, 0);
        const int32_t level = noise.floor + EndMarginFor(EndMargin::Trial, noise.amplitude);
        const int end = ScanEndBackward(trial.samples, level);
        benchmark::DoNotOptimize(FibreEndIndex(trial.samples, end, level, 6, 8));
        const TrialReading reading = ReadTrial(trial.samples, end, noise.floor, 6, 8, 2, 3);
        benchmark::DoNotOptimize(ChooseFinalSetting(reading, 6, limits, 5));
    }
}
BENCHMARK(BM_AutoTestSettle)->Unit(benchmark::kMicrosecond);

// A whole automatic test on the simulated board and the virtual clock, from the first trial to
// the final trace of the default 20 km link.
void BM_AutoTestStep(benchmark::State& state) {
    ce::Clock::UseVirtualTime(true);
    dev::BootDrivers();
    dev::InstallBoard(std::make_unique<dev::Board>());
    TestParameters = TestParameterSet{};
    TestParameters.MeasureMode = kModeAutomatic;
    AcquisitionEngine engine;
    HardwareOpen = API_SRAM_Open();
    engine.InitBoardRegisters();
    StartInterruptThread();
    for (auto _ : state) {
        int32_t stage = 0;
        while (stage <= kAutoLastStage) {
            stage = AutoTestStep(engine, stage);
        }
        if (stage != kAutoStageEnd) {
            state.SkipWithError("the automatic test failed");
            break;
        }
    }
    StopInterruptThread();
    API_SRAM_Close();
    dev::InstallBoard(nullptr);
    ce::Clock::UseVirtualTime(false);
}
BENCHMARK(BM_AutoTestStep)->Unit(benchmark::kMillisecond);

} // namespace
