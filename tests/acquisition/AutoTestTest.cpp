#include "acquisition/AutoTest.h"

#include "acquisition/AutoTestSettings.h"
#include "acquisition/FibreEndScan.h"
#include "acquisition/NearEndSplice.h"
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "settings/ModuleTypes.h"
#include "settings/ParameterRules.h"
#include "support/FibreFixtures.h"
#include "tests/acquisition/AcquisitionHarness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kMaxStages = 24;

struct AutoRun {
    int32_t code = 0;
    int stages = 0;
    std::string path;
};

// The stage machine driven as the 350 ms timer drives it: one stage per tick until an end code.
AutoRun RunStages(AcquisitionEngine& engine) {
    AutoRun run;
    int32_t stage = 0;
    while (stage <= kAutoLastStage && run.stages < kMaxStages) {
        run.path += std::to_string(stage) + " ";
        stage = AutoTestStep(engine, stage);
        ++run.stages;
        ce::Sleep(350);
    }
    run.code = stage;
    return run;
}

double PulseMetres() {
    return PulseWidthNs[TestParameters.PulseIndex] * 0.1499 / 1.468;
}

// The events of a slot after the analysis of the shown trace, in metres.
std::vector<double> AnalysedEventMetres(int slot) {
    auto analyzer = std::make_unique<TraceAnalyzer>();
    CurrentTrace = static_cast<uint16_t>(slot);
    EXPECT_EQ(AnalyseCurrentTrace(*analyzer, CurrentAnalysisRequest(0, 0, 0)), 1);
    std::vector<double> out;
    for (int i = 0; i < EventTable.EventCount[slot]; ++i) {
        out.push_back(EventTable.EventDistance[slot][i] * 1000.0);
    }
    return out;
}

// The analysis found the fibre end within one pulse length, and nothing past it but the end's
// own reflection: the pulse and the receiver's recovery from a clipped Fresnel peak.
void ExpectEndFound(const std::vector<double>& events, double lengthM) {
    constexpr double kRecoveryM = 60; // about 600 ns of receiver recovery
    ASSERT_FALSE(events.empty());
    double nearest = events.front();
    for (double e : events) {
        nearest = std::abs(e - lengthM) < std::abs(nearest - lengthM) ? e : nearest;
    }
    EXPECT_NEAR(nearest, lengthM, PulseMetres()) << "the end event";
    EXPECT_LE(events.back(), lengthM + PulseMetres() + kRecoveryM) << "nothing past the end";
}

// The board's module: its type's wavelengths and dynamic range class.
void UseModule(uint16_t model) {
    const ModuleDescription module = DescribeModule(model);
    ModelCode = model;
    ModuleWavelengths = module.wavelengths;
    ModuleWavelengthCount = module.wavelengthCount;
    DynamicRangeClass = module.rangeClass;
}

void StartAutomatic(uint16_t slot) {
    TestParameters.MeasureMode = kModeAutomatic;
    TestParameters.WavelengthMask = static_cast<uint16_t>(1U << slot);
    TestParameters.WavelengthCode = ModuleWavelengths[slot];
    CurrentTrace = 0;
}

// What every automatic test must leave: a range that holds the fibre with room behind it, a
// pulse the range allows, and an analysis whose last event is the fibre end.
void ExpectFinishedOn(const dev::FibreLink& link, const AutoRun& run) {
    ASSERT_EQ(run.code, kAutoStageEnd) << run.path;
    const double length = link.LengthM();
    const uint16_t range = TestParameters.RangeIndex;
    EXPECT_GE(TraceLengthM(range), 1.5 * length) << "range " << range << " after " << run.path;
    const PulseLimits limits = AutoPulseLimits(range);
    EXPECT_GE(TestParameters.PulseIndex, limits.min);
    EXPECT_LE(TestParameters.PulseIndex, limits.max);
    EXPECT_DOUBLE_EQ(MetresPerSample, MetresPerPoint());
    SCOPED_TRACE("range " + std::to_string(range) + " pulse " +
                 std::to_string(TestParameters.PulseIndex) + " after " + run.path);
    ExpectEndFound(AnalysedEventMetres(0), length);
}

struct NamedLink {
    std::string name;
    dev::FibreLink link;
    uint16_t slot;
};

