#include "acquisition/AutoTest.h"
#include "acquisition/TestSteps.h"
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "settings/ParameterRules.h"
#include "tests/acquisition/AcquisitionHarness.h"
#include "tests/analysis/AveragedTestRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The last event of the shown trace within `window` of `metres`, or -1.
int LastEventWithin(double metres, double window) {
    int found = -1;
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        if (std::fabs(EventTable.EventDistance[0][i] * 1000.0 - metres) < window) {
            found = i;
        }
    }
    return found;
}

// A 29.3 km link with a 1:16 splitter at 5.5 km: the automatic test at 1550 nm joins a 1000 ns
// trace in front of a 5 us one at the splitter, and the noisy light past two bends and a splice
// meets a weak Fresnel end. The passes find that end well in front of its rise, on the noise;
// a reflection stands at its rise, within two samples, with its own height.
TEST(JoinedTraceEvents, AWeakFresnelEndBehindASplitterStandsAtItsRise) {
    const dev::BandValues fibre = {0.3123, 0.2016, 0.2161};
    dev::FibreLink link;
    link.Fibre(5507.3, fibre).Splitter(16, 0.2434).Fibre(11233.3, fibre);
    link.Bend({0.2069, 0.6207, 0.8276}).Fibre(6585.8, fibre);
    link.Bend({0.1394, 0.4182, 0.5577}).Fibre(3040.8, fibre);
    link.Splice(0.1178).Fibre(2960.6, fibre).End(-42.16);
    link.seed = 1066401884;
    const double endM = link.LengthM();
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 1);
    ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
    const int count = EventTable.EventCount[0];
    ASSERT_GE(count, 2);
    const int end = count - 1;
    EXPECT_NEAR(EventTable.EventDistance[0][end] * 1000.0, endM, 2 * MetresPerSample);
    EXPECT_NEAR(EventTable.EventReflectance[0][end], 42.16, 1.0);
}

// A 58.6 km link at 1310 nm: the automatic test joins a 20 us trace behind a 1000 ns one. A
// 0.2 dB splice lies 4.5 km in front of a weak connector that the passes did not yet know for a
// reflection, whose own fall might have started more than a pulse before it was found: the
// splice's search stopped short of its start. Once the connector is placed at its foot the
// splice is placed again, within two samples and 2 % of the pulse.
TEST(JoinedTraceEvents, ASpliceCloseInFrontOfAWeakConnectorLiesAtItsStart) {
    const dev::BandValues fibre = {0.3313789106, 0.1908424831, 0.2174198922};
    dev::FibreLink link;
    link.Fibre(12770.22319, fibre).Connector(0.554190918, -51.74663836).Fibre(18554.10948, fibre);
    link.Connector(0.2161867949, -49.93130346).Fibre(15242.21883, fibre);
    link.Splice(0.2037413512)
        .Fibre(4504.856979, fibre)
        .Connector(0.2988797384, -57.52427242)
        .Fibre(7521.267365, fibre);
    link.AngledEnd();
    link.seed = 3257980108;
    constexpr double kSpliceM = 46566.6;
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 0);
    ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 20000);
    const double pulseM = 20000 * 0.1499 / 1.468;
    const int splice = LastEventWithin(kSpliceM, pulseM);
    ASSERT_GE(splice, 0);
    EXPECT_NEAR(EventTable.EventDistance[0][splice] * 1000.0, kSpliceM,
                2 * MetresPerSample + 0.02 * pulseM);
    EXPECT_NEAR(EventTable.EventLoss[0][splice], 0.2037, 0.05);
}

