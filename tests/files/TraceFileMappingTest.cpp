/*
 * Checks that traces, events and settings survive the way from the program's globals into a trace
 * file and back. A save fills a SorRecord from the globals and writes it to bytes; a load parses
 * one or more files into a SorRecord and a LoadedTraceRecord, and ApplyLoadedTrace then copies the
 * result into the globals and a view. Because the globals are shared by both directions, SetUp
 * puts them in a known state, and some tests change them between save and load so that leftovers
 * cannot pass for loaded values. Files built from fixture blocks stand for those of other makers,
 * with their own units, point counts and damaged fields.
 */
#include "files/TraceFileMapping.h"

#include "SorFixtures.h"
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "files/TraceFileConversions.h"
#include "files/TraceSource.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// One row of an event slot. The position is a sample index, the attenuation belongs to the section
// before the event in dB/km, and the reflectance is a positive magnitude in dB.
struct TestEvent {
    uint16_t position;
    EventTypeCode type;
    float attenuation;
    float loss;
    float reflectance;
};

class TraceFileMappingTest : public ::testing::Test {
protected:
    // Besides running before each test, this is called in the middle of some tests to wipe the
    // state left by a save. A global that a test changes and a later one reads therefore has to be
    // set here.
    void SetUp() override {
        TestParameters = TestParameterSet{};
        PulseWidthNs = kPulseWidthNsInitial;
        TestParameters.WavelengthCode = kWavelengthCode1550;
        TestParameters.RangeIndex = 5;
        TestParameters.PulseIndex = 9;
        TestParameters.GroupIndexTable[kWavelengthCode1550] = 1.4685F;
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.AverageCount = 300;
        TestParameters.DistanceUnit = kUnitKft;
        TestParameters.AttenuationIndex = 2;
        TestParameters.ReadoutMode = 1;
        TestParameters.EventLossThreshold = 0.29F;
        TestParameters.ReturnLossThreshold = 45.0F;
        TestParameters.EndLossThreshold = 5.0F;
        TraceHeaderFields = TraceHeaderFieldSet{};
        TraceHeaderFields.CableId = "K-12";
        TraceHeaderFields.Comment = "新线路";
        TraceHeaderFields.UserOffsetDistance = 100;
        UiLanguage = 1;
        // 19200 is 64 for each of the 300 averages, the same ratio that a load gives a file from
        // another maker.
        AccumulationCount = 19200;
        DataSource = kTracesMeasured;
        CurrentTrace = 0;
        for (int k = 0; k < kTraceSlots; ++k) {
            ClearEventSlot(k);
            for (int i = 0; i < kTracePoints; ++i) {
                // Each slot gets a falling line with its own offset, so a mix-up of slots or
                // samples shows. In slot 0 the values run from 40000 down to 7234 at sample 16383,
                // so the cast to 16 bits loses nothing.
                TraceSamples[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                    static_cast<uint16_t>(40000 - 2 * i + 100 * k);
            }
        }
    }

    // Writes the event table as an analysis would leave it, but the cumulative loss is the sum of
    // the event losses alone, without fibre attenuation. EventFlags are left as they are.
    // Distances use the point spacing at the time of the call, so settings that affect it must be
    // in place first.
    static void SetEvents(int slot, const std::vector<TestEvent>& events) {
        const size_t s = static_cast<size_t>(slot);
        EventTable.EventCount[s] = static_cast<uint16_t>(events.size());
        float cumulative = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            const TestEvent& e = events[i];
            cumulative += e.loss;
            EventTable.EventPosition[s][i] = e.position;
            EventTable.EventType[s][i] = e.type;
            EventTable.EventDistance[s][i] =
                static_cast<float>(e.position * MetresPerSampleFor(slot) / 1000);
            EventTable.EventAvgLoss[s][i] = e.attenuation;
            EventTable.EventLoss[s][i] = e.loss;
            EventTable.EventReflectance[s][i] = e.reflectance;
            EventTable.EventCumulativeLoss[s][i] = cumulative;
        }
    }

    // The slot is ignored: the spacing follows from the current settings and is the same for each
    // slot.
    static double MetresPerSampleFor(int) { return PointSpacing(); }

    // Saves slot `slot` the way the save does and returns the file's bytes.
    static std::vector<uint8_t> Save(int slot, uint16_t code, uint32_t time,
                                     const TraceSaveContext& context = {}) {
        SorRecord record;
        // The record gets its defaults and samples before FillTraceFileRecords adds the fields
        // that come from the globals. Note the two conventions for success: the fill returns 1,
        // the write returns 0. EXPECT is used because ASSERT needs a function that returns void.
        record.FreeArrays();
        record.SetDefaults();
        record.SetDataPoints(TraceSamples[static_cast<size_t>(slot)]);
        EXPECT_EQ(FillTraceFileRecords(record, slot, code, time, context), 1);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(record.WriteToBytes(bytes), 0);
        return bytes;
    }

    static int Load(const std::vector<std::vector<uint8_t>>& files, SorRecord& record,
                    LoadedTraceRecord& loaded) {
        // The spans only point into the vectors of `files`, so those must live until the load
        // returns. A temporary list in the call does, as it lasts to the end of the full
        // expression.
        std::vector<std::span<const uint8_t>> spans(files.begin(), files.end());
        return LoadSorTraceSetFromBytes(spans, record, loaded);
    }
};