// Links of the three lengths every instrument is tried on, with their usual events.
std::vector<NamedLink> TypicalLinks() {
    dev::FibreLink metro;
    metro.Fibre(900).Connector(0.5, -45).Fibre(1100).End(-14);
    dev::FibreLink longHaul;
    longHaul.Fibre(30000).Splice(0.1).Fibre(25000).Connector(0.5, -45).Fibre(25000).End(-14);
    return {{"2 km, 1310 nm", metro, 0},
            {"2 km, 1550 nm", metro, 1},
            {"20 km, 1310 nm", dev::DefaultFibreLink(), 0},
            {"20 km, 1550 nm", dev::DefaultFibreLink(), 1},
            {"80 km, 1550 nm", longHaul, 1}};
}

// Links the instrument has not seen: lengths from 250 m to 110 km, one to four events each at
// random places, ends reflective or angled, the wavelength one whose loss leaves the end
// measurable (at most 20 dB).
std::vector<NamedLink> RandomLinks(uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> logLength(std::log(250.0), std::log(110000.0));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<NamedLink> out;
    while (static_cast<int>(out.size()) < count) {
        const double length = std::exp(logLength(random));
        const uint16_t slot = length > 45000 ? 1 : static_cast<uint16_t>(random() % 2);
        const double attenuation = slot == 0 ? 0.33 : 0.19;
        const int events = 1 + static_cast<int>(random() % 4);
        std::vector<double> at;
        for (int i = 0; i < events; ++i) {
            at.push_back(length * (0.1 + 0.8 * unit(random)));
        }
        std::sort(at.begin(), at.end());
        dev::FibreLink link;
        double done = 0;
        double loss = 0;
        for (double z : at) {
            if (z - done < 0.05 * length) {
                continue; // keep events apart
            }
            link.Fibre(z - done);
            done = z;
            const double kind = unit(random);
            if (kind < 0.4) {
                const double l = 0.05 + 0.25 * unit(random);
                link.Splice(l);
                loss += l;
            } else if (kind < 0.8) {
                const double l = 0.2 + 0.5 * unit(random);
                link.Connector(l, -55 + 15 * unit(random));
                loss += l;
            } else {
                link.Bend({0.1, 0.5, 0.8});
                loss += slot == 0 ? 0.1 : 0.5;
            }
        }
        link.Fibre(length - done);
        if (unit(random) < 0.6) {
            link.End(-14 - 30 * unit(random));
        } else {
            link.AngledEnd();
        }
        if (attenuation * length / 1000 + loss > 20) {
            continue;
        }
        out.push_back({std::to_string(static_cast<int>(length)) + " m, " + std::to_string(events) +
                           " events, slot " + std::to_string(slot),
                       link, slot});
    }
    return out;
}

TEST(AutoTest, TypicalLinksGetARangeThatHoldsThemAndTheirEnd) {
    for (const NamedLink& n : TypicalLinks()) {
        SCOPED_TRACE(n.name);
        AcquisitionHarness h(n.link);
        StartAutomatic(n.slot);
        ExpectFinishedOn(n.link, RunStages(*h.engine));
    }
}

TEST(AutoTest, UnseenLinksGetARangeThatHoldsThemAndTheirEnd) {
    std::vector<NamedLink> links = RandomLinks(20240611, 12);
    const std::vector<NamedLink> more = RandomLinks(77, 12);
    links.insert(links.end(), more.begin(), more.end());
    for (const NamedLink& n : links) {
        SCOPED_TRACE(n.name);
        AcquisitionHarness h(n.link);
        StartAutomatic(n.slot);
        ExpectFinishedOn(n.link, RunStages(*h.engine));
    }
}

// A fibre longer than 95 km seen at the longest range goes on at range 8 with 10 us; one
// shorter than 56 km to the medium stage at range 7.
TEST(AutoTest, TheLongestRangeTrialRoutesByLength) {
    struct Case {
        double lengthM;
        int32_t next;
        uint16_t range;
        uint16_t pulse;
    };
    const Case cases[] = {{120000, 2, 8, 14}, {30000, 4, 7, 0xFFFF}, {70000, 2, 7, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthM);
        AcquisitionHarness h(fixtures::PlainFibre(c.lengthM));
        StartAutomatic(1);
        EXPECT_EQ(AutoTestStep(*h.engine, 0), c.next);
        EXPECT_EQ(TestParameters.RangeIndex, c.range);
        if (c.pulse != 0xFFFF) {
            EXPECT_EQ(TestParameters.PulseIndex, c.pulse);
        }
        EXPECT_DOUBLE_EQ(MetresPerSample, MetresPerPoint());
    }
}

