/*
 * Tests the optical model beneath the traces: loss values at wavelengths between and beyond the
 * three given ones, the loss of each element kind tried, and the resolved profile. ResolveFibre
 * turns a link and a wavelength into pieces with start and end times and powers, plus a list of
 * events beginning with the front. Expected figures are worked out here from decibel arithmetic,
 * not taken from the model. Powers are linear and two-way, so a one-way loss L dB appears as
 * 10^(-2L/10).
 */
#include "platform/device/Fibre.h"
#include "platform/device/FibreProfile.h"
#include "support/FibreFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(FibreModel, BandValuesAtOtherWavelengths) {
    const dev::BandValues att = {0.33, 0.19, 0.21};
    const dev::BandValues bend = {0.2, 1.1, 1.6};
    using R = dev::BandRule;
    struct Case {
        int nm;
        R rule;
        double expected;
    };
    for (Case c : {Case{1310, R::Attenuation, 0.33}, Case{1550, R::Attenuation, 0.19},
                   Case{1625, R::Attenuation, 0.21}, Case{1490, R::Attenuation, 0.225},
                   Case{1650, R::Attenuation, 0.21 + 0.02 / 3},
                   // Rayleigh scaling below 1310 nm: multimode 1300 and 850 nm.
                   Case{1300, R::Attenuation, 0.33 * std::pow(1310.0 / 1300.0, 4)},
                   Case{850, R::Attenuation, 0.33 * std::pow(1310.0 / 850.0, 4)},
                   Case{1430, R::BendLoss, 0.65}, Case{850, R::BendLoss, 0.0},
                   Case{1650, R::BendLoss, 1.6 + 0.5 / 3}}) {
        EXPECT_NEAR(dev::FibreBandValueAt(c.rule == R::Attenuation ? att : bend, c.nm, c.rule),
                    c.expected, 1e-9)
            << c.nm;
    }
}

TEST(FibreModel, EventLosses) {
    dev::FibreLink link;
    link.Fibre(10).Splitter(8, 0.6).Bend({0.2, 1.1, 1.6}).Connector(0.4, -50).Splice(0.1);
    // A 1:8 splitter divides the power by eight, 9.03 dB, and the excess loss comes on top: 9.63
    // dB in all. Connector and splice losses are plain numbers, the same whatever wavelength is
    // asked.
    EXPECT_NEAR(dev::ElementLossDb(link.elements[1], 1550), 10 * std::log10(8.0) + 0.6, 1e-12);
    EXPECT_NEAR(dev::ElementLossDb(link.elements[2], 1550), 1.1, 1e-12);
    EXPECT_NEAR(dev::ElementLossDb(link.elements[3], 1310), 0.4, 1e-12);
    EXPECT_NEAR(dev::ElementLossDb(link.elements[4], 1625), 0.1, 1e-12);
    EXPECT_EQ(dev::BackscatterConstantDb(1310), 81.7);
    EXPECT_EQ(dev::BackscatterConstantDb(1550), 80.3);
}

TEST(FibreModel, DefaultLinkShowsConnectorSplicesBendAndReflectiveEnd) {
    const dev::FibreLink link = dev::DefaultFibreLink();
    EXPECT_DOUBLE_EQ(link.LengthM(), 20000);
    int connectors = 0, splices = 0, bends = 0, splitters = 0;
    for (const dev::FibreElement& e : link.elements) {
        // Each comparison adds 0 or 1, so one pass counts all four kinds.
        connectors += e.kind == dev::ElementKind::Connector;
        splices += e.kind == dev::ElementKind::Splice;
        bends += e.kind == dev::ElementKind::Bend;
        splitters += e.kind == dev::ElementKind::Splitter;
    }
    EXPECT_EQ(connectors, 1);
    EXPECT_GE(splices, 2);
    EXPECT_EQ(bends, 1);
    EXPECT_EQ(splitters, 0);
    ASSERT_EQ(link.elements.back().kind, dev::ElementKind::End);
    EXPECT_TRUE(link.elements.back().reflective);
}

