#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dev {

// Seeded Gaussian noise fast enough to give every word of the sample memory its own value at
// each acquisition: a 64-bit generator picks entries of a table of normal quantiles, five per
// draw. The distribution is cut at about 3.5 sigma, which no test of the receiver can tell.
class NoiseSource {
public:
    explicit NoiseSource(uint64_t seed = 1, double sigma = 1.0);

    void Reseed(uint64_t seed);
    void SetSigma(double sigma);
    double Sigma() const { return sigma_; }

    float Next();

    // out[k] = clamp(round(base + gain * shape[k] + noise)) to 0..65535, with shape[k] taken
    // as 0 from k = shapeSize on: one acquisition's words in a single pass. base + gain *
    // shape must stay below 2^31.
    void MakeWords(float base, float gain, const float* shape, size_t shapeSize, uint16_t* out,
                   size_t n);

    static constexpr int kIndexBits = 12;
    static constexpr size_t kTableSize = size_t{1} << kIndexBits;

private:
    static constexpr int kPerDraw = 64 / kIndexBits;

    uint64_t Draw();

    std::array<float, kTableSize> scaled_{};
    double sigma_ = 1.0;
    uint64_t state_ = 0;
    uint64_t bits_ = 0;
    int left_ = 0;
};

} // namespace dev
