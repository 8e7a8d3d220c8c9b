#include "remote/ProgramUpdate.h"

#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "remote/BinaryFrame.h"
#include "support/TestDataFolder.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Update(const char* name, size_t imageBytes) {
    std::vector<uint8_t> payload(30 + imageBytes, 0);
    std::memcpy(payload.data(), name, std::strlen(name));
    for (size_t i = 0; i < imageBytes; ++i) {
        payload[30 + i] = static_cast<uint8_t>(i * 7);
    }
    return payload;
}

class ProgramUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(folder.path()));
        ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
    }

    static std::vector<uint8_t> Read(const char* path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ce::ReadWholeFile(path, &bytes)) << path;
        return bytes;
    }

    TestDataFolder folder;
};

TEST_F(ProgramUpdateTest, StoresTheImageThenTheMark) {
    const auto payload = Update("OTDR-4.01.exe", 70);
    EXPECT_EQ(StoreProgramUpdate(payload), kReplyUpdateStored);
    EXPECT_EQ(Read(kUpdateImagePath), std::vector<uint8_t>(payload.begin() + 30, payload.end()));
    EXPECT_EQ(Read(kUpdateMarkPath), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(ProgramUpdateTest, RefusesWhatIsNoProgram) {
    for (const auto& payload : {Update("OTDR", 56), Update("otdr-4.01", 70), Update("XOTDR", 70),
                                std::vector<uint8_t>{}, std::vector<uint8_t>{'O', 'T', 'D', 'R'}}) {
        EXPECT_EQ(StoreProgramUpdate(payload), kReplyUpdateRefused) << payload.size();
    }
    EXPECT_FALSE(ce::FileExists(kUpdateImagePath));
    EXPECT_FALSE(ce::FileExists(kUpdateMarkPath));
    EXPECT_EQ(StoreProgramUpdate(Update("OTDR", 57)), kReplyUpdateStored) << "87 bytes";
}

// Nothing is marked unless the image was written whole.
TEST_F(ProgramUpdateTest, AFailedWriteIsReportedAndLeavesNoMark) {
    ASSERT_TRUE(ce::CreateDirectory(kUpdateImagePath)); // the image cannot be written
    EXPECT_EQ(StoreProgramUpdate(Update("OTDR", 70)), kReplyUpdateNotWritten);
    EXPECT_FALSE(ce::FileExists(kUpdateMarkPath));

    ASSERT_TRUE(ce::SetDataRoot(folder.path() + "/second"));
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
    ce::SetAtomicWriteFailureForTest(true);
    EXPECT_EQ(StoreProgramUpdate(Update("OTDR", 70)), kReplyUpdateNotWritten);
    ce::SetAtomicWriteFailureForTest(false);
    EXPECT_FALSE(ce::FileExists(kUpdateImagePath));
    EXPECT_FALSE(ce::FileExists(kUpdateMarkPath));

    ASSERT_TRUE(ce::CreateDirectory(kUpdateMarkPath)); // the image goes, the mark cannot
    EXPECT_EQ(StoreProgramUpdate(Update("OTDR", 70)), kReplyUpdateNotWritten);
}

} // namespace