// A 51.7 km link with a 1:8 splitter 30.9 km out: the automatic test at 1550 nm joins a 20 us
// trace behind a 1000 ns one just in front of the splitter. The back starts clipped, below the
// front's noisy level, and its light comes below full scale only on the splitter's fall: the
// step onto the clipped top is no event, and the front, the clipped stretch and the fall are one
// splitter, placed where it starts, with its whole loss.
dev::FibreLink ClippedJoinLink() {
    const dev::BandValues fibre = {0.3411088117, 0.2094333761, 0.2259552132};
    dev::FibreLink link;
    link.Fibre(22786.58283, fibre).Connector(0.577360516, -56.57630043);
    link.Fibre(8081.799547, fibre).Splitter(8, 0.6320298496).Fibre(20800.08494, fibre);
    link.AngledEnd();
    link.seed = 3049196415;
    return link;
}

TEST(JoinedTraceEvents, ASplitterBehindAClippedJoinIsOneEventAtItsStart) {
    const dev::FibreLink link = ClippedJoinLink();
    constexpr double kSplitterM = 22786.58283 + 8081.799547;
    const double splitterDb = dev::ElementLossDb(link.elements[3], 1550);
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 1);
    ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 20000);
    const double pulseM = 20000 * 0.1499 / 1.468;
    std::vector<int> near;
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        if (std::fabs(EventTable.EventDistance[0][i] * 1000.0 - kSplitterM) < pulseM) {
            near.push_back(i);
        }
    }
    ASSERT_EQ(near.size(), 1U) << "one event at the splitter";
    EXPECT_NEAR(EventTable.EventDistance[0][near[0]] * 1000.0, kSplitterM,
                2 * MetresPerSample + 0.02 * pulseM);
    EXPECT_NEAR(EventTable.EventLoss[0][near[0]], splitterDb, 0.05);
}

// The same link at 1310 nm: the join lies 15 samples in front of the -56.6 dB connector and the
// back starts clipped, so the connector's reflection rises on the clipped stretch. The rest of
// its rectangle, a pulse long, shows past it on the averaged back though not on the noisy front:
// the fall is fitted weighing each point by its own measurement's noise, with the back's level
// against the front's line left free, and the connector stands at its foot, a reflection.
// Its height is read where its rectangle ends and shown as a bound, the top being clipped.
TEST(JoinedTraceEvents, AConnectorOnTheClippedStartOfAJoinStandsAtItsFoot) {
    constexpr double kConnectorM = 22786.58283;
    AcquisitionHarness h(ClippedJoinLink());
    RunAutomaticAndAnalyse(h, 0);
    ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 20000);
    const int edge = TraceMakeups[0].pieces[1].firstPoint;
    ASSERT_TRUE(edge < kConnectorM / MetresPerSample && edge + 20 > kConnectorM / MetresPerSample)
        << "the join just in front of the connector";
    ASSERT_GE(EventTable.EventCount[0], 1);
    EXPECT_NEAR(EventTable.EventDistance[0][0] * 1000.0, kConnectorM, 2 * MetresPerSample);
    EXPECT_EQ(EventTable.EventType[0][0], EventTypeCode::Reflect);
    // Its foot and top hold full scale: the height is read where its rectangle ends, and shown as
    // a bound no tighter than the truth.
    EXPECT_NE(EventTable.EventFlags[0][0] & ReflectanceIsBound, 0);
    EXPECT_GE(EventTable.EventReflectance[0][0], 56.58 - 1.0);
}

// A 42.2 km link with a 1:4 splitter at 15.5 km: the automatic test at 1550 nm joins a 3 us
// trace behind a 1000 ns one 130 samples past the splitter. The line after the splitter is read
// on the short, noisy stretch of the front in front of the join, whose own slope carries its
// noise to the splitter; the fibre's slope is the same on the long averaged back, and the loss
// comes within the joined bound.
TEST(JoinedTraceEvents, ALossInFrontOfAJoinReadsTheFibresSlopeFromBothMeasurements) {
    const dev::BandValues fibre = {0.3223478441, 0.1835661584, 0.2398400722};
    dev::FibreLink link;
    link.Fibre(15456.19484, fibre).Splitter(4, 0.775383109).Fibre(4128.526374, fibre);
    link.Connector(0.2556486257, -42.10582369).Fibre(22651.34798, fibre).End(-38.78976348);
    link.seed = 3602191086;
    constexpr double kSplitterM = 15456.19484;
    const double splitterDb = dev::ElementLossDb(link.elements[1], 1550);
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 1);
    ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
    const int edge = TraceMakeups[0].pieces[1].firstPoint;
    ASSERT_GT(edge, kSplitterM / MetresPerSample) << "the join past the splitter";
    ASSERT_GE(EventTable.EventCount[0], 1);
    EXPECT_NEAR(EventTable.EventDistance[0][0] * 1000.0, kSplitterM, 2 * MetresPerSample + 6.0);
    EXPECT_NEAR(EventTable.EventLoss[0][0], splitterDb, 0.05);
}

