/*
 * Exercises the power meter from raw ADC word to displayed text and stored calibration. Ranging is
 * driven by a simulated detector passed in as a callable, and the power formula is compared with
 * values worked out by hand. The calibration tests take a reading placed in the meter's globals,
 * derive an adjust from it and read the saved file back. Offsets, adjusts and the current reading
 * are shared global state, so the fixtures clear them before each test that depends on them.
 */
#include "meters/PowerMeterRules.h"

#include "meters/PowerMeterState.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsLayouts.h"
#include "support/TestDataFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Parses the file as it lies on disk and leaves out CheckOpmCalibration, so a test sees what was
// stored and can run the check itself.
OpmCalibrationRecord StoredOpmFile() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ce::ReadWholeFile(kOpmCalibrationPath, &bytes));
    OpmCalibrationRecord record;
    ParseOpmCalibration(bytes, record);
    return record;
}

// The ADC word that gives `counts` above the ADC's own offset.
uint16_t Word(int counts) {
    return static_cast<uint16_t>(counts + kOpmAdcZeroWord);
}

// A detector whose counts multiply by ten per range step, as the real one does; the log of
// the ranges it was asked for.
struct Detector {
    // May be a fraction of a count: 0.02 here becomes 200 counts at range 4.
    double countsAtRange0;
    std::vector<uint16_t> asked;
    uint16_t operator()(uint16_t range) {
        asked.push_back(range);
        const double counts = countsAtRange0 * std::pow(10.0, range);
        // The limit is applied before the cast because converting a double beyond 65535 to
        // uint16_t is undefined. With 20 at range 0, range 4 would give 200000 and reads as 65535.
        return static_cast<uint16_t>(std::min(65535.0, std::round(counts)));
    }
};

TEST(OpmRanging, EndsAtTheRangeThatFitsOrAtAnEnd) {
    struct Case {
        const char* name;
        uint16_t start;
        bool manual;
        double countsAtRange0;
        uint16_t range;
        int passes;
        bool valid;
    };
    // A reading fits from 80 to 1640 counts, and the pass that fits is counted too. Starting at 4
    // with 20 at range 0, the detector gives 65535 (limited), 20000, 2000 and 200, so ranging ends
    // at range 1 after 4 passes. A climb from 3 that stays low reads ranges 3, 4, 5, 6 and 7: five
    // passes, not valid. In manual mode the range never moves.
    const Case cases[] = {
        {"fits at once", 4, false, 0.02, 4, 1, true},        // 200 counts at 4
        {"too low, moves up", 4, false, 0.0002, 6, 3, true}, // 2, 20, 200
        {"too high, moves down", 4, false, 20, 1, 4, true},  // 2e5 .. 200
        {"too low on the most sensitive", 7, false, 1e-6, 7, 1, false},
        {"climbs to 7 and stays low", 3, false, 1e-6, 7, 5, false},
        {"too high on the least sensitive", 0, false, 5000, 0, 1, false},
        {"fixed range is one pass, too low", 2, true, 1e-6, 2, 1, false},
        {"fixed range is one pass, too high", 6, true, 1.0, 6, 1, false},
        {"fixed range in range", 5, true, 0.002, 5, 1, true},
    };
    for (const Case& c : cases) {
        // A new detector for each case, so its log holds only the ranges asked for in that case.
        Detector d{c.countsAtRange0, {}};
        // The detector's word includes the ADC offset.
        auto read = [&d](uint16_t range) {
            // The sum is made in int, so adding the offset to a full-scale word is limited to
            // 65535 instead of wrapping round to a small count.
            return static_cast<uint16_t>(std::min<int>(65535, d(range) + kOpmAdcZeroWord));
        };
        const OpmRanging r = RangeOpmReading(c.start, c.manual, read);
        EXPECT_EQ(r.range, c.range) << c.name;
        EXPECT_EQ(r.passes, c.passes) << c.name;
        // Each pass must read the detector exactly once.
        EXPECT_EQ(static_cast<int>(d.asked.size()), c.passes) << c.name;
        EXPECT_EQ(r.valid, c.valid) << c.name;
    }
}