// At 1310 nm the first look goes through the module's 1550 nm laser, which reaches further; the
// test's wavelength is back afterwards.
TEST(AutoTest, TheFirstLookAt1310UsesThe1550Laser) {
    AcquisitionHarness h(dev::DefaultFibreLink());
    StartAutomatic(0);
    h.Board().Log().Clear();
    AutoTestStep(*h.engine, 0);
    const auto lasers = h.Board().Log().WritesTo(reg::kLaser);
    ASSERT_FALSE(lasers.empty());
    EXPECT_EQ(lasers.back().value & 0x30, kLaserSelectBits[1]) << "the 1550 nm selector";
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1310);

    ModuleWavelengths = {kWavelengthCode1310, 5, 0, 0}; // no 1550 nm laser
    h.Board().Log().Clear();
    AutoTestStep(*h.engine, 0);
    EXPECT_EQ(h.Board().Log().WritesTo(reg::kLaser).back().value & 0x30, kLaserSelectBits[0]);
}

TEST(AutoTest, EndCodes) {
    {
        AcquisitionHarness h;
        StartAutomatic(1);
        for (int32_t stage : {18, 22, 26}) {
            EXPECT_EQ(AutoTestStep(*h.engine, stage), kAutoStageEnd) << stage;
        }
        for (int32_t stage : {1, 3, 5, 19, 30, 39}) {
            EXPECT_EQ(AutoTestStep(*h.engine, stage), kAutoNoResult) << stage;
        }
    }
    {
        AcquisitionHarness h;
        StartAutomatic(1);
        h.Board().SetLiveLight(true);
        for (int32_t stage : {0, 4, 12, 16}) {
            EXPECT_EQ(AutoTestStep(*h.engine, stage), kAutoLightInFibre) << stage;
        }
        EXPECT_GT(h.engine->PrePulseLevel, 0xE000);
        TestParameters.EngineeringMode = 1;
        EXPECT_NE(AutoTestStep(*h.engine, 0), kAutoLightInFibre) << "no light check";
    }
    {
        dev::BoardOptions options;
        options.faults.done = dev::DoneFault::Never;
        AcquisitionHarness h(dev::DefaultFibreLink(), options);
        StartAutomatic(1);
        const TraceSlot before = TraceSamples[0];
        EXPECT_EQ(AutoTestStep(*h.engine, 0), kAutoNoResult) << "the board did not signal";
        EXPECT_EQ(AutoTestStep(*h.engine, 16), kAutoNoResult);
        EXPECT_EQ(TraceSamples[0], before);
    }
}

// A board that stops signalling halfway through the stages ends the test without a result, not
// with an analysis of what the slot held before.
TEST(AutoTest, ABoardFailingMidwayEndsWithoutAResult) {
    for (uint32_t acquisitions : {1U, 8U, 40U}) {
        SCOPED_TRACE(acquisitions);
        dev::BoardOptions options;
        options.faults.done = dev::DoneFault::FailAfter;
        options.faults.failAfter = acquisitions;
        AcquisitionHarness h(dev::DefaultFibreLink(), options);
        StartAutomatic(1);
        EXPECT_EQ(RunStages(*h.engine).code, kAutoNoResult);
    }
}

