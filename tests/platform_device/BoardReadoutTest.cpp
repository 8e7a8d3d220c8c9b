#include "tests/platform_device/BoardHarness.h"

#include <gtest/gtest.h>

// The ramp test pattern: every word holds its sample time in 2.5 ns steps, so a correct
// read-out (phase order, stride, banks of range 9, start word) yields a clean ramp.
namespace {

using harness::BoardHarness;

dev::BoardOptions Ramp() {
    dev::BoardOptions o;
    o.pattern = dev::TestPattern::Ramp;
    return o;
}

TEST(BoardReadout, RampShowsInterleaveOrderBanksAndStartWord) {
    constexpr size_t kStartWord = 11; // 93.7 / 8 with the default length tables
    for (int range = 0; range <= 9; ++range) {
        BoardHarness h(dev::DefaultFibreLink(), Ramp());
        const harness::RangeSampling s = harness::SamplingOf(range);
        h.Program(s.rangeCode, harness::kLaser1550, harness::kReceiverAtt0);
        const std::vector<double> sums = h.Cycle(range, kStartWord);
        ASSERT_EQ(sums.size(), 16384u) << range;
        // Point j of the interleaved read-out was sampled at 11 x 80 ns + j x (80 / P) ns.
        const uint32_t step = range == 9 ? 64 : 32 / static_cast<uint32_t>(s.phases);
        for (uint32_t j = 0; j < sums.size(); ++j) {
            ASSERT_EQ(static_cast<uint32_t>(sums[j]), (32 * kStartWord + step * j) & 0xFFFF)
                << "range " << range << " point " << j;
        }
    }
}

TEST(BoardReadout, PhaseRegisterAndBankSelectTheSampleTime) {
    BoardHarness h(dev::DefaultFibreLink(), Ramp());
    // One step less of phase delay samples 2.5 ns later.
    h.Shot(120);
    const uint16_t phase0 = h.Word(0, 11);
    h.Shot(120);
    EXPECT_EQ(h.Word(0, 11), phase0);
    h.Shot(119);
    EXPECT_EQ(h.Word(0, 11), phase0 + 1);
    // Bank 1 word 0 is sampled 16384 words after bank 0 word 0, with bank 0 word 16384.
    EXPECT_EQ(h.Word(1, 0), (16384u * 32 + 1) & 0xFFFF);
    EXPECT_EQ(h.Word(0, 16384), (16384u * 32 + 1) & 0xFFFF);
}

TEST(BoardReadout, WordsPastTheMemoryReadZero) {
    BoardHarness h(dev::DefaultFibreLink(), Ramp());
    h.Shot(120);
    EXPECT_NE(h.Word(0, dev::kWordsPerBank - 1), 0);
    EXPECT_EQ(h.Word(0, dev::kWordsPerBank), 0);
    EXPECT_EQ(h.Word(1, 100000), 0);
}

} // namespace
