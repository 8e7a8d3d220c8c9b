/*
 * Builds trace files of the older binary layout byte by byte, reads them with ReadOlderTraceFile
 * and checks the outcome. OlderFile turns a header and an event list into the bytes, and each test
 * changes only the values it is about. Accepted files go on through ApplyLoadedTrace, which writes
 * into globals such as TestParameters, TraceSamples and EventTable, so the tests set beforehand
 * those globals whose old content matters.
 */
#include "SorFixtures.h"
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "files/LoadedTraceRecord.h"
#include "files/TraceFileMapping.h"
#include "files/TraceSource.h"
#include "settings/TestParameters.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Header values in the order OlderFile writes them. The defaults describe an accepted file with
// two traces, of which only the first has events.
struct OlderHeader {
    uint16_t measureMode = 2;
    uint16_t readoutMode = 1;
    uint16_t traceCount = 2;
    std::array<uint16_t, 4> codes = {1, 6, 0, 0};
    uint16_t rangeIndex = 6;
    uint16_t testOption = 1;
    uint16_t averageCount = 120;
    uint16_t autoAverageCount = 20;
    // Counted in units of 64: 100 here is loaded as an AccumulationCount of 6400.
    uint16_t accumulation64 = 100;
    uint16_t pulse = 9;
    uint16_t attenuation = 2;
    uint16_t unit = 2;
    // Group index times 100000, one per trace slot: 146700 stands for 1.467.
    std::array<int32_t, 4> groupIndex = {146700, 146900, 0, 0};
    uint16_t cursorA = 500;
    uint16_t cursorB = 9000;
    int32_t testTime = 1600000000;
    // 0 makes pulse an index into the pulse table, 1 makes it a width in nanoseconds.
    int32_t pulseInNs = 0;
    std::array<int32_t, 4> hasEvents = {1, 0, 0, 0};
    std::array<uint32_t, 4> spacing = {2041000, 2041000, 0, 0};
};

struct OlderEvent {
    uint16_t position;
    uint16_t type;
    float km;
    float loss;
};

// Writes one event column, with the member pointer choosing the field. The column always has
// kMaxEvents entries, zero after the last event. Each float is copied bit for bit into an integer,
// since memcpy reinterprets the bytes without converting the value.
void Floats(FixtureBytes& b, const std::vector<OlderEvent>& events, float OlderEvent::*field) {
    for (size_t i = 0; i < kMaxEvents; ++i) {
        float v = i < events.size() ? events[i].*field : 0.0F;
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        b.U32(bits);
    }
}

// The order of the writes is the file layout: version, header, samples of all traces, then the
// event blocks. Moving a line shifts everything after it.
std::vector<uint8_t> OlderFile(const OlderHeader& h, const std::vector<OlderEvent>& events,
                               uint32_t version = 201305) {
    FixtureBytes b;
    b.U32(version).U16(h.measureMode).U16(h.readoutMode).U16(h.traceCount);
    for (uint16_t c : h.codes) {
        b.U16(c);
    }
    b.U16(h.rangeIndex).U16(h.testOption).U16(h.averageCount).U16(h.autoAverageCount);
    b.U16(h.accumulation64).U16(h.pulse).U16(h.attenuation).U16(h.unit);
    for (int32_t g : h.groupIndex) {
        b.I32(g);
    }
    b.U16(h.cursorA).U16(h.cursorB).Zeros(4).I32(h.testTime).I32(h.pulseInNs);
    for (int32_t f : h.hasEvents) {
        b.I32(f);
    }
    for (uint32_t s : h.spacing) {
        b.U32(s);
    }
    b.Zeros(32);
    // Catches a field added or dropped above, which would put the samples at the wrong offset. The
    // 4 is the version in front of the header.
    EXPECT_EQ(b.bytes.size(), 4 + kLoadedHeaderBytes);
    for (int k = 0; k < h.traceCount && k < 8; ++k) {
        for (int i = 0; i < kTracePoints; ++i) {
            // Makes every trace recognisable: sample 5 of trace 1 is 1000 * 2 + 5 = 2005, and the
            // pattern repeats after 1000 samples.
            b.U16(static_cast<uint16_t>(1000 * (k + 1) + i % 1000));
        }
    }
    for (int k = 0; k < 4; ++k) {
        // A block is written only for a trace that is in the file and has its flag set to 1. A
        // flag on a slot past traceCount therefore adds no bytes.
        if (h.hasEvents[static_cast<size_t>(k)] != 1 || k >= h.traceCount) {
            continue;
        }
        // The count comes first, but the columns after it keep their full length, so a block has
        // the same size for any number of events.
        b.U16(static_cast<uint16_t>(events.size()));
        for (size_t i = 0; i < kMaxEvents; ++i) {
            b.U16(i < events.size() ? events[i].position : 0);
        }
        for (size_t i = 0; i < kMaxEvents; ++i) {
            b.U16(i < events.size() ? events[i].type : 0);
        }
        Floats(b, events, &OlderEvent::km);
        Floats(b, events, &OlderEvent::loss); // attenuation
        Floats(b, events, &OlderEvent::loss);
        Floats(b, events, &OlderEvent::loss); // reflectance
        Floats(b, events, &OlderEvent::km);   // cumulative
    }
    return b.bytes;
}

