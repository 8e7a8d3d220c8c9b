/*
 * Drives the board's power meter registers as a meter would and checks that the computed dBm
 * matches the light put in. Meter selects a range, reads a word, removes offset and dark counts,
 * and moves between ranges until the reading fits. Zero() has to run before Read() for the dark
 * counts to be subtracted. Both leave the receiver register as they set it: 0 after Zero(), 8
 * after Read().
 */
#include "tests/platform_device/BoardHarness.h"

#include <cmath>
#include <gtest/gtest.h>

// The power meter's own arithmetic, written out as a reference: counts above the ADC offset and
// the per-range zero, then 10 (log10 c - 3.69729 - r) + K.
namespace {

using harness::BoardHarness;

// The K of the formula above, by wavelength in nm; 1550 has no case of its own and takes the
// default.
double MeterConstant(int nm) {
    switch (nm) {
    case 850:
        return 37.82;
    case 1300:
        return 42.5;
    case 1310:
        return 42.54;
    case 1490:
        return 42.45;
    case 1625:
        return 41.3;
    case 1650:
        return 30.0;
    default:
        return 42.36;
    }
}

class Meter {
public:
    explicit Meter(BoardHarness& h) : h_(h) {}

    double Word(int range) {
        // The range goes into bits 4 to 6 above a fixed 6: range 4 gives 70, or 0x46. The same
        // value is then written again with bit 7 set, 0xC6, before the word is read.
        const uint16_t select = static_cast<uint16_t>((range & 7) * 16 + 6);
        h_.board->Write(dev::kRegOpmGain, select);
        h_.board->Write(dev::kRegOpmGain, select | 0x80);
        return h_.board->Read(dev::kRegOpmWord);
    }

    // The zero procedure: dark counts per range with the front end off.
    void Zero() {
        h_.board->Write(dev::kRegReceiver, 0);
        for (int r = 0; r < 8; ++r) {
            // 60 is the ADC offset; the floor at 0 keeps a word below it from becoming a negative
            // zero, which would add counts to later readings.
            zero_[r] = std::max(0.0, Word(r) - 60);
        }
        h_.board->Write(dev::kRegOpmGain, 127);
    }

    // Auto-ranging reading in dBm; NaN when out of every range.
    double Read(int nm) {
        h_.board->Write(dev::kRegReceiver, 8);
        int r = 4;
        for (int pass = 0; pass < 25; ++pass) {
            // Each range up multiplies the counts by ten for the same light. The window from 80 to
            // 1640 is wider than that factor, so a step cannot jump over it: 79 becomes about 790,
            // and 1641 about 164. From range 4 at most four moves are needed, far fewer than 25
            // passes.
            const double a = std::max(0.0, Word(r) - 60);
            if (a < 80 && r < 7) {
                ++r;
            } else if (a > 1640 && r > 0) {
                --r;
            } else {
                if (a < 80 || a > 1640) {
                    return NAN;
                }
                // For example 1000 counts above the zero on range 4 at 1550 nm give 10 * (3 -
                // 3.69729 - 4) + 42.36 = -4.61 dBm.
                return 10 * (std::log10(a - zero_[r]) - 3.69729 - r) + MeterConstant(nm);
            }
        }
        return NAN;
    }

private:
    BoardHarness& h_;
    double zero_[8] = {};
};

TEST(PowerMeterPort, LoopedBackSourceReadsItsPowerLessTheCord) {
    struct Case {
        uint16_t laser; // CW source on, by selector
        int nm;
    };
    for (Case c : {Case{0xC0, 1550}, Case{0xD0, 1310}, Case{0xF0, 1625}}) {
        BoardHarness h;
        Meter meter(h);
        meter.Zero();
        h.board->Write(dev::kRegLaser, c.laser);
        // The source gives -5 dBm and the loop-back cord takes 0.5 dB.
        EXPECT_NEAR(meter.Read(c.nm), -5.0 - 0.5, 0.1) << c.nm;
        h.board->Write(dev::kRegLaser, 0);
        EXPECT_TRUE(std::isnan(meter.Read(c.nm))) << "source off: below every range";
    }
}

TEST(PowerMeterPort, ExternalPowerAcrossTheRanges) {
    // The extremes need the end ranges: by the formula -42 dBm gives about 175 counts on range 7,
    // and 30 dBm about 277 on range 0.
    for (double dbm : {-42.0, -30.0, -20.0, -7.5, 0.0, 10.0, 30.0}) {
        dev::BoardOptions o;
        o.opm.input = dev::OpmInput::External;
        o.opm.externalDbm = dbm;
        o.opm.externalNm = 1310;
        BoardHarness h(dev::DefaultFibreLink(), o);
        Meter meter(h);
        meter.Zero();
        EXPECT_NEAR(meter.Read(1310), dbm, 0.1) << dbm;
    }
}

TEST(PowerMeterPort, FrontEndOffOrParkedReadsOnlyTheDark) {
    dev::BoardOptions o;
    o.opm.input = dev::OpmInput::External;
    o.opm.externalDbm = -10;
    BoardHarness h(dev::DefaultFibreLink(), o);
    Meter meter(h);
    h.board->Write(dev::kRegReceiver, 0);
    for (int r = 0; r < 8; ++r) {
        const double word = meter.Word(r);
        EXPECT_GE(word, 60) << r;
        EXPECT_LT(word - 60, 1536) << "a zero the meter accepts";
    }
    h.board->Write(dev::kRegReceiver, 8);
    EXPECT_GT(meter.Word(4), 200);
    // The receiver is still on here; writing 127 to the gain register alone must bring the word
    // down to little more than the offset.
    h.board->Write(dev::kRegOpmGain, 127);
    EXPECT_LT(h.board->Read(dev::kRegOpmWord), 100);
}

TEST(PowerMeterPort, StrayLightReachesTheDetectorOnEveryRange) {
    dev::BoardOptions o;
    o.opm.input = dev::OpmInput::Dark;
    // Stray counts are independent of range and of the front end being off, so 2000 of them exceed
    // the 1536 limit on every range.
    o.opm.strayCounts = 2000;
    BoardHarness h(dev::DefaultFibreLink(), o);
    Meter meter(h);
    h.board->Write(dev::kRegReceiver, 0);
    for (int r = 0; r < 8; ++r) {
        EXPECT_GE(meter.Word(r) - 60, 1536) << "a zero the meter refuses, range " << r;
    }
}

TEST(PowerMeterPort, StrongLightClipsTheAdc) {
    dev::BoardOptions o;
    o.opm.input = dev::OpmInput::External;
    o.opm.externalDbm = 10;
    BoardHarness h(dev::DefaultFibreLink(), o);
    Meter meter(h);
    h.board->Write(dev::kRegReceiver, 8);
    // The formula would ask for some 28 million counts at 1310 nm, so the word must stop at the
    // 16-bit top instead of wrapping.
    EXPECT_EQ(meter.Word(7), 65535);
}

} // namespace