// Covers a reflection, a loss, a gain and the fibre end. The losses add up to 0.45 + 0.12 - 0.08 +
// 0 = 0.49 dB, which the saved file carries as an end-to-end loss of 490.
const std::vector<TestEvent> kFourEvents = {
    {120, EventTypeCode::Reflect, 0.0F, 0.45F, 48.5F},
    {2500, EventTypeCode::Down, 0.19F, 0.12F, 0.0F},
    {4000, EventTypeCode::Up, 0.2F, -0.08F, 0.0F},
    {9000, EventTypeCode::Reflect, 0.19F, 0.0F, 14.2F},
};

TEST_F(TraceFileMappingTest, SaveThenLoadGivesBackSamplesEventsAndSettings) {
    SetEvents(0, kFourEvents);
    const std::vector<uint8_t> file = Save(0, kWavelengthCode1550, 1700000123);
    // Taken while the settings of the save still hold; the lines below change the range, on which
    // later calls could depend.
    const double spacing = PointSpacing();

    // Another state before the load: everything must come from the file.
    const std::array<uint16_t, kTracePoints> saved = TraceSamples[0];
    // The reset clears the events, and the values after it differ from the saved ones, so a
    // setting that the load forgets to restore fails its expectation.
    SetUp();
    TestParameters.WavelengthCode = kWavelengthCode1310;
    TestParameters.RangeIndex = 2;
    TestParameters.PulseIndex = 3;
    TestParameters.DistanceUnit = kUnitKm;
    TestParameters.AverageCount = 7;
    TestParameters.ReadoutMode = 0;
    TraceSamples[0].fill(1);

    SorRecord record;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({file}, record, *loaded), 0);
    LoadedTraceView view;
    ASSERT_EQ(ApplyLoadedTrace(*loaded, record, kFileKindSor, view), 0);

    EXPECT_EQ(TraceSamples[0], saved);
    EXPECT_EQ(DataSource, kTracesFromFile);
    EXPECT_EQ(TestParameters.TraceCount, 1);
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1550);
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[kWavelengthCode1550], 1.4685F);
    EXPECT_EQ(TestParameters.RangeIndex, 5);
    EXPECT_EQ(TestParameters.PulseIndex, 9);
    EXPECT_EQ(TestParameters.DistanceUnit, kUnitKft);
    EXPECT_EQ(TestParameters.MeasureMode, kModeAverage);
    EXPECT_EQ(TestParameters.AverageCount, 300);
    EXPECT_EQ(TestParameters.ReadoutMode, 1);
    EXPECT_EQ(TestParameters.AttenuationIndex, 2);
    EXPECT_EQ(AccumulationCount, 19200u);
    EXPECT_NEAR(MetresPerSample, spacing, spacing * 1e-5);
    // The loaded spacing is a whole number of micrometres per sample, hence the factor 1e-6 and a
    // tolerance of a few of those units.
    EXPECT_NEAR(loaded->spacing[0] * 1e-6, spacing, 5e-6);
    EXPECT_EQ(view.testTime, 1700000123u);
    EXPECT_TRUE(view.cursorsSet);
    EXPECT_EQ(view.cursorA, 0);
    // The save was given no cursors; marker B then comes back at the last event, sample 9000.
    EXPECT_EQ(view.cursorB, 9000);

    ASSERT_EQ(EventTable.EventCount[0], 4);
    EXPECT_EQ(LoadedHasEvents, 1);
    // Down and Up are stored with the same code, 0F9999. The third event is Up again only because
    // its loss of -0.08 dB kept its sign.
    const EventTypeCode types[] = {EventTypeCode::Reflect, EventTypeCode::Down, EventTypeCode::Up,
                                   EventTypeCode::Reflect};
    for (size_t i = 0; i < kFourEvents.size(); ++i) {
        EXPECT_EQ(EventTable.EventPosition[0][i], kFourEvents[i].position) << i;
        EXPECT_EQ(EventTable.EventType[0][i], types[i]) << i;
        // The file holds thousandths, so a value can move by up to half a thousandth on the way.
        EXPECT_NEAR(EventTable.EventLoss[0][i], kFourEvents[i].loss, 0.0005) << i;
        EXPECT_NEAR(EventTable.EventAvgLoss[0][i], kFourEvents[i].attenuation, 0.0005) << i;
        EXPECT_NEAR(EventTable.EventReflectance[0][i], kFourEvents[i].reflectance, 0.0005) << i;
        EXPECT_NEAR(EventTable.EventDistance[0][i], kFourEvents[i].position * spacing / 1000, 5e-5)
            << i;
    }
    // Cumulative loss is rebuilt from attenuation and the event losses before the fibre end.
    const float d1 = EventTable.EventDistance[0][1];
    // The sum starts at 0.45 because the first event has attenuation 0, so the section before it
    // adds nothing. The section up to the second event adds 0.19 dB/km times its length, and the
    // event itself 0.12 dB.
    EXPECT_NEAR(EventTable.EventCumulativeLoss[0][1],
                0.45 + 0.19 * (d1 - EventTable.EventDistance[0][0]) + 0.12, 1e-3);
}