// The later wavelengths of a test keep the range the first one chose and are measured in one
// call, before the timer analyses them.
TEST(AutoTest, LaterWavelengthsAreMeasuredAtTheChosenRange) {
    dev::FibreLink longHaul;
    longHaul.Fibre(20000).Splice(0.1).Fibre(25000).End(-14);
    // Lossy at 1310 nm: range 7 with a wide pulse behind a 1000 ns near end.
    dev::FibreLink lossy;
    lossy.Fibre(13000).Splice(0.15).Fibre(13000).Connector(0.65, -52).Fibre(14000).AngledEnd();
    struct Case {
        std::string name;
        dev::FibreLink link;
        bool splicedAtRange7;
    };
    const std::vector<Case> cases = {
        {"20 km", dev::DefaultFibreLink(), false},
        {"45 km", longHaul, false},
        {"40 km lossy", lossy, true},
        {"3 km", fixtures::ConnectorAndEnd(1000, 0.4, -50, 3000), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcquisitionHarness h(c.link);
        StartAutomatic(0);
        TestParameters.WavelengthMask = 0b11;
        ASSERT_EQ(RunStages(*h.engine).code, kAutoStageEnd);
        const uint16_t range = TestParameters.RangeIndex;
        EXPECT_EQ(range == 7 && TestParameters.PulseIndex >= kFirstSplicedPulse, c.splicedAtRange7);

        CurrentTrace = 1;
        TestParameters.WavelengthCode = ModuleWavelengths[1];
        ASSERT_TRUE(AutoTestLongRange(*h.engine));
        EXPECT_EQ(TestParameters.RangeIndex, range);
        EXPECT_DOUBLE_EQ(MetresPerSample, MetresPerPoint());
        ExpectEndFound(AnalysedEventMetres(1), c.link.LengthM());
    }
}

TEST(AutoTest, ALaterWavelengthOnAFailingBoardReportsIt) {
    AcquisitionHarness h(dev::DefaultFibreLink());
    StartAutomatic(0);
    ASSERT_EQ(RunStages(*h.engine).code, kAutoStageEnd);
    dev::BoardFaults faults;
    faults.done = dev::DoneFault::Never;
    h.Board().SetFaults(faults);
    CurrentTrace = 1;
    TestParameters.WavelengthCode = ModuleWavelengths[1];
    EXPECT_FALSE(AutoTestLongRange(*h.engine));
}

// The range is the shortest whose trace holds the fibre one and a half times, and the pulse the
// narrowest that leaves the backscatter before the end 10 dB over the final trace's floor: 10 km
// takes range 5, 43 km range 7 with 3 us behind the 1000 ns near end, 58 km at 1310 nm range 8
// with a wide pulse short of the widest.
TEST(AutoTest, RangeAndPulseForTenFortyThreeAndFiftyEightKilometres) {
    struct Case {
        double lengthM;
        uint16_t slot;
        uint16_t range;
        uint16_t widestPulse;
    };
    const Case cases[] = {{10000, 0, 5, 8}, {43000, 0, 7, 11}, {58000, 0, 8, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthM);
        dev::FibreLink link;
        link.Fibre(0.4 * c.lengthM).Connector(0.3, -50).Fibre(0.6 * c.lengthM).AngledEnd();
        AcquisitionHarness h(link);
        StartAutomatic(c.slot);
        ASSERT_EQ(RunStages(*h.engine).code, kAutoStageEnd);
        EXPECT_EQ(TestParameters.RangeIndex, c.range);
        EXPECT_LE(TestParameters.PulseIndex, c.widestPulse);
        const NoiseEstimate noise = EstimateNoiseFloorOf(TraceSamples[0], c.range, 0);
        const int end = static_cast<int>(c.lengthM / MetresPerSample);
        const int pulse = static_cast<int>(PulseMetres() / MetresPerSample);
        EXPECT_GE(SlotWindowMean(TraceSamples[0], end - 2 * pulse - 60, 60) - noise.floor, 9500)
            << "the end stands clear of the floor";
        ExpectEndFound(AnalysedEventMetres(0), c.lengthM);
    }
}

// The length search measures the fibre, not what its end leaves on the trial: a fibre just short
// of what a range holds one and a half times keeps that range (the pulse's fall behind the end is
// no fibre), a strong end's ghost at twice its distance is no fibre, and the end behind a 1:16
// splitter is the end even where the trial's fibre in front of it lies in the noise, or where the
// short trials' narrow pulses sink into their noise at the splitter.
TEST(AutoTest, TheRangeIsTheShortestThatHoldsTheFibreOneAndAHalfTimes) {
    struct Case {
        const char* name;
        dev::FibreLink link;
        uint16_t range;
    };
    auto edgeOf = [](uint16_t range) {
        TestParameters = TestParameterSet{};
        return TraceLengthM(range) / kRangeCoverFactor;
    };
    const double nearEdge5 = 0.997 * edgeOf(5);
    const double nearEdge4 = 0.99 * edgeOf(4);
    const double nearEdge2 = 0.997 * edgeOf(2);
    dev::FibreLink shortAngled;
    shortAngled.Fibre(0.1 * nearEdge2)
        .Splitter(2, 0.3)
        .Fibre(0.5 * nearEdge2)
        .Bend({0.1, 0.24, 0.3});
    shortAngled.Fibre(0.4 * nearEdge2).AngledEnd();
    dev::FibreLink angled;
    angled.Fibre(0.3 * nearEdge5).Connector(0.4, -50).Fibre(0.3 * nearEdge5).Splice(0.28);
    angled.Fibre(0.4 * nearEdge5).AngledEnd();
    dev::FibreLink fresnel;
    fresnel.Fibre(0.45 * nearEdge4).Connector(0.57, -51).Fibre(0.55 * nearEdge4).End(-15);
    dev::FibreLink reflective;
    reflective.Fibre(0.5 * nearEdge5).Connector(0.3, -45).Fibre(0.5 * nearEdge5).End(-30);
    dev::FibreLink split;
    const dev::BandValues a = {0.316, 0.192, 0.22};
    split.Fibre(418, a).Connector(0.52, -54).Fibre(743, a).Splitter(16, 0.54).Fibre(260, a);
    split.Bend({0.09, 0.28, 0.3}).Fibre(567, a).Splice(0.18).Fibre(397, a);
    split.Bend({0.2, 0.59, 0.7}).Fibre(548, a).End(-18);
    split.seed = 1549607967;
    dev::FibreLink earlySplit;
    earlySplit.Fibre(930).Splitter(16, 0.5).Fibre(2800).Splice(0.3).Fibre(1140).AngledEnd();
    // Every trial but the longest-range one sinks into its noise at the splitter; the final
    // trace's light goes on to the end.
    const double pastEdge4 = 1.06 * edgeOf(4);
    dev::FibreLink lateSplit;
    lateSplit.Fibre(0.54 * pastEdge4).Splice(0.19).Fibre(0.26 * pastEdge4).Splitter(16, 0.3);
    lateSplit.Fibre(0.2 * pastEdge4).AngledEnd();
    // Behind the end reflection the final trace sinks into its noise, and further on windows of
    // that noise stand over the floor's by chance: not fibre fading past the end.
    auto twentyKm = [](double endDb) {
        const dev::BandValues a = {0.343, 0.201, 0.231};
        dev::FibreLink l;
        l.Fibre(1419, a).Splice(0.20).Fibre(14934, a).Splice(0.23).Fibre(2469, a).Splice(0.18);
        l.Fibre(1447, a).End(endDb);
        l.seed = 394377053;
        return l;
    };
    // A -14 dB end 3.1 km out: under the longest-range trial's 20 us pulse its ghost at 6.2 km
    // is parted from the end's clipped fall by a gap shorter than the ghost's pulse, not by one
    // pulse in front of where the scan stopped on it.
    dev::FibreLink ghostNearFall;
    const dev::BandValues g = {0.340, 0.191, 0.222};
    ghostNearFall.Fibre(1464.7, g).Connector(0.16, -36.5).Fibre(1401.1, g).Connector(0.58, -36);
    ghostNearFall.Fibre(240.2, g).End(-14.5);
    ghostNearFall.seed = 2465242063;
    // At 1310 nm the light behind a 1:16 splitter fades into the noise before the angled end at
    // 22.6 km: the fade's last lit window holds the end, not its start.
    dev::FibreLink fadingPastEdge;
    const dev::BandValues f = {0.321, 0.197, 0.201};
    fadingPastEdge.Fibre(1666.4, f).Splitter(16, 0.37).Fibre(5638.1, f).Connector(0.32, -40.6);
    fadingPastEdge.Fibre(12783.1, f).Bend({0.29, 0.86, 1.14}).Fibre(2557.4, f).AngledEnd();
    fadingPastEdge.seed = 4279827704;
    const Case cases[] = {{"-14 dB end at 3.1 km and its ghost near its fall", ghostNearFall, 4},
                          {"1:16 splitter, angled end fading at 22.6 km", fadingPastEdge, 7},
                          {"20 km, -14 dB end", twentyKm(-14), 6},
                          {"20 km, -30 dB end", twentyKm(-30), 6},
                          {"angled end just short of range 5's edge", angled, 5},
                          {"-30 dB end just short of range 5's edge", reflective, 5},
                          {"angled end just short of range 2's edge", shortAngled, 2},
                          {"-15 dB end and its ghost", fresnel, 4},
                          {"1:16 splitter, 2.9 km", split, 4},
                          {"1:16 splitter at 0.9 km of 4.9 km", earlySplit, 4},
                          {"1:16 splitter at 0.8 of 1.06 x range 4's edge", lateSplit, 5}};
    for (const Case& c : cases) {
        // A long-reach module as well: its trials take one attenuation step more, and the fibre
        // behind the splitter sinks into the trials' noise.
        for (const uint16_t model : {2001, 2208}) {
            for (uint16_t slot : {0, 1}) {
                SCOPED_TRACE(std::string(c.name) + ", slot " + std::to_string(slot) + ", module " +
                             std::to_string(model));
                AcquisitionHarness h(c.link);
                UseModule(model);
                StartAutomatic(slot);
                const AutoRun run = RunStages(*h.engine);
                EXPECT_EQ(TestParameters.RangeIndex, c.range) << run.path;
                ExpectFinishedOn(c.link, run);
            }
        }
    }
}

// A splitter sinks the backscatter by 6 to 12 dB, and the fibre behind it goes on a few dB over
// the noise: the test's length search and the analysis both find the end behind it, never at
// the splitter.
TEST(AutoTest, ALinkWithASplitterEndsWhereTheFibreDoes) {
    struct Case {
        int ratio;
        double splitterM;
        double lengthM;
        uint16_t slot;
    };
    // The last: the medium trial's light sinks into the noise at the splitter; the longest-range
    // trial saw the fibre on to 34 km, and the range holds it.
    // The last two: the narrow pulse in front sinks into its noise at the splitter, while the
    // wide one behind is clipped up to it: the join falls at the splitter.
    const Case cases[] = {{4, 3000, 9000, 1},
                          {16, 6400, 9600, 0},
                          {8, 6500, 21500, 0},
                          {16, 21000, 34000, 0},
                          {4, 20251, 49806, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("1:" + std::to_string(c.ratio) + " at " + std::to_string(c.splitterM));
        dev::FibreLink link;
        link.Fibre(c.splitterM).Splitter(c.ratio, 0.5).Fibre(c.lengthM - c.splitterM).AngledEnd();
        AcquisitionHarness h(link);
        StartAutomatic(c.slot);
        ASSERT_EQ(RunStages(*h.engine).code, kAutoStageEnd);
        EXPECT_GE(TraceLengthM(TestParameters.RangeIndex), 1.5 * c.lengthM);
        const std::vector<double> events = AnalysedEventMetres(0);
        ExpectEndFound(events, c.lengthM);
        const int splitter = static_cast<int>(
            std::find_if(events.begin(), events.end(),
                         [&](double m) { return std::abs(m - c.splitterM) < PulseMetres(); }) -
            events.begin());
        ASSERT_LT(splitter + 1, static_cast<int>(events.size())) << "the splitter is no end";
        EXPECT_NEAR(events[splitter], c.splitterM, 2 * MetresPerSample + 0.02 * PulseMetres());
        EXPECT_NEAR(EventTable.EventLoss[0][splitter], 10 * std::log10(c.ratio) + 0.5, 0.3);
    }
}

} // namespace

namespace {

// How far the trace shows light: the last of its 512-point windows whose mean stands half a dB
// over the mean of its last 2000 points (noise behind the end).
double LitLengthM(const TraceSlot& slot) {
    constexpr int kWindow = 512;
    constexpr int kNoisePoints = 2000;
    const int noiseFirst = kTracePoints - 3 - kNoisePoints;
    const int32_t noise = SlotWindowMean(slot, noiseFirst, kNoisePoints);
    int lit = 0;
    for (int i = 0; i + kWindow <= noiseFirst; i += kWindow / 4) {
        if (SlotWindowMean(slot, i, kWindow) > noise + 500) {
            lit = i + kWindow / 2;
        }
    }
    return lit * MetresPerSample;
}

// The automatic test on a long link whose light fades behind its splitter, on `model`.
void ExpectRangeOfFadingLink(const dev::FibreLink& link, double splitterM, uint16_t model) {
    AcquisitionHarness h(link);
    UseModule(model);
    StartAutomatic(0);
    const AutoRun run = RunStages(*h.engine);
    ASSERT_EQ(run.code, kAutoStageEnd) << run.path;
    const uint16_t range = TestParameters.RangeIndex;
    const double lit = LitLengthM(TraceSamples[0]);
    EXPECT_GT(lit, 0.85 * link.LengthM()) << run.path;
    EXPECT_GE(TraceLengthM(range), 1.5 * lit) << "range " << range << " after " << run.path;
    EXPECT_EQ(range, CoveringRange(static_cast<uint32_t>(link.LengthM()), MaxAutoRange()))
        << run.path;
    EXPECT_EQ(TestParameters.PulseIndex, AutoPulseLimits(range).max) << run.path;
    const std::vector<double> events = AnalysedEventMetres(0);
    ASSERT_FALSE(events.empty());
    EXPECT_GT(events.back(), splitterM + 2 * PulseMetres()) << "the splitter is no end";
}

// Long links at 1310 nm whose light fades into the noise behind a 1:8 splitter well before the
// end: the length search follows the light until it sinks into the noise, never stopping where it
// still stands over the floor, so the range holds one and a half times what the final trace shows,
// and the widest pulse, which reaches furthest, takes it.
TEST(AutoTest, ALongLinkFadingBehindASplitterGetsTheRangeItsLightNeeds) {
    dev::FibreLink first;
    first.Fibre(22800).Connector(0.58, -50).Fibre(8100).Splitter(8, 0.63).Fibre(20800).AngledEnd();
    dev::FibreLink second;
    second.Fibre(14300).Splitter(8, 0.63).Fibre(21100).Splice(0.18).Fibre(10600);
    second.Bend({0.18, 0.4, 0.5}).Fibre(8200).AngledEnd();
    // A lossier fibre: the trials' light sinks well before the end the final trace shows.
    const dev::BandValues a = {0.35, 0.2, 0.22};
    dev::FibreLink third;
    third.Fibre(22300, a).Connector(0.36, -52).Fibre(7800, a).Splitter(8, 0.7).Fibre(7100, a);
    third.Splice(0.17).Fibre(6100, a).Splice(0.24).Fibre(3300, a).AngledEnd();
    const struct {
        const dev::FibreLink* link;
        double splitterM;
    } cases[] = {{&first, 30900}, {&second, 14300}, {&third, 30100}};
    // A long-reach module's trials take more attenuation: their light sinks nearer the
    // splitter, and only the final trace shows how far the fibre goes.
    for (const uint16_t model : {2001, 2208}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.link->LengthM()) + " m, module " + std::to_string(model));
            ExpectRangeOfFadingLink(*c.link, c.splitterM, model);
        }
    }
}

} // namespace