// A 2 km link: a -58.5 dB connector behind a 1:8 splitter, which the automatic test at 1310 nm
// measures with 160 ns on a 0.26 m spacing. The receiver's filter rounds the reflection's rise
// over some 25 points, whose steps near its foot are no larger than the noise: the foot is
// where the rise leaves the backscatter's line, and the height read over it gives the
// reflectance.
TEST(JoinedTraceEvents, AWeakReflectionUnderANarrowPulseStandsWhereItsRiseLeavesTheLine) {
    const dev::BandValues fibre = {0.322826987, 0.1977329272, 0.2053787466};
    dev::FibreLink link;
    link.Fibre(141.4198303, fibre).Splitter(8, 0.3755550801).Fibre(1389.010081, fibre);
    link.Splice(0.1404941824).Fibre(313.856571, fibre).Connector(0.3647650748, -58.47536132);
    link.Fibre(186.3859482, fibre).AngledEnd();
    link.seed = 1032126550;
    constexpr double kConnectorM = 141.4198303 + 1389.010081 + 313.856571;
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 0);
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 160);
    const int connector = LastEventWithin(kConnectorM, 16.0);
    ASSERT_GE(connector, 0);
    EXPECT_EQ(EventTable.EventType[0][connector], EventTypeCode::Reflect);
    EXPECT_NEAR(EventTable.EventDistance[0][connector] * 1000.0, kConnectorM, 2 * MetresPerSample);
    EXPECT_NEAR(EventTable.EventReflectance[0][connector], 58.475, 1.0);
}

// A 9.6 km link with a 1:16 splitter 7.7 km out, averaged at 1550 nm with a 500 ns pulse: behind
// the splitter the light is a few dB over the noise, and the passes fire on the noise a little
// behind its fall. The splitter's search stops short for that detection's fall, and the
// measurement then drops the detection: the splitter is placed again with the fibre behind it
// clear, where its fall starts.
TEST(JoinedTraceEvents, ASplitterStandsAtItsStartOnceTheNoiseBehindItIsDropped) {
    const dev::BandValues fibre = {0.3553581695, 0.1988843868, 0.2092454754};
    dev::FibreLink link;
    link.Fibre(5249.211446, fibre).Splice(0.2886501465).Fibre(1542.160496, fibre);
    link.Connector(0.2511737186, -44.36738964).Fibre(886.5049933, fibre);
    link.Splitter(16, 0.6416328324).Fibre(1971.108894, fibre).AngledEnd();
    link.seed = 1688363842;
    constexpr double kSplitterM = 5249.211446 + 1542.160496 + 886.5049933;
    AcquisitionHarness h(link);
    RunAveragedAndAnalyse(h, 1, 5, 8, 1, 5);
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 500);
    const double pulseM = 500 * 0.1499 / 1.468;
    const int splitter = LastEventWithin(kSplitterM, pulseM);
    ASSERT_GE(splitter, 0);
    EXPECT_NEAR(EventTable.EventDistance[0][splitter] * 1000.0, kSplitterM,
                2 * MetresPerSample + 0.02 * pulseM);
    EXPECT_GT(EventTable.EventLoss[0][splitter], 12.0);
}

