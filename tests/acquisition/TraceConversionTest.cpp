/*
 * Checks the conversion of raw sums into trace levels, from the single-value formula up to a whole
 * slot. LevelOfSum is pinned first with hand-worked numbers and then serves as the reference for
 * the kernels and for ConvertSumsToTrace. The range decides the layout: ranges 0 to 2 spread fewer
 * sums over the slot by interpolation, while range 3 takes one sum per point. A launch offset then
 * moves the converted points towards the start, which is tested alone and as part of the
 * conversion.
 */
#include "acquisition/TraceConversion.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

struct LevelCase {
    uint64_t sum;
    uint64_t baseline;
    uint32_t divisor;
    uint16_t level;
};

// The rows follow 5000 x log10((sum - baseline) / divisor), cut down to a whole number, and 0
// where the quotient is 1 or less. For a sum of 12000, baseline 2000 and divisor 10 the quotient
// is 1000, three decades, so 15000. The last row needs more than 32 bits, so the sum must stay 64
// bits wide.
TEST(TraceConversion, LevelOfSumFollowsTheLogRule) {
    const LevelCase cases[] = {
        {1000 + 1, 1000, 1, 0},       // x = divisor: nothing above the floor
        {1000 + 10, 1000, 1, 5000},   // one decade
        {1000 + 100, 1000, 1, 10000}, // two decades
        {500, 1000, 1, 0},            // below the baseline
        {1000, 1000, 1, 0},           // at the baseline
        {2000 + 10000, 2000, 10, 15000},
        {2000 + 10, 2000, 10, 0},   // x equal to the divisor
        {2000 + 11, 2000, 10, 206}, // 5000 x log10(1.1) = 206.96
        {0, 0, 1, 0},
        {2, 0, 1, 1505},         // 5000 x log10(2) = 1505.15
        {65535, 1000, 1, 24048}, // a saturated single shot over the default dark level
        {uint64_t{1} << 33, 0, 1, 49669},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(LevelOfSum(c.sum, c.baseline, c.divisor), c.level)
            << "sum " << c.sum << " baseline " << c.baseline << " divisor " << c.divisor;
    }
}

TEST(TraceConversion, DivisorCountsCycles) {
    // The pairs fit count / 64, held between 1 and 3000: 640 / 64 is 10, and 192064 / 64 would be
    // 3001 but stays at 3000. The lower bound matters because the divisor ends up under a
    // fraction.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 1}, {64, 1}, {128, 2}, {640, 10}, {192000, 3000}, {192064, 3000}, {400000, 3000},
    };
    for (auto [count, divisor] : cases) {
        EXPECT_EQ(ConversionDivisor(count), divisor) << count;
    }
}

std::vector<LevelKernel> Kernels() {
    return {LevelKernel::Fastest, LevelKernel::Portable};
}

// The fast kernels must give exactly the plain formula, also right at the level steps where a
// small error would flip the result.
TEST(TraceConversion, KernelsEqualPlainFormulaOnRandomSums) {
    // The fixed seed repeats the same sums on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<uint32_t> anySum;
    std::uniform_int_distribution<uint64_t> anyBaseline(0, 200000000);
    std::uniform_int_distribution<uint32_t> anyDivisor(1, 3000);
    std::uniform_int_distribution<int> anyLevel(1, 44000);
    std::vector<uint32_t> sums(kTracePoints);
    std::vector<uint16_t> levels(kTracePoints);
    for (int trial = 0; trial < 120; ++trial) {
        // The remainders by 4, 3 and 5 mix zero baseline, unit divisor and doubled sums in
        // different combinations; trial 0 has all three at once.
        const LevelInput input{.baseline = trial % 4 == 0 ? 0 : anyBaseline(random),
                               .divisor = trial % 3 == 0 ? 1 : anyDivisor(random),
                               .doubleSums = trial % 5 == 0};
        const uint64_t factor = input.doubleSums ? 2 : 1;
        for (int i = 0; i < kTracePoints; ++i) {
            if (i % 2 == 0) {
                sums[i] = anySum(random);
                continue;
            }
            // Right at, below and above a step of the level.
            const double x = input.divisor * std::pow(10.0, anyLevel(random) / 5000.0);
            // Solves factor x sum - baseline = x for the sum, so that the converted value lands on
            // the edge of the drawn level.
            const double sum = (static_cast<double>(input.baseline) + std::round(x)) / factor;
            // High levels with large divisors exceed 32 bits, hence the clamp before the cast. The
            // offset is -1, 0 or +1; at either end it may wrap round as unsigned arithmetic, which
            // does no harm because the expected level is computed from the stored sum.
            sums[i] = static_cast<uint32_t>(std::min(sum, 4294967295.0)) + (i % 3) - 1;
        }
        for (LevelKernel kernel : Kernels()) {
            ConvertLevels(sums, input, levels, kernel);
            for (int i = 0; i < kTracePoints; ++i) {
                // The 64-bit factor widens the product, so a doubled sum keeps its top bit.
                ASSERT_EQ(levels[i], LevelOfSum(factor * sums[i], input.baseline, input.divisor))
                    << "kernel " << static_cast<int>(kernel) << " sum " << sums[i] << " baseline "
                    << input.baseline << " divisor " << input.divisor;
            }
        }
    }
}

