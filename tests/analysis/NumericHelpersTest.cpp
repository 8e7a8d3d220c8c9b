/*
 * Checks the numeric building blocks of trace analysis on synthetic traces whose right answers are
 * known by arithmetic. Most tests write a straight line into the analyzer's WorkTrace, set the
 * spacing and wavelength code that the routines read from the same object, then compare the fields
 * or return values left behind. Because the inputs are shared state, spacing, trace and trace
 * maximum have to be in place before the routine under test runs. The last tests cover the event
 * list's bookkeeping and the reuse of kept sums.
 */
#include "analysis/SectionLines.h"
#include "analysis/TraceAnalyzer.h"
#include "analysis/TypicalAttenuation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A straight fibre line: level falls by attenuation x spacing per sample from start.
void FillLine(TraceAnalyzer& a, double start, double dbPerKm, double spacing) {
    for (int i = 0; i < kTracePoints; ++i) {
        // Levels are in thousandths of a dB and spacing in metres, so dB/km times metres is
        // already level units: 0.35 at 2 m drops 0.7 units per sample.
        a.WorkTrace[i] = static_cast<uint16_t>(std::lround(start - dbPerKm * spacing * i));
    }
}

class NumericHelpers : public ::testing::Test {
protected:
    std::unique_ptr<TraceAnalyzer> a = std::make_unique<TraceAnalyzer>();
};

TEST_F(NumericHelpers, FitLineRecoversSlopeInDbPerKmAndInterceptAtSampleZero) {
    a->SampleSpacing = 2.0;
    FillLine(*a, 30000, 0.35, 2.0);
    a->FitLine(1000, 3000);
    EXPECT_NEAR(a->FitSlope, -0.35, 0.002);
    EXPECT_NEAR(a->FitIntercept, 30000, 2);
    const float slope = a->FitSlope;
    // Swapped ends must describe the same span, so the slope is saved first and compared after the
    // second call overwrites it.
    a->FitLine(3000, 1000);
    EXPECT_FLOAT_EQ(a->FitSlope, slope);
}

struct FitGuardCase {
    int first;
    int last;
};

TEST_F(NumericHelpers, FitLineLeavesZeroForEqualOrOutOfRangeIndices) {
    FillLine(*a, 30000, 0.35, 1.0);
    for (const FitGuardCase c : {FitGuardCase{5, 5}, FitGuardCase{0, 16384},
                                 FitGuardCase{16384, 100}, FitGuardCase{-1, 100}}) {
        // Non-zero values beforehand prove that the rejected call itself writes the zeros.
        a->FitSlope = 1.0F;
        a->FitIntercept = 1.0F;
        a->FitLine(c.first, c.last);
        EXPECT_EQ(a->FitSlope, 0.0F) << c.first << " " << c.last;
        EXPECT_EQ(a->FitIntercept, 0.0F);
    }
}

TEST_F(NumericHelpers, FitLineTurnsAZeroSpacingIntoOne) {
    a->SampleSpacing = 0.0;
    // The line is drawn for a spacing of 1, so the slope comes out as -1 only if the fit uses the
    // replaced spacing.
    FillLine(*a, 30000, 1.0, 1.0);
    a->FitLine(10, 20);
    EXPECT_EQ(a->SampleSpacing, 1.0);
    EXPECT_NEAR(a->FitSlope, -1.0, 1e-4);
}

TEST_F(NumericHelpers, TraceMaximumIgnoresTheTailPastSample15999) {
    a->WorkTrace.fill(100);
    a->WorkTrace[15999] = 900;
    a->WorkTrace[16000] = 5000;
    a->TraceMaximum();
    EXPECT_EQ(a->TraceMax, 900);
    // An all-zero trace must bring the maximum down from 900, so no earlier result may carry over.
    a->WorkTrace.fill(0);
    a->TraceMaximum();
    EXPECT_EQ(a->TraceMax, 0);
}

// A plain fibre at its typical attenuation is clean, and the estimate is that attenuation.
TEST_F(NumericHelpers, CleanSectionOfTypicalFibreIsCleanWithItsAttenuation) {
    struct Case {
        int code;
        double spacing;
        int start;
        int end;
    };
    for (const Case c : {Case{6, 1.0, 1000, 3000}, Case{1, 2.0, 500, 900}, Case{6, 16.3, 100, 400},
                         Case{1, 0.25, 2000, 12000}}) {
        a->TraceWavelengthCode = static_cast<int16_t>(c.code);
        a->SampleSpacing = c.spacing;
        FillLine(*a, 40000, TypicalAttenuation[c.code], c.spacing);
        a->TraceMaximum();
        double estimate = -1;
        EXPECT_EQ(a->IsCleanSection(c.end, c.start, &estimate), 1) << c.code << " " << c.spacing;
        // The allowance grows for short sections, where rounded levels tilt the slope more: 400
        // samples at 2 m give 0.02 + 2/800 = 0.0225.
        EXPECT_NEAR(estimate, TypicalAttenuation[c.code],
                    0.02 + 2.0 / (c.spacing * (c.end - c.start)));
    }
}