// A 1.3 km link with a 1:8 splitter 94 m behind a -44 dB connector, which the automatic test at
// 1310 nm measures with 160 ns: the connector clips the receiver, and its tail sinks back onto
// the backscatter for some 300 points after its pulse. The splitter's line before it is fitted
// where the trace has settled: the splitter stands where its fall starts, a loss without a
// reflection.
TEST(JoinedTraceEvents, ASplitterBehindAClippedConnectorStandsAtItsStartWithoutAReflection) {
    const dev::BandValues fibre = {0.3382771304, 0.1853367877, 0.2000337407};
    dev::FibreLink link;
    link.Fibre(314.2753804, fibre).Connector(0.4841860668, -44.14701286).Fibre(94.07106089, fibre);
    link.Splitter(8, 0.614396394).Fibre(581.3749477, fibre);
    link.Connector(0.4416238891, -56.28803557).Fibre(314.8659392, fibre).End(-42.58275229);
    link.seed = 4075163365;
    constexpr double kSplitterM = 314.2753804 + 94.07106089;
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 0);
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 160);
    const double pulseM = 160 * 0.1499 / 1.468;
    const int splitter = LastEventWithin(kSplitterM, pulseM);
    ASSERT_GE(splitter, 0);
    EXPECT_NEAR(EventTable.EventDistance[0][splitter] * 1000.0, kSplitterM,
                2 * MetresPerSample + 0.02 * pulseM);
    EXPECT_NE(EventTable.EventType[0][splitter], EventTypeCode::Reflect);
    EXPECT_EQ(EventTable.EventReflectance[0][splitter], 0.0F);
    EXPECT_NEAR(EventTable.EventLoss[0][splitter], 9.645, 0.05);
}

// An 18.7 km link with a 1:8 splitter 10.5 km out and a -28 dB end, which the automatic test at
// 1310 nm measures with 1000 ns: behind the splitter the light stands a few dB over the noise,
// and the end is found where it has sunk into it, a pulse behind the end's reflection. The end
// is that reflection, at its rise with its own height, and no gain stands in front of it.
TEST(JoinedTraceEvents, AnEndFoundInTheNoiseBehindItsReflectionStandsAtItsRise) {
    const dev::BandValues fibre = {0.3226866488, 0.1834524186, 0.2199157925};
    dev::FibreLink link;
    link.Fibre(1300.167018, fibre).Splice(0.08357251002).Fibre(9200.037837, fibre);
    link.Splitter(8, 0.5304050793).Fibre(6047.751953, fibre);
    link.Splice(0.1406659239).Fibre(2106.848699, fibre).End(-28.42220588);
    link.seed = 1079014999;
    const double endM = link.LengthM();
    AcquisitionHarness h(link);
    RunAutomaticAndAnalyse(h, 0);
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 1000);
    const int count = EventTable.EventCount[0];
    ASSERT_GE(count, 2);
    const int end = count - 1;
    EXPECT_NEAR(EventTable.EventDistance[0][end] * 1000.0, endM, 2 * MetresPerSample);
    EXPECT_NEAR(EventTable.EventReflectance[0][end], 28.42, 1.0);
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(EventTable.EventLoss[0][i], -0.05F) << "event " << i;
    }
}