namespace {

// A 1:16 splitter near the front with bends behind it: a long-reach module's dimmer trial sinks
// into its noise at the splitter, and the level in front of it says nothing of the end's margin.
// The pulse must still carry the fibre behind the splitter clear of the noise, so the bends
// there are found.
TEST(AutoTest, APulseChosenBehindASplitterTheTrialSankAtKeepsTheBendsBehindIt) {
    const dev::BandValues a = {0.34, 0.21, 0.23};
    dev::FibreLink link;
    link.Fibre(744, a).Splitter(16, 0.8).Fibre(1256, a).Bend({0.12, 0.36, 0.48}).Fibre(682, a);
    link.Bend({0.15, 0.45, 0.6}).Fibre(1550, a).Splice(0.1).Fibre(620, a);
    link.Bend({0.14, 0.42, 0.56}).Fibre(1920, a).AngledEnd();
    constexpr double kBendsM[] = {2000, 2682};
    for (const uint16_t model : {2001, 2208}) {
        SCOPED_TRACE("module " + std::to_string(model));
        AcquisitionHarness h(link);
        UseModule(model);
        StartAutomatic(1);
        const AutoRun run = RunStages(*h.engine);
        ExpectFinishedOn(link, run);
        const std::vector<double> events = AnalysedEventMetres(0);
        for (const double bend : kBendsM) {
            EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                    [&](double m) { return std::abs(m - bend) < PulseMetres(); }))
                << "the bend at " << bend << " m, pulse " << TestParameters.PulseIndex;
        }
    }
}

} // namespace

