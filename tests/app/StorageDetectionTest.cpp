/*
 * Checks which storage kind is chosen from the volumes present and the application's trace folder,
 * and that the trace folder is then created on the chosen volume. Detection only returns a kind;
 * CreateTraceFolder acts on the global StorageKind, so a caller has to store the result first.
 */
#include "app/StorageDetection.h"

#include "app/Globals.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "support/TestDataFolder.h"

#include <gtest/gtest.h>

namespace {

class StorageDetectionTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ce::SetDataRoot(folder_.path())); }
    // Volume presence and StorageKind are global and outlive the fixture, so they are put back for
    // the tests that follow.
    void TearDown() override {
        ce::SetVolumePresent(ce::Volume::Userflash2, true);
        ce::SetVolumePresent(ce::Volume::UDisk, true);
        StorageKind = 0;
    }
    void Present(bool userflash2, bool udisk) {
        ce::SetVolumePresent(ce::Volume::Userflash2, userflash2);
        ce::SetVolumePresent(ce::Volume::UDisk, udisk);
    }

    TestDataFolder folder_;
};

} // namespace

TEST_F(StorageDetectionTest, KindByVolumesAndApplicationFolder) {
    struct Case {
        bool userflash2;
        bool udisk;
        bool applicationTraceFolder;
        int32_t kind;
    };
    // Userflash2 wins over everything and UDisk over the application folder. With neither volume
    // the application folder counts only if its trace folder exists; otherwise the answer is still
    // UDisk.
    const Case cases[] = {
        {true, true, true, kStorageUserflash2},
        {true, false, false, kStorageUserflash2},
        {false, true, true, kStorageUDisk},
        {false, false, false, kStorageUDisk},
        {false, false, true, kStorageApplicationFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userflash2 << c.udisk << c.applicationTraceFolder);
        // A new root for each case, or the trace folder made in the first case would still be
        // there in the fourth and change its result.
        TestDataFolder fresh;
        ASSERT_TRUE(ce::SetDataRoot(fresh.path()));
        Present(c.userflash2, c.udisk);
        if (c.applicationTraceFolder) {
            ce::CreateDirectory("\\Userflash\\APP\\");
            ce::CreateDirectory("\\Userflash\\APP\\TSOR\\");
        }
        EXPECT_EQ(DetectStorageRoot(), c.kind);
    }
}

TEST_F(StorageDetectionTest, CreatesTheTraceFolderOfTheKind) {
    StorageKind = kStorageUserflash2;
    CreateTraceFolder();
    EXPECT_TRUE(ce::IsDirectory("\\Userflash2\\TSOR\\"));
    CreateTraceFolder(); // already there: nothing changes

    StorageKind = kStorageUDisk;
    CreateTraceFolder();
    EXPECT_TRUE(ce::IsDirectory("\\UDISK\\TSOR\\"));
}

TEST_F(StorageDetectionTest, MissingVolumeFailsSilently) {
    Present(false, false);
    // UDisk is the fallback here although it is absent, so the folder creation below has no volume
    // to work on.
    StorageKind = DetectStorageRoot();
    ASSERT_EQ(StorageKind, kStorageUDisk);
    CreateTraceFolder();
    EXPECT_FALSE(ce::IsDirectory("\\UDISK\\TSOR\\"));
}
