/*
 * Runs SorRecord and LoadSorTraceSet against real files in a test data folder. Device paths with
 * backslashes go to the code under test, while Host gives the matching host path, so a test can
 * inspect or plant a file without that code. The fixture sets the data root before anything is
 * written, and SavedStyleRecord supplies the records to save.
 */
#include "SorFixtures.h"
#include "files/SorRecord.h"
#include "files/TraceFileMapping.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "support/TestDataFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SorFileTest : public ::testing::Test {
protected:
    // The TSOR folder has to be made here because a write into a folder that does not exist fails,
    // as a test below checks.
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        fs::create_directories(data_.path() + "/Userflash/APP/TSOR");
        ce::SetVolumePresent(ce::Volume::UsbDisk, false);
    }
    // These switches live outside the fixture and would otherwise carry over into the next test,
    // even when this one stopped early at a failed assertion.
    void TearDown() override {
        ce::SetAtomicWriteFailureForTest(false);
        ce::SetVolumePresent(ce::Volume::UsbDisk, false);
    }

    std::string Host(const std::string& relative) const { return data_.path() + relative; }

    void PutHostFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk when the method returns.
        std::ofstream(Host(relative), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    TestDataFolder data_;
};

TEST_F(SorFileTest, WrittenFileReadsBackFromTheDisk) {
    SorRecord saved = SavedStyleRecord(2);
    ASSERT_EQ(saved.Write("\\Userflash\\APP\\TSOR\\A-1550.sor"), 0);
    std::vector<uint8_t> expected;
    ASSERT_EQ(saved.WriteToBytes(expected), 0);
    EXPECT_EQ(fs::file_size(Host("/Userflash/APP/TSOR/A-1550.sor")), expected.size());

    SorRecord r;
    // The path differs from the written one in letter case only, and must find the same file
    // whatever the host file system does.
    ASSERT_EQ(r.Read("\\userflash\\app\\tsor\\a-1550.SOR"), 0);
    EXPECT_EQ(r.keyEvents.events.size(), 2u);
    EXPECT_EQ(r.genParams.cableId, "C1");

    SorRecord quick;
    ASSERT_EQ(quick.ReadHeaderQuick("\\Userflash\\APP\\TSOR\\A-1550.sor"), 0);
    EXPECT_EQ(quick.fxdParams.timeStamp, saved.fxdParams.timeStamp);
}

TEST_F(SorFileTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    SorRecord first = SavedStyleRecord(0);
    ASSERT_EQ(first.Write("\\Userflash\\APP\\TSOR\\B.sor"), 0);
    const auto size = fs::file_size(Host("/Userflash/APP/TSOR/B.sor"));

    ce::SetAtomicWriteFailureForTest(true);
    // Three events instead of none give this record a different size, so an unchanged file size
    // shows that the old file is still there.
    SorRecord second = SavedStyleRecord(3);
    EXPECT_EQ(second.Write("\\Userflash\\APP\\TSOR\\B.sor"), -1);
    ce::SetAtomicWriteFailureForTest(false);
    EXPECT_EQ(fs::file_size(Host("/Userflash/APP/TSOR/B.sor")), size);

    // A disk that is not there, and a folder that does not exist.
    EXPECT_EQ(second.Write("\\硬盘\\B.sor"), -1);
    EXPECT_EQ(second.Write("\\Userflash\\APP\\NOFOLDER\\B.sor"), -1);
}

TEST_F(SorFileTest, UnreadableFilesAreRefused) {
    SorRecord r = SavedStyleRecord(1);
    EXPECT_EQ(r.Read("\\Userflash\\APP\\TSOR\\missing.sor"), -1);
    EXPECT_EQ(r.ReadHeaderQuick("\\Userflash\\APP\\TSOR\\missing.sor"), -1);
    EXPECT_EQ(r.Read("\\Userflash\\APP\\TSOR\\..\\x.sor"), -1);

    // Far larger than any trace file: not even read.
    const std::string huge = Host("/Userflash/APP/TSOR/huge.sor");
    std::ofstream(huge).put('M');
    // Growing the file sets its length to one byte over 64 MiB without the test having to build
    // that much data.
    fs::resize_file(huge, (uint64_t{64} << 20) + 1);
    EXPECT_EQ(r.Read("\\Userflash\\APP\\TSOR\\huge.sor"), -1);
    // The record still has the one event it started with, so none of the refused reads cleared it.
    EXPECT_EQ(r.keyEvents.events.size(), 1u);
}

TEST_F(SorFileTest, ASetWithAnUnreadableFileChangesNothing) {
    SorRecord one = SavedStyleRecord(1);
    ASSERT_EQ(one.Write("\\Userflash\\APP\\TSOR\\S-1310.sor"), 0);
    // Five bytes hold the map's id text and only half of its version number, so the file exists
    // but cannot be parsed.
    PutHostFile("/Userflash/APP/TSOR/S-1550.sor", {'M', 'a', 'p', 0, 1});

    SorRecord record;
    auto loaded = std::make_unique<LoadedTraceRecord>();
    const std::string good[] = {"\\Userflash\\APP\\TSOR\\S-1310.sor"};
    ASSERT_EQ(LoadSorTraceSet(good, record, *loaded), 0);
    EXPECT_EQ(loaded->traceCount, 1);

    // The readable file comes first, so a loader that stored each trace as it went would already
    // have changed something when the second one fails.
    const std::string broken[] = {"\\Userflash\\APP\\TSOR\\S-1310.sor",
                                  "\\Userflash\\APP\\TSOR\\S-1550.sor"};
    EXPECT_EQ(LoadSorTraceSet(broken, record, *loaded), kMessageFileUnreadable);
    const std::string missing[] = {"\\Userflash\\APP\\TSOR\\S-1310.sor",
                                   "\\Userflash\\APP\\TSOR\\S-1625.sor"};
    EXPECT_EQ(LoadSorTraceSet(missing, record, *loaded), kMessageFileUnreadable);
    EXPECT_EQ(loaded->traceCount, 1);
    EXPECT_EQ(record.keyEvents.events.size(), 1u);
}

} // namespace
