/*
 * Checks the random noise on its own, and then the 16-bit words made from a base level, a scaled
 * shape and that noise. Statistical tests use fixed seeds and many samples, so their results
 * repeat from run to run. A sigma of 0 removes the noise, which lets the words be compared with a
 * plain formula.
 */
#include "platform/device/NoiseSource.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

TEST(NoiseSource, GaussianWithTheAskedSigma) {
    dev::NoiseSource noise(7, 8.0);
    constexpr int kN = 1000000;
    double sum = 0, squares = 0;
    int beyond2 = 0;
    for (int i = 0; i < kN; ++i) {
        const double v = noise.Next();
        sum += v;
        squares += v * v;
        // 16 is two sigmas of the asked 8; a Gaussian has 4.55 % of its values beyond that on both
        // sides together. This catches a source with the right spread but the wrong shape.
        beyond2 += std::fabs(v) > 16.0;
    }
    const double mean = sum / kN;
    EXPECT_NEAR(mean, 0.0, 0.05);
    EXPECT_NEAR(std::sqrt(squares / kN - mean * mean), 8.0, 0.08);
    EXPECT_NEAR(beyond2 / double(kN), 0.0455, 0.003);
}

TEST(NoiseSource, SeedReproduces) {
    dev::NoiseSource a(3), b(3), c(4);
    int same = 0, differ = 0;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.Next();
        same += x == b.Next();
        differ += x != c.Next();
    }
    EXPECT_EQ(same, 1000);
    // Different seeds can still give an equal value now and then, so a few matches are allowed.
    EXPECT_GT(differ, 900);
}

// Reference for the words of one acquisition without noise: round half up, clip to 16 bits,
// shape 0 past its end.
TEST(NoiseSource, WordsMatchAPlainReference) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> shapeValue(-50.0f, 2.0e6f);
    // The sizes cover no shape, a single value, lengths shorter than the 10007 words, one just 7
    // short, and one that is longer and must be cut off.
    for (size_t shapeSize : {size_t{0}, size_t{1}, size_t{999}, size_t{1000}, size_t{4321},
                             size_t{10000}, size_t{20000}}) {
        std::vector<float> shape(shapeSize);
        for (float& v : shape) {
            v = shapeValue(rng);
        }
        const float base = 1000.25f, gain = 0.0316f;
        dev::NoiseSource noise(1, 0.0);
        std::vector<uint16_t> words(10007);
        noise.MakeWords(base, gain, shape.data(), shape.size(), words.data(), words.size());
        for (size_t k = 0; k < words.size(); ++k) {
            const double v = base + (k < shapeSize ? double(gain) * shape[k] : 0.0);
            const double expected = std::min(65535.0, std::max(0.0, std::floor(v + 0.5)));
            // One count of slack lets a float calculation round the other way near a half; the
            // relative part covers float precision at large values.
            ASSERT_NEAR(words[k], expected, 1.0 + 1e-6 * v) << k << " of " << shapeSize;
        }
    }
    dev::NoiseSource noise(1, 0.0);
    // Values far below zero must clip to 0 and not wrap round to a large unsigned word.
    const std::vector<float> negative(5, -10000.0f);
    std::vector<uint16_t> words(5);
    noise.MakeWords(0.0f, 1.0f, negative.data(), 5, words.data(), 5);
    EXPECT_EQ(words, std::vector<uint16_t>(5, 0));
}

TEST(NoiseSource, WordsCarryTheNoise) {
    dev::NoiseSource noise(5, 8.0);
    std::vector<uint16_t> words(65536);
    // A null shape of size 0 is accepted, so every word is the base plus noise.
    noise.MakeWords(1000.0f, 1.0f, nullptr, 0, words.data(), words.size());
    double sum = 0, squares = 0;
    for (uint16_t w : words) {
        sum += w;
        squares += double(w) * w;
    }
    const double mean = sum / words.size();
    EXPECT_NEAR(mean, 1000.0, 0.2);
    EXPECT_NEAR(std::sqrt(squares / words.size() - mean * mean), 8.0, 0.2);
}

} // namespace
