/*
 * Times turning a trace into SOR bytes and loading such bytes back. PrepareTrace fills slot 0 of
 * the global samples and event table, and FillAndWrite builds the record from them. The write
 * benchmark repeats that whole build in its loop, while the read benchmark does it once
 * beforehand, so only loading is timed.
 */
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"
#include "files/TraceFileMapping.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <span>
#include <vector>

// One 16384-point trace with 20 events, in memory: the disk is not part of the figures.

namespace {

constexpr int kEvents = 20;

void PrepareTrace() {
    for (size_t i = 0; i < TraceSamples[0].size(); ++i) {
        TraceSamples[0][i] = static_cast<uint16_t>(40000 - i * 2 + (i % 7) * 13);
    }
    ClearEventSlot(0);
    EventTable.EventCount[0] = kEvents;
    for (size_t i = 0; i < kEvents; ++i) {
        // The last event lands at 300 + 800 x 19 = 15500, still inside the 16384 points; raising
        // kEvents past 21 would run off the trace.
        EventTable.EventPosition[0][i] = static_cast<uint16_t>(300 + 800 * i);
        EventTable.EventType[0][i] = i % 3 == 0 ? EventTypeCode::Reflect : EventTypeCode::Down;
        EventTable.EventAvgLoss[0][i] = 0.19F;
        EventTable.EventLoss[0][i] = 0.05F * static_cast<float>(i);
        EventTable.EventReflectance[0][i] = i % 3 == 0 ? 45.0F : 0.0F;
        EventTable.EventCumulativeLoss[0][i] = 0.3F * static_cast<float>(i);
    }
}

void FillAndWrite(SorRecord& record, std::vector<uint8_t>& file) {
    // The same record serves every iteration, so it is emptied and set to defaults before being
    // filled again.
    record.FreeArrays();
    record.SetDefaults();
    record.SetDataPoints(TraceSamples[0]);
    FillTraceFileRecords(record, 0, kWavelengthCode1550, 1700000000, {});
    record.WriteToBytes(file);
}

void BM_SorWrite(benchmark::State& state) {
    PrepareTrace();
    SorRecord record;
    std::vector<uint8_t> file;
    for (auto _ : state) {
        FillAndWrite(record, file);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_SorWrite);

void BM_SorRead(benchmark::State& state) {
    PrepareTrace();
    SorRecord record;
    std::vector<uint8_t> file;
    FillAndWrite(record, file);
    // The span only views the vector's bytes, so the file must stay unchanged while the loop runs.
    const std::span<const uint8_t> files[] = {file};
    auto loaded = std::make_unique<LoadedTraceRecord>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadSorTraceSetFromBytes(files, record, *loaded));
    }
}
BENCHMARK(BM_SorRead);

} // namespace