TEST_F(TraceFileMappingTest, SavedFileHasTheWriterFieldsOfTheSettings) {
    SetEvents(0, kFourEvents);
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(Save(0, kWavelengthCode1550, 77)), 0);
    EXPECT_EQ(r.map.blockCount, 8);
    EXPECT_EQ(r.genParams.languageCode, "EN");
    EXPECT_EQ(r.genParams.cableId, "K-12");
    EXPECT_EQ(r.genParams.comment, "新线路");
    EXPECT_EQ(r.genParams.fibreType, 652);
    EXPECT_EQ(r.genParams.nominalWavelength, 1550);
    EXPECT_EQ(r.genParams.userOffsetDistance, 100);
    // The user offset of 100 is in metres, 0.1 km, although the display unit is kft. The save also
    // writes the computed time back to the global header fields.
    EXPECT_EQ(r.genParams.userOffset, TimeFromKm(0.1, 1.4685F));
    EXPECT_EQ(TraceHeaderFields.UserOffset, r.genParams.userOffset);
    EXPECT_EQ(r.supParams.supplierName, "TALMIR");
    EXPECT_EQ(r.supParams.softwareRevision, "V3.12");
    EXPECT_EQ(r.fxdParams.actualWavelength, 15500);
    EXPECT_EQ(r.fxdParams.groupIndex, 146850u);
    EXPECT_EQ(r.fxdParams.distanceUnits, "kf");
    EXPECT_EQ(r.fxdParams.pulseWidths, std::vector<uint16_t>{800});
    EXPECT_EQ(r.fxdParams.pointsPerPulse, std::vector<uint32_t>{16384});
    EXPECT_EQ(r.fxdParams.averages, 300u);
    EXPECT_EQ(r.fxdParams.averagingTime, 3000);
    // The float 0.29F lies just below 0.29, so this field needs rounding: truncation would store
    // 289.
    EXPECT_EQ(r.fxdParams.lossThreshold, 290);
    EXPECT_EQ(r.fxdParams.reflectanceThreshold, 45000);
    EXPECT_EQ(r.fxdParams.endOfFibreThreshold, 5000);
    // Metres per sample times 16384 samples, divided by 1000, is the trace length in km, hence the
    // factor 16.384.
    EXPECT_EQ(r.fxdParams.acquisitionRange,
              static_cast<uint32_t>(TimeFromKm(PointSpacing() * 16.384, 1.4685F)));
    ASSERT_EQ(r.keyEvents.events.size(), 5u); // start event + 4
    EXPECT_EQ(r.keyEvents.events[0].code, "0M9999");
    EXPECT_EQ(r.keyEvents.events[0].propagationTime, 0u);
    // The added start event takes number 1, so each event of the table moves up by one in both
    // number and index.
    EXPECT_EQ(r.keyEvents.events[1].number, 2);
    EXPECT_EQ(r.keyEvents.events[1].code, "1F9999");
    EXPECT_EQ(r.keyEvents.events[2].code, "0F9999");
    EXPECT_EQ(r.keyEvents.events[3].code, "0F9999");
    EXPECT_EQ(r.keyEvents.events[4].code, "1E9999");
    EXPECT_EQ(r.keyEvents.events[1].loss, 450);
    EXPECT_EQ(r.keyEvents.events[3].loss, -80);
    EXPECT_EQ(r.keyEvents.events[2].attenuation, 190);
    EXPECT_EQ(r.keyEvents.events[1].reflectance, -48500); // negative dB in the file
    EXPECT_EQ(r.keyEvents.endToEndLoss, 490);
    // The second end-to-end marker is a time, equal to that of the last event.
    EXPECT_EQ(r.keyEvents.endToEndMarkers[1],
              static_cast<int32_t>(r.keyEvents.events[4].propagationTime));
    EXPECT_EQ(r.proprietary.measureMode, kModeAverage);
    EXPECT_EQ(r.proprietary.accumulationCount, 19200u);
    EXPECT_EQ(r.proprietary.markerB, 9000);
}

TEST_F(TraceFileMappingTest, FirstEventAtSampleZeroIsSavedWithoutStartEventAndKeptOnLoad) {
    std::vector<TestEvent> events = kFourEvents;
    // An event at sample 0 already marks the start of the fibre, so the save adds no start event.
    // The file has 4 records instead of 5, and the reflection itself is number 1.
    events[0].position = 0;
    SetEvents(0, events);
    const std::vector<uint8_t> file = Save(0, kWavelengthCode1550, 1);
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(file), 0);
    ASSERT_EQ(r.keyEvents.events.size(), 4u);
    EXPECT_EQ(r.keyEvents.events[0].number, 1);
    EXPECT_EQ(r.keyEvents.events[0].code, "1F9999");

    auto loaded = std::make_unique<LoadedTraceRecord>();
    // The load must not mistake this first record for an added start mark and drop it: its code is
    // 1F9999, not 0M9999.
    ASSERT_EQ(Load({file}, r, *loaded), 0);
    EXPECT_EQ(loaded->events[0].count, 4);
    EXPECT_EQ(loaded->events[0].position[0], 0);
}

TEST_F(TraceFileMappingTest, TraceWithoutEventsHasNoKeyEventsBlock) {
    TraceSaveContext context;
    // With no events to place the markers, the cursors of the save context go into the file.
    context.cursorA = 300;
    context.cursorB = 8000;
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(Save(0, kWavelengthCode1550, 1, context)), 0);
    // One block fewer than in a file with events: the KeyEvents block is left out altogether, not
    // written with a count of 0.
    EXPECT_EQ(r.map.blockCount, 7);
    EXPECT_EQ(r.map.mapSize, 108u);
    EXPECT_FALSE(r.HasKeyEvents());
    EXPECT_EQ(r.proprietary.markerA, 300);
    EXPECT_EQ(r.proprietary.markerB, 8000);
}

