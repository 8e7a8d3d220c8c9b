/*
 * Checks the dump providers and the PC key table. Providers are registered under a name and called
 * in turn by WriteDump or WriteDumpFile, which the tests compare against the exact text. The
 * registry is shared by the whole process, so each dump test clears it before registering and
 * again at its end.
 */
#include "platform/display/Dump.h"

#include "platform/display/KeyMap.h"
#include "platform/ui/VirtualKeys.h"
#include "support/TestDataFolder.h"

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace display;

namespace {

TEST(Dump, ProvidersWriteInRegistrationOrder) {
    ClearDumpProviders();
    RegisterDumpProvider("screen", [](std::ostream& o) { o << "screen_code 0x1000\n"; });
    RegisterDumpProvider("test", [](std::ostream& o) { o << "test_running 0\n"; });
    RegisterDumpProvider("trace", [](std::ostream& o) { o << "current_trace 0\n"; });
    // Registering a name again keeps its place and takes the new lines.
    RegisterDumpProvider("test", [](std::ostream& o) { o << "test_running 1\n"; });
    std::ostringstream out;
    WriteDump(out);
    EXPECT_EQ(out.str(), "screen_code 0x1000\ntest_running 1\ncurrent_trace 0\n");
    EXPECT_TRUE(UnregisterDumpProvider("screen"));
    // The name is gone after the first removal, so a second one reports false.
    EXPECT_FALSE(UnregisterDumpProvider("screen"));
    std::ostringstream after;
    WriteDump(after);
    EXPECT_EQ(after.str(), "test_running 1\ncurrent_trace 0\n");
    // The folder does not exist, so the file cannot be created and the caller learns it from the
    // result.
    EXPECT_FALSE(WriteDumpFile("/nonexistent-dir/dump.txt"));
    ClearDumpProviders();
}

// A test waiting for a dump file to appear must never read it half written.
TEST(Dump, FileAppearsOnlyWhenWhole) {
    TestDataFolder folder;
    const std::string path = folder.path() + "/dump.txt";
    // Starts as true so that a provider that is never called fails the check below.
    bool seenWhileWriting = true;
    ClearDumpProviders();
    RegisterDumpProvider("first", [](std::ostream& o) { o << "screen_code 0x1000\n"; });
    RegisterDumpProvider("second", [&](std::ostream& o) {
        // Runs in the middle of the dump, when the first provider has already written. A file
        // visible under the final name now would be a half-written one.
        seenWhileWriting = std::filesystem::exists(path);
        o << "test_running 0\n";
    });
    ASSERT_TRUE(WriteDumpFile(path));
    EXPECT_FALSE(seenWhileWriting);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "screen_code 0x1000\ntest_running 0\n");
    // One entry in the folder: the finished dump, with no temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    ClearDumpProviders();
}

// Shift moves F1 to F4 up by twelve, to F13 to F16, and leaves F5 alone. Two PC keys may share a
// virtual key, as F12 and the right arrow do, and 0 means that the key has no counterpart.
TEST(KeyMap, PcKeysOnTheInstrumentsKeys) {
    struct Case {
        int sdl;
        bool shift;
        ui::UINT vk;
    } cases[] = {
        {SDLK_F1, false, ui::VK_F1},
        {SDLK_F12, false, ui::VK_F12},
        {SDLK_F1, true, ui::VK_F13},
        {SDLK_F2, true, ui::VK_F14},
        {SDLK_F3, true, ui::VK_F15},
        {SDLK_F4, true, ui::VK_F16},
        {SDLK_F5, true, ui::VK_F5},
        {SDLK_UP, false, ui::VK_F9},
        {SDLK_DOWN, false, ui::VK_F10},
        {SDLK_LEFT, false, ui::VK_F11},
        {SDLK_RIGHT, false, ui::VK_F12},
        {SDLK_RETURN, false, ui::VK_F7},
        {SDLK_ESCAPE, false, ui::VK_F8},
        {SDLK_1, false, 49},
        {SDLK_9, false, 57},
        {SDLK_0, false, 48},
        {SDLK_a, false, 0},
        {SDLK_TAB, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPcKey(c.sdl, c.shift), c.vk) << c.sdl << " shift " << c.shift;
    EXPECT_EQ(ui::VK_F1, 0x70u);
    EXPECT_EQ(ui::VK_F16, 0x7Fu);
}

} // namespace
