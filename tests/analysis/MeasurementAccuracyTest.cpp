#include "acquisition/NearEndSplice.h"
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "platform/device/TraceSynthesizer.h"
#include "platform/device/Waveform.h"
#include "support/FibreFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr double kIntervalNs[] = {0.3125, 0.625, 1.25, 2.5, 5, 10, 20, 40, 80, 160};
constexpr int kPulseNs[] = {3,   5,   10,   30,   50,   80,   160,   320,
                            500, 800, 1000, 3000, 5000, 8000, 10000, 20000};
constexpr double kPulseMetresPerNs = 0.1499 / 1.468;
const int kFullScale = dev::LevelFromCounts(dev::kAdcFullScale - 1000.0);

double SpacingFor(int range) {
    return kIntervalNs[range] * 0.1499 / 1.468;
}

dev::SynthesizedTrace Synthesize(const dev::FibreLink& link, int range, int pulseNs,
                                 int attenuation, uint32_t seed = 3, double noise = 1.0,
                                 int nm = 1550) {
    dev::SynthesisRequest r = fixtures::RequestFor(link, nm, pulseNs, SpacingFor(range));
    r.groupIndex = 1.468;
    r.attenuationStep = attenuation;
    r.seed = seed;
    r.noiseRmsCounts = noise;
    return dev::SynthesizeTrace(r);
}

// A near-end pass joined in front of the far-end one where the far end's backscatter comes out
// of full scale, as an acquisition joins them.
struct Joined {
    TraceSlot trace;
    TraceMakeup makeup;
    int edge = 0;
};

Joined JoinAtTheEdge(const dev::SynthesizedTrace& near, uint16_t nearPulseNs, uint16_t nearStep,
                     const dev::SynthesizedTrace& wide, uint16_t widePulseNs, uint16_t wideStep,
                     int range) {
    int fall = 100;
    while (fall < kTracePoints && wide.samples[fall] >= kFullScale - 500) {
        ++fall;
    }
    Joined j;
    j.edge = FindSaturationEdgeOn(wide.samples, fall, widePulseNs, SpacingFor(range));
    j.trace = wide.samples;
    const int shift = SpliceFarEndAt(j.trace, near.samples, j.edge);
    j.makeup = JoinMakeups(WholeMakeup(nearPulseNs, nearStep, kFullScale), shift,
                           WholeMakeup(widePulseNs, wideStep, kFullScale), j.edge);
    return j;
}

// One noise draw of a link under a wide pulse: the near-end pass (its own noise, seed + 1000) at
// `nearStep` joined in front of the far-end one at `wideStep` where the latter leaves full scale.
Joined JoinedDraw(const dev::FibreLink& link, int range, uint16_t pulseNs, uint16_t nearStep,
                  uint16_t wideStep, uint32_t seed) {
    const dev::SynthesizedTrace near = Synthesize(link, range, pulseNs, nearStep, seed + 1000, 1.0);
    const dev::SynthesizedTrace wide = Synthesize(link, range, pulseNs, wideStep, seed, 1.0);
    return JoinAtTheEdge(near, pulseNs, nearStep, wide, pulseNs, wideStep, range);
}

// A trace analysed as the main window analyses a measured one, with the record of how it was
// acquired.
struct Analysed {
    Analysed(const TraceSlot& samples, int range, int pulseIndex, const TraceMakeup& makeup,
             uint16_t wavelengthCode = 6)
        : trace(samples) {
        request.Samples = &trace;
        request.Slot = 2;
        request.Spacing = SpacingFor(range);
        request.WavelengthCode = wavelengthCode;
        request.RangeIndex = range;
        request.PulseIndex = pulseIndex;
        request.PulseNs = kPulseNs[pulseIndex];
        request.Makeup = makeup;
        EXPECT_EQ(AnalyseCurrentTrace(*engine, request), 1);
    }

    int Count() const { return EventTable.EventCount[2]; }
    double Metres(int i) const { return EventTable.EventDistance[2][i] * 1000.0; }
    // The found event nearest `metres`, or -1 when none lies within `window`.
    int Near(double metres, double window) const {
        int best = -1;
        for (int i = 0; i < Count(); ++i) {
            const double d = std::fabs(Metres(i) - metres);
            if (d <= window && (best < 0 || d < std::fabs(Metres(best) - metres))) {
                best = i;
            }
        }
        return best;
    }

    std::unique_ptr<TraceAnalyzer> engine = std::make_unique<TraceAnalyzer>();
    TraceSlot trace;
    AnalysisRequest request;
};

// A non-reflective event lies where its loss step starts, within two samples and 2 % of the
// pulse, at every pulse width: the detection fires somewhere on the fall, which lasts a pulse.
TEST(MeasurementAccuracy, ASpliceLiesWhereItsLossStepStarts) {
    struct Case {
        int range;
        int pulseIndex;
        int attenuation;
        double spliceM;
        double lengthM;
    };
    const Case cases[] = {
        {2, 3, 0, 900, 1500},      // 30 ns
        {5, 8, 1, 6000, 11000},    // 500 ns
        {9, 15, 2, 90000, 150000}, // 20 us
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kPulseNs[c.pulseIndex]);
        dev::FibreLink link;
        link.Fibre(c.spliceM).Splice(0.2).Fibre(c.lengthM - c.spliceM).AngledEnd();
        const int pulse = kPulseNs[c.pulseIndex];
        const dev::SynthesizedTrace t = Synthesize(link, c.range, pulse, c.attenuation);
        Analysed a(t.samples, c.range, c.pulseIndex,
                   WholeMakeup(static_cast<uint16_t>(pulse), c.attenuation, kFullScale));
        const double pulseM = pulse * kPulseMetresPerNs;
        const int splice = a.Near(c.spliceM, 2 * pulseM + 20 * SpacingFor(c.range));
        ASSERT_GE(splice, 0);
        EXPECT_NEAR(a.Metres(splice), c.spliceM, 2 * SpacingFor(c.range) + 0.02 * pulseM);
        EXPECT_NEAR(EventTable.EventLoss[2][splice], 0.2, 0.03);
    }
}

