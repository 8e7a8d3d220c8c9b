/*
 * Exercises saving, naming, loading and companion search for trace files through the real ce file
 * layer, rooted in a temporary folder. A save takes its traces, events and settings from global
 * state and puts its questions and errors to a TraceFileHost, here a fake with scripted answers. A
 * load goes the other way in two steps: LoadTraceFileSet fills caller-owned records and returns 0
 * or a message number, then ApplyLoadedTrace copies them into the globals. Because those globals
 * outlive a test, the fixture sets them up before each test and clears traces and events
 * afterwards.
 */
#include "files/TraceFileCommands.h"

#include "SorFixtures.h"
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/StorageDetection.h"
#include "files/TraceSource.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"
#include "support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The folder of kStorageInternal. It ends in a separator, so a file name can be appended directly.
constexpr const char* kFolder = "\\Userflash2\\TSOR\\";

// Answers every question with `answer` and records what was asked.
struct FakeHost : TraceFileHost {
    // True stands for OK, false for No.
    bool answer = true;
    // While this is false, FreeSpace reports failure and the value of freeBytes must not count.
    bool freeSpaceKnown = false;
    uint64_t freeBytes = 0;
    // Message numbers in the order they were shown; tests clear it between steps to see only the
    // new ones.
    std::vector<uint32_t> messages;

    bool AskMessage(uint32_t id) override {
        messages.push_back(id);
        return answer;
    }
    bool FreeSpace(const std::string&, uint64_t* bytes) override {
        *bytes = freeBytes;
        return freeSpaceKnown;
    }
};

std::vector<uint8_t> HostBytes(const std::string& instrumentPath) {
    std::vector<uint8_t> bytes;
    ce::ReadWholeFile(instrumentPath, &bytes);
    return bytes;
}

// Each test gets its own data root in folder_ and starts with one measured-looking trace in every
// slot and no events. Tests that loop over cases switch to a further root per case.
class TraceFileCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(folder_.path()));
        // Removable volumes start absent, so a test that saves to one must first make it present.
        ce::SetVolumePresent(ce::Volume::UsbDisk, false);
        ce::SetVolumePresent(ce::Volume::StorageCard, false);
        TestParameters = TestParameterSet{};
        PulseWidthNs = kPulseWidthNsInitial;
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.RangeIndex = 5;
        TestParameters.PulseIndex = 7;
        TraceHeaderFields = TraceHeaderFieldSet{};
        // 1310, 1490, 1550 and 1650 nm in the four laser slots.
        ModuleWavelengths = {kWavelengthCode1310, 5, kWavelengthCode1550, 9};
        DataSource = 0;
        StorageKind = kStorageUserflash2;
        ASSERT_TRUE(ce::CreateDirectory(kFolder));
        for (int k = 0; k < kTraceSlots; ++k) {
            ClearEventSlot(k);
            for (int i = 0; i < kTracePoints; ++i) {
                // A falling line that differs by 1000 from slot to slot: slot 0 starts at 30000,
                // slot 1 at 31000. Traces that change places are therefore noticed when compared.
                TraceSamples[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                    static_cast<uint16_t>(30000 - i + 1000 * k);
            }
        }
    }
    // Runs even when an assertion ended the test early, so a simulated write failure or a present
    // volume cannot leak into the next test.
    void TearDown() override {
        ce::SetVolumePresent(ce::Volume::UsbDisk, false);
        ce::SetVolumePresent(ce::Volume::StorageCard, false);
        ce::SetAtomicWriteFailureForTest(false);
        StorageKind = 0;
        DataSource = 0;
        TestParameters = TestParameterSet{};
        for (TraceSlot& slot : TraceSamples) {
            slot.fill(0);
        }
        for (int k = 0; k < kTraceSlots; ++k) {
            ClearEventSlot(k);
        }
    }

    // Bit k of the mask selects laser slot k, and count is the number of bits set: 0b0101 goes
    // with 2.
    void Measured(uint16_t mask, uint16_t count) {
        TestParameters.WavelengthMask = mask;
        TestParameters.TraceCount = count;
    }

    // Uses the shared host and record, so messages pile up in host_ across calls.
    bool Save(const std::string& name, int storage = kStorageInternal) {
        return SaveTraceSet(host_, record_, TraceSaveContext{}, name, storage);
    }

    // The wavelength (nm) and time stamp a saved file carries.
    static std::pair<uint16_t, uint32_t> Header(const std::string& path) {
        SorRecord r;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(r.ReadHeaderQuick(path), 0) << path;
        // The file holds the wavelength in tenths of a nanometre: 15500 / 10 = 1550.
        return {static_cast<uint16_t>(r.fxdParams.actualWavelength / 10), r.fxdParams.timeStamp};
    }

    // A file of one trace at `code`, from the test `timeStamp`.
    void WriteTrace(const std::string& path, uint16_t code, uint32_t timeStamp) {
        SorRecord r;
        r.SetDataPoints(TraceSamples[0]);
        FillTraceFileRecords(r, 0, code, timeStamp, TraceSaveContext{});
        ASSERT_EQ(r.Write(path), 0) << path;
    }

    TestDataFolder folder_;
    FakeHost host_;
    SorRecord record_;
};

