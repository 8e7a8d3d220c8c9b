/*
 * Checks the simulated programs: an accepted StartProcess is logged and shown as running until
 * CloseSimulatedProgram ends it. Log and running list are global, so the test clears them at both
 * ends.
 */
#include "platform/ce/Process.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> RunningNames() {
    std::vector<std::string> names;
    for (const ce::ProcessEntry& entry : ce::ProcessSnapshot()) {
        names.push_back(entry.exeName);
    }
    return names;
}

TEST(SimulatedPrograms, StartsAreRecordedAndCameraStaysUntilClosed) {
    ce::ClearProcessLog();
    uint32_t cameraId = 0;
    ASSERT_TRUE(ce::StartProcess("\\Userflash\\APP\\amcap.exe", "", &cameraId));
    ASSERT_TRUE(ce::StartProcess("\\windows\\explorer.exe"));
    EXPECT_FALSE(ce::StartProcess(""));

    std::vector<ce::ProcessStart> started = ce::StartedProcesses();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].path, "\\Userflash\\APP\\amcap.exe");
    EXPECT_EQ(started[0].id, cameraId);
    EXPECT_EQ(started[1].path, "\\windows\\explorer.exe");
    EXPECT_NE(started[0].id, started[1].id);
    // A running program is listed by its file name alone, without the folder.
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"amcap.exe", "explorer.exe"}));

    // Names match in any case. The result counts the programs closed, so a repeat gives 0.
    EXPECT_EQ(ce::CloseSimulatedProgram("AMCAP.EXE"), 1);
    EXPECT_EQ(ce::CloseSimulatedProgram("amcap.exe"), 0);
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"explorer.exe"}));
    EXPECT_EQ(ce::StartedProcesses().size(), 2u); // the log keeps what was started
    // This also drops explorer.exe, which is still running here.
    ce::ClearProcessLog();
    EXPECT_TRUE(ce::ProcessSnapshot().empty());
}

} // namespace
