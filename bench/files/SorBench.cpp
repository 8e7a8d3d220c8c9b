#include <benchmark/benchmark.h>

#include <vector>

#include "files/SorBytes.h"
#include "files/SorRecord.h"

namespace {

constexpr int kEvents = 20;

std::vector<uint16_t> BenchTrace() {
    std::vector<uint16_t> samples(16384);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint16_t>(40000 - i * 2 + (i % 7) * 13);
    }
    return samples;
}

void FillRecord(SorRecord& r, const std::vector<uint16_t>& samples) {
    r.FreeArrays();
    r.SetDefaults();
    r.SetDataPoints(samples);
    r.fxdParams.pulseWidths = {1000};
    r.fxdParams.dataSpacing = {97929};
    r.fxdParams.pointsPerPulse = {16384};
    r.keyEvents.eventCount = kEvents;
    r.AllocKeyEvents();
    for (int i = 0; i < kEvents; ++i) {
        SorKeyEvent& e = r.keyEvents.events[static_cast<size_t>(i)];
        e.number = static_cast<uint16_t>(i + 1);
        e.propagationTime = 5000u * static_cast<uint32_t>(i);
        e.code = i + 1 == kEvents ? "1E9999" : "0F9999";
        e.technique = "LS";
    }
    r.SelectBlocksForSave(kEvents);
    r.ComputeBlockSizes();
}

void BM_SorWrite(benchmark::State& state) {
    const std::vector<uint16_t> samples = BenchTrace();
    SorRecord record;
    std::vector<uint8_t> file;
    for (auto _ : state) {
        FillRecord(record, samples);
        benchmark::DoNotOptimize(record.WriteToBytes(file));
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_SorWrite);

void BM_SorRead(benchmark::State& state) {
    SorRecord source;
    FillRecord(source, BenchTrace());
    std::vector<uint8_t> file;
    source.WriteToBytes(file);
    SorRecord record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.ReadFromBytes(file));
    }
}
BENCHMARK(BM_SorRead);

} // namespace
namespace {
void BM_Tmp_Crc(benchmark::State& state) {
    std::vector<uint8_t> b(33000, 7);
    for (auto _ : state) benchmark::DoNotOptimize(Crc16CcittFalse(b));
}
BENCHMARK(BM_Tmp_Crc);
void BM_Tmp_Fill(benchmark::State& state) {
    const std::vector<uint16_t> samples = BenchTrace();
    SorRecord record;
    for (auto _ : state) { FillRecord(record, samples); benchmark::DoNotOptimize(record.dataPts.scaleFactors.data()); }
}
BENCHMARK(BM_Tmp_Fill);
}