// The automatic and long-range tests put a 1000 ns trace in front of a wider one: an event
// there is measured with the pulse that acquired it, not with the wide one (which would make a
// -45 dB connector read some 7 dB stronger at 5 us).
TEST(MeasurementAccuracy, AConnectorInFrontOfAJoinedNearEndIsMeasuredWithItsOwnPulse) {
    constexpr int kRange = 8;
    constexpr int kWideIndex = 12; // 5000 ns
    dev::FibreLink link;
    link.Fibre(6000).Connector(0.4, -45).Fibre(50000).Splice(0.2).Fibre(24000).AngledEnd();
    const dev::SynthesizedTrace near = Synthesize(link, kRange, 1000, 2, 5);
    const dev::SynthesizedTrace wide = Synthesize(link, kRange, 5000, 0, 6);
    const Joined j = JoinAtTheEdge(near, 1000, 2, wide, 5000, 0, kRange);
    ASSERT_EQ(j.makeup.count, 2);
    ASSERT_GT(j.edge * SpacingFor(kRange), 6500.0) << "the connector lies on the 1000 ns stretch";

    Analysed a(j.trace, kRange, kWideIndex, j.makeup);
    const int connector = a.Near(6000, 300);
    ASSERT_GE(connector, 0);
    EXPECT_NEAR(a.Metres(connector), 6000, 2 * SpacingFor(kRange));
    EXPECT_NEAR(EventTable.EventReflectance[2][connector], 45.0, 1.0);
    EXPECT_NEAR(EventTable.EventLoss[2][connector], 0.4, 0.05);
    const int splice = a.Near(56000, 1200);
    ASSERT_GE(splice, 0);
    EXPECT_NEAR(EventTable.EventLoss[2][splice], 0.2, 0.05);
}

// A reflection whose peak holds the receiver's full scale has no measurable height: its
// reflectance is shown as the bound the true value lies above, while an unclipped connector on
// the same trace keeps its value. A trace read from a file tells the clipping by its flat top.
TEST(MeasurementAccuracy, AClippedFresnelEndShowsAsABound) {
    constexpr int kRange = 5;
    constexpr int kPulseIndex = 8; // 500 ns
    const dev::FibreLink link = fixtures::ConnectorAndEnd(3000, 0.3, -55, 5000, -14);
    const dev::SynthesizedTrace t = Synthesize(link, kRange, 500, 1);
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "measured" : "from a file");
        const TraceMakeup makeup = known ? WholeMakeup(500, 1, kFullScale) : TraceMakeup{};
        Analysed a(t.samples, kRange, kPulseIndex, makeup);
        ASSERT_GT(a.Count(), 1);
        const int end = a.Count() - 1;
        EXPECT_NEAR(a.Metres(end), 5000, 2 * SpacingFor(kRange));
        EXPECT_NE(EventTable.EventFlags[2][end] & ReflectanceIsBound, 0);
        EXPECT_GE(EventTable.EventReflectance[2][end], 14.0 - 1.0) << "the bound holds";
        const std::string text = EventReflectanceText(2, end);
        EXPECT_EQ(text.rfind(">-", 0), 0U) << text;
        const std::string& row = a.engine->EventRows[end];
        EXPECT_EQ(row.substr(25, 1), "<") << "the row's return loss is a bound too: " << row;

        const int connector = a.Near(3000, 10);
        ASSERT_GE(connector, 0);
        EXPECT_EQ(EventTable.EventFlags[2][connector] & ReflectanceIsBound, 0);
        EXPECT_NEAR(EventTable.EventReflectance[2][connector], 55.0, 1.0);
    }
}

// Behind a 1:4 splitter the backscatter goes on only a few dB over the noise, below the level
// the end search once took for dark: the fibre ends where that light sinks into the noise, and
// the splitter is a loss, not the end.
TEST(MeasurementAccuracy, TheEndLiesBeyondASplitterTheTraceRecoversFrom) {
    constexpr int kRange = 5;
    constexpr int kPulseIndex = 7; // 320 ns
    dev::FibreLink link;
    link.Fibre(5000).Splitter(4, 0.5).Fibre(4000).AngledEnd();
    const dev::SynthesizedTrace t = Synthesize(link, kRange, 320, 4, 7, 2.0);
    Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(320, 4, kFullScale));
    ASSERT_GE(a.Count(), 2);
    const double pulseM = 320 * kPulseMetresPerNs;
    EXPECT_NEAR(a.Metres(a.Count() - 1), 9000, pulseM) << "the end";
    const int splitter = a.Near(5000, pulseM);
    ASSERT_GE(splitter, 0);
    EXPECT_LT(splitter, a.Count() - 1) << "the splitter is no end";
    EXPECT_NEAR(EventTable.EventLoss[2][splitter], 10 * std::log10(4.0) + 0.5, 0.3);
}

