#include "app/Globals.h"
#include "meters/MeterArtwork.h"
#include "meters/PowerMeterBoard.h"
#include "meters/PowerMeterDialog.h"
#include "meters/PowerMeterState.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiThread.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The meter on the simulated board and the virtual clock, with light at the port so strong
// that a reading starting on the most sensitive range walks down through every range.
void SetUpStrongLight() {
    ce::Clock::UseVirtualTime(true);
    dev::OpmPortOptions port;
    port.input = dev::OpmInput::External;
    port.externalDbm = 30.0;
    port.externalNm = 1310;
    dev::BoardOptions options;
    options.opm = port;
    dev::InstallBoard(std::make_unique<dev::Board>(dev::DefaultFibreLink(), options));
    HardwareOpen = API_SRAM_Open();
    API_SRAM_Write(0xA94, 8); // the meter's front end on
    OpmWavelengthIndex = 2;
    OpmManualRange = 0;
    OpmAverageIndex = kOpmDefaultAverageIndex;
}

// CPU work per reading, worst-case ranging: eight passes from range 7 down to range 0, then
// the averaged words at range 0.
void BM_ReadOpticalPower(benchmark::State& state) {
    SetUpStrongLight();
    int passes = 0;
    for (auto _ : state) {
        OpmGainRange = kOpmMostSensitiveRange;
        benchmark::DoNotOptimize(TakeOpticalReading());
        passes += OpmGainRange == 0 ? 1 : 0;
        dev::CurrentBoard().Log().Clear();
    }
    state.counters["ended_on_range_0"] =
        static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["limit_us"] = 50;
}
BENCHMARK(BM_ReadOpticalPower)->Unit(benchmark::kMicrosecond);

// One tick of the meter's timer as the page shows it: a reading (the range settled), its texts
// and the repaint of the screen.
void BM_PowerMeterTimerTick(benchmark::State& state) {
    SetUpStrongLight();
    RegisterMeterArtwork();
    ui::BindUiThread();
    ui::Window main;
    main.Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
    PowerMeterDialog page(&main);
    page.Create(&main);
    page.ShowWindow(ui::SW_SHOW);
    ui::PaintScreen();
    double dbm = 0;
    for (auto _ : state) {
        const std::optional<OpmPower> power = TakeOpticalReading();
        // The light moves a little, so every tick changes the texts.
        dbm = power ? power->dbm + 0.01 * (state.iterations() % 7) : 0;
        page.ShowReading(OpmReadingTexts(dbm, 0));
        ui::PaintScreen();
        dev::CurrentBoard().Log().Clear();
    }
    benchmark::DoNotOptimize(dbm);
    state.counters["limit_ms"] = 1;
}
BENCHMARK(BM_PowerMeterTimerTick)->Unit(benchmark::kMicrosecond);

} // namespace
