#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

// Plain reference arithmetic on traces for the board's tests: least-squares lines and the
// reflectance formula, written without anything of the code under test.
namespace tracemath {

struct Line {
    double slope = 0; // level units per point
    double offset = 0;
    double At(double i) const { return offset + slope * i; }
};

template <class T>
Line Fit(std::span<const T> levels, size_t from, size_t to) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = from; i < to; ++i) {
        const double x = static_cast<double>(i);
        const double y = static_cast<double>(levels[i]);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    Line line;
    line.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    line.offset = (sy - line.slope * sx) / n;
    return line;
}

// Reflectance from a peak `heightDb` (one-way dB scale, as the trace shows it) above the
// backscatter of a pulse of `pulseNs`, with the backscatter constant `kDb`.
inline double Reflectance(double heightDb, double pulseNs, double kDb) {
    return 10.0 * std::log10((std::pow(10.0, heightDb / 5.0) - 1.0) * pulseNs) - kDb;
}

// The acquisition's level of a linear value above the baseline.
inline double Level(double counts) {
    return counts > 1 ? 5000.0 * std::log10(counts) : 0.0;
}

} // namespace tracemath