TEST_F(NumericHelpers, CleanSectionRejectsShortSpansSaturationAndSteps) {
    a->TraceWavelengthCode = 6;
    a->SampleSpacing = 1.0;
    FillLine(*a, 40000, 0.19, 1.0);
    a->TraceMaximum();
    double estimate = 123.0;
    // The end index comes first. Both spans here are exactly 50 samples, the longest that is still
    // refused.
    EXPECT_EQ(a->IsCleanSection(50, 0, &estimate), 0);
    EXPECT_EQ(a->IsCleanSection(2000, 1950, &estimate), 0);
    EXPECT_EQ(estimate, 123.0); // untouched for spans of 50 or less

    // A 2 dB step inside the section.
    for (int i = 1500; i < kTracePoints; ++i) {
        a->WorkTrace[i] = static_cast<uint16_t>(a->WorkTrace[i] - 2000);
    }
    EXPECT_EQ(a->IsCleanSection(2000, 1000, &estimate), 0);
    // A rejected section of sufficient length still gets an estimate, and 2 dB lost within 1 km
    // lifts it far above 0.285.
    EXPECT_GT(estimate, 1.5 * 0.19);

    // Four samples at the trace maximum in the first half span.
    FillLine(*a, 40000, 0.19, 1.0);
    // Set by hand because TraceMaximum would return 40000, the start of the line.
    a->TraceMax = 39000;
    for (int i = 1400; i < 1404; ++i) {
        a->WorkTrace[i] = 39000;
    }
    EXPECT_EQ(a->IsCleanSection(2000, 1000, &estimate), 0);
}

TEST_F(NumericHelpers, DeviationScaleIsZeroOnTheTypicalLineAndThreeTimesTheMeanSpread) {
    a->TraceWavelengthCode = 6;
    // A spacing that makes the typical fall exactly one level unit per sample.
    a->SampleSpacing = 100.0 / 19.0; // step = 1 level unit per sample
    for (int i = 0; i < kTracePoints; ++i) {
        a->WorkTrace[i] = static_cast<uint16_t>(40000 - i);
    }
    EXPECT_NEAR(a->DeviationScale(100, 600), 0.0, 1e-9);
    // Alternating +-10 around the line: mean |deviation| 10 -> 30 (n + 1 terms over n).
    for (int i = 0; i < kTracePoints; ++i) {
        a->WorkTrace[i] = static_cast<uint16_t>(40000 - i + ((i % 2) != 0 ? 10 : -10));
    }
    // Samples 100 to 600 inclusive are 501 terms divided by 500, hence 30.06 rather than 30.
    EXPECT_NEAR(a->DeviationScale(100, 600), 30.0 * 501 / 500, 0.2);
    EXPECT_EQ(a->DeviationScale(600, 600), 0.0);
    EXPECT_EQ(a->DeviationScale(-1, 600), 0.0);
    EXPECT_EQ(a->DeviationScale(100, 16384), 0.0);
}

TEST(MedianOfTest, TakesTheUpperMedian) {
    const uint16_t four[] = {4, 1, 3, 2};
    // Sorted, the values are 1, 2, 3, 4, and the upper of the middle pair is 3.
    EXPECT_EQ(MedianOf(four, 4), 3);
    const uint16_t five[] = {9, 7, 5, 3, 1};
    EXPECT_EQ(MedianOf(five, 5), 5);
    EXPECT_EQ(MedianOf(five, 0), 0);
}

// EventList keeps its count in element 0 and its events from element 1, while EventKinds and
// ManualMarks start at 0, so event n is EventList[n + 1].
TEST(EventListEditing, MarksAndKindsMoveWithTheirEvents) {
    auto a = std::make_unique<TraceAnalyzer>();
    EXPECT_EQ(a->InsertEvent(500, KindLossStep, 0), 0);
    EXPECT_EQ(a->InsertEvent(900 | kReflectiveFlag, KindModerateRise, 0), 1);
    EXPECT_EQ(a->InsertEvent(700, KindGainStep, 1), 1);  // between them
    EXPECT_EQ(a->InsertEvent(700, KindGainStep, 1), -1); // already listed
    ASSERT_EQ(a->EventList[0], 3);
    EXPECT_EQ(a->EventKinds[2], KindModerateRise);
    EXPECT_EQ(a->ManualMarks[1], 1);
    EXPECT_TRUE(a->DeleteEvent(0));
    EXPECT_EQ(ListedPosition(a->EventList[1]), 700);
    EXPECT_EQ(a->EventKinds[0], KindGainStep);
    EXPECT_EQ(a->ManualMarks[0], 1);
    EXPECT_EQ(a->EventKinds[1], KindModerateRise);
    EXPECT_FALSE(a->DeleteEvent(2));
    // Two events remain, so the last two inserts find the list full and must leave the count at
    // its limit.
    for (int i = 0; i < kMaxListedEvents; ++i) {
        a->InsertEvent(static_cast<uint16_t>(1000 + i), KindLossStep, 0);
    }
    EXPECT_EQ(a->EventList[0], kMaxListedEvents);
    // Position 50 is not listed yet, so the -1 comes from the full list and not from a duplicate.
    EXPECT_EQ(a->InsertEvent(50, KindLossStep, 0), -1);
}

} // namespace

// The sums kept in the engine follow its trace: a new trace never reads the sums of the one
// before.
TEST_F(NumericHelpers, KeptSumsFollowTheTraceTheyAreAskedFor) {
    FillLine(*a, 30000, 0.35, 1.0);
    const TraceSums& first = SumsOf(*a, a->WorkTrace);
    const double level = first.Mean(100, 199);
    EXPECT_NEAR(level, 30000 - 0.35 * 149.5, 1.0);
    // Asking again for an unchanged trace must return the same object, not a rebuilt one.
    EXPECT_EQ(&SumsOf(*a, a->WorkTrace), &first);

    // The array is refilled in place, so its address alone cannot tell that the sums are out of
    // date.
    FillLine(*a, 25000, 0.35, 1.0);
    EXPECT_NEAR(SumsOf(*a, a->WorkTrace).Mean(100, 199), 25000 - 0.35 * 149.5, 1.0);
}
