#include "platform/ce/File.h"
#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The first start of the built program as a new user makes it: no data folder yet, a data
// folder that cannot be used, what a killed program left behind, bad arguments.
namespace {

namespace fs = std::filesystem;

size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

// With HOME and XDG_DATA_HOME on an empty folder, ~/.local/share does not exist yet: the
// program makes it (private) and starts.
TEST(ProgramFirstStart, MakesTheDefaultDataFolderOnAFreshAccount) {
    TestDataFolder home;
    WriteText(home.path() + "/script.txt", "quit\n");
    for (const bool xdg : {false, true}) {
        const std::string share = home.path() + (xdg ? "/xdg/data" : "/.local/share");
        const std::string environment =
            "HOME=" + Quote(home.path()) +
            (xdg ? " XDG_DATA_HOME=" + Quote(share) : std::string(" XDG_DATA_HOME="));
        const ProgramRun run = RunProgramWith("--headless --virtual-time --script " +
                                                  Quote(home.path() + "/script.txt"),
                                              home.path() + "/stderr.txt", environment);
        ASSERT_EQ(run.status, 0) << run.stderrText;
        EXPECT_TRUE(fs::exists(share + "/otdr/Userflash/APP/otdr.cfg")) << share;
        struct stat info {};
        ASSERT_EQ(::stat((share + "/otdr").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

// A data folder that cannot be one is refused at the start with one message and a failure
// status: the settings would otherwise silently never be kept.
TEST(ProgramFirstStart, RefusesADataFolderItCannotUse) {
    TestDataFolder folder;
    const std::string file = folder.path() + "/a-file";
    WriteText(file, "x");
    const std::string err = folder.path() + "/stderr.txt";
    struct Case {
        const char* why;
        std::string arguments;
        std::string environment;
    } cases[] = {
        {"a file as the data folder", "--data " + Quote(file), ""},
        {"a folder below a file", "--data " + Quote(file + "/otdr"), ""},
        {"HOME on a file", "", "HOME=" + Quote(file) + " XDG_DATA_HOME="},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            RunProgramWith("--headless --virtual-time " + c.arguments, err, c.environment);
        EXPECT_EQ(run.status, 1) << c.why;
        EXPECT_EQ(Lines(run.stderrText), 1u) << c.why << ": " << run.stderrText;
        EXPECT_EQ(run.stderrText.rfind("otdr: data folder ", 0), 0u) << run.stderrText;
    }
}

// A kill between the temporary file and the rename leaves a temporary file; the next start
// removes it wherever it lies, and the files beside it stay.
TEST(ProgramFirstStart, RemovesTheTemporaryFilesOfAnInterruptedWrite) {
    TestDataFolder folder;
    const std::string data = folder.path() + "/data";
    const std::string prefix(ce::kTempFilePrefix);
    fs::create_directories(data + "/Userflash/APP/TSOR");
    const std::string stale[] = {data + "/Userflash/APP/" + prefix + "Ab12Cd",
                                 data + "/Userflash/APP/TSOR/" + prefix + "Zz99Yy"};
    for (const std::string& path : stale) {
        WriteText(path, std::string(4096, 'x'));
    }
    WriteText(data + "/Userflash/APP/TSOR/site.sor", "kept");
    WriteText(folder.path() + "/script.txt", "quit\n");
    const ProgramRun run = RunProgramWith("--headless --virtual-time --data " + Quote(data) +
                                              " --script " + Quote(folder.path() + "/script.txt"),
                                          folder.path() + "/stderr.txt");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    for (const std::string& path : stale) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(fs::exists(data + "/Userflash/APP/TSOR/site.sor"));
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << entry.path();
    }
}

// A folder named as the script or the fibre file is refused as unreadable, and control
// characters of a bad argument come out as escapes, not raw.
TEST(ProgramFirstStart, RefusesFoldersAsFilesAndEscapesControlCharacters) {
    TestDataFolder folder;
    const std::string data = " --headless --virtual-time --data " + Quote(folder.path() + "/d");
    const std::string err = folder.path() + "/stderr.txt";
    ProgramRun run = RunProgramWith("--script " + Quote(folder.path()) + data, err);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.stderrText.find("cannot read script"), std::string::npos) << run.stderrText;

    run = RunProgramWith("--fibre " + Quote(folder.path()) + data, err);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.stderrText.find("cannot read"), std::string::npos) << run.stderrText;

    run = RunProgramWith(Quote("--bad\x1b[2J\x07") + data, err);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stderrText.find('\x1b'), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("--bad\\x1B[2J\\x07"), std::string::npos) << run.stderrText;
}