TEST(MeasurementAccuracy, EveryViewShowsBoundsAndUnmeasuredSlopesTheSameWay) {
    EXPECT_EQ(ReflectanceText(38.04F, true), ">-38.0");
    EXPECT_EQ(ReflectanceText(45.256F, false, 2), "-45.26");
    EXPECT_EQ(ReflectanceText(0.0F, false), "");

    ClearEventSlot(3);
    EventTable.EventCount[3] = 2;
    EventTable.EventReflectance[3][0] = 38.0F;
    EventTable.EventFlags[3][0] = ReflectanceIsBound;
    EventTable.EventAvgLoss[3][0] = 0.346F;
    EventTable.EventFlags[3][1] = AttenuationNotMeasured;
    EXPECT_EQ(EventReflectanceText(3, 0), ">-38.0");
    EXPECT_EQ(EventAttenuationText(3, 0), "0.346");
    EXPECT_EQ(EventReflectanceText(3, 1), "");
    EXPECT_EQ(EventAttenuationText(3, 1), "------");
    EXPECT_EQ(EventAttenuationText(3, 2), "") << "past the count";
    EXPECT_EQ(EventReflectanceText(7, 0), "") << "no such slot";
    ClearEventSlot(3);
}

// A weak reflection on a connector's loss step (a -58 dB connector under a 3 us pulse lifts the
// fall by a tenth of a dB) is a reflection all the same: listed at its foot, the last point before
// it rises, so that its height is read over the backscatter and not over a point on its rise.
TEST(MeasurementAccuracy, AWeakReflectionOnALossStepIsMeasuredFromItsFoot) {
    constexpr int kRange = 7;
    constexpr int kPulseIndex = 11; // 3000 ns
    for (const double connectorM : {24961.4, 25003.0}) {
        SCOPED_TRACE(connectorM);
        dev::FibreLink link;
        link.Fibre(connectorM).Connector(0.56, -58.4).Fibre(42000 - connectorM).AngledEnd();
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 3000, 0, 11, 0.05);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(3000, 0, kFullScale));
        const int connector = a.Near(connectorM, 3000 * kPulseMetresPerNs);
        ASSERT_GE(connector, 0);
        EXPECT_NEAR(a.Metres(connector), connectorM, 2 * SpacingFor(kRange));
        EXPECT_NEAR(EventTable.EventReflectance[2][connector], 58.4, 1.0);
        EXPECT_NEAR(EventTable.EventLoss[2][connector], 0.56, 0.03);
    }
}

// A strong connector clips the receiver, and the receiver's exponential then takes many time
// constants to sink from far above the backscatter back onto it: that tail is the connector's,
// no loss of its own, and the connector's loss is measured across it.
TEST(MeasurementAccuracy, AStrongReflectionsTailIsNoEvent) {
    constexpr int kRange = 4;
    constexpr int kPulseIndex = 6; // 160 ns
    constexpr uint16_t kCode1310 = 1;
    dev::FibreLink link;
    link.Fibre(1405.8).Connector(0.28, -36.4).Fibre(1169).Splice(0.29).Fibre(751).AngledEnd();
    const dev::SynthesizedTrace t = Synthesize(link, kRange, 160, 0, 9, 1.0, 1310);
    Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(160, 0, kFullScale), kCode1310);
    const double pulseM = 160 * kPulseMetresPerNs;
    const int connector = a.Near(1405.8, 2 * SpacingFor(kRange));
    ASSERT_GE(connector, 0);
    ASSERT_LT(connector + 1, a.Count());
    EXPECT_GT(a.Metres(connector + 1), 1405.8 + 10 * pulseM) << "nothing in the tail";
    EXPECT_NEAR(EventTable.EventLoss[2][connector], 0.28, 0.03);
    const int splice = a.Near(2574.8, pulseM);
    ASSERT_GE(splice, 0);
    EXPECT_NEAR(EventTable.EventLoss[2][splice], 0.29, 0.03);
}

// A long fibre fades into the noise over its last dB: there the log of light and noise bends the
// trace, and neither a step nor a weak reflection found on it is the fibre's. Ten noise draws of
// a 20 us trace whose last 60 km fade away, none of which may show an event there.
TEST(MeasurementAccuracy, NoEventWhereTheLightFadesIntoTheNoise) {
    constexpr int kRange = 9;
    constexpr int kPulseIndex = 15; // 20 us
    dev::FibreLink link;
    link.Fibre(23552).Connector(0.5, -45).Fibre(47104).Splice(0.2).Fibre(164864).End(-14);
    for (uint32_t seed = 300; seed < 310; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 20000, 2, seed, 1.0);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(20000, 2, kFullScale));
        const int splice = a.Near(70656, 20000 * kPulseMetresPerNs);
        ASSERT_GE(splice, 0);
        for (int i = splice + 1; i < a.Count(); ++i) {
            const bool last = i == a.Count() - 1;
            EXPECT_TRUE(last) << "an event at " << a.Metres(i) << " m on the fading light";
        }
    }
}

// A splice of just the event threshold reads a little under it on half the noise draws: one
// within the error of its measurement is kept, with its loss, on every draw.
TEST(MeasurementAccuracy, ASpliceAtTheThresholdIsFoundOnANoisyTrace) {
    constexpr int kRange = 3;
    constexpr int kPulseIndex = 5; // 80 ns
    const double pulseM = 80 * kPulseMetresPerNs;
    dev::FibreLink link;
    link.Fibre(720).Connector(0.23, -39).Fibre(591).Splice(0.1).Fibre(366).AngledEnd();
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 80, 3, seed, 3.0, 1310);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(80, 3, kFullScale), 1);
        const int splice = a.Near(1311, pulseM);
        ASSERT_GE(splice, 0) << "the splice";
        EXPECT_NEAR(EventTable.EventLoss[2][splice], 0.1, 0.03);
    }
}

