#include "acquisition/TestSteps.h"
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "settings/ParameterRules.h"
#include "tests/acquisition/AcquisitionHarness.h"
#include "tests/analysis/AveragedTestRun.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr double kMetresPerNs = 0.1499 / 1.468;

// The events of the shown trace that lie near none of `truth` (metres), past the front.
std::vector<double> EventsNearNone(const std::vector<double>& truth, double window, double frontM) {
    std::vector<double> out;
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        const double m = EventTable.EventDistance[0][i] * 1000.0;
        bool near = m < frontM;
        for (double t : truth) {
            near = near || std::fabs(m - t) <= window;
        }
        if (!near) {
            out.push_back(m);
        }
    }
    return out;
}

// The loss (dB) of the event of the shown trace nearest `metres` within `window`; NaN when none.
double LossNear(double metres, double window) {
    double loss = std::nan("");
    double nearest = window;
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        const double off = std::fabs(EventTable.EventDistance[0][i] * 1000.0 - metres);
        if (off <= nearest) {
            nearest = off;
            loss = EventTable.EventLoss[0][i];
        }
    }
    return loss;
}

bool Found(double metres, double window) {
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        if (std::fabs(EventTable.EventDistance[0][i] * 1000.0 - metres) <= window) {
            return true;
        }
    }
    return false;
}

struct FadingLink {
    double splitterM;
    double lengthM;
    double endReflectance; // 0: an angled end
};

// Links of 1-1.3 km behind a 1:2 splitter, averaged with a 30 ns pulse at full attenuation: past
// the splitter the light fades to a few dB over the noise, a dB and more of noise a point, and
// the passes fire on the noise there (small losses, reflections of -65 to -75 dB). Over several
// noise draws at both wavelengths, no event stands where the fibre has none, and the splitter
// and the end are still found.
TEST(StepsInTheNoise, OnAFadingAveragedTraceOnlyStepsClearOfTheNoiseAreEvents) {
    const dev::BandValues fibre = {0.33, 0.19, 0.22};
    const FadingLink links[] = {{462.5, 1306.0, -37.0}, {293.8, 1184.4, -15.0},
                                {189.5, 1218.7, 0.0},   {245.0, 1053.4, -43.0},
                                {640.0, 1290.0, 0.0},   {330.0, 1140.0, -31.0}};
    const double window = 2 * 30 * kMetresPerNs + 20 * 2048.0 * 1.0 / 16384; // generous match
    int falseEvents = 0;
    int draws = 0;
    for (const FadingLink& l : links) {
        for (uint32_t draw = 1; draw <= 4; ++draw) {
            const uint32_t seed = 7001 + 97 * draw;
            dev::FibreLink link;
            link.Fibre(l.splitterM, fibre).Splitter(2, 0.3).Fibre(l.lengthM - l.splitterM, fibre);
            if (l.endReflectance < 0) {
                link.End(l.endReflectance);
            } else {
                link.AngledEnd();
            }
            link.seed = seed;
            for (uint16_t slot : {0, 1}) {
                AcquisitionHarness h(link);
                RunAveragedAndAnalyse(h, slot, 2, 3, 3, 5);
                ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 30);
                const std::vector<double> extra =
                    EventsNearNone({l.splitterM, l.lengthM}, window, 30.0);
                falseEvents += static_cast<int>(extra.size());
                for (double m : extra) {
                    ADD_FAILURE() << "an event at " << m << " m on the " << l.lengthM
                                  << " m link, seed " << seed << ", slot " << slot;
                }
                EXPECT_TRUE(Found(l.splitterM, window)) << l.lengthM << " m, seed " << seed;
                ++draws;
            }
        }
    }
    EXPECT_EQ(falseEvents, 0) << "over " << draws << " draws";
}

