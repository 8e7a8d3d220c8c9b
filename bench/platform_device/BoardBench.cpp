#include "platform/device/DevApi.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr uint16_t kLaser1550Pulse100 = 0x80 | 0x06;
constexpr uint16_t kReceiverStep2 = 0xC0 | 0x04 | 0x02;

void Program(int rangeCode) {
    API_SRAM_Open();
    API_SRAM_Write(dev::kRegRangeCode, static_cast<uint16_t>(rangeCode));
    API_SRAM_Write(dev::kRegLaser, kLaser1550Pulse100);
    API_SRAM_Write(dev::kRegReceiver, kReceiverStep2);
    API_SRAM_Write(dev::kRegOffsetDac, 80);
    API_SRAM_Write(dev::kRegPhaseDelay, 120);
}

// One acquisition start: snapshot, both banks filled from the cached response plus noise.
void BM_BoardFill(benchmark::State& state) {
    dev::InstallBoard(std::make_unique<dev::Board>());
    Program(5);
    API_SRAM_Write(dev::kRegStart, 0); // the first start computes the response
    for (auto _ : state) {
        API_SRAM_Write(dev::kRegStart, 0);
    }
    dev::CurrentBoard().Log().Clear();
}
BENCHMARK(BM_BoardFill)->Unit(benchmark::kMicrosecond);

// A whole range-0 cycle as the acquisition runs it: 32 phases, each a phase-delay write, a
// start and the read-out of the reference window, the head words and 512 samples.
void BM_BoardRangeZeroCycle(benchmark::State& state) {
    dev::InstallBoard(std::make_unique<dev::Board>());
    Program(1);
    for (int d = 120; d > 88; --d) { // responses of every phase cached
        API_SRAM_Write(dev::kRegPhaseDelay, static_cast<uint16_t>(d));
        API_SRAM_Write(dev::kRegStart, 0);
    }
    uint16_t word = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        for (int phase = 0; phase < 32; ++phase) {
            API_SRAM_Write(0xAA4, 0);
            API_SRAM_Write(dev::kRegPhaseDelay, static_cast<uint16_t>(120 - phase));
            API_SRAM_Write(dev::kRegStart, 0);
            API_SRAM_Write(dev::kRegBank, 0);
            for (uint32_t k = 938; k < 966; ++k) {
                API_SRAM_Read(dev::kSampleMemoryBase + 4 * k, &word);
                sum += word;
            }
            for (uint32_t k = 2; k < 12; ++k) {
                API_SRAM_Read(dev::kSampleMemoryBase + 4 * k, &word);
                sum += word;
            }
            for (uint32_t k = 11; k < 11 + 512; ++k) {
                API_SRAM_Read(dev::kSampleMemoryBase + 4 * k, &word);
                sum += word;
            }
        }
        benchmark::DoNotOptimize(sum);
        dev::CurrentBoard().Log().Clear();
    }
}
BENCHMARK(BM_BoardRangeZeroCycle)->Unit(benchmark::kMillisecond);

} // namespace
