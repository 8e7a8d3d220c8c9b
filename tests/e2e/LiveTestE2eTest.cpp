#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Png.h"
#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

// A test as a user sees it in the built program: the screen and the keys live while it runs,
// and nothing on the screen damaged after it.
namespace {

ProgramRun RunScript(const TestDataFolder& folder, const std::string& script) {
    WriteText(folder.path() + "/script.txt", script);
    return RunProgramWith("--headless --virtual-time --data " + Quote(folder.path() + "/data") +
                              " --script " + Quote(folder.path() + "/script.txt"),
                          folder.path() + "/stderr.txt");
}

// The `key value` lines of a dump (the sample lines left out).
std::map<std::string, std::string> DumpItems(const std::string& path) {
    std::map<std::string, std::string> items;
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos && !line.empty() && std::isalpha(line[0]) != 0) {
            items.emplace(line.substr(0, space), line.substr(space + 1));
        }
    }
    return items;
}

} // namespace

TEST(ProgramLiveTest, DumpsShowTheAveragedTestRisingAndTheTestKeyStopsIt) {
    TestDataFolder folder;
    const std::string p = folder.path() + "/";
    const ProgramRun run =
        RunScript(folder, "key F1\nkey F14\ndump-now " + p + "d1\nwait 300\ndump-now " + p +
                              "d2\nkey F14\ndump-now " + p + "d3\nwait 2000\ndump " + p + "d4\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const auto d1 = DumpItems(p + "d1");
    const auto d2 = DumpItems(p + "d2");
    const auto d3 = DumpItems(p + "d3");
    const auto d4 = DumpItems(p + "d4");
    EXPECT_EQ(d1.at("test_running"), "1");
    EXPECT_EQ(d2.at("test_running"), "1");
    const int first = std::stoi(d1.at("accumulation_count"));
    const int second = std::stoi(d2.at("accumulation_count"));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(d3.at("test_running"), "0");
    EXPECT_EQ(d4.at("accumulation_count"), d3.at("accumulation_count")) << "stopped for good";
    EXPECT_LT(std::stoi(d4.at("accumulation_count")), 5 * 64) << "the test did not run out";
}

// After a test the title band shows what it showed before it: the mode caption, the battery
// icon and nothing left of the testing caption.
TEST(ProgramLiveTest, TheTitleBandIsWholeAfterATest) {
    TestDataFolder folder;
    const std::string before = folder.path() + "/before.png";
    const std::string after = folder.path() + "/after.png";
    const ProgramRun run = RunScript(folder, "key F1\nwait 1500\nshot " + before +
                                                 "\nkey F14\nidle\nwait 100\nshot " + after + "\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    gfx::Bitmap a;
    gfx::Bitmap b;
    ASSERT_TRUE(gfx::ReadPng(before, a));
    ASSERT_TRUE(gfx::ReadPng(after, b));
    // From the mode caption to the battery; the clock at the left may have moved on.
    constexpr int kModeCaptionLeft = 172;
    constexpr int kBatteryRight = 530;
    constexpr int kTitleBandHeight = 29;
    int differing = 0;
    int bright = 0;
    for (int y = 0; y < kTitleBandHeight; ++y) {
        for (int x = kModeCaptionLeft; x < kBatteryRight; ++x) {
            differing += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
            bright += b.GetPixel(x, y) == 0xFFFFFF ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(bright, 50) << "the mode caption is there";
    constexpr gfx::COLORREF kPanel = 0x1E1E1E;
    int battery = 0;
    for (int y = 8; y < 23; ++y) {
        for (int x = 500; x < kBatteryRight; ++x) {
            battery += b.GetPixel(x, y) != kPanel ? 1 : 0;
        }
    }
    EXPECT_GT(battery, 30) << "the battery icon is there";
}