// One file per measured wavelength, in slot order, named "-<nm>" when there are several, in the
// folder of the storage; all files of one save share its time stamp.
TEST_F(TraceFileCommandsTest, SaveWritesOneFilePerWavelengthIntoTheStorage) {
    struct Case {
        const char* why;
        uint16_t mask;
        uint16_t count;
        int storage;
        std::vector<std::pair<std::string, uint16_t>> files; // path, nm
    };
    // With mask 0b0101, laser slots 0 and 2 give 1310 and 1550 nm, and both names get a suffix.
    // Mask 0b0100 has a gap too, but one trace needs no suffix, so the file is plain "FIBRE.sor".
    const Case cases[] = {
        {"one wavelength", 0b0001, 1, kStorageInternal, {{"\\Userflash2\\TSOR\\FIBRE.sor", 1310}}},
        {"a mask with gaps",
         0b0101,
         2,
         kStorageInternal,
         {{"\\Userflash2\\TSOR\\FIBRE-1310.sor", 1310},
          {"\\Userflash2\\TSOR\\FIBRE-1550.sor", 1550}}},
        {"four wavelengths",
         0b1111,
         4,
         kStorageUsbDisk,
         {{"\\硬盘\\FIBRE-1310.sor", 1310},
          {"\\硬盘\\FIBRE-1490.sor", 1490},
          {"\\硬盘\\FIBRE-1550.sor", 1550},
          {"\\硬盘\\FIBRE-1650.sor", 1650}}},
        {"SD card", 0b0100, 1, kStorageSdCard, {{"\\Storage Card\\FIBRE.sor", 1550}}},
        {"an unknown storage is internal", 0b0001, 1, 7, {{"\\Userflash2\\TSOR\\FIBRE.sor", 1310}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new root per case keeps files of earlier cases out of the count below and prevents the
        // question about existing files.
        TestDataFolder fresh;
        ASSERT_TRUE(ce::SetDataRoot(fresh.path()));
        // Both volumes are present in every case, so the path depends on the requested storage
        // alone.
        ce::SetVolumePresent(ce::Volume::UsbDisk, true);
        ce::SetVolumePresent(ce::Volume::StorageCard, true);
        Measured(c.mask, c.count);
        host_.messages.clear();
        ASSERT_TRUE(Save("FIBRE", c.storage));
        EXPECT_TRUE(host_.messages.empty());
        std::set<uint32_t> stamps;
        for (const auto& [path, nm] : c.files) {
            ASSERT_TRUE(ce::FileExists(path)) << path;
            const auto [savedNm, stamp] = Header(path);
            EXPECT_EQ(savedNm, nm) << path;
            stamps.insert(stamp);
        }
        EXPECT_EQ(stamps.size(), 1u) << "one time stamp for the set";
        // Counts the folder as well, so a file beyond the listed ones also fails the case.
        EXPECT_EQ(CountFiles(TraceStoragePattern(c.storage)), c.files.size());
    }
}

// Each failure is told by its message, in the order the save checks, and nothing is written.
TEST_F(TraceFileCommandsTest, SaveRefusalsShowTheirMessageAndWriteNothing) {
    // Each case sets up a single obstacle, so the expected message can only come from that one.
    struct Case {
        const char* why;
        std::string name;
        int storage;
        bool noTrace;
        bool fullDisk;
        bool writeFails;
        uint32_t message;
    };
    const Case cases[] = {
        {"a name leaving the folder", "..\\..\\APP\\otdr", kStorageInternal, false, false, false,
         1},
        {"a name with a separator", "a\\b", kStorageInternal, false, false, false, 1},
        {"no trace", "A", kStorageInternal, true, false, false, 8},
        {"disk full", "A", kStorageInternal, false, true, false, 9},
        {"internal write fails", "A", kStorageInternal, false, false, true, 7},
        {"no USB disk", "A", kStorageUsbDisk, false, false, false, 30},
        {"no SD card", "A", kStorageSdCard, false, false, false, 31},
    };
    Measured(0b0011, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestDataFolder fresh;
        ASSERT_TRUE(ce::SetDataRoot(fresh.path()));
        // Only slot 0 is overwritten for the missing trace; it is put back at the end of the loop
        // so that later cases have a trace to save.
        const TraceSlot kept = TraceSamples[0];
        if (c.noTrace) {
            TraceSamples[0].fill(49); // a mean just below the least a trace must show
        }
        host_.messages.clear();
        host_.freeSpaceKnown = c.fullDisk;
        // One byte short of the limit; it has an effect only when fullDisk makes the free space
        // known.
        host_.freeBytes = kMinFreeBytesForSave - 1;
        ce::SetAtomicWriteFailureForTest(c.writeFails);
        EXPECT_FALSE(Save(c.name, c.storage));
        // Switched off at once so that nothing but the save under test sees failing writes.
        ce::SetAtomicWriteFailureForTest(false);
        // Comparing the whole list also proves that the save stops at the first failure and shows
        // no second message.
        EXPECT_EQ(host_.messages, std::vector<uint32_t>{c.message});
        // Looks at the internal folder even for the USB and SD cases: a missing volume must not
        // make the save fall back to internal storage.
        EXPECT_EQ(CountFiles(TraceStoragePattern(kStorageInternal)), 0u);
        TraceSamples[0] = kept;
    }
}

// Enough room, or a volume that cannot tell its room, does not stop a save.
TEST_F(TraceFileCommandsTest, FreeSpaceStopsOnlyWhenKnownToBeShort) {
    Measured(1, 1);
    host_.freeSpaceKnown = true;
    // Exactly the limit is enough; the refusal test above uses one byte less.
    host_.freeBytes = kMinFreeBytesForSave;
    EXPECT_TRUE(Save("ROOM"));
    host_.freeSpaceKnown = false;
    // Zero bytes would stop the save if the value were believed although the host could not tell
    // it.
    host_.freeBytes = 0;
    EXPECT_TRUE(Save("UNKNOWN"));
    EXPECT_TRUE(host_.messages.empty());
}

// One existing file of a set asks once; No keeps every file as it was, OK writes them all.
TEST_F(TraceFileCommandsTest, AnExistingFileAsksOnceBeforeAnythingIsReplaced) {
    Measured(0b0011, 2);
    const std::string existing = std::string(kFolder) + "SET-1310.sor";
    // Three bytes that are no trace, so a kept file and a replaced one cannot be confused.
    const std::vector<uint8_t> old = {1, 2, 3};
    ASSERT_TRUE(ce::WriteFileAtomic(existing, old));

    host_.answer = false;
    EXPECT_FALSE(Save("SET"));
    EXPECT_EQ(host_.messages, std::vector<uint32_t>{kMessageFileExists});
    EXPECT_EQ(HostBytes(existing), old);
    // The second file did not exist and still must not appear: the question comes before the first
    // write, not before each file.
    EXPECT_FALSE(ce::FileExists(std::string(kFolder) + "SET-1490.sor"));

    host_.answer = true;
    host_.messages.clear();
    EXPECT_TRUE(Save("SET"));
    // Two files are written, one of them new, yet there is one question for the whole set.
    EXPECT_EQ(host_.messages, std::vector<uint32_t>{kMessageFileExists});
    EXPECT_EQ(Header(existing).first, 1310);
    EXPECT_EQ(Header(std::string(kFolder) + "SET-1490.sor").first, 1490);
}

// Traces from a loaded set are saved under their own wavelengths, whatever the mask says.
TEST_F(TraceFileCommandsTest, ALoadedSetIsSavedUnderItsOwnWavelengths) {
    // By mask and count this would be a single 1310 nm trace, so any use of them shows in the
    // targets.
    Measured(0b0001, 1);
    auto loaded = std::make_unique<LoadedTraceRecord>();
    loaded->traceCount = 2;
    loaded->wavelengthCode = {kWavelengthCode1550, 8, 0, 0}; // 1550 and 1625 nm
    // This switches the source of the wavelengths from the measurement settings to the loaded
    // record.
    DataSource = kTracesFromFile;
    const std::vector<TraceSaveTarget> targets = TraceSaveTargets("L", kStorageInternal, *loaded);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].path, "\\Userflash2\\TSOR\\L-1550.sor");
    EXPECT_EQ(targets[1].path, "\\Userflash2\\TSOR\\L-1625.sor");
    // The slot tells which trace goes into the file; here it is the position in the loaded set.
    EXPECT_EQ(targets[1].slot, 1);
}

