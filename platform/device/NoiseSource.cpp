/*
 * Makes Gaussian noise by table lookup: a table of normal quantiles is built once, scaled by
 * sigma, and indexed with 12-bit slices of a 64-bit generator. Next hands out single values and
 * keeps the unused slices for later calls, while MakeWords draws whole groups and turns them into
 * clamped 16-bit words. Both advance the same state, so the output depends on the order and sizes
 * of the calls since the last Reseed.
 */
#include "platform/device/NoiseSource.h"

#include <algorithm>
#include <cmath>

namespace dev {

namespace {

// Standard normal quantiles at the midpoints of equal-probability cells.
std::array<double, NoiseSource::kTableSize> Quantiles() {
    std::array<double, NoiseSource::kTableSize> q{};
    for (size_t i = 0; i < q.size(); ++i) {
        const double p = (static_cast<double>(i) + 0.5) / static_cast<double>(q.size());
        double lo = -10, hi = 10;
        // Bisects the normal distribution function, which rises with mid. The outermost p is 0.5 /
        // 4096, whose quantile is near -3.7, so the root lies well inside the starting bracket.
        for (int step = 0; step < 80; ++step) {
            const double mid = 0.5 * (lo + hi);
            (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
        }
        q[i] = 0.5 * (lo + hi);
    }
    return q;
}

const std::array<double, NoiseSource::kTableSize>& Table() {
    static const std::array<double, NoiseSource::kTableSize> table = Quantiles();
    return table;
}

} // namespace

NoiseSource::NoiseSource(uint64_t seed, double sigma) {
    Reseed(seed);
    SetSigma(sigma);
}

void NoiseSource::Reseed(uint64_t seed) {
    state_ = seed;
    // Drops the slices drawn from the old seed; otherwise up to four more values would still come
    // from it.
    left_ = 0;
}

void NoiseSource::SetSigma(double sigma) {
    sigma_ = sigma;
    const auto& table = Table();
    for (size_t i = 0; i < scaled_.size(); ++i) {
        scaled_[i] = static_cast<float>(sigma * table[i]);
    }
}

// splitmix64: fast, well mixed, and reproducible from any seed.
uint64_t NoiseSource::Draw() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float NoiseSource::Next() {
    if (left_ == 0) {
        bits_ = Draw();
        left_ = kPerDraw;
    }
    // Five slices use 60 of the 64 bits; the top four are discarded.
    const float v = scaled_[bits_ & ((1u << kIndexBits) - 1)];
    bits_ >>= kIndexBits;
    --left_;
    return v;
}

namespace {

constexpr size_t kBlock = 1000; // a multiple of the values per draw

// Values stay below 2^31 (the shapes are capped), so the integer clamp sees them exactly.
inline void ToWords(const float* v, uint16_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Adding 0.5 and truncating rounds non-negative values to nearest. Negative ones truncate
        // towards zero, which does no harm because the clamp takes them to 0 anyway.
        int32_t w = static_cast<int32_t>(v[i] + 0.5f);
        w = w < 0 ? 0 : w;
        w = w > 65535 ? 65535 : w;
        out[i] = static_cast<uint16_t>(w);
    }
}

} // namespace

void NoiseSource::MakeWords(float base, float gain, const float* shape, size_t shapeSize,
                            uint16_t* out, size_t n) {
    static_assert(kBlock % kPerDraw == 0);
    constexpr uint64_t kMask = (1u << kIndexBits) - 1;
    float v[kBlock];
    for (size_t k = 0; k < n; k += kBlock) {
        const size_t count = std::min(kBlock, n - k);
        size_t i = 0;
        for (; i + kPerDraw <= count; i += kPerDraw) {
            uint64_t bits = Draw();
            for (int j = 0; j < kPerDraw; ++j) {
                v[i + static_cast<size_t>(j)] = scaled_[bits & kMask];
                bits >>= kIndexBits;
            }
        }
        // Only the last block can have a remainder: n = 1003 leaves three values for Next, whose
        // unused slices stay for the following call.
        for (; i < count; ++i) {
            v[i] = Next();
        }
        // Comparing before subtracting keeps the unsigned difference from wrapping once k has
        // passed the shape's end.
        const size_t shaped = shapeSize > k ? std::min(shapeSize - k, count) : 0;
        for (i = 0; i < shaped; ++i) {
            v[i] += base + gain * shape[k + i];
        }
        for (; i < count; ++i) {
            v[i] += base;
        }
        ToWords(v, out + k, count);
    }
}

} // namespace dev
