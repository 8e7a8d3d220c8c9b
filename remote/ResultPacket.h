#pragma once

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

// The packets that report a test started over the binary dialect: the result (trace, summary
// and events) at its end and trace frames while it runs. Both carry the trace resampled to a
// fixed point count per range, so a client always gets the same count for a range.

// What is sent of the current trace slot: every sample plus 5000, clamped to 0..65535.
inline constexpr uint16_t kRemoteTraceOffset = 5000;
// The current slot as the binary dialect carries it.
void CopyRemoteTrace(const TraceSlot& slot, bool offset, TraceSlot& out);

enum class ResultTraceSource { Every4th, Every2nd, All, Doubled };

struct ResultTraceLayoutRow {
    uint32_t points;          // t
    ResultTraceSource source; // how the first points are taken; noise fills the rest
    double factor;            // result points per trace sample
    uint32_t nominalRangeMetres;
};

// `automatic`: the automatic test mode (0); its rows differ at ranges 4, 5, 6 and 8.
ResultTraceLayoutRow ResultTraceLayout(uint16_t rangeIndex, bool automatic);

// The result-trace array: the buffer's samples as the row says, then noise points around the
// noise level of samples 13000..15999, drawn from `random`.
std::vector<uint16_t> BuildResultTrace(const TraceSlot& buffer, const ResultTraceLayoutRow& row,
                                       std::minstd_rand& random);

// The summary fields of a result packet.
struct ResultSummary {
    double metresPerSample = 0;
    float groupIndex = 0;
    uint32_t pulseNs = 0;
    uint32_t wavelengthNm = 0;
    uint32_t elapsedMs = 0;
    float eventLossThreshold = 0;
    float endLossThreshold = 0;
    uint16_t measureMode = 0;
};

// The result packet 0x90000000: summary, the result-trace array of `buffer`, and the events of
// `slot` in `events` that lie within the row's nominal range.
std::vector<uint8_t> BuildResultPacket(const ResultSummary& summary,
                                       const ResultTraceLayoutRow& row, const TraceSlot& buffer,
                                       std::minstd_rand& random, const EventTableData& events,
                                       int slot);
// A trace frame 0x90000001: the result-trace array of `buffer` alone.
std::vector<uint8_t> BuildTraceFramePacket(const ResultTraceLayoutRow& row, const TraceSlot& buffer,
                                           std::minstd_rand& random);