// A 29 km link with a 1:16 splitter and a 0.21 dB bend 2 km behind it: the automatic test joins a
// 1000 ns trace in front of a 5 us one near the splitter. Where the join lies a little in front
// of the splitter, the back starts clipped and the splitter is found again only once the steps
// behind it are placed: the bend's line before it must not hold the splitter's fall. Where it
// lies between the two, the bend's line before it must not cross the join. Either way the bend
// stands at its start, as a loss of its own.
TEST(JoinedTraceEvents, ABendBehindASplitterOnAJoinedTraceStandsAtItsStartWithItsLoss) {
    const dev::BandValues fibre = {0.3123058459, 0.2015728474, 0.2161078779};
    const double pulseM = 5000 * 0.1499 / 1.468;
    for (const double splitterM : {3000.0, 8000.0}) {
        for (const uint16_t slot : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "splitter at " << splitterM << " m, slot " << slot);
            dev::FibreLink link;
            link.Fibre(splitterM, fibre).Splitter(16, 0.2433683927).Fibre(2000, fibre);
            link.Bend({0.21, 0.21, 0.25}).Fibre(27000 - splitterM, fibre).End(-42);
            link.seed = 1066401884;
            const double bendM = splitterM + 2000;
            AcquisitionHarness h(link);
            RunAutomaticAndAnalyse(h, slot);
            ASSERT_EQ(TraceMakeups[0].count, 2) << "a joined trace";
            ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 5000);
            const int bend = LastEventWithin(bendM, 2 * pulseM);
            ASSERT_GE(bend, 0);
            EXPECT_NEAR(EventTable.EventDistance[0][bend] * 1000.0, bendM,
                        2 * MetresPerSample + 0.02 * pulseM);
            EXPECT_NE(EventTable.EventType[0][bend], EventTypeCode::Reflect);
            EXPECT_NEAR(EventTable.EventLoss[0][bend], 0.21, 0.05);
        }
    }
}

// A 13.5 km link averaged at 1550 nm with 1000 ns: a -47 dB connector 1.47 km out clips the
// receiver for its whole pulse, and the passes find it as a loss behind that top. Its own clipped
// top starts at its rise on the fibre's measurement: it stands at its foot, its loss read behind
// the top, its reflectance shown as a bound and the slope in front of it measured.
TEST(JoinedTraceEvents, AConnectorClippedForItsWholePulseIsAReflectionAtItsFoot) {
    const dev::BandValues fibre = {0.33, 0.19, 0.21};
    dev::FibreLink link;
    link.Fibre(1470, fibre).Connector(0.35, -47).Fibre(6000, fibre);
    link.Splice(0.15).Fibre(6030, fibre).End(-30);
    link.seed = 12345;
    AcquisitionHarness h(link);
    RunAveragedAndAnalyse(h, 1, 6, 10, 1, 5);
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 1000);
    const int connector = LastEventWithin(1470, 200);
    ASSERT_GE(connector, 0);
    EXPECT_EQ(EventTable.EventType[0][connector], EventTypeCode::Reflect);
    EXPECT_NEAR(EventTable.EventDistance[0][connector] * 1000.0, 1470, 2 * MetresPerSample);
    EXPECT_NEAR(EventTable.EventLoss[0][connector], 0.35, 0.03);
    EXPECT_EQ(EventTable.EventFlags[0][connector] & ReflectanceIsBound, ReflectanceIsBound);
    EXPECT_GE(EventTable.EventReflectance[0][connector], 47.0F) << "a bound the truth lies above";
    EXPECT_EQ(EventTable.EventFlags[0][connector] & AttenuationNotMeasured, 0);
    EXPECT_NEAR(EventTable.EventAvgLoss[0][connector], 0.19, 0.01);
}