TEST(FibreProfile, PositionsTimesAndPowers) {
    dev::FibreLink link;
    link.Fibre(1000, {0.3, 0.2, 0.25}, 1.5)
        .Connector(0.5, -40)
        .Fibre(2000, {0.3, 0.2, 0.25}, 1.4)
        .End(-14);
    const dev::FibreProfile p = dev::ResolveFibre(link, 1550);
    ASSERT_EQ(p.pieces.size(), 2u);
    // Times are round-trip nanoseconds. Each piece uses its own group index, so the end time is
    // the sum of two terms and cannot be had from the total length with a single index.
    const double u1 = 1000 * 1.5 / dev::kHalfLightMPerNs;
    EXPECT_NEAR(p.pieces[0].u1, u1, 1e-9);
    EXPECT_NEAR(p.endU, u1 + 2000 * 1.4 / dev::kHalfLightMPerNs, 1e-9);
    EXPECT_DOUBLE_EQ(p.endZ, 3000);
    // Round trip through 0.2 dB of fibre and 0.5 dB of connector.
    EXPECT_NEAR(p.pieces[1].p0, std::pow(10.0, -2 * 0.7 / 10), 1e-12);
    // The power decays by the two-way attenuation over the piece.
    const dev::ProfilePiece& q = p.pieces[1];
    EXPECT_NEAR(std::exp(-q.decayPerNs * (q.u1 - q.u0)), std::pow(10.0, -2 * 0.4 / 10), 1e-12);
    ASSERT_GE(p.events.size(), 3u);
    EXPECT_EQ(p.events[0].kind, dev::EventKind::Front);
    EXPECT_EQ(p.events[1].kind, dev::EventKind::Connector);
    EXPECT_NEAR(p.events[1].uNs, u1, 1e-9);
    // The reflection is relative to the backscatter constant: 80.3 - 40 = 40.3 dB, about 10700 in
    // linear terms, reduced by the 0.2 dB of fibre passed twice. The connector's own 0.5 dB is not
    // in it, unlike in the power of the piece behind it.
    EXPECT_NEAR(p.events[1].reflectionHeight,
                std::pow(10.0, (80.3 - 40) / 10) * std::pow(10.0, -2 * 0.2 / 10), 1e-6);
}

TEST(FibreProfile, GainerAndBareStepShowApparentLoss) {
    const dev::FibreProfile gainer = dev::ResolveFibre(fixtures::Gainer(1.5, 0.05), 1550);
    ASSERT_GE(gainer.events.size(), 2u);
    EXPECT_EQ(gainer.events[1].kind, dev::EventKind::Splice);
    // Half of a backscatter step shows as level, because the trace uses a one-way scale: a rise of
    // 1.5 dB hides 0.75 dB, so a splice of 0.05 dB appears as a gain of 0.70 dB. The true loss
    // stays 0.05.
    EXPECT_NEAR(gainer.events[1].apparentLossDb, 0.05 - 0.75, 1e-12);
    EXPECT_NEAR(gainer.events[1].lossDb, 0.05, 1e-12);

    dev::FibreLink bare;
    // The group index is given only to reach the parameter after it, the backscatter step. A step
    // of -1.0 dB with no splice between the sections must give an event of its own, with 0.5 dB of
    // apparent loss.
    bare.Fibre(1000).Fibre(1000, fixtures::kStandardAttenuation, 1.468, -1.0).AngledEnd();
    const dev::FibreProfile step = dev::ResolveFibre(bare, 1550);
    ASSERT_GE(step.events.size(), 2u);
    EXPECT_EQ(step.events[1].kind, dev::EventKind::Step);
    EXPECT_NEAR(step.events[1].apparentLossDb, 0.5, 1e-12);
}

TEST(FibreProfile, GhostAtTwiceTheDistanceOfAStrongReflection) {
    const dev::FibreProfile p = dev::ResolveFibre(fixtures::GhostPastEnd(3000, -20, 4500), 1550);
    const dev::ProfileEvent* ghost = nullptr;
    for (const dev::ProfileEvent& e : p.events) {
        // There may be other ghosts, so this one is picked by its place: an echo off a reflector
        // at 3000 m that makes the trip twice appears at 6000 m, past the end at 4500 m.
        if (e.kind == dev::EventKind::Ghost && std::fabs(e.zM - 6000) < 1e-6) {
            ghost = &e;
        }
    }
    ASSERT_NE(ghost, nullptr);
    EXPECT_GT(ghost->zM, p.endZ);
    // The echo is reflected by the reflector, the front and the reflector again, and travels
    // the round trip to the reflector twice.
    const double roundTripDb = -2 * 3 * 0.19;
    // Reflections sum to -65 dB and the two round trips, at 0.19 dB/km over 3 km each way, to
    // -2.28 dB, giving -67.28 dB.
    EXPECT_NEAR(ghost->reflectanceDb, -20 + -25 + -20 + 2 * roundTripDb, 1e-9);
}

TEST(FibreProfile, NothingConnectedIsOnlyTheOpenFront) {
    dev::FibreLink link;
    link.nothingConnected = true;
    const dev::FibreProfile p = dev::ResolveFibre(link, 1310);
    EXPECT_TRUE(p.pieces.empty());
    ASSERT_GE(p.events.size(), 1u);
    EXPECT_EQ(p.events[0].kind, dev::EventKind::Front);
    EXPECT_DOUBLE_EQ(p.events[0].reflectanceDb, dev::kOpenFaceReflectanceDb);
    EXPECT_DOUBLE_EQ(p.endZ, 0);
}

} // namespace
