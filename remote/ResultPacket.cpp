/*
 * Turns a trace buffer and an event table into the payloads sent to a binary client.
 * ResultTraceLayout picks the row for a range, and both packet builders write the trace through
 * AppendResultTrace, so results and trace frames share one resampling. The buffer is expected to
 * carry the offset added by CopyRemoteTrace, since the noise is spread around it. The random
 * generator belongs to the caller and advances only when noise is drawn.
 */
#include "remote/ResultPacket.h"

#include "remote/BinaryFrame.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

constexpr double kSampleRateScale = 149896229.0; // half the speed of light, m/s
constexpr int kNoiseWindowFirst = 13000;
constexpr int kNoiseWindowSamples = 1000;
constexpr int kNoiseWindows = 3;
constexpr int64_t kNoiseCeiling = 40000;
constexpr int kEventRecordBytes = 24;
constexpr uint8_t kKindLast = 3;
constexpr uint8_t kKindNonReflective = 2;
constexpr uint8_t kKindReflective = 1;

using Source = ResultTraceSource;
// Indexed by range. The factor has to agree with the source (0.25, 0.5, 1 or 2), because event
// positions and the sample rate are scaled by the factor while the points follow the source.
constexpr ResultTraceLayoutRow kRows[kRangeIndexCount] = {
    {7838, Source::Every4th, 0.25, 1000},  {7838, Source::Every2nd, 0.5, 1000},
    {19594, Source::Every2nd, 0.5, 5000},  {19594, Source::All, 1.0, 5000},
    {19594, Source::Doubled, 2.0, 5000},   {19594, Source::Doubled, 2.0, 10000},
    {29392, Source::Doubled, 2.0, 30000},  {29392, Source::Doubled, 2.0, 60000},
    {31000, Source::Doubled, 2.0, 100000}, {22044, Source::Doubled, 2.0, 180000},
};
// The automatic test's own rows, where they differ.
struct AutomaticRow {
    uint16_t range;
    ResultTraceLayoutRow row;
};
// At range 4, for example, an automatic test sends the samples undoubled over 10000 m, where other
// modes double them over 5000 m.
constexpr std::array<AutomaticRow, 4> kAutomaticRows = {{
    {4, {19594, Source::All, 1.0, 10000}},
    {5, {29392, Source::All, 1.0, 30000}},
    {6, {29392, Source::All, 1.0, 60000}},
    {8, {22044, Source::All, 1.0, 180000}},
}};

uint16_t Clamp16(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, UINT16_MAX));
}

// The lowest mean of the three windows, so signal in one window does not lift the level while
// another lies lower: means of 5200, 5100 and 9000 give 5100. The slot must hold at least 16000
// samples, as the windows are read without a size check.
int64_t NoiseLevel(const TraceSlot& buffer) {
    int64_t level = kNoiseCeiling;
    for (int w = 0; w < kNoiseWindows; ++w) {
        const auto first = buffer.begin() + kNoiseWindowFirst + w * kNoiseWindowSamples;
        const int64_t sum = std::accumulate(first, first + kNoiseWindowSamples, int64_t{0});
        level = std::min(level, sum / kNoiseWindowSamples);
    }
    return level;
}

// Every point of the result-trace array, in order, handed to `put`: the samples as the row
// takes them, then noise points up to the row's count.
template <typename Put>
void ForEachResultPoint(const TraceSlot& buffer, const ResultTraceLayoutRow& row,
                        std::minstd_rand& random, Put put) {
    // Whichever branch runs, `put` is called exactly row.points times; AppendResultTrace writes
    // through a bare pointer into space sized by that count.
    size_t written = 0;
    switch (row.source) {
    case Source::Every4th:
    case Source::Every2nd: {
        const size_t step = row.source == Source::Every4th ? 4 : 2;
        for (size_t k = 0; k < buffer.size() && written < row.points; k += step, ++written) {
            put(buffer[k]);
        }
        break;
    }
    case Source::All:
        for (; written < buffer.size() && written < row.points; ++written) {
            put(buffer[written]);
        }
        break;
    case Source::Doubled:
        // Point 2k + 1 needs sample k + 1.
        for (size_t k = 0; k + 1 < buffer.size() && written < row.points; ++k) {
            put(buffer[k]);
            // An odd point count ends here, on a sample without the mean that would follow it.
            // Neighbours 100 and 103 give 101 between them.
            if (++written < row.points) {
                put(static_cast<uint16_t>((uint32_t{buffer[k]} + buffer[k + 1]) / 2));
                ++written;
            }
        }
        break;
    }
    if (written < row.points) {
        const int64_t g = NoiseLevel(buffer);
        for (; written < row.points; ++written) {
            // The spread runs from -50 to 49, so a level of 6000 gives noise from 5000 to 6980. At
            // a level of 40000 the top would be 74300, which Clamp16 holds at 65535.
            const int64_t spread = static_cast<int64_t>(random() % 100) - 50;
            put(Clamp16(g + (g - kRemoteTraceOffset) * spread / 50));
        }
    }
}

void Append(std::vector<uint8_t>& out, const void* value, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + size);
}

void AppendF32(std::vector<uint8_t>& out, float value) {
    Append(out, &value, sizeof value);
}

// The point count, then the points.
void AppendResultTrace(std::vector<uint8_t>& out, const TraceSlot& buffer,
                       const ResultTraceLayoutRow& row, std::minstd_rand& random) {
    AppendU32(out, row.points);
    const size_t at = out.size();
    out.resize(at + 2 * size_t{row.points});
    uint8_t* p = out.data() + at;
    ForEachResultPoint(buffer, row, random, [&p](uint16_t v) {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    });
}

