/*
 * Checks that the board's sample words carry the physics of the fibre behind it: attenuation,
 * event loss, reflectance, saturation, launch position, live light and noise. Each test programs a
 * shot through BoardHarness, reads words back and mostly turns them into levels, where 1000 levels
 * are 1 dB. Positions in metres become memory words through WordOf, which holds for one phase at
 * 80 ns per word. Tests that need exact counts or clean line fits switch the noise off. The last
 * test compares the words with the trace synthesizer.
 */
#include "platform/device/TraceSynthesizer.h"
#include "support/FibreFixtures.h"
#include "tests/platform_device/BoardHarness.h"
#include "tests/platform_device/TraceMath.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <span>

// The acceptance list of the board: what its words hold for a fibre, checked through a plain
// reference conversion (levels = 5000 log10 of the words above the dark level).
namespace {

using harness::BoardHarness;

constexpr double kLaunchNs = 937.0;
// This gives about 8.17 m per word.
constexpr double kMetresPerWord = 80.0 * 0.1499 / 1.468; // one phase, 80 ns per word
constexpr int kRange8Code = 5;

dev::BoardOptions Noiseless() {
    // Without noise, dark words are exactly 1000 and can be compared with equality.
    dev::BoardOptions o;
    o.noiseRmsCounts = 0.0;
    return o;
}

// Memory word (one phase, register 120) at which a point of the fibre appears.
double WordOf(double metres) {
    // For 2000 m this is (937 + 19586) / 80 = 256.5. Callers truncate it, so the word they use is
    // sampled at or just before the point.
    return (kLaunchNs + metres * 1.468 / 0.1499) / 80.0;
}

double Mean(std::span<const double> v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Spread about the mean passed in, dividing by the count. The span must not be empty, or this and
// Mean divide zero by zero.
double Rms(std::span<const double> v, double mean) {
    double s = 0;
    for (double x : v) {
        s += (x - mean) * (x - mean);
    }
    return std::sqrt(s / static_cast<double>(v.size()));
}

TEST(BoardWaveform, DarkAcquisitionIsNoiseOnly) {
    BoardHarness h;
    // As the dark-level acquisition programs it: laser register 1, strongest attenuation.
    h.Program(kRange8Code, 0x01, harness::kReceiverDark);
    ASSERT_TRUE(h.Shot());
    const std::vector<double> words = h.Bank(0, 0, 16384);
    const double mean = Mean(words);
    // With about 8 counts of noise, the mean of 16384 words scatters by only 8 / 128 = 0.06, so
    // 0.5 leaves ample room.
    EXPECT_NEAR(mean, harness::kDark, 0.5);
    EXPECT_NEAR(Rms(words, mean), dev::kDefaultNoiseRmsCounts, 0.5);
    // No structure: the front half and the back half hold the same level, and nothing rises
    // out of the noise where a fibre would show.
    const std::span<const double> all(words);
    EXPECT_NEAR(Mean(all.subspan(0, 2000)), Mean(all.subspan(14000, 2000)), 1.0);
    EXPECT_LT(*std::max_element(words.begin(), words.end()), harness::kDark + 6 * 8.0);
    // Levels are taken above the measured mean, not the nominal 1000, so a small offset does not
    // look like signal. The limit is 48 counts, or about 8406 levels.
    const std::vector<double> levels = harness::Levels(words, mean);
    EXPECT_LT(*std::max_element(levels.begin(), levels.end()), 5000.0 * std::log10(6 * 8.0));
}

TEST(BoardWaveform, PlainFibreSlopeEqualsAttenuation) {
    struct Case {
        uint16_t laser;
        double attenuation;
    };
    for (Case c : {Case{harness::kLaser1550, 0.19}, Case{harness::kLaser1310, 0.33}}) {
        BoardHarness h(fixtures::PlainFibre(15000), Noiseless());
        h.Program(kRange8Code, c.laser | 6, harness::kReceiverAtt0); // 160 ns
        ASSERT_TRUE(h.Shot());
        const std::vector<double> levels = harness::Levels(h.Bank(0, 0, 2000));
        // The fit runs from word 100 to word 1786, clear of the front and of the end reflection at
        // 15000 m.
        const tracemath::Line line = tracemath::Fit(std::span<const double>(levels), 100,
                                                    static_cast<size_t>(WordOf(14500)));
        // The slope is in levels per word. Dividing by metres per word gives levels per metre,
        // which equals dB per km because 1000 levels per dB and 1000 m per km cancel. At 0.19 dB
        // per km a word drops by about 1.55 levels.
        EXPECT_NEAR(-line.slope / kMetresPerWord, c.attenuation, 0.003) << c.attenuation;
    }
}

TEST(BoardWaveform, EventDropEqualsItsLoss) {
    struct Case {
        double atM;
        double lossDb;
    };
    BoardHarness h(fixtures::MixedEvents(), Noiseless());
    h.Program(kRange8Code, harness::kLaser1550 | 4, harness::ReceiverWithStep(2)); // 50 ns
    ASSERT_TRUE(h.Shot());
    const std::vector<double> levels = harness::Levels(h.Bank(0, 0, 1200));
    const std::span<const double> trace(levels);
    for (Case c : {Case{2000, 0.1}, Case{4000, 0.4}, Case{6000, 0.6}}) {
        const double at = WordOf(c.atM);
        const size_t i = static_cast<size_t>(at);
        // Both lines are extended to the event and compared there, so fibre attenuation does not
        // count as loss. The words next to the step are left out, as the pulse smears them. Events
        // lie about 245 words apart, so windows of 100 words do not reach the next one.
        const tracemath::Line before = tracemath::Fit(trace, i - 100, i - 5);
        const tracemath::Line after = tracemath::Fit(trace, i + 6, i + 100);
        EXPECT_NEAR((before.At(at) - after.At(at)) / 1000.0, c.lossDb, 0.02) << c.atM;
    }
}

TEST(BoardWaveform, ReflectanceRecoveredForPulsesOfFourTimeConstants) {
    struct Case {
        double reflectanceDb;
        int attenuationStep;
        int pulseIndex;
        double pulseNs;
    };
    for (Case c :
         {Case{-40, 4, 4, 50}, Case{-50, 2, 4, 50}, Case{-55, 2, 6, 160}, Case{-45, 4, 8, 500}}) {
        BoardHarness h(fixtures::ConnectorAndEnd(2000, 0.3, c.reflectanceDb, 3900));
        h.Program(4, harness::kLaser1550 | c.pulseIndex,
                  harness::ReceiverWithStep(c.attenuationStep));
        // Range 3 sampling: 32 phases of 2.5 ns, read from word 0.
        const std::vector<double> sums = h.Cycle(3, 0, 2);
        ASSERT_EQ(sums.size(), 16384u);
        const std::vector<double> levels = harness::Levels(sums);
        // The index is in 2.5 ns points here, not words: 2000 m falls at point 8209.
        const double at = (kLaunchNs + 2000 * 1.468 / 0.1499) / 2.5;
        const size_t i = static_cast<size_t>(at);
        const tracemath::Line before =
            tracemath::Fit(std::span<const double>(levels), i - 2000, i - 5);
        // 400 points cover 1000 ns, longer than the longest pulse of 500 ns, so the whole
        // reflection is searched.
        const double peak = *std::max_element(levels.begin() + static_cast<long>(i),
                                              levels.begin() + static_cast<long>(i) + 400);
        // A clipped peak would make the height, and so the reflectance, too small. This stops the
        // test before it compares such a value.
        ASSERT_LT(peak, 5000.0 * std::log10(65535.0 - 1000.0 - 100.0)) << "saturated";
        const double height = (peak - before.At(at)) / 1000.0;
        EXPECT_NEAR(tracemath::Reflectance(height, c.pulseNs, 80.3), c.reflectanceDb, 1.5)
            << c.reflectanceDb << " dB at " << c.pulseNs << " ns";
    }
}

TEST(BoardWaveform, SaturatedPlateauIsExactlyFlat) {
    BoardHarness h(fixtures::PlainFibre(20000));
    h.Program(kRange8Code, harness::kLaser1550 | 10, harness::kReceiverAtt0); // 1000 ns
    ASSERT_TRUE(h.Shot());
    // 1000 ns at attenuation 0 saturates the near end for kilometres, noise or not.
    for (size_t k = static_cast<size_t>(WordOf(0)) + 15; k < static_cast<size_t>(WordOf(3000));
         ++k) {
        ASSERT_EQ(h.Word(0, k), 65535) << k;
    }
}

TEST(BoardWaveform, LaunchAppearsAtThePointTheShiftMovesToZero) {
    // With the default length tables (93.7) the read-out starts at word 93 / 8 = 11 and the
    // conversion shifts range 3 by trunc(5.7 x 4) = 22 points.
    BoardHarness h(fixtures::PlainFibre(2000), Noiseless());
    h.Program(4, harness::kLaser1550 | 3, harness::ReceiverWithStep(4));
    const std::vector<double> sums = h.Cycle(3, 11);
    ASSERT_FALSE(sums.empty());
    // The launch comes 937 - 880 = 57 ns after the first point, which is 22.8 points of 2.5 ns.
    // The first lit point is therefore about 23, and less the shift of 22 it lands on 0 or 1. If
    // no point rises, first is the end and the upper bound fails.
    const auto first =
        std::find_if(sums.begin(), sums.end(), [](double w) { return w > harness::kDark + 20; });
    const long rise = std::distance(sums.begin(), first) - 22;
    EXPECT_GE(rise, 0);
    EXPECT_LE(rise, 1);
    for (size_t j = 0; j < 22; ++j) {
        EXPECT_EQ(sums[j], harness::kDark) << "head words before the launch stay dark";
    }
}

TEST(BoardWaveform, NothingConnectedShowsOnlyTheFront) {
    dev::BoardOptions o = Noiseless();
    o.noFibre = true;
    BoardHarness h(dev::DefaultFibreLink(), o);
    h.Program(kRange8Code, harness::kLaser1550 | 6, harness::kReceiverAtt0);
    ASSERT_TRUE(h.Shot());
    const size_t front = static_cast<size_t>(WordOf(0));
    // Word 12 is sampled at 960 ns, 23 ns after the launch, while the 160 ns pulse is still on the
    // connector.
    EXPECT_EQ(h.Word(0, front + 1), 65535) << "the open connector reflects strongly";
    // Ten words later the reflection has died away, and with no fibre nothing may lie above the
    // dark level.
    for (size_t k = front + 10; k < 16384; ++k) {
        ASSERT_EQ(h.Word(0, k), 1000) << k;
    }
}

TEST(BoardWaveform, FibreBeyondRangeHasNoEnd) {
    const size_t end = static_cast<size_t>(WordOf(20000));
    // Returns how far the highest word around the end rises above a word ten places before it.
    // Without an end the noiseless trace only decays, so the result stays below 1.
    auto jumpAtEnd = [&](bool beyond) {
        dev::BoardOptions o = Noiseless();
        o.faults.fibreBeyondRange = beyond;
        BoardHarness h(dev::DefaultFibreLink(), o);
        h.Program(kRange8Code, harness::kLaser1550 | 6, harness::ReceiverWithStep(2));
        EXPECT_TRUE(h.Shot());
        const std::vector<double> w = h.Bank(0, end - 10, 30);
        return *std::max_element(w.begin() + 8, w.end()) - w[0];
    };
    EXPECT_GT(jumpAtEnd(false), 10000);
    EXPECT_LT(jumpAtEnd(true), 1.0);
}

TEST(BoardWaveform, LiveLightAddsToEveryWordEvenWithTheLaserOff) {
    dev::FibreLink link = dev::DefaultFibreLink();
    link.liveLightCounts = 20000;
    BoardHarness h(link, Noiseless());
    h.Program(kRange8Code, 0, harness::ReceiverWithStep(2)); // laser off
    ASSERT_TRUE(h.Shot());
    EXPECT_EQ(h.Word(0, 500), 1000 + 2000); // 20000 x 10^-1
    // The other bank, far behind the range's 16384 words, shows the same level, so the light does
    // not depend on sample time.
    EXPECT_EQ(h.Word(1, 30000), 1000 + 2000);
}

TEST(BoardWaveform, NewFibreTakesEffectAtTheNextAcquisition) {
    BoardHarness h(fixtures::PlainFibre(1000), Noiseless());
    h.Program(kRange8Code, harness::kLaser1550 | 6, harness::ReceiverWithStep(2));
    ASSERT_TRUE(h.Shot());
    // Word 378 lies behind the end of the 1000 m fibre, near word 134, but inside the 5000 m one.
    // It must go from dark to backscatter.
    const size_t k = static_cast<size_t>(WordOf(3000));
    EXPECT_EQ(h.Word(0, k), 1000);
    h.board->SetFibre(fixtures::PlainFibre(5000));
    ASSERT_TRUE(h.Shot());
    EXPECT_GT(h.Word(0, k), 1500);
}

TEST(BoardWaveform, SameSeedSameWords) {
    auto words = [](uint32_t seed) {
        dev::BoardOptions o;
        o.seed = seed;
        BoardHarness h(dev::DefaultFibreLink(), o);
        h.Program(kRange8Code, harness::kLaser1550 | 6, harness::ReceiverWithStep(2));
        EXPECT_TRUE(h.Shot());
        // The second shot is the one compared, so the noise must repeat across successive
        // acquisitions and not just from the start.
        EXPECT_TRUE(h.Shot());
        return h.Bank(0, 0, 4000);
    };
    EXPECT_EQ(words(5), words(5));
    EXPECT_NE(words(5), words(6));
}

} // namespace

namespace {

TEST(BoardWaveform, SynthesizerMatchesTheBoardsWords) {
    // With the launch on a word boundary (11 words), word 11 + i of one phase is trace point i.
    dev::BoardOptions o = Noiseless();
    // The default of 937 ns would put the launch between words 11 and 12, and the two traces would
    // be sampled at different places.
    o.launchDelayNs = 880;
    const dev::FibreLink link = fixtures::MixedEvents();
    BoardHarness h(link, o);
    h.Program(kRange8Code, harness::kLaser1550 | 6, harness::ReceiverWithStep(1));
    ASSERT_TRUE(h.Shot());
    const std::vector<double> words = h.Bank(0, 11, 1200);

    dev::SynthesisRequest r = fixtures::RequestFor(link, 1550, 160, kMetresPerWord);
    r.noiseRmsCounts = 0;
    // Pulse, attenuation step and noise must match what was programmed above: laser index 6 is 160
    // ns, and the receiver is on step 1.
    r.attenuationStep = 1;
    const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
    int compared = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] - harness::kDark < 100) {
            continue; // below 100 counts the words' rounding alone moves the level by 11
        }
        ASSERT_NEAR(t.samples[i], dev::LevelFromCounts(words[i] - harness::kDark), 12) << i;
        ++compared;
    }
    // Guards against a pass in which nearly all words were skipped as too weak.
    EXPECT_GT(compared, 900);
}

} // namespace
