#include "app/Globals.h"
#include "app/StorageDetection.h"
#include "files/FileCopyList.h"
#include "files/TraceFileListing.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/TestParameters.h"
#include "support/TestDataFolder.h"
#include "views/OneKeySave.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The browse page's listing and the copy page's rows and copies, on a real data folder.
namespace {

constexpr const char* kMemory = "\\Userflash2\\TSOR\\";
constexpr const char* kUsb = "\\硬盘\\";

class FilePageListing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(folder_.path()));
        ce::SetVolumePresent(ce::Volume::UsbDisk, true);
        StorageKind = kStorageUserflash2;
        ASSERT_TRUE(ce::CreateDirectory(kMemory));
    }
    void TearDown() override { ce::SetVolumePresent(ce::Volume::UsbDisk, false); }

    // A file whose last write lies `seconds` after a fixed instant (a whole second, taken once,
    // so two files given the same second share it however long the writes take).
    static void Write(const std::string& path, int seconds, size_t bytes = 10) {
        static const auto base = std::chrono::floor<std::chrono::seconds>(
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        ASSERT_TRUE(ce::WriteFileAtomic(path, std::vector<uint8_t>(bytes, 7))) << path;
        std::string host;
        ASSERT_TRUE(ce::MapPath(path, &host));
        std::filesystem::last_write_time(host, base + std::chrono::seconds(seconds));
    }

    static std::vector<std::string> Names(const std::vector<TraceFileEntry>& entries) {
        std::vector<std::string> names;
        for (const TraceFileEntry& e : entries) {
            names.push_back(e.name);
        }
        return names;
    }

    TestDataFolder folder_;
};

// Newest first by the second; a folder, a name of another suffix or one that could leave the
// folder neither ends the listing nor shows.
TEST_F(FilePageListing, TraceFilesNewestFirstWhateverLiesBetweenThem) {
    const std::string m = kMemory;
    Write(m + "A.sor", 10);
    Write(m + "B.SOR", 30);
    Write(m + "C.Sor", 20);
    Write(m + "D.sOr", 25); // any letter case is a trace file
    ASSERT_TRUE(ce::CreateDirectory(m + "AA.sor"));
    Write(m + "E.sor", 20); // the same second as C: found after it
    Write(m + "notes.txt", 40);
    ASSERT_EQ(CountFiles(TraceStoragePattern(kStorageInternal)), 6u);
    const std::vector<TraceFileEntry> entries =
        ListTraceFiles(TraceStoragePattern(kStorageInternal));
    EXPECT_EQ(Names(entries),
              (std::vector<std::string>{"B.SOR", "D.sOr", "C.Sor", "E.sor", "A.sor"}));

    const BrowseRow row = BrowseRowOf(0, entries[0]);
    EXPECT_EQ(row.number, "  1");
    EXPECT_EQ(row.name, "B");
    EXPECT_EQ(row.size, "10");
    EXPECT_EQ(row.type, "SOR");
    EXPECT_EQ(std::count(row.date.begin(), row.date.end(), '.'), 2) << row.date;
}