TEST_F(TraceFileMappingTest, HeaderFieldsAreNormalisedAsSaved) {
    // An unknown fibre type or build condition is replaced in the file and in the global fields
    // too, so the program shows what was saved.
    TraceHeaderFields.FibreType = 700;
    TraceHeaderFields.BuildCondition = "XX";
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(Save(0, kWavelengthCode1550, 1)), 0);
    EXPECT_EQ(r.genParams.fibreType, 652);
    EXPECT_EQ(r.genParams.currentDataFlag, "BC");
    EXPECT_EQ(TraceHeaderFields.FibreType, 652);
    EXPECT_EQ(TraceHeaderFields.BuildCondition, "BC");

    // At 850 nm the file gets fibre type 651, but here the global keeps 655. This replacement
    // belongs to the one wavelength, and a later save at another one still needs the user's
    // choice.
    TraceHeaderFields.FibreType = 655;
    TraceHeaderFields.BuildCondition = "OT";
    ASSERT_EQ(r.ReadFromBytes(Save(0, kWavelengthCode850, 1)), 0);
    EXPECT_EQ(r.genParams.fibreType, 651);
    EXPECT_EQ(TraceHeaderFields.FibreType, 655);
    EXPECT_EQ(r.genParams.currentDataFlag, "OT");
    UiLanguage = 0;
    ASSERT_EQ(r.ReadFromBytes(Save(0, kWavelengthCode850, 1)), 0);
    EXPECT_EQ(r.genParams.languageCode, "CH");
}

TEST_F(TraceFileMappingTest, ValuesBeyondTheFileFieldsAreClamped) {
    // In thousandths, 40 dB/km is 40000 and -50 dB is -50000, both beyond 16 bits, so each stops
    // at the nearer limit. NaN has no nearer limit and becomes 0. Index 0 of the saved events is
    // the added start event, so the checks begin at 1.
    SetEvents(0, {{100, EventTypeCode::Down, 40.0F, -50.0F, NAN},
                  {200, EventTypeCode::Down, 0.2F, 1e12F, 3e9F}});
    SorRecord r;
    ASSERT_EQ(r.ReadFromBytes(Save(0, kWavelengthCode1550, 1)), 0);
    EXPECT_EQ(r.keyEvents.events[1].attenuation, 32767);
    EXPECT_EQ(r.keyEvents.events[1].loss, -32768);
    EXPECT_EQ(r.keyEvents.events[1].reflectance, 0);
    EXPECT_EQ(r.keyEvents.events[2].loss, 32767);
    // The magnitude is clamped to 2147483647 and then negated. The result stays one above
    // INT32_MIN, which a load reads as no value.
    EXPECT_EQ(r.keyEvents.events[2].reflectance, -2147483647);
}

TEST_F(TraceFileMappingTest, MultiWavelengthSetLoadsAsOneTestWithTheFirstFileInTheRecord) {
    // Set before the saves, since each file carries the group index of its own wavelength.
    TestParameters.GroupIndexTable[kWavelengthCode1310] = 1.4677F;
    SetEvents(0, {{800, EventTypeCode::Reflect, 0.33F, 0.3F, 50.0F}});
    SetEvents(1, {{800, EventTypeCode::Reflect, 0.19F, 0.2F, 51.0F},
                  {3000, EventTypeCode::Reflect, 0.19F, 0.0F, 14.0F}});
    const std::vector<uint8_t> first = Save(0, kWavelengthCode1310, 555);
    const std::vector<uint8_t> second = Save(1, kWavelengthCode1550, 555);

    SorRecord r;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({first, second}, r, *loaded), 0);
    // The record can describe one file only and keeps the first; what differs between the traces
    // is held per slot in `loaded`.
    EXPECT_EQ(r.fxdParams.actualWavelength, 13100);
    EXPECT_EQ(loaded->traceCount, 2);
    EXPECT_EQ(loaded->wavelengthCode[0], kWavelengthCode1310);
    EXPECT_EQ(loaded->wavelengthCode[1], kWavelengthCode1550);
    // Group indexes are held as integers scaled by 100000, so 1.4677 becomes 146770.
    EXPECT_EQ(loaded->groupIndex[0], 146770);
    EXPECT_EQ(loaded->groupIndex[1], 146850);

    const auto slot1 = TraceSamples[1];
    // The counts of 0 prove that the events of slots 0 and 1 come from the files. The counts of 7
    // stand for an older test with four traces; the load must clear them, or old events would show
    // beside the new set.
    EventTable.EventCount = {0, 0, 7, 7};
    LoadedTraceView view;
    ApplyLoadedTrace(*loaded, r, kFileKindSor, view);
    EXPECT_EQ(TestParameters.TraceCount, 2);
    EXPECT_EQ(TraceSamples[1], slot1);
    EXPECT_EQ(EventTable.EventCount[0], 1);
    EXPECT_EQ(EventTable.EventCount[1], 2);
    EXPECT_EQ(EventTable.EventCount[2], 0);
    EXPECT_EQ(EventTable.EventCount[3], 0);
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[kWavelengthCode1310], 1.4677F);
}

TEST_F(TraceFileMappingTest, ResaveOfALoadedFileKeepsItsOwnSpacing) {
    const std::vector<uint8_t> original = Save(0, kWavelengthCode1550, 9);
    SorRecord r;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({original}, r, *loaded), 0);
    // Changed by hand to a spacing that the current settings would not give, so the file shows
    // which of the two the save used.
    loaded->spacing[0] = 4000000; // 4 m per sample
    // ApplyLoadedTrace is not called here, so the data source is set by hand to mark the samples
    // as loaded; the context supplies the record with their spacing.
    DataSource = kTracesFromFile;
    TraceSaveContext context;
    context.loaded = loaded.get();
    context.fileKind = kFileKindSor;
    SorRecord again;
    ASSERT_EQ(again.ReadFromBytes(Save(0, kWavelengthCode1550, 9, context)), 0);
    const double spacing = 4000000 * 0.000001;
    EXPECT_DOUBLE_EQ(MetresPerSample, spacing);
    EXPECT_EQ(again.fxdParams.acquisitionRange,
              static_cast<uint32_t>(TimeFromKm(spacing * 16.384, 1.4685F)));
    // The data spacing field is the time for 10000 points. At 4 m per sample that is 40 km, hence
    // spacing * 10 in km.
    EXPECT_EQ(again.fxdParams.dataSpacing[0],
              static_cast<uint32_t>(TimeFromKm(spacing * 10, 1.4685F)));
}