// On the noisy light behind a splitter the passes may fire on the noise a pulse or two ahead of
// a small step, and the measurement drops that event: its lines take the step into the line
// after it. The step is still there, and is found where it lies with its loss. At this noise
// the step stands about five standard errors out of its lines, so a few of the twenty draws
// hide it; the early detections that lost it on six of them lose it on none.
TEST(MeasurementAccuracy, ASmallStepBehindASplitterIsFoundPastAnEarlyDetection) {
    constexpr int kRange = 2;
    constexpr int kPulseIndex = 6; // 160 ns
    constexpr int kDraws = 20;
    constexpr int kHiddenByTheNoise = 3;
    const double pulseM = 160 * kPulseMetresPerNs;
    dev::FibreLink link;
    link.Fibre(624.8).Splitter(16, 0.5).Fibre(143.6).Splice(0.175).Fibre(106.2).Splice(0.25);
    link.Fibre(127.4).End(-28);
    int found = 0;
    for (uint32_t seed = 1; seed <= kDraws; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 160, 0, seed, 4.0);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(160, 0, kFullScale));
        const int splice = a.Near(768.4, pulseM);
        if (splice >= 0) {
            ++found;
            EXPECT_NEAR(EventTable.EventLoss[2][splice], 0.175, 0.1);
        }
    }
    EXPECT_GE(found, kDraws - kHiddenByTheNoise);
}

// Behind a splitter a wide pulse's light sinks slowly towards the noise, and near it the trace
// flattens: a line fitted there tilts and parts from the line before, with no step between them.
// That is no loss event: none lies between the splitter and the end, on any of sixty draws of a
// joined 8 us trace.
TEST(MeasurementAccuracy, NoStepOnTheFlatteningTailBehindASplitter) {
    constexpr int kRange = 8;
    constexpr int kPulseIndex = 13; // 8 us
    constexpr double kNoise = 0.7071;
    dev::FibreLink link;
    link.Fibre(35328).Splitter(8, 0.5).Fibre(82432).AngledEnd();
    for (uint32_t seed = 280; seed < 340; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace near = Synthesize(link, kRange, 8000, 3, seed + 1000, kNoise);
        const dev::SynthesizedTrace wide = Synthesize(link, kRange, 8000, 0, seed, kNoise);
        const Joined j = JoinAtTheEdge(near, 8000, 3, wide, 8000, 0, kRange);
        Analysed a(j.trace, kRange, kPulseIndex, j.makeup);
        const int splitter = a.Near(35328, 8000 * kPulseMetresPerNs);
        ASSERT_GE(splitter, 0);
        for (int i = splitter + 1; i < a.Count() - 1; ++i) {
            ADD_FAILURE() << "an event of " << EventTable.EventLoss[2][i] << " dB at "
                          << a.Metres(i) << " m on the fading light";
        }
    }
}

// A wide pulse clipped up to a splitter comes out of full scale on its fall, and the join puts
// the narrow pulse's trace in front of it there: the narrow one has finished the fall, the wide
// one is still on it, and the trace steps up where they meet. That step is no event: the
// splitter is followed by the end alone.
TEST(MeasurementAccuracy, AJoinInsideTheWidePulsesFallIsNoEvent) {
    constexpr int kRange = 8;
    constexpr int kWideIndex = 15; // 20 us
    dev::FibreLink link;
    link.Fibre(4108).Splice(0.27).Fibre(16859).Connector(0.15, -58).Fibre(5579.5);
    link.Splitter(2, 0.5).Fibre(28597.7).End(-37.6);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace near =
            Synthesize(link, kRange, 1000, 2, seed + 1000, 1.0, 1310);
        const dev::SynthesizedTrace wide = Synthesize(link, kRange, 20000, 0, seed, 1.0, 1310);
        // Where the join put it on a board: 140 points into the wide pulse's 250-point fall.
        const int edge = static_cast<int>(26546.6 / SpacingFor(kRange)) + 140;
        ASSERT_LT(wide.samples[edge], kFullScale - 500) << "the wide pulse is out of full scale";
        TraceSlot joined = wide.samples;
        const int shift = SpliceFarEndAt(joined, near.samples, edge);
        const TraceMakeup makeup = JoinMakeups(WholeMakeup(1000, 2, kFullScale), shift,
                                               WholeMakeup(20000, 0, kFullScale), edge);
        Analysed a(joined, kRange, kWideIndex, makeup, 1);
        const int splitter = a.Near(26546.6, 20000 * kPulseMetresPerNs);
        ASSERT_GE(splitter, 0);
        EXPECT_EQ(splitter + 1, a.Count() - 1) << "an event between the splitter and the end";
    }
}

