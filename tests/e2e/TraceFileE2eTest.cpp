#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsFiles.h"
#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

// The built program saving a trace file as a user does: a test, then the fast-save button.
namespace {

// The settings file the program finds at its start: one-key saving by name.
void WriteFastSaveSettings(const std::string& data) {
    ASSERT_TRUE(ce::SetDataRoot(data));
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
    FastSaveMode = 2;
    ASSERT_TRUE(SaveOtdrConfig());
    FastSaveMode = 0;
}

} // namespace

TEST(ProgramFiles, TheFastSaveButtonSavesTheTestIntoTheDataFolder) {
    TestDataFolder folder;
    const std::string data = folder.path() + "/data";
    WriteFastSaveSettings(data);
    const std::string dump = folder.path() + "/dump.txt";
    const std::string script = folder.path() + "/script.txt";
    // F1 the OTDR screen, F14 a test in the stored mode, then the button at the foot of the
    // trace pane once the test is over.
    std::ofstream(script) << "key F1\nkey F14\nwait 120000\ntap 20 306\nwait 500\ndump " << dump
                          << "\nquit\n";
    const ProgramRun run = RunProgramWith("--headless --virtual-time --data " + Quote(data) +
                                              " --script " + Quote(script),
                                          folder.path() + "/stderr.txt");
    ASSERT_EQ(run.status, 0) << run.stderrText;

    const std::string state = ReadText(dump);
    EXPECT_NE(state.find("test_running 0\n"), std::string::npos) << state.substr(0, 200);
    EXPECT_NE(state.find("trace 0 "), std::string::npos) << "the test left a trace";
    // Saved by name: the base "OTDR-1" advanced to "OTDR-2", in the internal trace folder.
    const std::filesystem::path saved = data + "/Userflash2/TSOR/OTDR-2.sor";
    ASSERT_TRUE(std::filesystem::exists(saved)) << run.stderrText;
    const std::string bytes = ReadText(saved.string());
    EXPECT_EQ(bytes.rfind("Map", 0), 0u);
    EXPECT_GT(bytes.size(), 32768u) << "16384 samples in the file";
}