TEST_F(TraceFileMappingTest, ForeignFileLoadsWithItsOwnUnitsAndFrontEvent) {
    SorRecord r;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({BuildSorFile(ForeignFileBlocks())}, r, *loaded), 0);
    EXPECT_EQ(loaded->wavelengthCode[0], kWavelengthCode1550); // stored as 1550, in nm
    EXPECT_EQ(loaded->groupIndex[0], 146850);
    EXPECT_EQ(loaded->rangeIndex, 5); // 16 km
    EXPECT_EQ(loaded->pulse, 80);     // 100 ns is nearest to 80 ns
    EXPECT_EQ(loaded->pulseInNs, 1);
    // The range of 16 km spread over 16384 samples gives 0.9766 m, or 976562.5 micrometres.
    EXPECT_NEAR(loaded->spacing[0], 16000.0 / 16384 * 1e6, 20);
    // 8000 points stretched over 16384 samples, below full scale.
    EXPECT_EQ(loaded->samples[0][0], 65535 - 10000);
    // Sample j takes point j * 8000 / 16384, truncated: sample 3 falls on 1.46 and takes point 1,
    // sample 16383 on 7999.5 and takes point 7999. Rounding up there would read past the last
    // point.
    EXPECT_EQ(loaded->samples[0][3], 65535 - 10001);
    EXPECT_EQ(loaded->samples[0][16383], 65535 - 17999);
    // The reflective front connector at time 0 is an event of the fibre, not a start mark.
    ASSERT_EQ(loaded->events[0].count, 3);
    EXPECT_EQ(loaded->events[0].position[0], 0);
    EXPECT_EQ(loaded->events[0].type[0], 2);
    // The splice at 5000 m divided by 0.9766 m per sample is sample 5120.
    EXPECT_NEAR(loaded->events[0].position[1], 5120, 1);
    EXPECT_EQ(loaded->events[0].type[2], 2);
    EXPECT_NEAR(loaded->events[0].reflectance[0], 48.0, 1e-4); // kept as a magnitude

    // Cleared so that the count checked below must come from the load, which derives it from the
    // averages: 1000 * 64 = 64000.
    AccumulationCount = 0;
    LoadedTraceView view;
    ApplyLoadedTrace(*loaded, r, kFileKindSor, view);
    EXPECT_EQ(TestParameters.DistanceUnit, kUnitKm); // "mt"
    EXPECT_EQ(TestParameters.MeasureMode, kModeAverage);
    EXPECT_EQ(TestParameters.AverageCount, 1000);
    EXPECT_EQ(AccumulationCount, 64000u);
    // Without stored markers the view says that no cursors were set, and the caller must not take
    // its cursor values as positions from the file.
    EXPECT_FALSE(view.cursorsSet);
    EXPECT_EQ(view.testTime, 1700000000u);
    EXPECT_EQ(EventTable.EventCount[0], 3);
}

TEST_F(TraceFileMappingTest, PointCountsOtherThan16384AreResampled) {
    for (uint32_t points : {32768u, 8192u}) {
        ForeignFileOptions o;
        o.points = points;
        SorRecord r;
        auto loaded = std::make_unique<LoadedTraceRecord>();
        ASSERT_EQ(Load({BuildSorFile(ForeignFileBlocks(o))}, r, *loaded), 0) << points;
        for (size_t j : {0u, 1u, 2u, 3u, 1001u, 16383u}) {
            // With 32768 points each second one is used, and with 8192 each point serves two
            // samples. Samples 1 to 3 show the truncation, the last one that the end stays in
            // bounds: point 32766 or 8191.
            const size_t point = points == 32768 ? 2 * j : j / 2;
            EXPECT_EQ(loaded->samples[0][j], 65535 - (10000 + point)) << points << " " << j;
        }
    }
}

TEST_F(TraceFileMappingTest, GroupIndexOutsideItsRangeLoadsWithTheDefault) {
    for (uint32_t g : {0u, 250000u}) {
        ForeignFileOptions o;
        o.groupIndex = g;
        // The times are made with 1.472, the default that the load falls back on, so the trace
        // must come out at 16 km again. The spacing time is that of 10000 points at 2 m, hence
        // 20000 m.
        o.rangeTime = FixtureTimeFromMetres(16000, 147200);
        o.spacingTime = FixtureTimeFromMetres(20000, 147200);
        SorRecord r;
        auto loaded = std::make_unique<LoadedTraceRecord>();
        ASSERT_EQ(Load({BuildSorFile(ForeignFileBlocks(o))}, r, *loaded), 0) << g;
        EXPECT_EQ(loaded->groupIndex[0], 147200);
        LoadedTraceView view;
        ApplyLoadedTrace(*loaded, r, kFileKindSor, view);
        // An index of 0 used as a divisor would make the spacing infinite or NaN.
        EXPECT_TRUE(std::isfinite(MetresPerSample)) << g;
        EXPECT_NEAR(MetresPerSample, 16000.0 / 16384, 0.001) << g;
        EXPECT_EQ(TestParameters.RangeIndex, 5) << g;
    }
}