// A bend that takes a 20 us trace most of the way into the noise is found at the bottom of its
// fall, more than a pulse after it starts, where the light is already down in the noise band of
// the tail: the light it is judged by lies in front of its fall, which stands well out of it.
// Six of eight draws lost it there; one still loses it to another rule.
TEST(MeasurementAccuracy, ABendIntoTheNoiseUnderAWidePulseIsFound) {
    constexpr int kRange = 9;
    constexpr int kPulseIndex = 15; // 20 us
    dev::FibreLink link;
    link.Fibre(71680).Connector(0.5, -45).Fibre(47104).Splice(0.2).Fibre(26624);
    link.Bend({0.5, 1.0, 1.3}).Fibre(59392).End(-14);
    constexpr int kDraws = 8;
    constexpr int kLostElsewhere = 1;
    int found = 0;
    for (uint32_t seed = 1; seed <= kDraws; ++seed) {
        SCOPED_TRACE(seed);
        const Joined j = JoinedDraw(link, kRange, 20000, 4, 0, seed);
        Analysed a(j.trace, kRange, kPulseIndex, j.makeup);
        found += a.Near(145408, 2 * 20000 * kPulseMetresPerNs) >= 0 ? 1 : 0;
    }
    EXPECT_GE(found, kDraws - kLostElsewhere);
}

// The same bend found on its own fall, the light in front of the fall 3-4 dB over the floor and
// the light behind it below that: the trace past its pulse lies below the line before it by the
// loss, which the log of light and noise cannot make (it holds a fading trace up, never down), so
// it is a step, not the noise's bend. Over many draws it is found every time, with its loss.
TEST(MeasurementAccuracy, ABendFoundOnItsFallInLightNearTheNoiseStays) {
    constexpr int kRange = 9;
    constexpr int kPulseIndex = 15; // 20 us
    dev::FibreLink link;
    link.Fibre(71680).Connector(0.5, -45).Fibre(47104).Splice(0.2).Fibre(26624);
    link.Bend({0.5, 1.0, 1.3}).Fibre(59392).End(-14);
    for (uint32_t seed = 101; seed <= 116; ++seed) {
        SCOPED_TRACE(seed);
        const Joined j = JoinedDraw(link, kRange, 20000, 4, 0, seed);
        Analysed a(j.trace, kRange, kPulseIndex, j.makeup);
        const int bend = a.Near(145408, 2 * 20000 * kPulseMetresPerNs);
        ASSERT_GE(bend, 0) << "the bend is missed";
        EXPECT_NEAR(EventTable.EventLoss[2][bend], 1.0, 0.6);
    }
}

// Behind a 1 dB bend under 20 us the light fades towards the noise: a line fitted past a
// detection there runs from light just over 3 dB above the floor down into light within 3 dB of
// it, where the log of light and noise holds the trace up, and reads a loss of the tilt alone
// (0.6-1.1 dB) with no step in the trace. Over 60 draws, 3 had such an event between the bend's
// fall and the end; one may still stand on a line that stays clear of the floor.
TEST(MeasurementAccuracy, NoLossReadOnALineFadingIntoTheNoiseBehindABend) {
    constexpr int kRange = 9;
    constexpr int kPulseIndex = 15; // 20 us
    constexpr double kBendM = 115200;
    constexpr int kMostFalse = 1;
    const double pulseM = 20000 * kPulseMetresPerNs;
    dev::FibreLink link;
    link.Fibre(38400).Connector(0.5, -45).Fibre(38400).Splice(0.2).Fibre(38400);
    link.Bend({0.5, 1.0, 1.3}).Fibre(38400).End(-14);
    int falseEvents = 0;
    for (uint32_t seed = 2500; seed < 2560; ++seed) {
        SCOPED_TRACE(seed);
        const Joined j = JoinedDraw(link, kRange, 20000, 4, 1, seed);
        Analysed a(j.trace, kRange, kPulseIndex, j.makeup);
        for (int i = 0; i + 1 < a.Count(); ++i) {
            falseEvents += a.Metres(i) > kBendM + pulseM + 20 * SpacingFor(kRange) ? 1 : 0;
        }
    }
    EXPECT_LE(falseEvents, kMostFalse);
}

// A 1 dB bend further out, the light in front of it about 3 dB over the floor and behind it
// about 2 dB: the passes see nothing on most draws, and the plain search stops where the trace
// sinks to 3 dB over its floor. Logged from the mean light of a few samples, the trace still
// falls as fibre there and shows the step (27 of 40 draws found it without that search, 36 with
// it), and no step where the fibre has none.
TEST(MeasurementAccuracy, ABendInLightNearTheNoiseThePassesMissIsFound) {
    constexpr int kRange = 9;
    constexpr int kPulseIndex = 15; // 20 us
    constexpr double kBendM = 147000;
    constexpr int kDraws = 40;
    constexpr int kLeastFound = 34;
    const double window = 2 * 20000 * kPulseMetresPerNs;
    dev::FibreLink link;
    link.Fibre(71680).Connector(0.5, -45).Fibre(47104).Splice(0.2).Fibre(kBendM - 118784);
    link.Bend({0.5, 1.0, 1.3}).Fibre(204800 - kBendM).End(-14);
    int found = 0;
    for (uint32_t seed = 201; seed < 201 + kDraws; ++seed) {
        SCOPED_TRACE(seed);
        const Joined j = JoinedDraw(link, kRange, 20000, 4, 0, seed);
        Analysed a(j.trace, kRange, kPulseIndex, j.makeup);
        found += a.Near(kBendM, window) >= 0 ? 1 : 0;
        for (int i = 0; i + 1 < a.Count(); ++i) {
            const bool real = std::fabs(a.Metres(i) - 71680) <= window ||
                              std::fabs(a.Metres(i) - 118784) <= window ||
                              std::fabs(a.Metres(i) - kBendM) <= window;
            EXPECT_TRUE(real) << "an event at " << a.Metres(i) << " m where the fibre has none";
        }
    }
    EXPECT_GE(found, kLeastFound);
}