TEST(TraceConversion, KernelsHandleTheExtremes) {
    // Doubling 0xFFFFFFFF needs 33 bits, and with a baseline of 0xFFFFFFFF the undoubled sums all
    // lie at or below the floor.
    const std::vector<uint32_t> sums = {0, 1, 2, 3, 0xFFFFFFFF, 0xFFFFFFFE, 1000, 1001};
    for (LevelKernel kernel : Kernels()) {
        for (uint64_t baseline : {uint64_t{0}, uint64_t{1000}, uint64_t{0xFFFFFFFF}}) {
            for (bool doubled : {false, true}) {
                std::vector<uint16_t> levels(sums.size());
                ConvertLevels(sums, {baseline, 1, doubled}, levels, kernel);
                for (size_t i = 0; i < sums.size(); ++i) {
                    EXPECT_EQ(levels[i],
                              LevelOfSum((doubled ? 2 : 1) * uint64_t{sums[i]}, baseline, 1));
                }
            }
        }
    }
}

std::vector<uint32_t> Sums(uint32_t value) {
    return std::vector<uint32_t>(kTracePoints, value);
}

TEST(TraceConversion, EveryPointIsConvertedFromRangeThree) {
    std::vector<uint32_t> sums = Sums(0);
    for (int i = 0; i < kTracePoints; ++i) {
        sums[i] = 100 + static_cast<uint32_t>(i);
    }
    TraceSlot slot{};
    ConversionSettings settings{.range = 3, .baseline = 100, .divisor = 1, .launchOffset = 0.0};
    ConvertSumsToTrace(std::span<const uint32_t, kTracePoints>(sums.data(), kTracePoints), settings,
                       slot);
    for (int i = 0; i < kTracePoints; i += 97) {
        EXPECT_EQ(slot[i], LevelOfSum(100 + i, 100, 1)) << i;
    }
}

TEST(TraceConversion, ZoomedRangesInterpolateBetweenSums) {
    struct ZoomCase {
        uint16_t range;
        int zoom;
    };
    for (ZoomCase zc : {ZoomCase{0, 8}, ZoomCase{1, 4}, ZoomCase{2, 2}}) {
        std::vector<uint32_t> sums = Sums(0);
        // At range 0 a zoom of 8 leaves 16384 / 8 = 2048 sums to fill the slot.
        const int used = kTracePoints / zc.zoom;
        for (int w = 0; w < used; ++w) {
            sums[w] = static_cast<uint32_t>(1 + (w % 7) * 1000);
        }
        sums[used] = 999999; // beyond the shown part: must not appear
        TraceSlot slot;
        // A marker value that shows later which points the conversion left untouched.
        slot.fill(4321);
        ConversionSettings settings{.range = zc.range, .baseline = 0, .divisor = 1};
        ConvertSumsToTrace(std::span<const uint32_t, kTracePoints>(sums.data(), kTracePoints),
                           settings, slot);
        for (int w = 0; w < used; ++w) {
            ASSERT_EQ(slot[zc.zoom * w], LevelOfSum(sums[w], 0, 1)) << zc.range << " " << w;
        }
        for (int w = 1; w < used; w += 13) {
            const int upper = slot[zc.zoom * w];
            const int lower = slot[zc.zoom * (w - 1)];
            for (int k = 1; k < zc.zoom; ++k) {
                // The blend is done on levels, not on sums, in whole numbers. At range 1 the first
                // two sums are 1 and 1001, levels 0 and 15002, so point 3 is 3 x 15002 / 4 =
                // 11251.
                EXPECT_EQ(slot[zc.zoom * w - k], ((zc.zoom - k) * upper + k * lower) / zc.zoom);
            }
        }
        // Sum w lands on point zoom x w, so at zoom 4 the last one sits at 16380 and points 16381
        // to 16383 have no right neighbour to blend with.
        for (int i = zc.zoom * (used - 1) + 1; i < kTracePoints; ++i) {
            EXPECT_EQ(slot[i], 4321) << "points past the last sum keep their value";
        }
    }
}

