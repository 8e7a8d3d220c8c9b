/*
 * Measures synthesized traces the way an instrument would and compares the results with the link
 * that was put in. Samples are levels of 5000 log10 of the counts, which makes 1000 levels one dB
 * on the one-way scale. Straight lines fitted to quiet stretches give slopes, drops at events and
 * the height of reflections. The events returned with the trace supply the true positions to
 * measure around. Most tests switch the noise off so that tight tolerances hold.
 */
#include "platform/device/TraceSynthesizer.h"

#include "support/FibreFixtures.h"
#include "tests/platform_device/TraceMath.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <span>

namespace {

using tracemath::Fit;

// The span only refers to the samples, so the trace must outlive it. Fit deduces its type from a
// span, and a vector passed directly would not match.
std::span<const uint16_t> Levels(const dev::SynthesizedTrace& t) {
    return t.samples;
}

// The count nth goes down only on events of the wanted kind, because the second half of the
// condition is skipped for the others. The result points into the trace's own list. If nothing
// matches, the test is marked as failed but goes on, and the static object keeps the returned
// reference valid.
const dev::TrueEvent& Find(const dev::SynthesizedTrace& t, dev::EventKind kind, int nth = 0) {
    for (const dev::TrueEvent& e : t.events) {
        if (e.kind == kind && nth-- == 0) {
            return e;
        }
    }
    static const dev::TrueEvent none{};
    ADD_FAILURE() << "event kind missing";
    return none;
}

TEST(TraceSynthesizer, PlainFibreSlopeEqualsAttenuation) {
    struct Case {
        int nm;
        double attenuation;
    };
    for (Case c : {Case{1310, 0.33}, Case{1550, 0.19}, Case{1625, 0.21}, Case{1490, 0.225}}) {
        dev::SynthesisRequest r = fixtures::RequestFor(fixtures::PlainFibre(15000), c.nm);
        r.noiseRmsCounts = 0;
        const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
        // Well past the front dead zone and before the end.
        const tracemath::Line line = Fit(Levels(t), 1000, 12000);
        // No scale factor is needed: 1000 levels per dB and 1000 m per km cancel, so levels lost
        // per metre equal dB/km.
        EXPECT_NEAR(-line.slope / r.metresPerSample, c.attenuation, 0.002) << c.nm;
    }
}

TEST(TraceSynthesizer, NearEndLevelOfA100nsPulse) {
    dev::SynthesisRequest r = fixtures::RequestFor(fixtures::PlainFibre(15000), 1550, 100);
    r.noiseRmsCounts = 0;
    const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
    const tracemath::Line line = Fit(Levels(t), 1000, 12000);
    // 100 counts per ns of pulse: 10000 counts, 5000 log10 of it.
    EXPECT_NEAR(line.At(0), 20000, 30);
}

TEST(TraceSynthesizer, EventDropEqualsItsLoss) {
    struct Case {
        dev::FibreLink link;
        dev::EventKind kind;
        int nm;
        double lossDb;
    };
    const Case cases[] = {
        {fixtures::MixedEvents(), dev::EventKind::Splice, 1550, 0.1},
        {fixtures::MixedEvents(), dev::EventKind::Connector, 1550, 0.4},
        {fixtures::MixedEvents(), dev::EventKind::Bend, 1550, 0.6},
        {fixtures::MixedEvents(), dev::EventKind::Bend, 1310, 0.1},
        {fixtures::SplitterLink(8, 0.6), dev::EventKind::Splitter, 1550, 10 * std::log10(8) + 0.6},
        {fixtures::Gainer(1.5, 0.05), dev::EventKind::Splice, 1550, 0.05 - 0.75},
    };
    for (const Case& c : cases) {
        dev::SynthesisRequest r = fixtures::RequestFor(c.link, c.nm, 50);
        r.noiseRmsCounts = 0;
        const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
        const dev::TrueEvent& e = Find(t, c.kind);
        const int i = e.sampleIndex;
        // Both fits stay 100 samples away from the event, where the pulse smears the step. The two
        // lines are then extended to the event itself, so the slope of the fibre does not count as
        // loss.
        const tracemath::Line before = Fit(Levels(t), i - 900, i - 100);
        const tracemath::Line after = Fit(Levels(t), i + 100, i + 900);
        const double drop = (before.At(i) - after.At(i)) / 1000.0;
        EXPECT_NEAR(drop, c.lossDb, 0.02) << int(c.kind) << " at " << c.nm;
        EXPECT_NEAR(e.apparentLossDb, c.lossDb, 1e-9);
    }
}

TEST(TraceSynthesizer, ReflectanceRecoveredForPulsesOfFourTimeConstants) {
    for (double reflectance : {-40.0, -50.0, -60.0}) {
        for (double pulseNs : {30.0, 100.0, 500.0}) {
            dev::SynthesisRequest r = fixtures::RequestFor(
                fixtures::ConnectorAndEnd(4000, 0.3, reflectance), 1550, pulseNs, 0.2553);
            r.noiseRmsCounts = 0;
            // The strongest reflection gets more attenuation to keep its peak below the clipping
            // level, which the assertion further down confirms; a clipped peak would make the
            // reflectance look weaker than it is.
            r.attenuationStep = reflectance > -45 ? 4 : 2;
            const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
            const dev::TrueEvent& e = Find(t, dev::EventKind::Connector);
            const int i = e.sampleIndex;
            const tracemath::Line before = Fit(Levels(t), i - 3000, i - 10);
            // Samples are about 2.5 ns apart here, so a 500 ns pulse spans 200 of them; 40 more
            // leave room for the slow edge.
            const int width = static_cast<int>(std::ceil(pulseNs / 2.5)) + 40;
            const uint16_t peak =
                *std::max_element(t.samples.begin() + i, t.samples.begin() + i + width);
            ASSERT_LT(peak, dev::LevelFromCounts(65535 - 1000)) << "saturated";
            const double height = (peak - before.At(i)) / 1000.0;
            // For example -40 dB with a 100 ns pulse stands about 10.2 dB above the backscatter,
            // and the formula turns that height back into -40. A longer pulse raises the
            // backscatter too, so the height alone is not enough.
            EXPECT_NEAR(tracemath::Reflectance(height, pulseNs, 80.3), reflectance, 1.5)
                << reflectance << " dB, " << pulseNs << " ns";
        }
    }
}

TEST(TraceSynthesizer, SaturatedPlateauIsExactlyFlat) {
    dev::SynthesisRequest r = fixtures::RequestFor(fixtures::PlainFibre(10000), 1550, 1000);
    r.noiseRmsCounts = 8;
    const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
    // Clipping happens at the 16-bit top before the dark level is subtracted, so the plateau lies
    // at the level of the difference. The noise of 8 counts must vanish there, and the comparison
    // is therefore exact.
    const uint16_t top = dev::LevelFromCounts(65535 - r.darkCounts);
    // 1000 ns at attenuation 0 saturates the near end for well over a kilometre.
    for (int i = 200; i < 1000; ++i) {
        ASSERT_EQ(t.samples[i], top) << i;
    }
}

TEST(TraceSynthesizer, EventsAtTheirPositions) {
    dev::SynthesisRequest r = fixtures::RequestFor(dev::DefaultFibreLink(), 1550, 100, 2.0);
    const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
    ASSERT_FALSE(t.events.empty());
    EXPECT_EQ(t.events.front().kind, dev::EventKind::Front);
    const dev::TrueEvent& end = Find(t, dev::EventKind::End);
    EXPECT_DOUBLE_EQ(end.distanceM, 20000);
    // At 2 m per sample the end at 20000 m falls on sample 10000, and the connector at 8000 m on
    // 4000.
    EXPECT_EQ(end.sampleIndex, 10000);
    EXPECT_DOUBLE_EQ(Find(t, dev::EventKind::Connector).distanceM, 8000);
    EXPECT_EQ(Find(t, dev::EventKind::Connector).sampleIndex, 4000);
    for (size_t i = 1; i < t.events.size(); ++i) {
        EXPECT_LE(t.events[i - 1].distanceM, t.events[i].distanceM);
    }
    // Past the end only noise, which the conversion mostly shows as 0.
    int zeros = 0;
    // Starts 1000 samples behind the end, clear of its reflection. Counts of 1 or less convert to
    // level 0, so noise around zero gives many zeros.
    for (int i = 11000; i < 16000; ++i) {
        zeros += t.samples[i] == 0;
    }
    EXPECT_GT(zeros, 1000);
}

TEST(TraceSynthesizer, SeedMakesItReproducible) {
    dev::SynthesisRequest r = fixtures::RequestFor(dev::DefaultFibreLink());
    // The noise is on so that the seed has something to act on.
    r.noiseRmsCounts = 5;
    const auto a = dev::SynthesizeTrace(r);
    const auto b = dev::SynthesizeTrace(r);
    r.seed = 2;
    const auto c = dev::SynthesizeTrace(r);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
}

TEST(TraceSynthesizer, GhostShowsPastANonReflectiveEnd) {
    dev::SynthesisRequest r =
        fixtures::RequestFor(fixtures::GhostPastEnd(3000, -20, 4500), 1550, 100, 1.0211);
    r.noiseRmsCounts = 1;
    const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
    const dev::TrueEvent& ghost = Find(t, dev::EventKind::Ghost);
    EXPECT_NEAR(ghost.distanceM, 6000, 1e-6);
    const int g = ghost.sampleIndex;
    // Samples are about 10 ns apart, so the 100 ns echo covers some 10 of them and fits in the 15
    // searched.
    const uint16_t peak = *std::max_element(t.samples.begin() + g, t.samples.begin() + g + 15);
    uint16_t quiet = 0;
    // This stretch begins near 5390 m, behind the end at 4500 m, and stops short of the echo, so
    // it holds the noise alone. The echo must exceed its highest sample by 3000 levels, or 3 dB.
    for (int i = g - 600; i < g - 100; ++i) {
        quiet = std::max(quiet, t.samples[i]);
    }
    EXPECT_GT(peak, quiet + 3000) << "the echo stands out of the noise past the end";
}

TEST(TraceSynthesizer, NothingConnectedShowsOnlyTheFront) {
    dev::FibreLink link;
    link.nothingConnected = true;
    dev::SynthesisRequest r = fixtures::RequestFor(link);
    r.noiseRmsCounts = 0;
    const dev::SynthesizedTrace t = dev::SynthesizeTrace(r);
    EXPECT_GT(t.samples[2], 20000);
    // With no fibre there is no backscatter, so once the front reflection has decayed the level
    // must be exactly 0.
    for (int i = 100; i < 16384; ++i) {
        ASSERT_EQ(t.samples[i], 0) << i;
    }
}

TEST(TraceSynthesizer, LevelConversion) {
    // The logarithm is zero at one count and undefined at or below zero, so everything up to 1 is
    // held at level 0; above that each factor of ten adds 5000.
    EXPECT_EQ(dev::LevelFromCounts(1.0), 0);
    EXPECT_EQ(dev::LevelFromCounts(-4.0), 0);
    EXPECT_EQ(dev::LevelFromCounts(10.0), 5000);
    EXPECT_EQ(dev::LevelFromCounts(10000.0), 20000);
}

} // namespace