// 3 km links measured by the automatic test at 1310 nm with 320 ns: a 1:16 splitter 117 m out,
// and a 1:8 one 95 m behind a -44.5 dB connector whose clipped tail leaves the splitter's line in
// front only some 20 points. That line's slope is the fibre's as the clean light in front shows
// it, weighed against the noisy light behind: the splitter stands at its start, a loss without a
// reflection.
TEST(JoinedTraceEvents, ASplitterWithLittleFibreInFrontStandsAtItsStartWithoutAReflection) {
    const dev::BandValues fibre = {0.33, 0.19, 0.21};
    struct Case {
        double connectorM; // 0: none
        double splitterM;
        int ways;
        double endDb;
        uint32_t seed;
    };
    for (const Case& c :
         {Case{0, 117, 16, -34.1, 884585952}, Case{304.866, 400, 8, -27.5, 772092315}}) {
        SCOPED_TRACE(testing::Message() << "splitter at " << c.splitterM << " m");
        dev::FibreLink link;
        if (c.connectorM > 0) {
            link.Fibre(c.connectorM, fibre).Connector(0.45, -44.5);
        }
        link.Fibre(c.splitterM - c.connectorM, fibre).Splitter(c.ways, 0.5);
        const double rest = 3000 - c.splitterM;
        link.Fibre(0.6 * rest, fibre).Splice(0.12).Fibre(0.4 * rest, fibre).End(c.endDb);
        link.seed = c.seed;
        AcquisitionHarness h(link);
        RunAutomaticAndAnalyse(h, 0);
        ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 320);
        const double pulseM = 320 * 0.1499 / 1.468;
        const int splitter = LastEventWithin(c.splitterM, pulseM / 2);
        ASSERT_GE(splitter, 0);
        EXPECT_NEAR(EventTable.EventDistance[0][splitter] * 1000.0, c.splitterM,
                    2 * MetresPerSample + 0.02 * pulseM);
        EXPECT_NE(EventTable.EventType[0][splitter], EventTypeCode::Reflect);
        EXPECT_EQ(EventTable.EventReflectance[0][splitter], 0.0F);
    }
}

// A 3 km link averaged at 1550 nm with 500 ns and the gain turned down: a 1:8 splitter 117 m out,
// some 115 points behind the launch, whose front reflection the trace has settled from well
// before. The splitter is placed from the fibre in front of it, where its fall starts.
TEST(JoinedTraceEvents, ASplitterCloseBehindTheLaunchStandsAtItsStart) {
    const dev::BandValues fibre = {0.33, 0.19, 0.21};
    dev::FibreLink link;
    link.Fibre(117, fibre).Splitter(8, 0.5).Fibre(1729.8, fibre);
    link.Splice(0.12).Fibre(1153.2, fibre).End(-22.6);
    link.seed = 806899910;
    AcquisitionHarness h(link);
    RunAveragedAndAnalyse(h, 1, 5, 8, 3, 5);
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 500);
    const double pulseM = 500 * 0.1499 / 1.468;
    const int splitter = LastEventWithin(117, pulseM);
    ASSERT_GE(splitter, 0);
    EXPECT_NEAR(EventTable.EventDistance[0][splitter] * 1000.0, 117,
                2 * MetresPerSample + 0.02 * pulseM);
}

// A long-reach module's averaged test at 3000 ns on 24 km may put a 320 ns front, 8 points a
// pulse at 4 m a point, in front of the wide trace. The passes, smoothing for the wide pulse,
// find a -37.8 dB connector there past the fall of its short rectangle, so that the search for
// its rise starts on the rise. The reflection stands at the foot of its rise, and its height is
// read from there.
TEST(JoinedTraceEvents, AReflectionFoundPastItsShortPulseStandsAtItsFoot) {
    const dev::BandValues fibre = {0.3506, 0.1889, 0.2337};
    constexpr double kConnectorM = 6146.7;
    dev::FibreLink link;
    link.Fibre(3614.2, fibre).Bend({0.22, 0.66, 0.88}).Fibre(kConnectorM - 3614.2, fibre);
    link.Connector(0.18, -37.8).Fibre(24104.6 - kConnectorM, fibre).End(-35.1);
    for (const uint32_t seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        link.seed = seed;
        AcquisitionHarness h(link);
        ModelCode = 2208;
        RunAveragedAndAnalyse(h, 0, 7, 11, 0, 5); // 3000 ns at full gain
        ASSERT_TRUE(TraceMakeups[0].Joined());
        const int connector = LastEventWithin(kConnectorM, 3 * 320 * 0.1499 / 1.468);
        ASSERT_GE(connector, 0);
        EXPECT_NEAR(EventTable.EventDistance[0][connector] * 1000.0, kConnectorM,
                    2 * MetresPerSample)
            << "front " << TraceMakeups[0].pieces[0].pulseNs << " ns";
        EXPECT_NEAR(EventTable.EventReflectance[0][connector], 37.8, 1.0);
    }
}

} // namespace