const std::vector<OlderEvent> kEvents = {{100, 2, 0.2F, 0.5F}, {4000, 0, 8.2F, 0.1F}};

TEST(OlderTraceFileTest, IsRecognisedByItsFirstBytes) {
    EXPECT_EQ(IsMapBlock(BuildSorFile(ForeignFileBlocks())), 1);
    EXPECT_EQ(IsMapBlock(OlderFile({}, kEvents)), 0);
    // Two bytes are too few to hold the marker, so the answer is 0.
    EXPECT_EQ(IsMapBlock(std::vector<uint8_t>{'M', 'a'}), 0);
}

TEST(OlderTraceFileTest, LoadsHeaderSamplesAndEventsAndRestoresTheSettings) {
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(ReadOlderTraceFile(OlderFile({}, kEvents), *loaded), 0);
    EXPECT_EQ(loaded->traceCount, 2);
    EXPECT_EQ(loaded->samples[1][5], 2005);
    EXPECT_EQ(loaded->events[0].count, 2);
    EXPECT_EQ(loaded->events[0].position[1], 4000);

    // Old content is planted to show what applying replaces: slot 3 keeps its samples of 7, while
    // its event count of 9 must drop to 0.
    TraceSamples[3].fill(7);
    EventTable.EventCount = {9, 9, 9, 9};
    LoadedTraceView view;
    SorRecord unused;
    ApplyLoadedTrace(*loaded, unused, kFileKindOlderBinary, view);
    EXPECT_EQ(DataSource, kTracesFromFile);
    EXPECT_EQ(TraceSamples[0][999], 1999);
    EXPECT_EQ(TraceSamples[1][0], 2000);
    EXPECT_EQ(TraceSamples[3][0], 7); // slots beyond the file's traces keep their samples
    EXPECT_EQ(TestParameters.MeasureMode, 2);
    EXPECT_EQ(TestParameters.ReadoutMode, 1);
    EXPECT_EQ(TestParameters.TraceCount, 2);
    EXPECT_EQ(TestParameters.WavelengthCode, 1);
    EXPECT_EQ(TestParameters.RangeIndex, 6);
    EXPECT_EQ(TestParameters.TestStartOption, 1);
    EXPECT_EQ(TestParameters.AverageCount, 120);
    EXPECT_EQ(TestParameters.AutoAverageCount, 20);
    EXPECT_EQ(AccumulationCount, 6400u);
    EXPECT_EQ(TestParameters.PulseIndex, 9);
    EXPECT_EQ(TestParameters.AttenuationIndex, 2);
    EXPECT_EQ(TestParameters.DistanceUnit, 2);
    // The table is indexed by wavelength code, not by trace, so the second trace with code 6 fills
    // entry 6.
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[1], 1.467F);
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[6], 1.469F);
    EXPECT_TRUE(view.cursorsSet);
    EXPECT_EQ(view.cursorA, 500);
    EXPECT_EQ(view.cursorB, 9000);
    EXPECT_EQ(view.testTime, 1600000000u);
    EXPECT_EQ(EventTable.EventCount[0], 2);
    EXPECT_EQ(EventTable.EventType[0][0], EventTypeCode::Reflect);
    EXPECT_FLOAT_EQ(EventTable.EventDistance[0][1], 8.2F);
    EXPECT_EQ(EventTable.EventCount[1], 0);
    EXPECT_EQ(EventTable.EventCount[3], 0);
    EXPECT_EQ(LoadedHasEvents, 1);
}