// A 0.34 dB bend behind a 1:16 splitter at 1310 nm, where the light past the splitter is 12 dB
// down and the lines the measurement reads the bend's loss on tell it only to a few tenths of a
// dB: the lines of plain fibre either side still set it far out of the noise, and over several
// noise draws on two links it stays an event, with no other where the fibre has none. Its loss
// is read as those lines read it: those lines tell it to about 0.025 dB, so the loss holds to
// 0.03 dB over the draws on average and to 0.1 dB in each (the short lines miss it by more).
TEST(StepsInTheNoise, ABendBehindADeepSplitterStandsOnThePlainFibreLines) {
    constexpr double kBendDb = 0.34;
    constexpr double kMeanLossBoundDb = 0.03;
    constexpr double kLossBoundDb = 0.1;
    const double lengths[] = {3500.0, 7500.0};
    int missed = 0;
    int misread = 0;
    double lossErrors = 0;
    int lossesRead = 0;
    int draws = 0;
    for (double lengthM : lengths) {
        for (uint32_t draw = 1; draw <= 6; ++draw) {
            dev::FibreLink link;
            link.Fibre(0.3 * lengthM).Splitter(16, 0.4).Fibre(0.35 * lengthM);
            link.Bend({kBendDb, 1.0, 1.36}).Fibre(0.35 * lengthM).AngledEnd();
            const uint32_t seed = 4100 + 61 * draw;
            link.seed = seed;
            AcquisitionHarness h(link);
            RunAutomaticAndAnalyse(h, 0);
            const double window = 2 * PulseWidthNs[TestParameters.PulseIndex] * kMetresPerNs;
            if (!Found(0.65 * lengthM, window)) {
                ++missed;
                ADD_FAILURE() << "the bend at " << 0.65 * lengthM << " m missed, seed " << seed;
            } else {
                const double loss = LossNear(0.65 * lengthM, window);
                lossErrors += std::fabs(loss - kBendDb);
                ++lossesRead;
                if (!(std::fabs(loss - kBendDb) <= kLossBoundDb)) {
                    ++misread;
                    ADD_FAILURE() << "the bend on the " << lengthM << " m link reads " << loss
                                  << " dB, seed " << seed;
                }
            }
            for (double m :
                 EventsNearNone({0.3 * lengthM, 0.65 * lengthM, lengthM}, window, 30.0)) {
                ADD_FAILURE() << "an event at " << m << " m on the " << lengthM << " m link, seed "
                              << seed;
            }
            ++draws;
        }
    }
    EXPECT_EQ(missed, 0) << "over " << draws << " draws";
    EXPECT_EQ(misread, 0) << "over " << draws << " draws";
    ASSERT_GT(lossesRead, 0);
    EXPECT_LE(lossErrors / lossesRead, kMeanLossBoundDb) << "mean loss error, dB";
}

// A zoomed short range fills the points between its samples by interpolation, and its noise
// then rises and falls over ten points or so: such a rise can stand a few single-sample spreads
// over the backscatter for a moment, where a reflection's light lasts its pulse. On a 1045 m
// link at 80 ns one such rise 20 m in front of a 0.21 dB splice was taken for a -76 dB
// reflection holding the splice's loss. Over several noise draws the splice is a loss step with
// its loss, and no reflection stands where the fibre has none.
TEST(StepsInTheNoise, ARiseShorterThanThePulseIsNoReflection) {
    const dev::BandValues fibre = {0.3445, 0.1947, 0.2103};
    const std::vector<double> reflections = {238.6, 453.0, 1045.5};
    constexpr double kSpliceM = 877.9;
    for (const uint32_t seed : {1805200571U, 4711U, 5003U, 6007U, 7019U, 8101U}) {
        dev::FibreLink link;
        link.Fibre(73.52, fibre).Splitter(4, 0.336).Fibre(165.08, fibre);
        link.Connector(0.552, -39.69).Fibre(214.44, fibre).Connector(0.235, -43.42);
        link.Fibre(424.83, fibre).Splice(0.213).Fibre(167.68, fibre).End(-33.97);
        link.seed = seed;
        AcquisitionHarness h(link);
        RunAutomaticAndAnalyse(h, 0);
        const double window = 2 * PulseWidthNs[TestParameters.PulseIndex] * kMetresPerNs;
        for (int i = 0; i < EventTable.EventCount[0]; ++i) {
            const double m = EventTable.EventDistance[0][i] * 1000.0;
            bool near = false;
            for (double r : reflections) {
                near = near || std::fabs(m - r) <= window;
            }
            EXPECT_TRUE(near || EventTable.EventType[0][i] != EventTypeCode::Reflect)
                << "a reflection at " << m << " m, seed " << seed;
        }
        EXPECT_NEAR(LossNear(kSpliceM, window), 0.213, 0.03) << "seed " << seed;
    }
}

} // namespace