// Save, lose the traces, load the set back: samples, events and settings return, the first
// file being trace 1, and nothing of the set is missing.
TEST_F(TraceFileCommandsTest, ASavedSetLoadsBackWithItsEvents) {
    // Traces are packed while laser slots are not: the mask picks lasers 0 and 2, but their traces
    // lie in TraceSamples[0] and TraceSamples[1]. The second trace is thus the 1550 nm one.
    Measured(0b0101, 2);
    const std::array<uint16_t, 3> positions = {0, 4000, 9000};
    for (int k : {0, 1}) {
        EventTable.EventCount[k] = 3;
        for (size_t i = 0; i < positions.size(); ++i) {
            EventTable.EventPosition[k][i] = positions[i];
            EventTable.EventType[k][i] = i == 2 ? EventTypeCode::Reflect : EventTypeCode::Down;
            // The loss depends on the trace as well as the event: event 1 has 0.25 in trace 0 and
            // 0.5 in trace 1, so swapped event tables are detected.
            EventTable.EventLoss[k][i] = 0.25F * static_cast<float>(i + k);
            EventTable.EventAvgLoss[k][i] = 0.2F;
        }
    }
    const TraceSlot first = TraceSamples[0];
    const TraceSlot second = TraceSamples[1];
    ASSERT_TRUE(Save("RT"));
    // Wiping samples and events ensures that whatever is found later came from the files.
    for (int k = 0; k < kTraceSlots; ++k) {
        TraceSamples[static_cast<size_t>(k)].fill(0);
        ClearEventSlot(k);
    }

    auto loaded = std::make_unique<LoadedTraceRecord>();
    SorRecord record;
    LoadedFileSet set;
    // The 1550 nm file is selected on purpose: it was the second trace when saved, so the load has
    // to change the order.
    ASSERT_EQ(LoadTraceFileSet(std::string(kFolder) + "RT-1550.sor", kStorageInternal, record,
                               *loaded, set),
              0);
    EXPECT_EQ(set.fileKind, kFileKindSor);
    ASSERT_EQ(set.fileCount, 2);
    EXPECT_EQ(set.fileNames[0], "RT-1550.sor") << "the selected file is trace 1";
    EXPECT_EQ(set.fileNames[1], "RT-1310.sor");

    LoadedTraceView view;
    // Up to here only loaded, record and set were filled; this call moves them into the globals
    // checked below.
    ApplyLoadedTrace(*loaded, record, set.fileKind, view);
    EXPECT_EQ(DataSource, kTracesFromFile);
    EXPECT_EQ(TestParameters.TraceCount, 2);
    // The current wavelength follows trace 1, the selected file.
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1550);
    // The order is now reversed against the save: slot 0 holds what was slot 1.
    EXPECT_EQ(TraceSamples[0], second);
    EXPECT_EQ(TraceSamples[1], first);
    EXPECT_EQ(LoadedHasEvents, 1);
    for (int k : {0, 1}) {
        ASSERT_EQ(EventTable.EventCount[k], 3) << k;
        for (size_t i = 0; i < positions.size(); ++i) {
            // One point of tolerance leaves room for rounding on the way through the file.
            EXPECT_NEAR(EventTable.EventPosition[k][i], positions[i], 1) << k << " " << i;
        }
    }
    EXPECT_NEAR(EventTable.EventLoss[0][1], 0.5F, 0.001F) << "1550 nm was slot 1 when saved";
}