// A 47.8 km link averaged at 1310 nm with 8000 ns: a 1:2 splitter at 40 km, where the light
// stands only some 6 dB over the noise, which fires its detection more than a pulse ahead of the
// fall. The search reaches behind the detection while the light there still falls faster than
// fibre, and places the splitter near its fall, not on the noise in front of it.
TEST(JoinedTraceEvents, ASplitterInLightNearTheNoiseIsPlacedAtItsFallBehindTheDetection) {
    const dev::BandValues fibre = {0.3308, 0.1933, 0.2085};
    dev::FibreLink link;
    link.Fibre(18078.361, fibre).Bend({0.1512, 0.4537, 0.6049}).Fibre(10086.139, fibre);
    link.Bend({0.2279, 0.6836, 0.9114}).Fibre(11862.417, fibre).Splitter(2, 0.4908);
    link.Fibre(7797.103, fibre).End(-25.058);
    link.seed = 462337280;
    AcquisitionHarness h(link);
    RunAveragedAndAnalyse(h, 0, 8, 13, 0, 5);
    ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 8000);
    const double splitterM = 18078.361 + 10086.139 + 11862.417;
    const double pulseM = 8000 * 0.1499 / 1.468;
    const int splitter = LastEventWithin(splitterM, 2 * pulseM);
    ASSERT_GE(splitter, 0);
    EXPECT_NEAR(EventTable.EventDistance[0][splitter] * 1000.0, splitterM, pulseM);
    for (int i = 0; i < EventTable.EventCount[0]; ++i) {
        const double m = EventTable.EventDistance[0][i] * 1000.0;
        EXPECT_FALSE(m > 30000 && m < splitterM - pulseM) << "an event on the noise at " << m;
    }
}

// A short link behind a 1:4 splitter under the automatic test's 50 ns: the light ends at an
// angled end, and the search for the end's reflection reaches a pulse and a quarter in front of
// where the light sank into the noise. The receiver's filter spans several samples at that
// pulse, so neighbouring samples move together and their steps understate the noise: on this
// draw a noise peak 50 points in front of the fall passed for a -76 dB reflection (-75 dB at
// 1550 nm) and took the end 6.3 m early. At both wavelengths the end has no reflection and lies
// at its fall.
TEST(JoinedTraceEvents, AnAngledEndUnderAShortPulseHasNoReflectionInFrontOfIt) {
    const dev::BandValues fibre = {0.3372, 0.1851, 0.2013};
    dev::FibreLink link;
    link.Fibre(450.94, fibre).Bend({0.058, 0.1739, 0.2318}).Fibre(108.12, fibre);
    link.Splitter(4, 0.3405).Fibre(261.59, fibre).Connector(0.453, -55.81);
    link.Fibre(215.55, fibre).AngledEnd();
    link.seed = 2725920038;
    const double endM = link.LengthM();
    for (uint16_t slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        AcquisitionHarness h(link);
        RunAutomaticAndAnalyse(h, slot);
        const int n = EventTable.EventCount[0];
        ASSERT_GT(n, 0);
        ASSERT_EQ(PulseWidthNs[TestParameters.PulseIndex], 50);
        // Two samples and 2 % of the pulse.
        const double bound = 2 * MetresPerSample + 0.02 * 50 * 0.1499 / 1.468;
        EXPECT_NEAR(EventTable.EventDistance[0][n - 1] * 1000.0, endM, bound);
        EXPECT_EQ(EventTable.EventReflectance[0][n - 1], 0.0F);
    }
}