TEST(OpmRanging, CountsAtTheLimitsStillFit) {
    // Both limits belong to the window, so the first pass already succeeds.
    for (int counts : {80, 1640}) {
        const OpmRanging r = RangeOpmReading(3, false, [&](uint16_t) { return Word(counts); });
        EXPECT_TRUE(r.valid) << counts;
        EXPECT_EQ(r.passes, 1) << counts;
    }
    for (int counts : {79, 1641}) {
        // 79 counts start at range 7 and 1641 at range 0, where no further range exists in the
        // direction needed. Ranging must therefore stop after one pass instead of moving on.
        const OpmRanging r =
            RangeOpmReading(counts < 80 ? 7 : 0, false, [&](uint16_t) { return Word(counts); });
        EXPECT_FALSE(r.valid) << counts;
        EXPECT_EQ(r.passes, 1) << counts;
    }
    // A word below the ADC's offset counts as no light.
    EXPECT_EQ(OpmCountsOfWord(59), 0);
    EXPECT_EQ(OpmCountsOfWord(60), 0);
    EXPECT_EQ(OpmCountsOfWord(61), 1);
}

TEST(OpmRanging, LightThatKeepsMovingGivesUpAfter25Passes) {
    // Every pass the light changes so the counts are out again the other way.
    int pass = 0;
    // Odd passes read 10 counts, too low, and even passes 5000, too high. From range 4 the search
    // swings between neighbours and never meets an end, so only the pass limit can stop it.
    const OpmRanging r =
        RangeOpmReading(4, false, [&](uint16_t) { return Word(++pass % 2 == 1 ? 10 : 5000); });
    EXPECT_EQ(r.passes, kOpmMaxPasses);
    EXPECT_FALSE(r.valid);
}

// Clears the offsets and adjusts, which are global, so that OpmPowerOf gives the bare formula
// unless a test sets one of them.
class OpmPowerTest : public testing::Test {
protected:
    void SetUp() override {
        OpmZeroOffset.fill(0);
        OpmWholeAdjust.fill(0);
        for (auto& row : OpmLevelAdjust) {
            row.fill(0);
        }
    }
};

TEST_F(OpmPowerTest, FormulaWithOffsetAndAdjusts) {
    // 10 (log10 1000 - 3.69729 - 4) + 42.54 at 1310 nm.
    const double raw = 10 * (3 - 3.69729 - 4) + 42.54;
    auto p = OpmPowerOf(1000, 4, 2);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->dbm, raw, 1e-9);
    EXPECT_EQ(p->counts, 1000);

    // 1000 - 900.6 leaves 99.4. The power is computed from 99.4, while the reported count is cut
    // to 99.
    OpmZeroOffset[4] = 900.6; // the offset comes off, the rest truncated
    OpmLevelAdjust[2][4] = 0.25;
    OpmWholeAdjust[2] = -1.5;
    p = OpmPowerOf(1000, 4, 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->counts, 99);
    EXPECT_NEAR(p->dbm, 10 * (std::log10(99.4) - 3.69729 - 4) + 42.54 + 0.25 - 1.5, 1e-9);
}

TEST_F(OpmPowerTest, CountsAtOrBelowTheDarkOffsetAreNoReading) {
    OpmZeroOffset[5] = 120;
    for (uint16_t counts : {0, 100, 120}) {
        EXPECT_FALSE(OpmPowerOf(counts, 5, 3)) << counts;
    }
    // 121 - 120.5 = 0.5 truncates to 0 and gives no reading; 122 leaves 1.5, which truncates to 1
    // and is enough.
    OpmZeroOffset[5] = 120.5; // less than one count above it truncates to none
    EXPECT_FALSE(OpmPowerOf(121, 5, 3));
    EXPECT_TRUE(OpmPowerOf(122, 5, 3));
}

TEST(OpmTexts, NumberRules) {
    struct Case {
        double value;
        const char* number;
        const char* signedNumber;
    };
    // Three digits are kept: two decimals below 10, one below 100 and none from 100 up. The signed
    // form puts a space where a minus would stand, so columns line up.
    const Case cases[] = {
        {0.0, "0.00", " 0.00"},   {-5.5, "-5.50", "-5.50"},   {-12.34, "-12.3", "-12.3"},
        {9.994, "9.99", " 9.99"}, {99.94, "99.9", " 99.9"},   {100.0, "100", " 100"},
        {-123.4, "-123", "-123"}, {3.14159, "3.14", " 3.14"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpmNumber(c.value), c.number) << c.value;
        EXPECT_EQ(OpmSignedNumber(c.value), c.signedNumber) << c.value;
    }
}