TEST_F(TraceFileMappingTest, OwnFileValuesOutOfRangeAreReplaced) {
    SetEvents(0, kFourEvents);
    // Built step by step instead of through Save, because the fields must be spoiled between the
    // fill and the write.
    SorRecord saved;
    saved.FreeArrays();
    saved.SetDefaults();
    saved.SetDataPoints(TraceSamples[0]);
    FillTraceFileRecords(saved, 0, kWavelengthCode1550, 1, {});
    saved.proprietary.measureMode = 9;
    saved.proprietary.readoutMode = 3;
    saved.proprietary.testOption = 2;
    saved.proprietary.attenuationIndex = 7;
    // Marker A lies beyond the 16384 samples while B at 500 is inside, yet both cursors come back
    // as 1000.
    saved.proprietary.markerA = 20000;
    saved.proprietary.markerB = 500;
    saved.fxdParams.distanceUnits = "yd";
    saved.fxdParams.averages = 0;
    // The fields were changed after the fill, so the block sizes are computed again before the
    // write.
    saved.ComputeBlockSizes();
    std::vector<uint8_t> file;
    ASSERT_EQ(saved.WriteToBytes(file), 0);

    SorRecord r;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({file}, r, *loaded), 0);
    LoadedTraceView view;
    ApplyLoadedTrace(*loaded, r, kFileKindSor, view);
    EXPECT_EQ(TestParameters.MeasureMode, kModeAverage);
    // An average count of 0 becomes 1, the least that makes sense as a count or divisor.
    EXPECT_EQ(TestParameters.AverageCount, 1);
    EXPECT_EQ(TestParameters.ReadoutMode, 0);
    EXPECT_EQ(TestParameters.TestStartOption, 0);
    EXPECT_EQ(TestParameters.AttenuationIndex, 0);
    EXPECT_EQ(TestParameters.DistanceUnit, kUnitKm);
    EXPECT_EQ(view.cursorA, 1000);
    EXPECT_EQ(view.cursorB, 1000);
}

// Files that read but cannot be shown: the load fails cleanly and changes nothing.
TEST_F(TraceFileMappingTest, FilesThatCannotBeShownAreRefusedAndNothingIsReplaced) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Changes the options before the blocks are built, so the file stays consistent in itself.
    auto foreign = [](auto change) {
        ForeignFileOptions o;
        change(o);
        return BuildSorFile(ForeignFileBlocks(o));
    };
    // Changes finished blocks by index, so it relies on the order of ForeignFileBlocks: 4 is
    // KeyEvents and 5 is DataPts.
    auto withBlocks = [](auto change) {
        std::vector<FixtureBlock> blocks = ForeignFileBlocks();
        change(blocks);
        return BuildSorFile(blocks);
    };
    auto manyEvents = [](int count) {
        FixtureBytes b;
        b.Text("KeyEvents").I16(static_cast<int16_t>(count));
        for (int i = 0; i < count; ++i) {
            // Events are 1 ns apart, so even the 201st, at time 2100, lies only some 43 m into the
            // fibre. Nothing but their number can make the load refuse the file.
            b.U16(static_cast<uint16_t>(i + 1)).U32(static_cast<uint32_t>(100 + 10 * i));
            b.I16(0).I16(0).I32(0).Fixed("0F9999", 6).Fixed("LS", 2).Zeros(20).Text("");
        }
        // The 22 bytes are the block's trailer: the end-to-end loss, two pairs of 32-bit markers
        // and one 16-bit value between the pairs.
        b.Zeros(22);
        return FixtureBlock{"KeyEvents", b.bytes};
    };
    const std::vector<Case> cases = {
        {"no data points", foreign([](ForeignFileOptions& o) {
             o.points = 0;
             // Given explicitly, so the range stays valid and the missing points are the one thing
             // wrong.
             o.rangeTime = FixtureTimeFromMetres(16000, o.groupIndex);
         })},
        {"no DataPts block",
         withBlocks([](std::vector<FixtureBlock>& b) { b.erase(b.begin() + 5); })},
        {"spacing 0", foreign([](ForeignFileOptions& o) {
             o.rangeTime = 0;
             o.spacingTime = 0;
         })},
        {"201 events", withBlocks([&](std::vector<FixtureBlock>& b) { b[4] = manyEvents(201); })},
        {"event past the trace", foreign([](ForeignFileOptions& o) { o.points = 4000; })},
        {"spacing beyond any range", foreign([](ForeignFileOptions& o) {
             // The largest 32-bit time is about 0.43 s of light travel, tens of thousands of km of
             // fibre.
             o.rangeTime = 0xFFFFFFFF;
             o.spacingTime = 0xFFFFFFFF;
             o.groupIndex = 100000;
         })},
    };
    // 200 events is still a trace.
    {
        SorRecord r;
        auto loaded = std::make_unique<LoadedTraceRecord>();
        EXPECT_EQ(Load({withBlocks([&](std::vector<FixtureBlock>& b) { b[4] = manyEvents(200); })},
                       r, *loaded),
                  0);
    }
    const std::vector<uint8_t> good = Save(0, kWavelengthCode1550, 42);
    for (const Case& c : cases) {
        SorRecord r;
        auto loaded = std::make_unique<LoadedTraceRecord>();
        // Each case starts from a good load into the same objects. The refused loads after it must
        // leave the record, the trace count and the samples untouched, even when the first file of
        // the set was readable.
        ASSERT_EQ(Load({good}, r, *loaded), 0);
        const auto samples = loaded->samples[0];
        // As a single file and as the second file of a set.
        EXPECT_EQ(Load({c.file}, r, *loaded), kMessageFileUnreadable) << c.name;
        EXPECT_EQ(Load({good, c.file}, r, *loaded), kMessageFileUnreadable) << c.name;
        EXPECT_EQ(r.fxdParams.timeStamp, 42u) << c.name;
        EXPECT_EQ(loaded->traceCount, 1) << c.name;
        EXPECT_EQ(loaded->samples[0], samples) << c.name;
    }
}

} // namespace

