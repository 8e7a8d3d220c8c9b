#pragma once

#include "acquisition/TraceData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Trace levels are 5000 log10 of the light's power.
inline constexpr double kLevelsPerDecade = 5000.0;

// The power of the light a trace level stands for.
inline double PowerOfLevel(double level) {
    return std::pow(10.0, level / kLevelsPerDecade);
}

// Small read helpers over a trace for the analysis passes. Indices are clamped to the trace so
// windows near either end read the edge sample instead of memory past the array.
inline int SampleAt(const TraceSlot& trace, int index) {
    return trace[std::clamp(index, 0, kTracePoints - 1)];
}

// Integer mean of trace[first..last] clipped to the trace (first and last may come in any order).
inline int ClippedMean(const TraceSlot& trace, int first, int last) {
    if (first > last) {
        std::swap(first, last);
    }
    first = std::clamp(first, 0, kTracePoints - 1);
    last = std::clamp(last, 0, kTracePoints - 1);
    int64_t sum = 0;
    for (int i = first; i <= last; ++i) {
        sum += trace[i];
    }
    return static_cast<int>(sum / (last - first + 1));
}

// Integer mean of the count samples starting at first.
inline int BlockMean(const TraceSlot& trace, int first, int count) {
    return ClippedMean(trace, first, first + std::max(count, 1) - 1);
}

// A least-squares line over trace points, with the sum of squares of the points about it.
struct TraceLine {
    double slope = 0;
    double intercept = 0;
    double residual = 0;
    double At(double x) const { return intercept + slope * x; }
};

inline TraceLine FitTraceLine(const TraceSlot& trace, int first, int last) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    const double n = last - first + 1;
    for (int x = first; x <= last; ++x) {
        const double y = SampleAt(trace, x);
        sx += x;
        sy += y;
        sxx += double{1.0} * x * x;
        sxy += x * y;
        syy += y * y;
    }
    const double d = n * sxx - sx * sx;
    TraceLine line;
    if (d != 0) {
        line.slope = (n * sxy - sx * sy) / d;
        line.intercept = (sy - line.slope * sx) / n;
        line.residual = std::max(0.0, syy - line.intercept * sy - line.slope * sxy);
    }
    return line;
}

inline uint16_t ClampToU16(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535));
}
