/*
 * Runs the analysis on synthesized traces of known links and compares the found events with the
 * true ones. A Scenario does all the work in its constructor: it synthesizes the trace, chooses
 * the receiver attenuation, fills the request and analyses it into slot 1 of the global
 * EventTable. The tests then look up events by distance, since the index of an event depends on
 * what else was found. Because the table is global, a later Scenario overwrites the results of an
 * earlier one.
 */
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "support/FibreFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Indexed by range, each entry twice the one before.
constexpr double kIntervalNs[] = {0.3125, 0.625, 1.25, 2.5, 5, 10, 20, 40, 80, 160};
// Indexed by pulse index; the tests give the index, such as 7 for 320 ns or 9 for 800 ns.
constexpr int kPulseNs[] = {3,   5,   10,   30,   50,   80,   160,   320,
                            500, 800, 1000, 3000, 5000, 8000, 10000, 20000};

double SpacingFor(int range) {
    // Gives metres per sample: 5 x 14990 / 146800 = 0.51 m on range 4. The 1.468 must match the
    // group index set in the synthesis request.
    return kIntervalNs[range] * 14990.0 / (1.468 * 100000.0);
}

// A synthesized trace of link analysed as the instrument would on that range and pulse.
class Scenario {
public:
    Scenario(const dev::FibreLink& link, int range, int pulseIndex,
             AnalysisSettings settings = {}) {
        dev::SynthesisRequest r =
            fixtures::RequestFor(link, 1550, kPulseNs[pulseIndex], SpacingFor(range));
        r.groupIndex = 1.468;
        // The smallest receiver attenuation that keeps the connectors below full scale.
        for (int step = 0; step <= 4; ++step) {
            r.attenuationStep = step;
            trace = dev::SynthesizeTrace(r);
            // Tries steps 0 to 4 in turn. If connectors still clip at step 4, that last trace is
            // the one analysed.
            if (!ConnectorsClip()) {
                break;
            }
        }
        // Points into this object's own trace, so the Scenario has to stay in place for as long as
        // the request is used.
        request.Samples = &trace.samples;
        request.Slot = 1;
        request.Spacing = trace.metresPerSample;
        request.WavelengthCode = 6;
        request.RangeIndex = range;
        request.PulseIndex = pulseIndex;
        request.PulseNs = kPulseNs[pulseIndex];
        request.Settings = settings;
        result = AnalyseCurrentTrace(*engine, request);
    }

    // Reads the global table, not the object. With two scenarios in one test, the first must be
    // checked before the second is built.
    int Count() const { return EventTable.EventCount[1]; }
    double Metres(int i) const { return EventTable.EventPosition[1][i] * request.Spacing; }
    // Length of the pulse on the fibre, on the same scale as SpacingFor: 320 ns is 32.7 m. Tests
    // use it as a position tolerance.
    double PulseMetres() const { return request.PulseNs * 0.1021; }

    // Index of the found event nearest the true one within tolerance metres, or -1.
    int Near(double atM, double tolerance) const {
        int best = -1;
        for (int i = 0; i < Count(); ++i) {
            const double d = std::abs(Metres(i) - atM);
            // The strict comparison keeps the earlier event when two are equally near.
            if (d <= tolerance && (best < 0 || d < std::abs(Metres(best) - atM))) {
                best = i;
            }
        }
        return best;
    }

    // Gives the first true event of that kind. The reference points into the trace and lasts as
    // long as the Scenario.
    const dev::TrueEvent& Truth(dev::EventKind kind) const {
        for (const dev::TrueEvent& e : trace.events) {
            if (e.kind == kind) {
                return e;
            }
        }
        // Static, so that the reference stays valid after the return; a kind the link lacks yields
        // a default event.
        static const dev::TrueEvent none;
        return none;
    }

    void ExpectWellFormed() const {
        // Ends this helper before the loops index past the table; the calling test continues.
        ASSERT_LE(Count(), kMaxEvents);
        for (int i = 1; i < Count(); ++i) {
            EXPECT_LT(EventTable.EventPosition[1][i - 1], EventTable.EventPosition[1][i]);
        }
        for (int i = 0; i < Count(); ++i) {
            EXPECT_TRUE(std::isfinite(EventTable.EventLoss[1][i]));
            EXPECT_TRUE(std::isfinite(EventTable.EventCumulativeLoss[1][i]));
            EXPECT_TRUE(std::isfinite(EventTable.EventReflectance[1][i]));
        }
        EXPECT_EQ(EventsFound, Count() > 0 ? 1 : 0);
    }