TEST(TraceConversion, LaunchShiftByRange) {
    struct ShiftCase {
        uint16_t range;
        double offset;
        int points;
    };
    // Whole eights of the offset go into LaunchStartWord and the rest becomes the shift, at 32
    // points per unit on range 0 and half as many on each further range. For 93.7 the rest is 5.7:
    // 5.7 x 32 = 182 on range 0, and 5 on range 5.
    const ShiftCase cases[] = {
        {3, 13.0, 20}, {3, 16.0, 0}, {0, 93.7, 182}, {5, 93.7, 5}, {8, 93.7, 0},
        {9, 93.7, 0},  {6, 93.7, 2}, {4, 15.9, 15},  {0, 0.0, 0},  {2, 7.99, 63},
    };
    for (const ShiftCase& c : cases) {
        EXPECT_EQ(LaunchShiftPoints(c.range, c.offset), c.points) << c.range << " " << c.offset;
    }
    EXPECT_EQ(LaunchStartWord(93.7), 11U);
    EXPECT_EQ(LaunchStartWord(13.0), 1U);
    EXPECT_EQ(LaunchStartWord(7.9), 0U);
}

TEST(TraceConversion, ShiftMovesTowardsStartAndMirrorsTheEnd) {
    TraceSlot slot;
    for (int i = 0; i < kTracePoints; ++i) {
        // Each value equals its own index, so after the shift it tells where it came from.
        slot[i] = static_cast<uint16_t>(i);
    }
    ShiftTowardsStart(slot, 20);
    for (int i = 0; i < kTracePoints - 20; ++i) {
        ASSERT_EQ(slot[i], i + 20);
    }
    // The last 20 points mirror the 20 before them.
    for (int k = 0; k < 20; ++k) {
        // The mirror turns about point 16364: point 16365 repeats point 16363, which holds 16383.
        EXPECT_EQ(slot[kTracePoints - 20 + k], slot[kTracePoints - 20 - k]);
    }
}

TEST(TraceConversion, ConversionAppliesTheLaunchShift) {
    std::vector<uint32_t> sums = Sums(0);
    for (int i = 0; i < kTracePoints; ++i) {
        sums[i] = 10 + static_cast<uint32_t>(i) * 3;
    }
    TraceSlot slot{};
    ConversionSettings settings{.range = 3, .baseline = 0, .divisor = 1, .launchOffset = 13.0};
    ConvertSumsToTrace(std::span<const uint32_t, kTracePoints>(sums.data(), kTracePoints), settings,
                       slot);
    // Offset 13.0 on range 3 leaves 5 after the whole eight, and 5 x 4 gives the 20 points.
    EXPECT_EQ(slot[0], LevelOfSum(sums[20], 0, 1));
    EXPECT_EQ(slot[1000], LevelOfSum(sums[1020], 0, 1));
}

TEST(TraceConversion, DoubledSumsRiseByOneOctave) {
    std::vector<uint32_t> sums = Sums(50000);
    TraceSlot plain{};
    TraceSlot doubled{};
    ConvertSumsToTrace(std::span<const uint32_t, kTracePoints>(sums.data(), kTracePoints),
                       {.range = 8, .baseline = 1000, .divisor = 1}, plain);
    ConvertSumsToTrace(std::span<const uint32_t, kTracePoints>(sums.data(), kTracePoints),
                       {.range = 8, .baseline = 2000, .divisor = 1, .doubleSums = true}, doubled);
    // Sum and baseline double together, so 98000 against 49000 is a clean factor of two: 5000 x
    // log10(2) = 1505.15. The tolerance of 1 covers the cut to whole levels on both sides.
    EXPECT_NEAR(doubled[100] - plain[100], 1505, 1);
}

} // namespace