// The preview's texts and curve rows: raw values of older files never index past a table, and
// the curve stays inside its box.
TEST(BrowsePreview, TextsAreLimitedAndTheCurveStaysInItsBox) {
    PulseWidthNs = kPulseWidthNsInitial;
    struct Case {
        uint16_t code;
        uint16_t range;
        uint16_t pulse;
        int32_t pulseInNs;
        int traces;
        const char* wave;
        const char* rangeText;
        const char* pulseText;
    };
    const Case cases[] = {
        {6, 3, 7, 0, 1, "1550 nm", "4.0 km", "320 ns"},
        {1, 4, 100, 1, 1, "1310 nm", "8 km", "100 ns"},
        {40, 77, 99, 0, 1, "1310 nm", "16 km", "320 ns"}, // an older file's raw values
        {6, 0, 2, 0, 3, "Multi-Wave", "0.5 km", "10 ns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rangeText);
        LoadedTraceRecord loaded;
        loaded.traceCount = static_cast<uint16_t>(c.traces);
        loaded.wavelengthCode[0] = c.code;
        loaded.rangeIndex = c.range;
        loaded.pulse = c.pulse;
        loaded.pulseInNs = c.pulseInNs;
        loaded.groupIndex[0] = 146850;
        BrowsePreview preview;
        FillPreviewTexts(loaded, c.traces, "Multi-Wave", preview);
        EXPECT_EQ(preview.wavelength, c.wave);
        EXPECT_EQ(preview.range, c.rangeText);
        EXPECT_EQ(preview.pulse, c.pulseText);
        EXPECT_EQ(preview.refraction, "1.46850");
    }
    // The box (377, 304)-(520, 430): its frame rows are 304 and 429.
    EXPECT_EQ(PreviewCurveRow(0, 304, 430), 428);
    EXPECT_EQ(PreviewCurveRow(10000, 304, 430), 402);
    EXPECT_EQ(PreviewCurveRow(45000, 304, 430), 305);
    EXPECT_EQ(PreviewCurveRow(65535, 304, 430), 305);
}

TEST_F(FilePageListing, AMissingFolderListsNothing) {
    EXPECT_TRUE(ListTraceFiles("\\Storage Card\\*.sor").empty());
    EXPECT_TRUE(ListTraceFiles("\\Userflash2\\NONE\\*.sor").empty());
}

// The copy page's rows: folders marked, ".." in a subfolder, only trace files from the disk,
// and never a name that would become more than one path part.
TEST_F(FilePageListing, CopyRowsOfEitherSide) {
    const std::string u = kUsb;
    Write(u + "T1.sor", 1);
    Write(u + "readme.txt", 1);
    ASSERT_TRUE(ce::CreateDirectory(u + "DATA"));
    Write(u + "DATA\\T2.SOR", 1);
    Write(std::string(kMemory) + "M.sor", 1);
    Write(std::string(kMemory) + "log.txt", 1);
    std::string host;
    ASSERT_TRUE(ce::MapPath(u, &host));
    // A name the instrument's file system would never hold but a disk written elsewhere can.
    std::filesystem::create_directories(std::filesystem::path(host) / "bad:name.sor");
    std::fclose(std::fopen((host + "/a\\b.sor").c_str(), "w"));

    EXPECT_EQ(CopyListRows("\\硬盘\\*.*", false, true),
              (std::vector<std::string>{"DATA\\\\", "T1.sor"}));
    const std::string sub = EnterFolderPattern("\\硬盘\\*.*", "DATA\\\\");
    EXPECT_EQ(sub, "\\硬盘\\DATA\\*.*");
    EXPECT_EQ(CopyListRows(sub, true, true), (std::vector<std::string>{"..", "T2.SOR"}));
    EXPECT_EQ(EnterFolderPattern(sub, ".."), "\\硬盘\\*.*");
    EXPECT_EQ(EnterFolderPattern(sub, "T2.SOR"), sub) << "a file row enters nothing";
    EXPECT_EQ(CopyListRows("\\Userflash2\\TSOR\\*.*", false, false),
              (std::vector<std::string>{"M.sor", "log.txt"}));

    for (const char* row : {"..", "DATA\\\\", ""}) {
        EXPECT_FALSE(IsCopyFileRow(row)) << row;
    }
    EXPECT_TRUE(IsCopyFileRow("T1.sor"));
}

// Copies keep the bytes and the write time, replace a file of the same name and stop at the
// first failure; copies into memory respect the save's file cap and free-space floor.
TEST_F(FilePageListing, CopiesBothWaysWithTheMemoryLimits) {
    const std::string m = kMemory;
    const std::string u = kUsb;
    Write(u + "A.sor", 5, 33000);
    Write(u + "B.sor", 6, 100);
    Write(m + "B.sor", 9, 1); // replaced
    CopyRequest in;
    in.names = {"A.sor", "B.sor", "..\\x.sor"};
    in.sourceFolder = u;
    in.targetFolder = m;
    in.intoMemory = true;
    const CopyOutcome done = CopyMarkedFiles(in);
    EXPECT_EQ(done.result, CopyResult::Copied);
    EXPECT_EQ(done.copied, (std::vector<size_t>{0, 1}));
    std::vector<uint8_t> source;
    std::vector<uint8_t> copy;
    ASSERT_TRUE(ce::ReadWholeFile(u + "A.sor", &source));
    ASSERT_TRUE(ce::ReadWholeFile(m + "A.sor", &copy));
    EXPECT_EQ(copy, source);
    ASSERT_TRUE(ce::ReadWholeFile(m + "B.sor", &copy));
    EXPECT_EQ(copy.size(), 100u);
    std::string hostSource;
    std::string hostCopy;
    ASSERT_TRUE(ce::MapPath(u + "A.sor", &hostSource));
    ASSERT_TRUE(ce::MapPath(m + "A.sor", &hostCopy));
    EXPECT_EQ(std::filesystem::last_write_time(hostCopy),
              std::filesystem::last_write_time(hostSource));

    in.freeSpace = [](const std::string&, uint64_t* bytes) {
        *bytes = kMinFreeBytesForSave - 1;
        return true;
    };
    EXPECT_EQ(CopyMarkedFiles(in).result, CopyResult::DiskFull);

    in.freeSpace = nullptr;
    std::string memoryHost;
    ASSERT_TRUE(ce::MapPath(m, &memoryHost));
    for (size_t i = CountFiles(TraceStoragePattern(kStorageInternal)); i < kMaxInternalTraceFiles;
         ++i) {
        std::fclose(std::fopen((memoryHost + "/F" + std::to_string(i) + ".sor").c_str(), "w"));
    }
    Write(u + "C.sor", 1);
    in.names = {"B.sor", "C.sor"};
    const CopyOutcome full = CopyMarkedFiles(in);
    EXPECT_EQ(full.result, CopyResult::MemoryFull);
    EXPECT_EQ(full.copied, (std::vector<size_t>{0})) << "a replacement adds no file";
    EXPECT_FALSE(ce::FileExists(m + "C.sor"));

    CopyRequest out;
    out.names = {"A.sor"};
    out.sourceFolder = m;
    out.targetFolder = u + "DATA\\";
    EXPECT_EQ(CopyMarkedFiles(out).result, CopyResult::Failed) << "no such folder on the disk";
    out.targetFolder = u;
    EXPECT_EQ(CopyMarkedFiles(out).result, CopyResult::Copied) << "the disk has no cap";
    out.names.clear();
    EXPECT_EQ(CopyMarkedFiles(out).result, CopyResult::NothingMarked);
}

} // namespace
