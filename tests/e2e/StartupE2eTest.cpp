#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

// The built program, started as a user or a script starts it.
namespace {

ProgramRun RunProgram(const TestDataFolder& folder, const std::string& arguments) {
    return RunProgramWith("--headless --virtual-time --data " + Quote(folder.path() + "/data") +
                              " " + arguments,
                          folder.path() + "/stderr.txt");
}

} // namespace

TEST(ProgramStart, OpensOnTheMainMenuAndDumpsItsState) {
    TestDataFolder folder;
    std::string dump = folder.path() + "/dump.txt";
    std::string shot = folder.path() + "/screen.png";
    WriteText(folder.path() + "/script.txt", "wait 2000\ndump " + dump + "\nshot " + shot +
                                                 "\nkey F1\ndump " + dump + ".otdr\nquit\n");
    ProgramRun run = RunProgram(folder, "--script " + Quote(folder.path() + "/script.txt"));
    ASSERT_EQ(run.status, 0) << run.stderrText;

    std::string state = ReadText(dump);
    EXPECT_EQ(state.rfind("screen_code 0x0000\ntest_running 0\ncurrent_trace 0\n", 0), 0u) << state;
    EXPECT_EQ(ReadText(dump + ".otdr").rfind("screen_code 0x1000\n", 0), 0u);
    EXPECT_FALSE(ReadText(shot).empty());

    // The first start wrote the settings files and the trace folder into the data folder.
    std::ifstream config(folder.path() + "/data/Userflash/APP/otdr.cfg");
    EXPECT_TRUE(config.good());
}

TEST(ProgramStart, RefusesAFibreFileItCannotRead) {
    TestDataFolder folder;
    std::string fibre = folder.path() + "/bad.fibre";
    WriteText(fibre, "fibre 1000 0.33 0.19 0.21\nsplice banana\n");
    WriteText(folder.path() + "/script.txt", "quit\n");
    ProgramRun run = RunProgram(folder, "--fibre " + Quote(fibre) + " --script " +
                                            Quote(folder.path() + "/script.txt"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.stderrText.find("line 2"), std::string::npos) << run.stderrText;
}

TEST(ProgramStart, StartsWithoutThePowerEvents) {
    TestDataFolder folder;
    std::string dump = folder.path() + "/dump.txt";
    WriteText(folder.path() + "/script.txt", "power\nwait 3000\ndump " + dump + "\nquit\n");
    ProgramRun run = RunProgram(folder, "--board-fault no-event=POWER_SW_EVENT --script " +
                                            Quote(folder.path() + "/script.txt"));
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(ReadText(dump).rfind("screen_code 0x0000\n", 0), 0u);
}

// In its desktop window under a private X server the program shows its screen and ends as
// cleanly as without one: the window's system libraries leave nothing the leak check of the
// sanitizer build reports.
TEST(ProgramStart, RunsInItsWindowAndEndsCleanly) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    TestDataFolder folder;
    const std::string shot = folder.path() + "/screen.png";
    WriteText(folder.path() + "/script.txt", "key F1\nwait 300\nshot " + shot + "\nquit\n");
    const ProgramRun run = RunProgramWith("--data " + Quote(folder.path() + "/data") +
                                              " --script " + Quote(folder.path() + "/script.txt"),
                                          folder.path() + "/stderr.txt", "timeout 120 xvfb-run -a");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("no display"), std::string::npos) << run.stderrText;
    EXPECT_FALSE(ReadText(shot).empty());
}
