/*
 * Measures the remote link's work in three stages: building result and trace packets, carrying a
 * trace frame over loopback TCP, and cutting a byte stream back into frames. The trace and event
 * table are made by two helpers from fixed seeds and formulas, so runs are comparable. Input is
 * prepared ahead of each loop, which leaves only building, transfer or reassembly in the timing.
 */
#include "platform/net/Tcp.h"
#include "remote/BinaryFrame.h"
#include "remote/RemoteServer.h"
#include "remote/ResultPacket.h"
#include "settings/TestParameters.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr size_t kSegmentBytes = 1448; // one Ethernet TCP segment

std::unique_ptr<TraceSlot> NoisyTrace() {
    auto slot = std::make_unique<TraceSlot>();
    // The fixed seed makes the noise, 0 to 49 on each sample, the same in every run.
    std::mt19937 random(2);
    for (size_t k = 0; k < slot->size(); ++k) {
        (*slot)[k] = static_cast<uint16_t>(40000 - k * 2 + random() % 50);
    }
    return slot;
}

std::unique_ptr<EventTableData> FullEventTable() {
    auto table = std::make_unique<EventTableData>();
    table->EventCount[0] = kMaxEvents;
    for (int i = 0; i < kMaxEvents; ++i) {
        // Positions step by 80 samples and distances by 0.5, so event 10 sits at position 800,
        // distance 5.0, with a cumulative loss of 1.0.
        table->EventPosition[0][i] = static_cast<uint16_t>(i * 80);
        table->EventType[0][i] = i % 3 == 0 ? EventTypeCode::Reflect : EventTypeCode::Down;
        table->EventDistance[0][i] = static_cast<float>(i) * 0.5f; // all within 100 km
        table->EventLoss[0][i] = 0.1f;
        table->EventCumulativeLoss[0][i] = 0.1f * static_cast<float>(i);
    }
    return table;
}

// Range 8 of a manual test: 31000 points, 200 events.
void BM_BuildResultPacket(benchmark::State& state) {
    const auto trace = NoisyTrace();
    const auto events = FullEventTable();
    const ResultTraceLayoutRow row = ResultTraceLayout(8, false);
    const ResultSummary summary{8.1764, 1.4675f, 10000, 1550, 30000, 0.2f, 10.0f, kModeAverage};
    // Seeded once for the whole run, not per iteration.
    std::minstd_rand random(1);
    for (auto _ : state) {
        const auto packet = BuildResultPacket(summary, row, *trace, random, *events, 0);
        // Keeps the compiler from dropping the build as unused. The packet is also freed inside
        // the loop, so its release is part of the time.
        benchmark::DoNotOptimize(packet.data());
    }
}
BENCHMARK(BM_BuildResultPacket);

void BM_BuildTraceFrame(benchmark::State& state) {
    const auto trace = NoisyTrace();
    // The same trace and layout row as in BM_BuildResultPacket, but no summary or event table goes
    // in.
    const ResultTraceLayoutRow row = ResultTraceLayout(8, false);
    std::minstd_rand random(1);
    for (auto _ : state) {
        const auto packet = BuildTraceFramePacket(row, *trace, random);
        benchmark::DoNotOptimize(packet.data());
    }
}
BENCHMARK(BM_BuildTraceFrame);

// A 62 kB trace frame queued by the UI side until the client holds all of it, over loopback.
void BM_TraceFrameRoundTrip(benchmark::State& state) {
    RemoteServer server;
    // Port 0 lets the system pick a free port, which BoundPort then reports to the client; a fixed
    // number could already be taken.
    if (server.Start("127.0.0.1", 0, RemoteCut::BinaryFrames, {}) != RemoteServer::kStarted) {
        state.SkipWithError("no loopback port");
        return;
    }
    net::Socket client = net::Connect("127.0.0.1", server.BoundPort(), 5000);
    RemoteMessage connected;
    // Spins until the server hands over its first message, whose connection field is what Send
    // needs to address this client.
    while (!server.TakeMessage(&connected)) {
    }
    const auto trace = NoisyTrace();
    std::minstd_rand random(1);
    const auto frame = BuildTraceFramePacket(ResultTraceLayout(8, false), *trace, random);
    std::vector<uint8_t> buffer(frame.size());
    for (auto _ : state) {
        server.Send(connected.connection, frame, RemoteSendKind::TraceFrame);
        size_t got = 0;
        while (got < frame.size()) {
            // TCP may deliver the frame in pieces, so reads add up until the whole of it is there.
            // Asking only for the remaining bytes keeps the read inside the buffer and makes the
            // next iteration start on a frame boundary.
            const ptrdiff_t n = net::Receive(client, buffer.data() + got, frame.size() - got);
            // Zero means the peer closed and a negative value means an error; either way the frame
            // can no longer be completed.
            if (n <= 0) {
                state.SkipWithError("frame lost");
                return;
            }
            got += static_cast<size_t>(n);
        }
    }
}
BENCHMARK(BM_TraceFrameRoundTrip)->Unit(benchmark::kMicrosecond);

// One 10 MB frame as TCP delivers it.
void BM_BinaryReassembly(benchmark::State& state) {
    const auto frame = BuildPacket(kCommandUpdate, std::vector<uint8_t>(kMaxFrameBytes - 56, 7));
    std::vector<std::vector<uint8_t>> frames;
    for (auto _ : state) {
        // A new assembler for each pass, so every pass starts with no buffered bytes.
        BinaryFrameAssembler assembler;
        for (size_t at = 0; at < frame.size(); at += kSegmentBytes) {
            // The last piece is whatever remains: 3000 bytes would be fed as 1448, 1448 and 104.
            assembler.Feed(std::span(frame).subspan(at, std::min(kSegmentBytes, frame.size() - at)),
                           frames);
        }
        benchmark::DoNotOptimize(frames.data());
        // Without this the 10 MB frames of earlier passes would pile up in memory.
        frames.clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_BinaryReassembly)->Unit(benchmark::kMillisecond);

// A flood of the shortest frames, 1448-byte segments cutting them anywhere.
void BM_BinaryReassemblyFlood(benchmark::State& state) {
    const auto one = BuildPacket(kCommandStopTest, {});
    std::vector<uint8_t> stream;
    // Whole frames are appended until the stream holds at least 1 MiB, so it ends on a frame
    // boundary and can exceed that size by less than one frame.
    while (stream.size() < (1u << 20)) {
        stream.insert(stream.end(), one.begin(), one.end());
    }
    std::vector<std::vector<uint8_t>> frames;
    // One assembler serves all passes. That works because the stream ends with a complete frame,
    // so the next pass begins at the start of one.
    BinaryFrameAssembler assembler;
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += kSegmentBytes) {
            assembler.Feed(
                std::span(stream).subspan(at, std::min(kSegmentBytes, stream.size() - at)), frames);
            // Cleared after each segment, so the vector holds only the frames that one segment
            // completed.
            frames.clear();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_BinaryReassemblyFlood)->Unit(benchmark::kMillisecond);

} // namespace