// A 1 dB bend 115 km out under 20 us, on a noisy join: the next detection on the noise behind
// it may stop the search for the bend's start short of its own detection, to leave room for a
// fall of its own. Such a search cannot reach the whole fall, and no reflection is fitted there
// to stand in for the part it missed: the bend is no reflection, and lies within a pulse.
TEST(MeasurementAccuracy, AStepWhoseSearchStoppedShortIsNoReflection) {
    constexpr int kRange = 9;
    constexpr int kPulseIndex = 15; // 20 us
    dev::FibreLink link;
    link.Fibre(38400).Connector(0.5, -45).Fibre(38400).Splice(0.2).Fibre(38400);
    link.Bend({0.5, 1.0, 1.3}).Fibre(38400).End(-14);
    const double pulseM = 20000 * kPulseMetresPerNs;
    for (uint32_t seed = 414; seed <= 425; ++seed) {
        SCOPED_TRACE(seed);
        const Joined j = JoinedDraw(link, kRange, 20000, 4, 1, seed);
        Analysed a(j.trace, kRange, kPulseIndex, j.makeup);
        const int bend = a.Near(115200, 2 * pulseM);
        if (bend < 0) {
            continue;
        }
        EXPECT_NE(EventTable.EventType[2][bend], EventTypeCode::Reflect);
        EXPECT_NEAR(a.Metres(bend), 115200, pulseM);
    }
}

// A -44 dB connector under 1000 ns clips the receiver, which stays at full scale past the pulse
// while it recovers; the passes find the reflection at the end of that clipped top. Its rise lies
// in front of the whole clipped stretch, and the connector stands at its foot, within two samples.
TEST(MeasurementAccuracy, AClippedReflectionFoundAtTheEndOfItsTopStandsAtItsFoot) {
    constexpr int kRange = 6;
    constexpr int kPulseIndex = 10; // 1000 ns
    const dev::BandValues fibre = {0.3236252051, 0.1955972238, 0.2266532475};
    dev::FibreLink link;
    link.Fibre(1761.130379, fibre).Connector(0.4625480635, -44.20886329);
    link.Fibre(2091.416753, fibre).Splice(0.122561557).Fibre(2320.376121, fibre);
    link.Splitter(2, 0.2931418944).Fibre(1451.292476, fibre);
    link.Bend({0.1612443396, 0.4837330187, 0.6449773582}).Fibre(3753.836635, fibre).AngledEnd();
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 1000, 1, seed, 0.3);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(1000, 1, kFullScale));
        const int connector = a.Near(1761.13, 1000 * kPulseMetresPerNs);
        ASSERT_GE(connector, 0);
        EXPECT_NEAR(a.Metres(connector), 1761.13, 2 * SpacingFor(kRange));
    }
}

// On a noisy trace behind a splitter the passes may find the end's reflection twice, once a
// little early on the noise in front of its rise: the two cannot be told apart within the pulse
// and are one event, the reflection at its foot with its own height.
TEST(MeasurementAccuracy, AReflectionFoundTwiceOnANoisyTraceIsOneEvent) {
    constexpr int kRange = 6;
    constexpr int kPulseIndex = 10; // 1000 ns
    const double pulseM = 1000 * kPulseMetresPerNs;
    dev::FibreLink link;
    link.Fibre(5054.6).Splitter(16, 0.5).Fibre(10578.7).End(-35);
    for (const uint32_t seed : {3U, 4U, 5U, 6U, 7U, 8U}) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 1000, 1, seed, 4.0);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(1000, 1, kFullScale));
        int nearEnd = 0;
        for (int i = 0; i < a.Count(); ++i) {
            nearEnd += std::fabs(a.Metres(i) - 15633.3) <= 2 * pulseM ? 1 : 0;
        }
        EXPECT_EQ(nearEnd, 1) << "one event at the end";
        const int end = a.Near(15633.3, 2 * SpacingFor(kRange));
        ASSERT_GE(end, 0);
        EXPECT_NEAR(EventTable.EventReflectance[2][end], 35.0, 1.0);
    }
}

// A splitter that takes the backscatter into the noise, with the fibre's Fresnel end standing
// out of it further on: the light's fall into the noise is the splitter's, an event of its own at
// the start of its fall and no reflection (the fit of a fall into the noise has no power to add
// one to), and the reflection beyond is the end.
TEST(MeasurementAccuracy, ASplitterIntoTheNoiseStaysAnEventInFrontOfTheEnd) {
    struct Case {
        int range;
        int pulseIndex;
        double connectorM; // 0: none
        double splitterM;
        double endM;
    };
    const Case cases[] = {
        {4, 6, 418.3, 1161.3, 2932.3}, // 160 ns
        {3, 5, 0, 1161.3, 2932.3},     // 80 ns
    };
    for (const Case& c : cases) {
        dev::FibreLink link;
        double at = 0;
        if (c.connectorM > 0) {
            link.Fibre(c.connectorM).Connector(0.5, -54);
            at = c.connectorM;
        }
        link.Fibre(c.splitterM - at).Splitter(16, 0.5).Fibre(c.endM - c.splitterM).End(-18);
        const int pulse = kPulseNs[c.pulseIndex];
        const double pulseM = pulse * kPulseMetresPerNs;
        for (const uint32_t seed : {3U, 4U, 5U}) {
            SCOPED_TRACE(std::to_string(pulse) + " ns, seed " + std::to_string(seed));
            const dev::SynthesizedTrace t = Synthesize(link, c.range, pulse, 3, seed, 3.0);
            Analysed a(t.samples, c.range, c.pulseIndex,
                       WholeMakeup(static_cast<uint16_t>(pulse), 3, kFullScale));
            const int splitter = a.Near(c.splitterM, pulseM);
            ASSERT_GE(splitter, 0) << "the splitter";
            EXPECT_NEAR(a.Metres(splitter), c.splitterM, 2 * SpacingFor(c.range) + 0.02 * pulseM);
            EXPECT_NE(EventTable.EventType[2][splitter], EventTypeCode::Reflect);
            EXPECT_GT(EventTable.EventLoss[2][splitter], 10.0);
            ASSERT_EQ(a.Count() - 1, splitter + 1);
            EXPECT_NEAR(a.Metres(a.Count() - 1), c.endM, 2 * SpacingFor(c.range)) << "the end";
        }
    }
}