TEST(OpmTexts, LinearPowerUnits) {
    struct Case {
        double dbm;
        const char* number;
        const char* unit;
    };
    // The unit changes at each factor of 1000. -13 dBm is 10^-1.3 = 0.0501 mW, shown as 50.1 uW,
    // and -35 dBm is 0.000316 mW, shown as 316 nW.
    const Case cases[] = {
        {10 * std::log10(0.5), "500", "uW"}, // 0.5 mW
        {0.0, "1.00", "mW"},
        {-13.0, "50.1", "uW"},
        {-35.0, "316", "nW"},
        {-30.0, "1.00", "uW"}, // exactly 0.001 mW is no longer nW
        {30.0, "1.00", "W"},
        {25.0, "316", "mW"},
    };
    for (const Case& c : cases) {
        const LinearPower p = LinearPowerOf(c.dbm);
        EXPECT_EQ(OpmNumber(p.value), c.number) << c.dbm;
        EXPECT_STREQ(p.unit, c.unit) << c.dbm;
    }
}

TEST(OpmTexts, ReadingTextsAndTheDisplayLimit) {
    // The relative value is the reading minus the reference: -13.04 + 5.5 = -7.54. The linear
    // value is 10^-1.304 mW, about 0.0497 mW.
    const OpmTexts t = OpmReadingTexts(-13.04, -5.5);
    EXPECT_EQ(t.absolute, "-13.0");
    EXPECT_EQ(t.relative, "-7.54");
    EXPECT_EQ(t.linear, "49.7");
    EXPECT_EQ(t.linearUnit, "uW");
    EXPECT_EQ(OpmReadingTexts(0.0, 0.0).absolute, " 0.00");

    for (double dbm : {71.5, -72.0}) {
        const OpmTexts over = OpmReadingTexts(dbm, 0);
        EXPECT_EQ(over.absolute, "**.**") << dbm;
        EXPECT_EQ(over.relative, "**.**") << dbm;
        EXPECT_EQ(over.linear, "**.**") << dbm;
    }
    EXPECT_EQ(OpmReadingTexts(71.0, 0).absolute, " 71.0"); // the limit itself still shows
    EXPECT_EQ(OpmReferenceText(-5.5), "-5.50 dBm");
    // -45.25 is exact in binary, so this is a true tie, and it goes to the even digit.
    EXPECT_EQ(OpmReferenceText(-45.25), "-45.2 dBm");
    EXPECT_EQ(OpmReferenceText(0), "0.00 dBm");
    // Here -71.0 itself is already masked. The limit is judged before rounding: -70.96 passes,
    // though it is then shown as -71.0.
    EXPECT_EQ(OpmRelativeAfterClear(-71.0), "**.**");
    EXPECT_EQ(OpmRelativeAfterClear(-70.96), "-71.0");
}

TEST(OpmZero, DarkValuesFrom1536AreRefused) {
    std::array<uint16_t, 8> dark = {1, 1, 2, 2, 3, 5, 9, 1535};
    EXPECT_TRUE(OpmZeroAccepted(dark));
    // A single dark value over the limit refuses the whole set.
    dark[3] = 1536;
    EXPECT_FALSE(OpmZeroAccepted(dark));
}

TEST(OpmZero, OffsetsTheZeroCanStoreSurviveTheNextStart) {
    TestDataFolder data;
    ASSERT_TRUE(ce::SetDataRoot(data.path()));
    OpmZeroOffset = {0, 1, 2, 3, 200, 201, 900, 1535};
    ASSERT_TRUE(SaveOpmCalibration());
    // Overwrites the globals after the save, so the values compared below can only come from the
    // file.
    OpmZeroOffset.fill(-1);
    OpmCalibrationRecord record = StoredOpmFile();
    // The check must leave each of these offsets alone, up to 1535, the largest dark value a zero
    // accepts. An offset it replaced would be lost at the next start.
    CheckOpmCalibration(record);
    EXPECT_EQ(record.ZeroOffset, (std::array<double, 8>{0, 1, 2, 3, 200, 201, 900, 1535}));
}

TEST(OpmReference, AcceptedRange) {
    for (double dbm : {-100.0, -5.5, 0.0, 20.0}) {
        EXPECT_TRUE(OpmReferenceAccepted(dbm)) << dbm;
    }
    // Every ordered comparison with NaN is false, so a test written only as "below or above the
    // range" would let it through.
    for (double dbm : {-100.01, 20.01, std::nan("")}) {
        EXPECT_FALSE(OpmReferenceAccepted(dbm)) << dbm;
    }
}