// A -42 dB end at 44.7 km under the averaged test's 8 us at 1310 nm: the light in front of it
// stands only a few dB over the noise, and the end's reflection lifts it by 0.9 dB for a pulse.
// In levels the noise there swells and skews, and the mean over the pulse stood too few spreads
// out of it: the end was read as no reflection and placed 533 m late, on its top. Measured in
// power it is the reflection it is, at its rise.
TEST(JoinedTraceEvents, AWeakEndReflectionOnLightNearTheNoiseIsOne) {
    const dev::BandValues fibre = {0.3242, 0.1899, 0.2048};
    dev::FibreLink link;
    link.Fibre(10061.5, fibre).Connector(0.5503, -48.8).Fibre(11978.69, fibre);
    link.Splice(0.1064).Fibre(8817.29, fibre).Bend({0.0672, 0.2015, 0.2686});
    link.Fibre(13807.76, fibre).End(-42.265);
    link.seed = 1457536298;
    const double endM = link.LengthM();
    AcquisitionHarness h(link);
    RunAveragedAndAnalyse(h, 0, 8, 13, 0, 5);
    const int n = EventTable.EventCount[0];
    ASSERT_GT(n, 0);
    // A tenth of the pulse: the trace tells a rise this deep in the noise only to a few points.
    EXPECT_NEAR(EventTable.EventDistance[0][n - 1] * 1000.0, endM, 0.1 * 8000 * 0.1499 / 1.468);
    EXPECT_NEAR(EventTable.EventReflectance[0][n - 1], 42.265, 1.0);
}

// Faint connectors under wide pulses: their reflection stands a few tenths of a dB out of the
// backscatter, less than the noise of one sample, and the walk down their rise stopped anywhere
// on it (a -57 dB connector behind a 1:16 splitter 3.2 m late at 500 ns at both wavelengths; a
// -53 dB one at 27.1 km 15 m late under a joined 3 us). Fitted as the pulse's rectangle over the
// backscatter and its loss step, each stands at its foot within two samples.
TEST(JoinedTraceEvents, AFaintConnectorUnderAWidePulseStandsAtItsFoot) {
    const dev::BandValues near = {0.3299, 0.2075, 0.2288};
    dev::FibreLink splitterLink;
    splitterLink.Fibre(1667.09, near).Splitter(16, 0.3959).Fibre(984.83, near);
    splitterLink.Bend({0.2152, 0.6455, 0.8607}).Fibre(701.27, near);
    splitterLink.Connector(0.2623, -56.892).Fibre(845.05, near).Splice(0.1554);
    splitterLink.Fibre(3108.27, near).AngledEnd();
    splitterLink.seed = 3746955821;
    const dev::BandValues far = {0.3432, 0.1891, 0.2364};
    dev::FibreLink longLink;
    longLink.Fibre(4131.11, far).Splitter(16, 0.5311).Fibre(6592.34, far);
    longLink.Connector(0.2981, -56.160).Fibre(9360.06, far).Splice(0.0771);
    longLink.Fibre(3203.41, far).Splice(0.2565).Fibre(3855.73, far);
    longLink.Connector(0.3357, -53.303).Fibre(7661.88, far).End(-30.133);
    longLink.seed = 2647896427;
    struct Case {
        const dev::FibreLink* link;
        double connectorM;
        uint16_t slot;
        bool automatic;
    };
    const Case cases[] = {
        {&splitterLink, 1667.09 + 984.83 + 701.27, 0, true},
        {&splitterLink, 1667.09 + 984.83 + 701.27, 1, true},
        {&longLink, 4131.11 + 6592.34 + 9360.06 + 3203.41 + 3855.73, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectorM + c.slot);
        AcquisitionHarness h(*c.link);
        if (c.automatic) {
            RunAutomaticAndAnalyse(h, c.slot);
        } else {
            RunAveragedAndAnalyse(h, c.slot, 7, 11, 0, 5);
        }
        const int connector = LastEventWithin(c.connectorM, 100.0);
        ASSERT_GE(connector, 0);
        EXPECT_EQ(EventTable.EventType[0][connector], EventTypeCode::Reflect);
        EXPECT_NEAR(EventTable.EventDistance[0][connector] * 1000.0, c.connectorM,
                    2 * MetresPerSample);
    }
}
