/*
 * Runs the one-key save against a fake host and a temporary data folder, then checks the result
 * code and what the host was asked to do. RunOneKeySave reads its mode and state from globals,
 * finds the storage, forms a name by counter or clock and passes it to the host. SetUp puts the
 * globals into an idle state with Userflash2 present, and the tests change just what they need
 * before the call.
 */
#include "views/OneKeySave.h"

#include "app/Globals.h"
#include "app/StorageDetection.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"
#include "support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records the calls instead of drawing or writing anything. The name is stored before the result
// is returned, so a failed save still counts as an attempt.
struct FakeHost : OneKeySaveHost {
    bool saveSucceeds = true;
    std::vector<std::string> saved;
    std::vector<uint32_t> prompts;
    int captions = 0;
    std::string base = "OTDR-1";
    std::string current;

    bool SaveTraceFile(const std::string& name) override {
        saved.push_back(name);
        return saveSucceeds;
    }
    void ShowSaveFileCaption() override { ++captions; }
    void ShowPrompt(uint32_t id) override { prompts.push_back(id); }
    // Returns a reference, so the save can advance the base in place, which the tests read back
    // from this field.
    std::string& FileNameBase() override { return base; }
    void SetCurrentFileName(const std::string& name) override { current = name; }
};

class OneKeySaveTest : public testing::Test {
protected:
    void SetUp() override {
        // The data root comes first, since the files written later are placed below it. If this
        // fails, the test body does not run.
        ASSERT_TRUE(ce::SetDataRoot(folder_.path()));
        ce::SetVolumePresent(ce::Volume::Userflash2, true);
        // 0 means that no storage is chosen yet, so the save has to detect it.
        StorageKind = 0;
        FastSaveMode = kFastSaveByName;
        TestRunning = 0;
        TestProgress = -1;
        TestParameters.MeasureMode = kModeAverage;
    }
    // These globals outlive the fixture, so they are reset for whatever test runs next in the same
    // process.
    void TearDown() override {
        StorageKind = 0;
        FastSaveMode = 0;
        TestRunning = 0;
        TestProgress = -1;
        TestParameters.MeasureMode = kModeAverage;
    }
    TestDataFolder folder_;
    FakeHost host_;
};

TEST_F(OneKeySaveTest, ByNameSavesTheNextNameAndShowsIt) {
    EXPECT_EQ(RunOneKeySave(host_), OneKeySaveResult::Saved);
    EXPECT_EQ(StorageKind, kStorageUserflash2);
    EXPECT_TRUE(ce::IsDirectory("\\Userflash2\\TSOR\\"));
    EXPECT_EQ(host_.saved, std::vector<std::string>{"OTDR-2"});
    EXPECT_EQ(host_.base, "OTDR-2");
    EXPECT_EQ(host_.current, "OTDR-2");
    EXPECT_EQ(host_.captions, 1);
}

TEST_F(OneKeySaveTest, ByTimeUsesTheClockAndAFailedSaveShowsNoCaption) {
    FastSaveMode = kFastSaveByTime;
    host_.saveSucceeds = false;
    EXPECT_EQ(RunOneKeySave(host_), OneKeySaveResult::Failed);
    ASSERT_EQ(host_.saved.size(), 1u);
    // Only the length is checked, because the name depends on the moment of the run: six fields of
    // two digits make 12 characters.
    EXPECT_EQ(host_.saved[0].size(), 12u);
    EXPECT_EQ(host_.base, "OTDR-1") << "the by-name base is left alone";
    EXPECT_EQ(host_.captions, 0);
}

TEST_F(OneKeySaveTest, NothingWhileATestRuns) {
    TestRunning = 1;
    EXPECT_EQ(RunOneKeySave(host_), OneKeySaveResult::Busy);
    TestRunning = 0;
    // The second way of being busy: no test is flagged as running, but an automatic one has
    // progress to report. Idle progress is -1.
    TestParameters.MeasureMode = kModeAutomatic;
    TestProgress = 5;
    EXPECT_EQ(RunOneKeySave(host_), OneKeySaveResult::Busy);
    EXPECT_TRUE(host_.saved.empty());
    EXPECT_EQ(StorageKind, 0) << "nothing detected either";
}

TEST_F(OneKeySaveTest, AFullFolderShowsMessage28) {
    StorageKind = kStorageUserflash2;
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash2\\TSOR\\"));
    const uint8_t byte = 0;
    // One-byte files reach the limit by their number rather than their size. The folder has to
    // exist before they can be written.
    for (size_t i = 0; i < kMaxInternalTraceFiles; ++i) {
        ASSERT_TRUE(ce::WriteFileAtomic("\\Userflash2\\TSOR\\" + std::to_string(i) + ".sor",
                                        std::span(&byte, 1)));
    }
    EXPECT_EQ(RunOneKeySave(host_), OneKeySaveResult::MemoryFull);
    EXPECT_EQ(host_.prompts, std::vector<uint32_t>{kMessageMemoryFull});
    EXPECT_TRUE(host_.saved.empty());
}

TEST(ClockFileName, TwoDigitsEach) {
    // Values below ten are padded, so month 3 becomes 03, and the year keeps its last two digits.
    // The fixed width makes names sort by time within a century.
    ce::SystemTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 9;
    t.hour = 7;
    t.minute = 5;
    t.second = 2;
    EXPECT_EQ(ClockFileName(t), "260309070502");
}

} // namespace