// A wide pulse's light behind a splitter fades into the noise over tens of kilometres, a block
// of it touching the noise now and then before it is gone: the fibre goes on to where it sinks
// for good, and the splitter is a loss, not the end. Twenty noise draws at the averaged noise of
// that range, every one of which must hold.
TEST(MeasurementAccuracy, AWidePulseFadingSlowlyBehindASplitterEndsWhereItSinks) {
    constexpr int kRange = 8;
    constexpr int kPulseIndex = 14; // 10 us
    constexpr double kNoise = 0.72;
    dev::FibreLink link;
    link.Fibre(35328).Splitter(8, 0.5).Fibre(82432).AngledEnd();
    for (uint32_t seed = 100; seed < 120; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 10000, 2, seed, kNoise);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(10000, 2, kFullScale));
        const int splitter = a.Near(35328, 10000 * kPulseMetresPerNs);
        ASSERT_GE(splitter, 0);
        ASSERT_LT(splitter, a.Count() - 1) << "the splitter is no end";
        EXPECT_NEAR(EventTable.EventLoss[2][splitter], 10 * std::log10(8.0) + 0.5, 0.03);
    }
}

// A wide pulse's light behind a splitter reaches the far end only a few dB over the noise, where
// a line of levels reads below the light's mean power and its slope, carried from in front of
// the whole search for the fall, is mostly noise: the end was placed late in every draw, by ten
// points on average. Over many noise draws it lies where its fall starts, on average within two
// points and 2 % of the pulse.
TEST(MeasurementAccuracy, AnEndFadingIntoTheNoiseLiesWhereItsFallStarts) {
    constexpr int kRange = 7;
    constexpr int kPulseIndex = 12; // 5 us
    constexpr int kPulse = 5000;
    constexpr double kEndM = 33812;
    constexpr int kDraws = 12;
    dev::FibreLink link;
    link.Fibre(10000).Splitter(16, 0.5).Fibre(kEndM - 10000).AngledEnd();
    double sum = 0;
    for (uint32_t seed = 900; seed < 900 + kDraws; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, kPulse, 0, seed, 4.0, 1310);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(kPulse, 0, kFullScale), 1);
        ASSERT_GE(a.Count(), 2);
        const double error = a.Metres(a.Count() - 1) - kEndM;
        EXPECT_LT(std::fabs(error), kPulse * kPulseMetresPerNs) << "the end's own pulse";
        sum += error;
    }
    EXPECT_LT(std::fabs(sum / kDraws), 2 * SpacingFor(kRange) + 0.02 * kPulse * kPulseMetresPerNs);
}

// The narrow pulse in front of a joined trace sinks into its noise at a splitter, while the wide
// one behind is clipped up to it: nothing holds light in both, and the two are matched by their
// settings, the shift either was moved by already, and the light a wide pulse gathers from the
// brighter fibre in front of its end. The join's edge onto the clipped stretch is no event; the
// splitter is measured where its fall comes out of full scale.
TEST(MeasurementAccuracy, ASplitterWhereTheJoinFallsIsMeasuredFromTheWideFall) {
    constexpr int kRange = 8;
    constexpr int kWideIndex = 15; // 20 us
    constexpr double kSplitterM = 20251;
    constexpr int kMoved = 1500; // the wide trace's shift from an earlier join
    constexpr uint16_t kCode1310 = 1;
    dev::FibreLink link;
    link.Fibre(kSplitterM).Splitter(4, 0.5).Fibre(29555).AngledEnd();
    const dev::SynthesizedTrace near = Synthesize(link, kRange, 1000, 3, 5, 1.0, 1310);
    const dev::SynthesizedTrace wide = Synthesize(link, kRange, 20000, 0, 6, 1.0, 1310);
    const dev::SynthesizedTrace quiet = Synthesize(link, kRange, 20000, 4, 6, 1.0, 1310);
    TraceSlot back = wide.samples;
    for (uint16_t& v : back) {
        v = static_cast<uint16_t>(v + kMoved);
    }
    const TracePiece frontPiece{0, 1000, 3, kFullScale};
    const TracePiece backPiece{0, 20000, 0, kFullScale + kMoved};
    const int splitterPoint = static_cast<int>(kSplitterM / SpacingFor(kRange));
    ASSERT_GE(wide.samples[splitterPoint - 30], kFullScale) << "the wide pulse clips up to it";
    const JoinPlan plan = PlanJoin(near.samples, frontPiece, back, backPiece, splitterPoint + 300,
                                   SpacingFor(kRange));
    ASSERT_LT(plan.edge, splitterPoint) << "the edge comes back in front of the splitter";
    // The wide trace four gain steps lower, unclipped, tells the true ratio.
    const int truth =
        quiet.samples[plan.edge - 40] + 4 * 2500 + kMoved - near.samples[plan.edge - 40];
    EXPECT_NEAR(plan.shift, truth, 100);

    TraceSlot joined = back;
    for (int i = 0; i < plan.edge; ++i) {
        joined[i] = static_cast<uint16_t>(near.samples[i] + plan.shift);
    }
    const TraceMakeup makeup = JoinMakeups(WholeMakeup(1000, 3, kFullScale), plan.shift,
                                           WholeMakeup(20000, 0, kFullScale + kMoved), plan.edge);
    Analysed a(joined, kRange, kWideIndex, makeup, kCode1310);
    const double pulseM = 20000 * kPulseMetresPerNs;
    int nearEdge = 0;
    for (int i = 0; i < a.Count(); ++i) {
        nearEdge += std::fabs(a.Metres(i) - kSplitterM) <= pulseM ? 1 : 0;
    }
    EXPECT_EQ(nearEdge, 1) << "the splitter alone, nothing at the edge";
    const int splitter = a.Near(kSplitterM, pulseM);
    ASSERT_GE(splitter, 0);
    EXPECT_NEAR(a.Metres(splitter), kSplitterM, 2 * SpacingFor(kRange) + 0.02 * pulseM);
    EXPECT_NEAR(EventTable.EventLoss[2][splitter], 10 * std::log10(4.0) + 0.5, 0.05);
}

