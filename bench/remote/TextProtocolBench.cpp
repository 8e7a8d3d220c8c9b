/*
 * Times the text protocol's command handling by calling TextProtocol::Handle directly against a
 * MemoryTextHost. PrepareTrace first fills the global trace, event table and parameters that the
 * queries are meant to answer from. One benchmark runs the whole command list on each pass; the
 * other asks for the full trace block alone.
 */
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "remote/TextProtocol.h"
#include "remote/TextProtocolSettings.h"
#include "remote/TextTraceReplies.h"
#include "settings/TestParameters.h"
#include "tests/support/MemoryTextHost.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The text dialect in memory: no socket, and no file (the network save only checks, the date
// is one the clock refuses), so the figures are the recognition, the handlers and the replies.

namespace {

// Writes to shared globals, so each benchmark calls it before its first command and does not
// depend on which one ran earlier.
void PrepareTrace() {
    MetresPerSample = 1.0209;
    TestParameters.RangeIndex = 4;
    for (size_t i = 0; i < kTracePoints; ++i) {
        // A falling line with a seven-step sawtooth: sample 10 is 30000 - 10 + 3 * 13 = 30029.
        TraceSamples[0][i] = static_cast<uint16_t>(30000 - i + (i % 7) * 13);
    }
    EventTable.EventCount[0] = 20;
    for (int n = 0; n < 20; ++n) {
        // Events are 0.8 apart, starting at 0.8 rather than 0; event 4 lies at 4.0 with a
        // cumulative loss of 0.5.
        EventTable.EventDistance[0][n] = 0.8f * static_cast<float>(n + 1);
        EventTable.EventType[0][n] = n % 3 == 0 ? EventTypeCode::Reflect : EventTypeCode::Down;
        EventTable.EventLoss[0][n] = 0.1f;
        EventTable.EventCumulativeLoss[0][n] = 0.1f * static_cast<float>(n + 1);
    }
}

// One command for every keyword form of the table, in its order. The whole-trace blocks
// ("DAT?", "GETFILE?") are BM_DatReply's; here a part of the trace stands for them.
const std::vector<std::string> kEveryKeyword = {
    "ALA 1,400",
    "ALA?",
    "AUT?",
    "AVE?",
    "AVG 1",
    "AVG?",
    "BSL2 -60.5",
    ">BSL2?",
    "CONNTM 30",
    "CONNTM?",
    "DAT? 1000,1200",
    "DAT? 2000,2200\r\n",
    "DATE2 2024,2,30,12,0,0",
    "DATE2?",
    "DLMODE 0",
    "DLMODE?",
    "DWNLD 1",
    "DWNLD?",
    "ERR?",
    "EVN2? 7",
    "INI",
    "IOR 1.4675",
    "IOR?",
    "LD 0",
    "LD?",
    "LOS2? 1000,9000",
    "MINF?",
    ">MKDR?",
    "NET 192.168.1.20,5000,255.255.255.0,192.168.1.1",
    "NET?",
    "REFLCT 1000,1100",
    "RST",
    "SETFILE 00000010000102030405060708090A0B0C0D0E0F",
    "SMPINF?",
    "SPLICE? 3000,1000,2000,4000,5000",
    "STATUS?",
    "STP 0,8000,0,100,0",
    "STP?",
    "THF 12",
    "THF?",
    "THR2 -45",
    "THR2?",
    "THS 0.2",
    "THS?",
    "WAV?",
    "WLS 1550",
    "WLS?",
    "QUIT?",
};

void BM_TextDispatch(benchmark::State& state) {
    PrepareTrace();
    MemoryTextHost host(20);
    // Protocol and host live across all passes, so anything a setting command leaves in them is in
    // place when the list starts over.
    TextProtocol protocol;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& command : kEveryKeyword) {
            const std::string reply = protocol.Handle(1, command, host);
            // Summed over every command and pass, then divided by the passes to give reply_bytes,
            // the reply volume of one run through the list.
            bytes += reply.size();
            benchmark::DoNotOptimize(reply.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kEveryKeyword.size()));
    // kIsRate divides the command count by the elapsed time and kInvert flips the result into
    // seconds per command: 1000 commands in 0.002 s show as 2 microseconds.
    state.counters["per_command"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kEveryKeyword.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["reply_bytes"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextDispatch)->Unit(benchmark::kMicrosecond);

void BM_DatReply(benchmark::State& state) {
    PrepareTrace();
    MemoryTextHost host(20);
    TextProtocol protocol;
    for (auto _ : state) {
        const std::string block = protocol.Handle(1, "DAT?", host);
        benchmark::DoNotOptimize(block.data());
        // A whole block is four bytes plus two for each sample. Any other size means the reply was
        // not the full trace, and its time would say nothing about this case.
        if (block.size() != 4 + 2 * kTracePoints) {
            state.SkipWithError("not a whole trace block");
            break;
        }
    }
}
BENCHMARK(BM_DatReply)->Unit(benchmark::kMicrosecond);

} // namespace