// Other makers store a nominal range; the trace is as long as its points at their own spacing.
// Our own files keep the range's spacing exactly.
TEST_F(TraceFileMappingTest, OtherMakersFilesTakeTheirSpacingFromTheirPoints) {
    struct Case {
        const char* name;
        uint32_t points;
        double rangeKm; // < 0: what the points cover at 2 m
        double metresPerSample;
    };
    const double g = 146850 / 100000.0;
    // Expected spacings follow from the points: 20000 points at 2 m are 40 km, and over 16384
    // samples that makes 2.44 m, whatever the 24 km in the range field says.
    const Case cases[] = {
        {"more points than the range holds", 20000, 24.0, 2.0 * 20000 / 16384},
        {"fewer points than the range holds", 6000, 20.0, 2.0 * 6000 / 16384},
        {"no range", 8000, 0.0, 2.0 * 8000 / 16384},
        {"range and points agree", 8000, -1, 16.0 / 16384 * 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForeignFileOptions options;
        options.points = c.points;
        // -1 leaves the range for the fixture to work out from the points; a range of 0 km is
        // written as 0.
        options.rangeTime = c.rangeKm < 0 ? -1 : TimeFromKm(c.rangeKm, g);
        SorRecord r;
        auto loaded = std::make_unique<LoadedTraceRecord>();
        ASSERT_EQ(Load({BuildSorFile(ForeignFileBlocks(options))}, r, *loaded), 0);
        EXPECT_NEAR(loaded->spacing[0] * 1e-6, c.metresPerSample, 1e-5);
        // The splice at 5000 m and the end at 9000 m lie where their times say.
        ASSERT_EQ(loaded->events[0].count, 3);
        // Positions are whole samples, so an event may lie up to one sample from its true
        // distance. At 2.44 m the splice is at sample 2048.
        EXPECT_NEAR(loaded->events[0].position[1] * c.metresPerSample, 5000, c.metresPerSample);
        EXPECT_NEAR(loaded->events[0].position[2] * c.metresPerSample, 9000, c.metresPerSample);
        LoadedTraceView view;
        ApplyLoadedTrace(*loaded, r, kFileKindSor, view);
        EXPECT_NEAR(MetresPerSample, c.metresPerSample, 1e-6);
    }

    SetEvents(0, kFourEvents);
    SorRecord own;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({Save(0, kWavelengthCode1550, 5)}, own, *loaded), 0);
    LoadedTraceView view;
    ApplyLoadedTrace(*loaded, own, kFileKindSor, view);
    // The expected value comes from the fields in the file, so it does not depend on the settings
    // that the loop above left behind. The global keeps the full precision of this division.
    EXPECT_DOUBLE_EQ(MetresPerSample,
                     KmFromTime(own.fxdParams.acquisitionRange, own.fxdParams.groupIndex) * 1000 /
                         16384);
    // One km is 1e9 micrometres; the cast drops the fraction, so this copy of the spacing is
    // slightly coarser than the global one.
    EXPECT_EQ(loaded->spacing[0], static_cast<uint32_t>(KmFromTime(own.fxdParams.acquisitionRange,
                                                                   own.fxdParams.groupIndex) /
                                                        16384 * 1e9));
}

namespace {

// The reflectance of key-event record `index` as another reader finds it: the i32 after the
// record's number, time, attenuation and loss, records laid out one after the other.
int32_t StoredReflectanceOf(const std::vector<uint8_t>& file, int index) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    // The length of 10 takes in the closing zero byte, which a string_view made from the literal
    // alone would leave out.
    const std::string_view id("KeyEvents\0", 10);
    const size_t block = text.find(id, text.find(id) + id.size()); // the map names it first
    // Skips the name and the 16-bit event count, which puts `at` on the first record.
    size_t at = block + id.size() + 2;
    for (int i = 0;; ++i) {
        const size_t reflectance = at + 2 + 4 + 2 + 2;
        if (i == index) {
            int32_t value = 0;
            // The field can lie at an odd address, so it is copied out instead of read through a
            // cast pointer.
            std::memcpy(&value, file.data() + reflectance, sizeof value);
            return value;
        }
        // After the reflectance come the 6-byte code, 2 more characters and five 32-bit markers.
        // The comment then has no fixed length, so the next record starts after its zero byte.
        const size_t comment = reflectance + 4 + 6 + 2 + 5 * 4;
        at = text.find('\0', comment) + 1;
    }
}

// Makes one reflective event per value, at 1000 m, 2000 m and so on, so the times rise and stay
// within a 16 km trace.
FixtureBlock KeyEventsWithReflectances(const std::vector<int32_t>& reflectances) {
    FixtureBytes b;
    b.Text("KeyEvents").I16(static_cast<int16_t>(reflectances.size()));
    uint16_t number = 1;
    for (int32_t reflectance : reflectances) {
        const double metres = 1000.0 * number;
        b.U16(number).U32(FixtureTimeFromMetres(metres, 146850)).I16(200).I16(100);
        b.I32(reflectance).Fixed("1F9999", 6).Fixed("LS", 2).Zeros(20).Text("");
        ++number;
    }
    // The same 22-byte trailer as a real block has, all zero, so no end-to-end loss is given.
    b.I32(0).I32(0).I32(0).U16(0).I32(0).I32(0);
    return {"KeyEvents", b.bytes};
}

} // namespace