// The rate of the points sent, truncated before the factor is applied. With 0.5 m per sample,
// index 1.5 and factor 0.25, 199861638 x 0.25 = 49965409.5 is sent as 49965409.
uint32_t SampleRate(const ResultSummary& s, double factor) {
    const double denominator = s.metresPerSample * s.groupIndex;
    // The negated comparison also catches NaN; an unset spacing or index gives a rate of 0.
    if (!(denominator > 0) || !std::isfinite(denominator)) {
        return 0;
    }
    const double rate = std::trunc(kSampleRateScale / denominator) * factor;
    // Casting a double beyond the 32-bit range is undefined, so the rate is capped first.
    return rate < 4294967295.0 ? static_cast<uint32_t>(rate) : UINT32_MAX;
}

} // namespace

// The sum is made in 64 bits and then clamped: 64000 + 5000 becomes 65535 instead of wrapping to
// 3464.
void CopyRemoteTrace(const TraceSlot& slot, bool offset, TraceSlot& out) {
    const int64_t add = offset ? kRemoteTraceOffset : 0;
    std::transform(slot.begin(), slot.end(), out.begin(),
                   [add](uint16_t s) { return Clamp16(s + add); });
}

ResultTraceLayoutRow ResultTraceLayout(uint16_t rangeIndex, bool automatic) {
    const uint16_t range = std::min<uint16_t>(rangeIndex, kRangeIndexCount - 1);
    if (automatic) {
        for (const AutomaticRow& a : kAutomaticRows) {
            if (a.range == range) {
                return a.row;
            }
        }
    }
    return kRows[range];
}

std::vector<uint16_t> BuildResultTrace(const TraceSlot& buffer, const ResultTraceLayoutRow& row,
                                       std::minstd_rand& random) {
    std::vector<uint16_t> points;
    points.reserve(row.points);
    ForEachResultPoint(buffer, row, random, [&points](uint16_t v) { points.push_back(v); });
    return points;
}

std::vector<uint8_t> BuildResultPacket(const ResultSummary& summary,
                                       const ResultTraceLayoutRow& row, const TraceSlot& buffer,
                                       std::minstd_rand& random, const EventTableData& events,
                                       int slot) {
    const int count = std::min<int>(events.EventCount[slot], kMaxEvents);
    const int last = count - 1;
    // Length and total loss come from the last event in the table, even when it lies beyond the
    // nominal range and gets no record.
    const float lengthM = count > 0 ? events.EventDistance[slot][last] * 1000.0f : 0.0f;
    const float totalLoss = count > 0 ? events.EventCumulativeLoss[slot][last] : 0.0f;
    const float nominalKm = static_cast<float>(row.nominalRangeMetres) / 1000.0f;
    int shown = 0;
    // Stops at the first event at or beyond the nominal range, so the events must be in order of
    // distance.
    while (shown < count && events.EventDistance[slot][shown] < nominalKm) {
        ++shown;
    }
    // An all-zero record goes ahead of the events, so two events make three records; with no event
    // in range there are none.
    const size_t records = shown > 0 ? static_cast<size_t>(shown) + 1 : 0;
    // The 60 bytes are thirteen 4-byte summary fields, the point count and the record count. With
    // 7838 points and three records the payload is 60 + 15676 + 72 = 15808 bytes. A field added
    // below must be counted here too.
    const size_t payloadBytes = 60 + 2 * size_t{row.points} + kEventRecordBytes * records;
    return BuildPacketWith(kCommandResult, payloadBytes, [&](std::vector<uint8_t>& out) {
        AppendU32(out, SampleRate(summary, row.factor));
        AppendU32(out, row.nominalRangeMetres);
        AppendU32(out, summary.pulseNs);
        AppendU32(out, summary.wavelengthNm);
        AppendU32(out, summary.elapsedMs);
        AppendF32(out, summary.groupIndex);
        AppendF32(out, lengthM);
        AppendF32(out, totalLoss);
        AppendF32(out, lengthM > 0 ? totalLoss / lengthM * 1000.0f : 0.0f);
        AppendF32(out, summary.eventLossThreshold);
        AppendF32(out, summary.endLossThreshold);
        AppendU32(out, summary.measureMode == kModeRealTime ? 2 : 1);
        AppendU32(out, summary.measureMode == kModeAutomatic ? 1 : 2);
        AppendResultTrace(out, buffer, row, random);
        AppendU32(out, static_cast<uint32_t>(records));
        if (records == 0) {
            return;
        }
        out.insert(out.end(), kEventRecordBytes, 0);
        for (int i = 0; i < shown; ++i) {
            const uint16_t position = events.EventPosition[slot][i] & kPositionMask;
            // Scaled from trace samples to sent points, with the fraction dropped: position 1001
            // at factor 0.25 becomes 250.
            AppendU32(out, static_cast<uint32_t>(position * row.factor));
            const auto type = static_cast<uint16_t>(events.EventType[slot][i]);
            // The end mark goes to the last record sent, even when the table holds further events.
            out.push_back(i == shown - 1 ? kKindLast
                                         : (type <= 1 ? kKindNonReflective : kKindReflective));
            out.insert(out.end(), 3, 0);
            AppendF32(out, events.EventReflectance[slot][i]);
            AppendF32(out, events.EventLoss[slot][i]);
            AppendF32(out, events.EventAvgLoss[slot][i]);
            AppendF32(out, events.EventCumulativeLoss[slot][i]);
        }
    });
}

std::vector<uint8_t> BuildTraceFramePacket(const ResultTraceLayoutRow& row, const TraceSlot& buffer,
                                           std::minstd_rand& random) {
    return BuildPacketWith(
        kCommandTraceFrame, 4 + 2 * size_t{row.points},
        [&](std::vector<uint8_t>& out) { AppendResultTrace(out, buffer, row, random); });
}