TEST(OlderTraceFileTest, OutOfRangeHeaderValuesGetTheirDefaults) {
    OlderHeader h;
    h.traceCount = 1;
    h.measureMode = 4;
    h.readoutMode = 3;
    h.codes = {12, 0, 0, 0}; // read as 0
    h.rangeIndex = 10;
    h.testOption = 2;
    h.averageCount = 0;
    h.autoAverageCount = 51;
    h.accumulation64 = 3001; // 192064
    h.pulse = 7;
    h.pulseInNs = 1; // 7 ns: nearest is 5 ns, index 1
    h.attenuation = 5;
    h.unit = 3;
    h.groupIndex = {250000, 0, 0, 0};
    // One past the last sample position, so cursor A falls back to 1000. Cursor B is valid by
    // itself but now lies before A.
    h.cursorA = 16384;
    h.cursorB = 900;
    h.hasEvents = {0, 1, 0, 0}; // trace 2 is not in the file
    auto loaded = std::make_unique<LoadedTraceRecord>();
    ASSERT_EQ(ReadOlderTraceFile(OlderFile(h, {}), *loaded), 0);
    LoadedTraceView view;
    SorRecord unused;
    // The nearest pulse width is searched in this shared table, so it is reset first to make index
    // 1 the expected result.
    PulseWidthNs = kPulseWidthNsInitial;
    ApplyLoadedTrace(*loaded, unused, kFileKindOlderBinary, view);
    EXPECT_EQ(TestParameters.MeasureMode, 2);
    EXPECT_EQ(TestParameters.ReadoutMode, 0);
    EXPECT_EQ(TestParameters.WavelengthCode, 0);
    EXPECT_EQ(TestParameters.RangeIndex, 5);
    EXPECT_EQ(TestParameters.TestStartOption, 0);
    EXPECT_EQ(TestParameters.AverageCount, 5);
    EXPECT_EQ(TestParameters.AutoAverageCount, 5);
    EXPECT_EQ(AccumulationCount, 640u);
    EXPECT_EQ(TestParameters.PulseIndex, 1);
    EXPECT_EQ(TestParameters.AttenuationIndex, 0);
    EXPECT_EQ(TestParameters.DistanceUnit, 0);
    EXPECT_FLOAT_EQ(TestParameters.GroupIndexTable[0], 1.468F);
    EXPECT_EQ(view.cursorA, 1000);
    EXPECT_EQ(view.cursorB, 1000); // 900 raised to cursor A
    EXPECT_EQ(LoadedHasEvents, 0);
}

TEST(OlderTraceFileTest, UnusableFilesAreRefusedWithoutTouchingTheRecord) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    OlderHeader fiveTraces;
    fiveTraces.traceCount = 5;
    OlderHeader noTraces;
    noTraces.traceCount = 0;
    std::vector<uint8_t> tooManyFile = OlderFile({}, kEvents);
    // Skips version, header and two traces of 2-byte samples to reach the low byte of the first
    // event count, turning 2 into 201.
    tooManyFile[4 + kLoadedHeaderBytes + 2 * 2 * kTracePoints] = kMaxEvents + 1;
    std::vector<uint8_t> truncated = OlderFile({}, kEvents);
    // Drops the final byte of the last event column, so just the length is wrong.
    truncated.pop_back();
    OlderHeader eightTraces;
    eightTraces.traceCount = 8;
    const std::vector<Case> cases = {
        {"version too old", OlderFile({}, kEvents, 201200)},
        {"version too new", OlderFile({}, kEvents, 210013)},
        {"shorter than one trace", std::vector<uint8_t>(kOlderMinimumBytes - 1, 0)},
        {"five traces", OlderFile(fiveTraces, kEvents)},
        {"eight traces", OlderFile(eightTraces, kEvents)},
        {"no trace",
         [&] {
             // With no samples and no event block the file would already be refused as too short.
             // Padding it past the minimum leaves the trace count as the reason.
             std::vector<uint8_t> f = OlderFile(noTraces, kEvents);
             f.resize(kOlderMinimumBytes + 100);
             return f;
         }()},
        {"201 events", tooManyFile},
        {"event past the trace", OlderFile({}, {{16384, 0, 1.0F, 0.1F}})},
        {"event type unknown", OlderFile({}, {{10, 4, 1.0F, 0.1F}})},
        {"event block cut", truncated},
    };
    for (const Case& c : cases) {
        auto loaded = std::make_unique<LoadedTraceRecord>();
        // A marker value that none of the files carries, so a reader that stored the header before
        // refusing would be noticed.
        loaded->traceCount = 3;
        EXPECT_EQ(ReadOlderTraceFile(c.file, *loaded), kMessageNotDataFile) << c.name;
        EXPECT_EQ(loaded->traceCount, 3) << c.name;
    }
}

} // namespace