    std::unique_ptr<TraceAnalyzer> engine = std::make_unique<TraceAnalyzer>();
    dev::SynthesizedTrace trace;
    AnalysisRequest request;
    int result = 0;

private:
    // Looks at up to 200 samples from each connector on, cut off at the end of the trace. Fibre
    // ends are not looked at and may clip, and a link without connectors settles for step 0.
    bool ConnectorsClip() const {
        for (const dev::TrueEvent& e : trace.events) {
            if (e.kind != dev::EventKind::Connector) {
                continue;
            }
            for (int i = e.sampleIndex; i < std::min(e.sampleIndex + 200, kTracePoints); ++i) {
                if (trace.samples[i] >= 24000) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST(AnalysisScenario, ShortPathFindsTheConnectorAndTheEnd) {
    Scenario s(fixtures::ConnectorAndEnd(200, 0.5, -45, 400, -14), 0, 1);
    ASSERT_EQ(s.result, 1);
    s.ExpectWellFormed();
    const int connector = s.Near(200, 2.0);
    ASSERT_GE(connector, 0);
    EXPECT_EQ(EventTable.EventType[1][connector], EventTypeCode::Reflect);
    EXPECT_NEAR(EventTable.EventLoss[1][connector], 0.5, 0.1);
    ASSERT_GT(s.Count(), 0);
    // The end must be the last event, so nothing may be reported in the noise behind it.
    EXPECT_NEAR(s.Metres(s.Count() - 1), 400, 2.0);
}

TEST(AnalysisScenario, LongPathMeasuresSpliceConnectorBendAndEnd) {
    Scenario s(fixtures::MixedEvents(), 5, 9);
    ASSERT_EQ(s.result, 1);
    s.ExpectWellFormed();
    // About 87 m here: 81.7 m for the 800 ns pulse and five samples of 1.02 m.
    const double tolerance = s.PulseMetres() + 5 * s.request.Spacing;
    for (dev::EventKind kind :
         {dev::EventKind::Connector, dev::EventKind::Bend, dev::EventKind::End}) {
        const dev::TrueEvent& t = s.Truth(kind);
        const int i = s.Near(t.distanceM, tolerance);
        ASSERT_GE(i, 0) << static_cast<int>(kind);
        // The end is checked for position alone, as no fibre follows it to measure a loss against.
        if (kind != dev::EventKind::End) {
            EXPECT_NEAR(EventTable.EventLoss[1][i], t.lossDb, 0.1) << static_cast<int>(kind);
        }
    }
    EXPECT_NEAR(s.Metres(s.Count() - 1), s.Truth(dev::EventKind::End).distanceM, tolerance);
    EXPECT_NEAR(EventTable.EventAvgLoss[1][1], 0.19, 0.03);
}

TEST(AnalysisScenario, SplitterIsALossAndTypedByTheSplitterSetting) {
    AnalysisSettings settings;
    Scenario plain(fixtures::SplitterLink(8, 0.6, 3000, 6000), 4, 7, settings);
    plain.ExpectWellFormed();
    const dev::TrueEvent& t = plain.Truth(dev::EventKind::Splitter);
    int i = plain.Near(t.distanceM, plain.PulseMetres());
    ASSERT_GE(i, 0);
    EXPECT_NEAR(EventTable.EventLoss[1][i], t.lossDb, 0.1);
    EXPECT_EQ(EventTable.EventType[1][i], EventTypeCode::Down);
    EXPECT_EQ(EventTable.EventReflectance[1][i], 0.0F);

    // The same link is analysed again with just this setting changed, so the new type can come
    // from nothing else. The results of the first run are all read by now.
    settings.SplitterTyping = 1;
    Scenario typed(fixtures::SplitterLink(8, 0.6, 3000, 6000), 4, 7, settings);
    i = typed.Near(t.distanceM, typed.PulseMetres());
    ASSERT_GE(i, 0);
    EXPECT_EQ(EventTable.EventType[1][i], EventTypeCode::Splitter);
}

TEST(AnalysisScenario, NoEventInTheGhostPastANonReflectiveEnd) {
    Scenario s(fixtures::GhostPastEnd(3000, -20, 4500), 4, 7);
    s.ExpectWellFormed();
    ASSERT_GT(s.Count(), 0);
    // A ghost of the reflector at 3000 m would appear at twice its distance, 6000 m, well past the
    // limit of about 4533 m.
    EXPECT_LE(s.Metres(s.Count() - 1), 4500 + s.PulseMetres());
    EXPECT_GE(s.Near(3000, 10.0), 0);
}

// 30 m apart the two connectors are ten pulse lengths apart at 30 ns and must both show; at
// 1000 ns the second one rises on the first one's reflection and the pair is one event.
TEST(AnalysisScenario, CloseConnectorsAreResolvedOnlyByANarrowPulse) {
    Scenario narrow(fixtures::CloseConnectors(3000, 30, 7000), 4, 3);
    narrow.ExpectWellFormed();

    EXPECT_GE(narrow.Near(3000, 5.0), 0);
    EXPECT_GE(narrow.Near(3030, 5.0), 0);

    Scenario wide(fixtures::CloseConnectors(3000, 30, 7000), 4, 10);
    wide.ExpectWellFormed();
    int near = 0;
    for (int i = 0; i < wide.Count(); ++i) {
        // Counts events between 2955 and 3075 m. The window holds both connectors with 45 m to
        // spare, so a pair reported separately would give 2.
        near += std::abs(wide.Metres(i) - 3015) < 60 ? 1 : 0;
    }
    EXPECT_EQ(near, 1);
}

struct EndCase {
    const char* name;
    dev::FibreLink link;
    double endM;
    int range;
    int pulseIndex;
};

// The second length is the total, not the length behind the splitter, so it must exceed the first:
// 300 and 600 give two stretches of 300 m.
dev::FibreLink SplitterAngledEnd(double splitterAtM, double lengthM) {
    dev::FibreLink link;
    link.Fibre(splitterAtM).Splitter(8, 0.5).Fibre(lengthM - splitterAtM).AngledEnd();
    return link;
}

// The last event is the fibre end, on both paths: a Fresnel end's own fall into the noise is no
// event behind it, and the backscatter behind a 9.5 dB splitter at a narrow pulse, only some
// 5 dB out of the noise, still reaches the end.
TEST(AnalysisScenario, TheLastEventIsTheFibreEnd) {
    const EndCase cases[] = {
        {"Fresnel end, 5 ns, short path", fixtures::ConnectorAndEnd(300, 0.5, -45, 600, -14), 600,
         1, 1},
        {"Fresnel end, 30 ns", fixtures::CloseConnectors(3000, 30, 7000), 7000, 4, 3},
        {"Fresnel end, 800 ns", fixtures::MixedEvents(), 8000, 5, 9},
        {"angled end behind a splitter, 10 ns", SplitterAngledEnd(300, 600), 600, 1, 2},
    };
    for (const EndCase& c : cases) {
        Scenario s(c.link, c.range, c.pulseIndex);
        s.ExpectWellFormed();
        ASSERT_GT(s.Count(), 0) << c.name;
        // The tolerance scales with pulse and sampling: about 0.8 m for the 5 ns case, but 87 m at
        // 800 ns.
        EXPECT_NEAR(s.Metres(s.Count() - 1), c.endM, s.PulseMetres() + 5 * s.request.Spacing)
            << c.name;
    }
    Scenario splitter(SplitterAngledEnd(300, 600), 1, 2);
    const int i = splitter.Near(300, 2.0);
    ASSERT_GE(i, 0);
    // Splitting eight ways costs 10 x log10(8) = 9.03 dB, and the excess loss of 0.5 dB brings it
    // to 9.53.
    EXPECT_NEAR(EventTable.EventLoss[1][i], 9.53, 0.1);
}

// At 10 us a -50 dB connector stands only 0.2 dB out of the backscatter; it is still a
// reflection, placed at the foot of its rise and measured as one.
TEST(AnalysisScenario, AWeakReflectionOnAWidePulseIsMeasuredAsReflective) {
    Scenario s(fixtures::ConnectorAndEnd(15000, 0.5, -50, 30000, -14), 8, 14);
    s.ExpectWellFormed();
    // Allows a tenth of the pulse plus five samples, about 143 m. The pulse itself covers 1021 m,
    // so an event placed at its far edge would fail.
    const int i = s.Near(15000, 5 * s.request.Spacing + 0.1 * s.PulseMetres());
    ASSERT_GE(i, 0);
    EXPECT_EQ(EventTable.EventType[1][i], EventTypeCode::Reflect);
    // Reflectance is stored without its minus sign, so -50 dB reads as 50.
    EXPECT_NEAR(EventTable.EventReflectance[1][i], 50.0, 1.5);
    EXPECT_NEAR(EventTable.EventLoss[1][i], 0.5, 0.05);
}

TEST(AnalysisScenario, GainerShowsAsAGain) {
    Scenario s(fixtures::Gainer(1.5, 0.05, 4000, 8000), 4, 7);
    s.ExpectWellFormed();
    const int i = s.Near(4000, s.PulseMetres());
    ASSERT_GE(i, 0);
    // A gain is a negative loss: the trace steps up at the joint.
    EXPECT_LT(EventTable.EventLoss[1][i], 0.0F);
    EXPECT_EQ(EventTable.EventType[1][i], EventTypeCode::Up);
}

TEST(AnalysisScenario, FrontReflectionThenNoiseLeavesNoEventOutThere) {
    dev::FibreLink nothing;
    nothing.nothingConnected = true;
    for (int range : {0, 4}) {
        Scenario s(nothing, range, range == 0 ? 1 : 7);
        s.ExpectWellFormed();
        for (int i = 0; i < s.Count(); ++i) {
            // The limit is about 76 m on range 4 and 1.7 m on range 0, room for the front
            // reflection itself. An empty table passes as well.
            EXPECT_LT(s.Metres(i), 2 * s.PulseMetres() + 20 * s.request.Spacing) << range;
        }
    }
}

TEST(AnalysisScenario, AnEventAddedAndDeletedAgainRestoresTheTable) {
    Scenario s(fixtures::ConnectorAndEnd(), 5, 9);
    TraceAnalyzer& e = *s.engine;
    const int slot = s.request.Slot;
    const float factor = 1.0F;
    e.AutoAnalysis = 0;
    // The reference has to come from the same call with the same arguments as the two later ones.
    // The table left by the constructor was made at range 5 and 800 ns and would not be
    // comparable.
    e.MeasureEvents(s.trace.samples.data(), s.request.Spacing, factor, e.EventList, 6, 4, 320,
                    slot);
    // A full copy, because the next measurement overwrites the global table.
    const EventTableData before = EventTable;
    const int count = EventTable.EventCount[slot];
    ASSERT_GT(count, 1);

    const auto at = static_cast<uint16_t>(2000 / s.request.Spacing);
    // InsertEvent changes the engine's list; the table follows with the next MeasureEvents. The
    // returned index serves both to find the new row and to delete it again, and a negative one
    // means that nothing was inserted.
    const int index = e.InsertEvent(at, KindLossStep, 1);
    ASSERT_GE(index, 0);
    e.MeasureEvents(s.trace.samples.data(), s.request.Spacing, factor, e.EventList, 6, 4, 320,
                    slot);
    EXPECT_EQ(EventTable.EventCount[slot], count + 1);
    EXPECT_EQ(EventTable.EventPosition[slot][index], at);
    EXPECT_EQ(EventTable.EventType[slot][index], EventTypeCode::Down);

    ASSERT_TRUE(e.DeleteEvent(index));
    e.MeasureEvents(s.trace.samples.data(), s.request.Spacing, factor, e.EventList, 6, 4, 320,
                    slot);
    // The counts must agree before the rows are compared one to one.
    ASSERT_EQ(EventTable.EventCount[slot], count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(EventTable.EventPosition[slot][i], before.EventPosition[slot][i]);
        EXPECT_EQ(EventTable.EventType[slot][i], before.EventType[slot][i]);
        // Losses are computed anew, so they are compared with the few units of rounding that
        // EXPECT_FLOAT_EQ allows, while positions and types must match exactly.
        EXPECT_FLOAT_EQ(EventTable.EventLoss[slot][i], before.EventLoss[slot][i]);
        EXPECT_FLOAT_EQ(EventTable.EventCumulativeLoss[slot][i],
                        before.EventCumulativeLoss[slot][i]);
    }
    EXPECT_EQ(EventTable.AnalysedWavelengthCode[slot], 6);
}

} // namespace