namespace {

// The automatic test at 1310 nm on the long-reach module, one run a noise draw, each ending on a
// joined trace: `check` looks at the analysed events' distances.
template <typename Check>
void ForJoinedAutomaticRuns(dev::FibreLink link, std::initializer_list<uint32_t> seeds,
                            Check check) {
    for (const uint32_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        link.seed = seed;
        AcquisitionHarness h(link);
        UseModule(2208);
        StartAutomatic(0);
        const AutoRun run = RunStages(*h.engine);
        ASSERT_EQ(run.code, kAutoStageEnd) << run.path;
        ASSERT_TRUE(TraceMakeups[0].Joined()) << run.path;
        check(AnalysedEventMetres(0));
    }
}

// A splitter just behind where the wide pulse leaves its plateau, at full gain clipped over most
// of the splitter's fall, while the 1000 ns trace in front sinks into its noise at the splitter:
// only the front shows where the fall starts, so it keeps that fall and the splitter is placed
// where its loss starts, whatever the noise.
TEST(AutoTest, ASplitterTheWideTraceIsClippedOverIsPlacedOnTheNearEndTrace) {
    const dev::BandValues a = {0.344, 0.198, 0.227};
    dev::FibreLink link;
    link.Fibre(14339, a).Splitter(8, 0.57).Fibre(21040, a).Splice(0.18).Fibre(10628, a);
    link.Bend({0.18, 0.55, 0.74}).Fibre(8162, a).AngledEnd();
    constexpr double kFrontPulseM = 1000 * 0.1499 / 1.468;
    ForJoinedAutomaticRuns(link, {1, 2, 3, 4, 5, 6, 7, 8}, [&](const std::vector<double>& events) {
        ASSERT_FALSE(events.empty());
        EXPECT_NEAR(events.front(), 14339, 2 * MetresPerSample + 0.02 * kFrontPulseM)
            << "join at point " << TraceMakeups[0].pieces[1].firstPoint;
    });
}

} // namespace