// Every load that fails leaves the record and the loaded traces exactly as they were.
TEST_F(TraceFileCommandsTest, UnusableFilesGiveTheirMessageAndChangeNothing) {
    Measured(0b0011, 2);
    ASSERT_TRUE(Save("GOOD"));
    const std::vector<uint8_t> good = HostBytes(std::string(kFolder) + "GOOD-1310.sor");
    auto put = [](const std::string& name, std::vector<uint8_t> bytes) {
        ASSERT_TRUE(ce::WriteFileAtomic(std::string(kFolder) + name, bytes));
    };
    // The true beginning of a file with the rest missing is reported as unreadable, whereas bytes
    // of no known format give kMessageNotDataFile.
    put("CUT.sor", std::vector<uint8_t>(good.begin(), good.begin() + 300));
    put("NOISE.sor", std::vector<uint8_t>(40000, 0x5A));
    // The length is right for the older format, so the version number is what must rule it out.
    std::vector<uint8_t> older(kOlderMinimumBytes, 0);
    older[0] = 0x01; // version 1: no such format
    put("OLD.sor", older);
    put("EMPTY.sor", {});
    // Valid contents under another extension: the refusal can only come from the name.
    put("NOTES.txt", good);
    // A set whose partner is cut short fails as a whole.
    WriteTrace(std::string(kFolder) + "PAIR-1550.sor", kWavelengthCode1550, 77);
    WriteTrace(std::string(kFolder) + "PAIR-1310.sor", kWavelengthCode1310, 77);
    std::vector<uint8_t> partner = HostBytes(std::string(kFolder) + "PAIR-1310.sor");
    partner.resize(partner.size() - 1000);
    put("PAIR-1310.sor", partner);
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash2\\TSOR\\sub\\"));
    // A valid file again, but one folder too deep: a load accepts only files lying directly in the
    // folder of the storage.
    ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash2\\TSOR\\sub\\IN.sor", good));

    struct Case {
        std::string path;
        int message;
    };
    // The last two paths fail because of where they point. The one with ".." would lead back to an
    // existing good file, and the USB path does not belong to the internal storage passed to the
    // load.
    const Case cases[] = {
        {std::string(kFolder) + "CUT.sor", kMessageFileUnreadable},
        {std::string(kFolder) + "NOISE.sor", kMessageNotDataFile},
        {std::string(kFolder) + "OLD.sor", kMessageNotDataFile},
        {std::string(kFolder) + "EMPTY.sor", kMessageNotDataFile},
        {std::string(kFolder) + "NOTES.txt", kMessageFileUnreadable},
        {std::string(kFolder) + "MISSING.sor", kMessageFileUnreadable},
        {std::string(kFolder) + "PAIR-1550.sor", kMessageFileUnreadable},
        {"\\Userflash2\\TSOR\\sub\\IN.sor", kMessageFileUnreadable},
        {"\\Userflash2\\TSOR\\..\\TSOR\\GOOD-1310.sor", kMessageFileUnreadable},
        {"\\硬盘\\GOOD-1310.sor", kMessageFileUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto loaded = std::make_unique<LoadedTraceRecord>();
        // Recognisable values go into every output before the call, so a load that writes
        // something before it finds the fault is caught.
        loaded->traceCount = 3;
        loaded->samples[0].fill(7);
        SorRecord record;
        record.genParams.cableId = "kept";
        LoadedFileSet set;
        set.fileCount = 3;
        EXPECT_EQ(LoadTraceFileSet(c.path, kStorageInternal, record, *loaded, set), c.message);
        EXPECT_EQ(loaded->traceCount, 3);
        EXPECT_EQ(loaded->samples[0][100], 7);
        EXPECT_EQ(record.genParams.cableId, "kept");
        EXPECT_EQ(set.fileCount, 3);
    }
}

// The companions of a set: same test (time stamp, pulse widths, range), the wavelength in the
// name, the candidates tried in their order.
TEST_F(TraceFileCommandsTest, CompanionFilesJoinOnlyFromTheSameTest) {
    const std::string f = kFolder;
    WriteTrace(f + "ABC-1550.sor", kWavelengthCode1550, 100);
    WriteTrace(f + "ABC-1310.sor", kWavelengthCode1310, 100);
    WriteTrace(f + "ABC-1625.sor", 8, 100);
    WriteTrace(f + "ABC-1490.sor", 5, 101); // another test
    WriteTrace(f + "X-850.sor", kWavelengthCode850, 5);
    WriteTrace(f + "X-1300.sor", kWavelengthCode1300, 5);
    WriteTrace(f + "trace.SOR", kWavelengthCode1310, 5);
    WriteTrace(f + "Y-1550.sor", kWavelengthCode1310, 5); // its name does not tell its wavelength

    struct Case {
        std::string selected;
        std::vector<std::string> set;
    };
    // The selected file normally comes first, but the 850/1300 pair keeps its fixed order:
    // selecting "X-1300.sor" puts "X-850.sor" in front. A missing file gives an empty set.
    const Case cases[] = {
        {f + "ABC-1550.sor", {f + "ABC-1550.sor", f + "ABC-1310.sor", f + "ABC-1625.sor"}},
        {f + "ABC-1310.sor", {f + "ABC-1310.sor", f + "ABC-1550.sor", f + "ABC-1625.sor"}},
        {f + "ABC-1625.sor", {f + "ABC-1625.sor", f + "ABC-1310.sor"}}, // 1550 is never tried
        {f + "ABC-1490.sor", {f + "ABC-1490.sor"}},
        {f + "X-1300.sor", {f + "X-850.sor", f + "X-1300.sor"}},
        {f + "X-850.sor", {f + "X-850.sor", f + "X-1300.sor"}},
        {f + "trace.SOR", {f + "trace.SOR"}},
        {f + "Y-1550.sor", {f + "Y-1550.sor"}},
        {f + "NONE-1310.sor", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        // The array is both input and output: the selected path goes in at index 0, and the call
        // fills in the set and returns its size.
        std::array<std::string, kTraceSlots> names{c.selected};
        const int count = LoadCompanionWavelength(names);
        // Fatal on purpose, since the loop below reads as many names as expected.
        ASSERT_EQ(count, static_cast<int>(c.set.size()));
        for (size_t k = 0; k < c.set.size(); ++k) {
            EXPECT_EQ(names[k], c.set[k]) << k;
        }
    }
}

// A single-trace ".sor" of another make loads as one trace; an older binary file of this
// program loads with its header.
TEST_F(TraceFileCommandsTest, ForeignAndOlderFilesLoad) {
    const std::string foreign = std::string(kFolder) + "OTHER.sor";
    // The file is built from raw blocks by the fixtures, not by SorRecord, so the reader cannot
    // merely be agreeing with its own writer.
    ASSERT_TRUE(ce::WriteFileAtomic(foreign, BuildSorFile(ForeignFileBlocks())));
    auto loaded = std::make_unique<LoadedTraceRecord>();
    SorRecord record;
    LoadedFileSet set;
    ASSERT_EQ(LoadTraceFileSet(foreign, kStorageInternal, record, *loaded, set), 0);
    EXPECT_EQ(set.fileKind, kFileKindSor);
    EXPECT_EQ(set.fileCount, 1);
    EXPECT_EQ(set.fileNames[0], "OTHER.sor");
    EXPECT_EQ(loaded->wavelengthCode[0], kWavelengthCode1550);

    // Builds the older layout by hand: a four-byte version, the header, then the samples.
    FixtureBytes older;
    older.U32(kOlderVersionFirst).U16(2).U16(0).U16(1); // measure mode, readout, one trace
    older.U16(kWavelengthCode1310).U16(0).U16(0).U16(0).U16(5);
    // The eight 16-bit fields after the version make 16 bytes, and zeros fill the header up. The
    // version word is not part of kLoadedHeaderBytes.
    older.Zeros(kLoadedHeaderBytes - 16);
    for (int i = 0; i < kTracePoints; ++i) {
        older.U16(static_cast<uint16_t>(20000 - i));
    }
    const std::string old = std::string(kFolder) + "OLD.sor";
    ASSERT_TRUE(ce::WriteFileAtomic(old, older.bytes));
    // Reuses the records of the foreign file, so this load must replace everything checked below.
    ASSERT_EQ(LoadTraceFileSet(old, kStorageInternal, record, *loaded, set), 0);
    EXPECT_EQ(set.fileKind, kFileKindOlderBinary);
    EXPECT_EQ(set.fileCount, 1);
    EXPECT_EQ(set.fileNames[0], "OLD.sor");
    // 20000 - 10 = 19990; a header length wrong by even one sample would give a neighbouring
    // value.
    EXPECT_EQ(loaded->samples[0][10], 19990);
}

} // namespace