// The default 8 km range on a 20 km fibre, analysed on `draws` noise draws: the three splices
// are found with their losses, the connector is the last event (none in the lit fibre past it)
// and, where `slopes` is set, the sections read the fibre's attenuation.
void ExpectTheLitLinkMeasured(double noise, uint32_t draws, bool slopes) {
    constexpr int kRange = 4;
    constexpr int kPulseIndex = 6; // 160 ns
    constexpr double kSplicesM[] = {3000, 5500, 6500};
    constexpr double kSpliceLossDb[] = {0.15, 0.2, 0.25};
    dev::FibreLink link;
    link.Fibre(3000).Splice(0.15).Fibre(2500).Splice(0.2).Fibre(1000).Splice(0.25).Fibre(1000);
    link.Connector(0.4, -50).Fibre(12000).End(-14);
    for (uint32_t seed = 40; seed < 40 + draws; ++seed) {
        SCOPED_TRACE(seed);
        const dev::SynthesizedTrace t = Synthesize(link, kRange, 160, 3, seed, noise, 1310);
        Analysed a(t.samples, kRange, kPulseIndex, WholeMakeup(160, 3, kFullScale), 1);
        for (int s = 0; s < 3; ++s) {
            const int splice = a.Near(kSplicesM[s], 40);
            ASSERT_GE(splice, 0) << "no event at the splice at " << kSplicesM[s] << " m";
            EXPECT_NEAR(EventTable.EventLoss[2][splice], kSpliceLossDb[s], 0.05);
            if (slopes) {
                EXPECT_NEAR(EventTable.EventAvgLoss[2][splice], 0.33, 0.02);
            }
        }
        const int connector = a.Near(7500, 40);
        ASSERT_GE(connector, 0);
        EXPECT_EQ(connector, a.Count() - 1) << "an event past the connector, in the lit fibre";
        if (slopes) {
            EXPECT_NEAR(EventTable.EventAvgLoss[2][connector], 0.33, 0.02);
        }
    }
}

// The default 8 km range on a longer fibre: the trace ends in lit fibre and never reaches the
// noise. Its falling tail is no floor: the splices on it are found, no end is placed inside the
// light and the slope is measured.
TEST(MeasurementAccuracy, ATraceEndingInLitFibreHasNoEndInsideTheLight) {
    ExpectTheLitLinkMeasured(1.0, 3, true);
}

// A very noisy lit tail falls over its last window by less than twice the scatter of its
// points, yet the medians it is read from know that fall well: it is still lit fibre, with no
// end inside the light, and the splices in front keep their losses.
TEST(MeasurementAccuracy, AVeryNoisyLitTailIsStillLitFibre) {
    ExpectTheLitLinkMeasured(6.0, 6, false);
}

} // namespace

namespace {

// A 1:8 splitter 98.6 km out on a 179 km link under 20 us: its light falls into the noise at the
// bottom of a spread a pulse long, and the short stretch left clear of the noise past the pulse
// lies on that fall. A line over it read a gain of tens of dB; the splitter is a loss of its own
// size, read on the light past the fall.
TEST(MeasurementAccuracy, ASplitterFallingIntoTheNoiseUnderAWidePulseReadsALoss) {
    constexpr int kRange = 9;
    constexpr int kPulseIndex = 15; // 20 us
    constexpr double kSplitterM = 98560;
    dev::FibreLink link;
    link.Fibre(kSplitterM).Splitter(8, 0.5).Fibre(179200 - kSplitterM).AngledEnd();
    const double pulseM = 20000 * kPulseMetresPerNs;
    for (uint32_t seed = 3130; seed <= 3145; ++seed) {
        SCOPED_TRACE(seed);
        const Joined j = JoinedDraw(link, kRange, 20000, 1, 0, seed);
        Analysed a(j.trace, kRange, kPulseIndex, j.makeup);
        const int splitter = a.Near(kSplitterM, pulseM);
        ASSERT_GE(splitter, 0);
        EXPECT_NEAR(EventTable.EventLoss[2][splitter], 9.53, 1.5);
    }
}

} // namespace