namespace {

// A 1:16 splitter 1.7 km out on a 22.6 km link at 1310 nm: the long-reach module's 1000 ns
// near-end trace goes on behind it a few dB over its margin, and the join comes back in front of
// where that light sinks, past the splitter, where the wide trace still spreads the splitter's
// fall. The two traces are matched by their settings and the fall of the fibre in front of the
// join, not by that spread nor with the splitter's step taken for the fibre's fall: either raised
// the front by up to 9 dB, and the join showed as a false loss.
TEST(AutoTest, AJoinJustBehindASplitterKeepsTheFibreLevelAcrossIt) {
    const dev::BandValues a = {0.321, 0.197, 0.201};
    dev::FibreLink link;
    link.Fibre(1666.4, a).Splitter(16, 0.37).Fibre(5638.1, a).Connector(0.32, -40.6);
    link.Fibre(12783.1, a).Bend({0.29, 0.86, 1.14}).Fibre(2557.4, a).AngledEnd();
    const double splitterDb = 10 * std::log10(16.0) + 0.37;
    constexpr double kFrontPulseM = 1000 * 0.1499 / 1.468;
    ForJoinedAutomaticRuns(
        link, {4279827704U, 1, 2, 3, 4, 5}, [&](const std::vector<double>& events) {
            ASSERT_GE(events.size(), 2U);
            EXPECT_NEAR(events[0], 1666.4, 2 * MetresPerSample + 0.02 * kFrontPulseM)
                << "the splitter";
            EXPECT_NEAR(EventTable.EventLoss[0][0], splitterDb, 0.1);
            EXPECT_NEAR(events[1], 7304.6, 10) << "the connector, with nothing between";
        });
}

} // namespace
