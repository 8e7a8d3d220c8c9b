/*
 * Works out the trace figures and sample blocks that text replies carry. Callers pick a trace slot
 * and a point count, and the functions read the samples without changing them.
 */
#include "remote/TextTraceReplies.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "remote/TextProtocolSettings.h"
#include "views/TraceReadouts.h"

#include <algorithm>

namespace {

constexpr int kSignalSamples = 2000;
constexpr int64_t kSignalMeanAbove = 1500;
constexpr int kLastSample = kTracePoints - 1;
constexpr size_t kCountBytes = 4;
constexpr double kUnitsPerDb = 1000.0;

void PutBigEndian32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

} // namespace

// An index that is not a trace slot falls back to slot 0, so the reference is always to a real
// slot.
const TraceSlot& CurrentTraceSlot() {
    return TraceSamples[IsTraceSlot(CurrentTrace) ? CurrentTrace : 0];
}

// The division drops the remainder, so the sum must reach 3002000: a mean of 1500.9 still counts
// as no signal.
bool HasTraceSignal(const TraceSlot& samples) {
    int64_t sum = 0;
    for (int i = 0; i < kSignalSamples; ++i) {
        sum += samples[i];
    }
    return sum / kSignalSamples > kSignalMeanAbove;
}

int32_t RemotePointCountFor(uint16_t rangeIndex) {
    return RemotePointCount[std::min<size_t>(rangeIndex, RemotePointCount.size() - 1)];
}

// `pointCount` is a divisor and must be above 0. With 2048 points the step is 8, so points 2 to 4
// send the count 3 and samples 16, 24 and 32. Clamping both ends to the point range keeps the
// sample index inside the trace.
std::string TraceBlock(const TraceSlot& samples, int32_t pointCount, int32_t first, int32_t last) {
    const int32_t step = kTracePoints / pointCount;
    first = std::max(first, 0);
    last = std::min(last, pointCount - 1);
    const int32_t count = last >= first ? last - first + 1 : 0;
    std::string out;
    out.reserve(kCountBytes + 2 * static_cast<size_t>(count));
    PutBigEndian32(out, static_cast<uint32_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const uint16_t v = samples[static_cast<size_t>((first + k) * step)];
        out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v));
    }
    return out;
}

double ReflectanceBetween(const TraceSlot& samples, int i, int j, int pulseNs,
                          uint16_t wavelengthCode) {
    if (i >= j || i < 0 || j > kLastSample) {
        return -1.0;
    }
    // A missing result also becomes -1. The cast through float limits the value to single
    // precision.
    const std::optional<double> r = ComputeReturnLoss(samples, i, j, pulseNs, wavelengthCode);
    return r ? static_cast<double>(static_cast<float>(*r)) : -1.0;
}

double SpliceLossBetween(const TraceSlot& samples, double metresPerSample, int a1, int a2, int b1,
                         int b2) {
    const SectionLine before = ComputeSectionLoss(samples, a1, a2, metresPerSample);
    const SectionLine after = ComputeSectionLoss(samples, b1, b2, metresPerSample);
    // The height of the first line minus that of the second, both taken at a2 in metres. With
    // equal slopes and intercepts 200 apart the loss is 0.2 dB, positive when the second line is
    // lower.
    const double atA2 = (static_cast<double>(before.slope) - after.slope) * a2 * metresPerSample +
                        (static_cast<double>(before.intercept) - after.intercept);
    return atA2 / kUnitsPerDb;
}
