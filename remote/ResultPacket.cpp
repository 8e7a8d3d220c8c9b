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
constexpr std::array<AutomaticRow, 4> kAutomaticRows = {{
    {4, {19594, Source::All, 1.0, 10000}},
    {5, {29392, Source::All, 1.0, 30000}},
    {6, {29392, Source::All, 1.0, 60000}},
    {8, {22044, Source::All, 1.0, 180000}},
}};

uint16_t Clamp16(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, UINT16_MAX));
}

int64_t NoiseLevel(const TraceSlot& buffer) {
    int64_t level = kNoiseCeiling;
    for (int w = 0; w < kNoiseWindows; ++w) {
        const auto first = buffer.begin() + kNoiseWindowFirst + w * kNoiseWindowSamples;
        const int64_t sum = std::accumulate(first, first + kNoiseWindowSamples, int64_t{0});
        level = std::min(level, sum / kNoiseWindowSamples);
    }
    return level;
}

void CopySamples(const TraceSlot& buffer, Source source, uint32_t points,
                 std::vector<uint16_t>& out) {
    switch (source) {
    case Source::Every4th:
    case Source::Every2nd: {
        const size_t step = source == Source::Every4th ? 4 : 2;
        for (size_t k = 0; k < buffer.size() && out.size() < points; k += step) {
            out.push_back(buffer[k]);
        }
        return;
    }
    case Source::All:
        out.assign(buffer.begin(), buffer.begin() + std::min<size_t>(points, buffer.size()));
        return;
    case Source::Doubled:
        for (size_t k = 0; out.size() < points && k + 1 < buffer.size(); ++k) {
            out.push_back(buffer[k]);
            if (out.size() < points) {
                out.push_back(static_cast<uint16_t>((uint32_t{buffer[k]} + buffer[k + 1]) / 2));
            }
        }
        return;
    }
}

void Append(std::vector<uint8_t>& out, const void* value, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + size);
}

void AppendF32(std::vector<uint8_t>& out, float value) {
    Append(out, &value, sizeof value);
}

void AppendPoints(std::vector<uint8_t>& out, std::span<const uint16_t> points) {
    AppendU32(out, static_cast<uint32_t>(points.size()));
    for (uint16_t p : points) {
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(static_cast<uint8_t>(p >> 8));
    }
}

uint32_t SampleRate(const ResultSummary& s, double factor) {
    const double denominator = s.metresPerSample * s.groupIndex;
    if (!(denominator > 0) || !std::isfinite(denominator)) {
        return 0;
    }
    const double rate = std::trunc(kSampleRateScale / denominator) * factor;
    return rate < 4294967295.0 ? static_cast<uint32_t>(rate) : UINT32_MAX;
}

} // namespace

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
    CopySamples(buffer, row.source, row.points, points);
    if (points.size() < row.points) {
        const int64_t g = NoiseLevel(buffer);
        while (points.size() < row.points) {
            const int64_t spread = static_cast<int64_t>(random() % 100) - 50;
            points.push_back(Clamp16(g + (g - kRemoteTraceOffset) * spread / 50));
        }
    }
    return points;
}

std::vector<uint8_t> BuildResultPayload(const ResultSummary& summary,
                                        const ResultTraceLayoutRow& row,
                                        std::span<const uint16_t> points,
                                        const EventTableData& events, int slot) {
    const int count = std::min<int>(events.EventCount[slot], kMaxEvents);
    const int last = count - 1;
    const float lengthM = count > 0 ? events.EventDistance[slot][last] * 1000.0f : 0.0f;
    const float totalLoss = count > 0 ? events.EventCumulativeLoss[slot][last] : 0.0f;
    int shown = 0;
    while (shown < count && events.EventDistance[slot][shown] <
                                static_cast<float>(row.nominalRangeMetres) / 1000.0f) {
        ++shown;
    }

    std::vector<uint8_t> out;
    out.reserve(2 * points.size() + 84 + kEventRecordBytes * static_cast<size_t>(shown));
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
    AppendPoints(out, points);
    AppendU32(out, shown > 0 ? static_cast<uint32_t>(shown + 1) : 0);
    if (shown == 0) {
        return out;
    }
    out.insert(out.end(), kEventRecordBytes, 0);
    for (int i = 0; i < shown; ++i) {
        const uint16_t position = events.EventPosition[slot][i] & kPositionMask;
        AppendU32(out, static_cast<uint32_t>(position * row.factor));
        const auto type = static_cast<uint16_t>(events.EventType[slot][i]);
        out.push_back(i == shown - 1 ? kKindLast
                                     : (type <= 1 ? kKindNonReflective : kKindReflective));
        out.insert(out.end(), 3, 0);
        AppendF32(out, events.EventReflectance[slot][i]);
        AppendF32(out, events.EventLoss[slot][i]);
        AppendF32(out, events.EventAvgLoss[slot][i]);
        AppendF32(out, events.EventCumulativeLoss[slot][i]);
    }
    return out;
}

std::vector<uint8_t> BuildTraceFramePayload(std::span<const uint16_t> points) {
    std::vector<uint8_t> out;
    out.reserve(2 * points.size() + 4);
    AppendPoints(out, points);
    return out;
}