// Adds a temporary data folder to the cleared adjusts, so calibration saves land there. The meter
// state is reset before and after each test because it is global.
class OpmCalibrationTest : public OpmPowerTest {
protected:
    void SetUp() override {
        OpmPowerTest::SetUp();
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        ResetPowerMeterState();
    }
    void TearDown() override { ResetPowerMeterState(); }

    // A reading of `counts` at a range and wavelength, as the timer leaves it.
    void Reading(uint16_t counts, uint16_t range, uint16_t w) {
        // The counts must lie above the zero offset of the range, since the optional from
        // OpmPowerOf is dereferenced unchecked. The power uses the adjusts in force at this
        // moment; later changes to them do not reach OpmPowerDbm.
        OpmReadingCounts = counts;
        OpmGainRange = range;
        OpmWavelengthIndex = w;
        OpmPowerDbm = OpmPowerOf(counts, range, w)->dbm;
        OpmReadingValid = 1;
    }

    TestDataFolder data_;
};

TEST_F(OpmCalibrationTest, AdjustsBringTheReadingToTheLevelAtTheRealIndexAndRange) {
    Reading(139, 4, 2);
    // Set after the reading, so OpmPowerDbm does not include it. The expected adjust still takes
    // off the 0.4, which shows that the calibration works with the adjusts in force when it is
    // called.
    OpmLevelAdjust[2][4] = 0.4;
    const double raw = RawOpmPowerDbm(139, 4, 2);
    auto whole = ApplyOpmReferenceCalibration(kOpmWholeAdjustKind);
    ASSERT_TRUE(whole);
    EXPECT_NEAR(*whole, -11.0 - raw - 0.4, 1e-9);
    EXPECT_NEAR(OpmWholeAdjust[2], *whole, 1e-12);

    Reading(500, 6, 0); // 850 nm calibrates to -14 dBm
    auto level = ApplyOpmReferenceCalibration(kOpmLevelAdjustKind);
    ASSERT_TRUE(level);
    EXPECT_NEAR(OpmLevelAdjust[0][6], -14.0 - RawOpmPowerDbm(500, 6, 0) - OpmWholeAdjust[0], 1e-9);
    EXPECT_EQ(OpmLevelAdjust[0][0], 0) << "only the range of the reading";

    // Both landed in the file.
    const OpmCalibrationRecord record = StoredOpmFile();
    EXPECT_DOUBLE_EQ(record.WholeAdjust[2], OpmWholeAdjust[2]);
    EXPECT_DOUBLE_EQ(record.LevelAdjust[0][6], OpmLevelAdjust[0][6]);
}

TEST_F(OpmCalibrationTest, NothingIsDerivedFromNoReadingOrOutOfRange) {
    // At start: power 0 and no reading yet.
    EXPECT_FALSE(ApplyOpmReferenceCalibration(kOpmWholeAdjustKind));
    // After an invalid reading.
    Reading(139, 4, 2);
    OpmReadingValid = 0;
    OpmReadingCounts = kOpmInvalidCounts;
    EXPECT_FALSE(ApplyOpmReferenceCalibration(kOpmLevelAdjustKind));
    // An adjust beyond 100 dB: -11 dBm read as -45.4 dBm with a level adjust of -99 dB.
    OpmLevelAdjust[2][7] = -99;
    Reading(80, 7, 2);
    EXPECT_FALSE(ApplyOpmReferenceCalibration(kOpmWholeAdjustKind));
    // Not a power-meter kind.
    EXPECT_FALSE(ApplyOpmReferenceCalibration(2));
    // A refused calibration changes no adjust and writes no file; the folder was new, so none may
    // exist.
    EXPECT_EQ(OpmWholeAdjust[2], 0);
    EXPECT_FALSE(ce::FileExists(kOpmCalibrationPath));
}

TEST(OpmWavelengths, CycleAndLookUp) {
    std::vector<int> seen;
    uint16_t w = 2;
    // Seven steps visit each wavelength once, wrap from 1650 to 850 and end at 1310, where they
    // began.
    for (int i = 0; i < 7; ++i) {
        w = NextOpmWavelengthIndex(w);
        seen.push_back(OpmWavelengthTable[w]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1550, 1490, 1625, 1650, 850, 1300, 1310}));
    EXPECT_EQ(OpmIndexOfNm(1625), 5);
    // A wavelength missing from the table falls back to index 2, 1310 nm.
    EXPECT_EQ(OpmIndexOfNm(1383), 2);
    EXPECT_EQ(OpmCalibrationLevelDbm(0), -14.0);
    EXPECT_EQ(OpmCalibrationLevelDbm(3), -11.0);
}

} // namespace