// The file holds negative dB as the format's readers expect; a read takes either sign as the
// magnitude the program keeps, and another maker's "no value" as none.
TEST_F(TraceFileMappingTest, ReflectanceIsNegativeInTheFileAndAMagnitudeInTheProgram) {
    SetEvents(0, kFourEvents);
    const std::vector<uint8_t> file = Save(0, kWavelengthCode1550, 5);
    EXPECT_EQ(StoredReflectanceOf(file, 0), 0) << "the start event";
    EXPECT_EQ(StoredReflectanceOf(file, 1), -48500);
    EXPECT_EQ(StoredReflectanceOf(file, 2), 0);
    // Record 4 is the fibre end, the fourth event of the table, since the start event is record 0.
    EXPECT_EQ(StoredReflectanceOf(file, 4), -14200);

    std::vector<FixtureBlock> blocks = ForeignFileBlocks();
    for (FixtureBlock& b : blocks) {
        if (b.name == "KeyEvents") {
            // INT32_MIN needs a case of its own: its magnitude does not fit in 32 bits, so plain
            // negation would overflow.
            b = KeyEventsWithReflectances({-45000, 45000, INT32_MIN});
        }
    }
    SorRecord r;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({BuildSorFile(blocks)}, r, *loaded), 0);
    ASSERT_EQ(loaded->events[0].count, 3);
    EXPECT_FLOAT_EQ(loaded->events[0].reflectance[0], 45.0F);
    EXPECT_FLOAT_EQ(loaded->events[0].reflectance[1], 45.0F);
    EXPECT_FLOAT_EQ(loaded->events[0].reflectance[2], 0.0F) << "no value, not -2147483 dB";
}

// What the analysis could not measure comes back from a file as it was shown: a section whose
// slope was dashed is stored as 0, yet the link's loss is the file's end-to-end loss, not the
// event losses alone; a reflection that clipped (its peak on the trace's flat top) is a bound.
TEST_F(TraceFileMappingTest, UnmeasuredSlopesAndClippedPeaksComeBackAsShown) {
    // Kilometres per sample, so a section's length is its number of samples times this.
    const double km = PointSpacing() / 1000;
    SetEvents(0, {{3000, EventTypeCode::Reflect, 0.33F, 0.4F, 48.0F},
                  {5000, EventTypeCode::Down, 0.0F, 0.2F, 0.0F},
                  {9000, EventTypeCode::Reflect, 0.0F, 0.0F, 32.0F}});
    // Both unmeasured sections hold attenuation 0, and the flag tells this from a true slope of 0.
    EventTable.EventFlags[0][1] = AttenuationNotMeasured;
    EventTable.EventFlags[0][2] = AttenuationNotMeasured | ReflectanceIsBound;
    // Shown live: 0.33 dB/km before the connector; the later sections' estimate 0.35 dB/km.
    const float c0 = static_cast<float>(0.33 * 3000 * km + 0.4);
    const float c1 = static_cast<float>(c0 + 0.35 * 2000 * km + 0.2);
    const float c2 = static_cast<float>(c1 + 0.35 * 4000 * km);
    // Replaces the sums from SetEvents, which leave out the fibre's own loss. The last one is the
    // end-to-end loss that the file carries.
    EventTable.EventCumulativeLoss[0][0] = c0;
    EventTable.EventCumulativeLoss[0][1] = c1;
    EventTable.EventCumulativeLoss[0][2] = c2;
    for (int i = 9000; i < 9006; ++i) {
        // Above the rest of slot 0, which starts at 40000. Six equal samples make the plateau,
        // while the peak at sample 3000 stays far below it.
        TraceSamples[0][static_cast<size_t>(i)] = 60000; // the end's clipped top
    }
    const std::vector<uint8_t> file = Save(0, kWavelengthCode1550, 5);

    // Restores the plain samples and clears the event slots, so the plateau and the marks checked
    // below have to come back through the file.
    SetUp();
    SorRecord record;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(Load({file}, record, *loaded), 0);
    LoadedTraceView view;
    ASSERT_EQ(ApplyLoadedTrace(*loaded, record, kFileKindSor, view), 0);
    ASSERT_EQ(EventTable.EventCount[0], 3);
    EXPECT_NEAR(EventTable.EventCumulativeLoss[0][0], c0, 0.002);
    // Checks how the rest is shared out. Taking c0 and the 0.2 dB event from the end-to-end loss
    // leaves the loss of 6000 samples, which is 0.35 dB/km again; 2000 of them lie before this
    // event.
    EXPECT_NEAR(EventTable.EventCumulativeLoss[0][1], c1, 0.002);
    EXPECT_NEAR(EventTable.EventCumulativeLoss[0][2], c2, 0.002) << "the end-to-end loss";
    EXPECT_EQ(EventAttenuationText(0, 0), "0.330");
    EXPECT_EQ(EventAttenuationText(0, 1), "------");
    EXPECT_EQ(EventAttenuationText(0, 2), "------");
    // The table holds the magnitude 48.0 and the text adds the minus sign. A leading ">" marks a
    // bound, as for the clipped end below.
    EXPECT_EQ(EventReflectanceText(0, 0), "-48.0") << "below the top";
    EXPECT_EQ(EventReflectanceText(0, 2), ">-32.0");
}
