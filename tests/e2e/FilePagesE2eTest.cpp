#include "app/Globals.h"
#include "files/SorRecord.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsFiles.h"
#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// The built program's file pages worked as a user works them, in English: a test, the save form
// with a name and a cable ID typed on its keyboard, the overwrite question, a refused name, the
// read page, the copy page with a USB disk, delete one and delete all, and Fast Save chosen on
// the form surviving a restart.
namespace {

namespace fs = std::filesystem;

// Screen points of the save form's keys (the form lies 29 pixels down).
const std::map<char, std::pair<int, int>> kKeys = {
    {'1', {48, 247}},  {'7', {314, 247}}, {'-', {492, 247}}, {'e', {136, 293}}, {'i', {358, 293}},
    {'k', {448, 341}}, {'l', {492, 341}}, {'n', {270, 391}}, {'<', {184, 443}},
};
constexpr std::pair<int, int> kCapsLock = {70, 341};

// Tap lines that type `text`: upper-case letters with Caps Lock around them.
std::string Typed(const std::string& text) {
    std::string lines;
    bool caps = false;
    for (char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper != caps && std::isalpha(static_cast<unsigned char>(c))) {
            lines += "tap " + std::to_string(kCapsLock.first) + " " +
                     std::to_string(kCapsLock.second) + "\n";
            caps = upper;
        }
        const auto& [x, y] = kKeys.at(static_cast<char>(std::tolower(c)));
        lines += "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    if (caps) {
        lines += "tap " + std::to_string(kCapsLock.first) + " " + std::to_string(kCapsLock.second) +
                 "\n";
    }
    return lines;
}

class ProgramFilePages : public testing::Test {
protected:
    void SetUp() override {
        data_ = folder_.path() + "/data";
        ASSERT_TRUE(ce::SetDataRoot(data_));
        ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
        UiLanguage = 1;
        ASSERT_TRUE(SaveOtdrConfig());
        UiLanguage = 0;
    }

    // Runs the program over the script; the dumps it wrote, by name.
    void Run(const std::string& script) {
        const std::string path = folder_.path() + "/script.txt";
        std::ofstream(path) << script << "quit\n";
        const ProgramRun run = RunProgramWith("--headless --virtual-time --data " + Quote(data_) +
                                                  " --script " + Quote(path),
                                              folder_.path() + "/stderr.txt");
        ASSERT_EQ(run.status, 0) << run.stderrText;
    }
    std::string Dump(const std::string& name) const { return "dump " + Dumped(name) + "\n"; }
    std::string Dumped(const std::string& name) const { return folder_.path() + "/" + name; }
    std::string State(const std::string& name) const { return ReadText(Dumped(name)); }

    static bool Has(const std::string& state, const std::string& line) {
        return state.find(line) != std::string::npos;
    }
    // The first line starting with `key`.
    static std::string Line(const std::string& state, const std::string& key) {
        const size_t at = state.find(key);
        return at == std::string::npos ? "" : state.substr(at, state.find('\n', at) - at);
    }
    // The traces and events of a dump, without the pages' lines.
    static std::string Traces(const std::string& state) {
        std::istringstream in(state);
        std::string line;
        std::string out;
        bool samples = false;
        while (std::getline(in, line)) {
            if (samples || line.rfind("trace ", 0) == 0 || line.rfind("event", 0) == 0) {
                out += line + "\n";
            }
            samples = line.rfind("trace ", 0) == 0;
        }
        return out;
    }

    // The host file of a trace file, wherever the internal storage is.
    std::vector<fs::path> Found(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::recursive_directory_iterator(data_)) {
            if (e.is_regular_file() && e.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(e.path());
            }
        }
        return found;
    }

    TestDataFolder folder_;
    std::string data_;
};

TEST_F(ProgramFilePages, SaveReadCopyAndDeleteAsAUserDoes) {
    // Two older files in the internal folder, and a disk with a file and a folder.
    const std::string internal = data_ + "/Userflash2/TSOR";
    fs::create_directories(internal);
    for (int k : {1, 2}) {
        const std::string old = internal + "/OLD-" + std::to_string(k) + ".sor";
        std::ofstream(old) << "old";
        fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(3 - k));
    }
    fs::create_directories(data_ + "/usbdisk/DATA");
    std::ofstream(data_ + "/usbdisk/DATA/IN.sor") << "in";
    std::ofstream(data_ + "/usbdisk/EXT.sor") << "external file";
    fs::last_write_time(data_ + "/usbdisk/EXT.sor",
                        fs::file_time_type::clock::now() - std::chrono::minutes(30));

    std::string s = "key F1\nkey F14\nwait 120000\n" + Dump("test");
    s += "key F4\nkey F2\nwait 100\n" + Dump("form") + Typed("LINE-7") + "key F3\n" + Typed("K1") +
         Dump("typed") + "key F1\n" + Dump("saved");
    // The same name again: the question, Back keeps the form, OK overwrites.
    s += "key F4\nkey F2\nwait 100\n" + Typed("LINE-7") + "key F1\n" + Dump("ask") + "key F8\n" +
         Dump("kept") + "key F1\nkey F7\n";
    // A name the save refuses.
    s += "key F4\nkey F2\nwait 100\n" + Typed("<") + "key F1\n" + Dump("bad") + "key F7\n" +
         Dump("bad-kept") + "key F5\n";
    // The read page: newest first, a preview, the set loaded back.
    s += "key F4\nkey F1\nwait 100\n" + Dump("read") + "key F1\n" + Dump("loaded");
    // The copy page with the disk in: both ways, into a folder of the disk and out, removal.
    s += "usb in\nwait 1000\nkey F4\nkey F3\nwait 100\n" + Dump("copy") + "key F2\nkey F1\n" +
         Dump("to-usb") + "key F12\nkey F2\n" + Dump("in-folder") +
         "key F2\nkey F10\nkey F2\nkey F1\n" + Dump("to-memory") + "usb out\nwait 1000\n" +
         Dump("usb-out") + "key F8\n";
    Run(s);

    EXPECT_TRUE(Has(State("form"), "save_form_field file_name sel 0 6 text OTDR-2\n"));
    EXPECT_TRUE(Has(State("form"), " pages 3 "));
    EXPECT_TRUE(Has(State("typed"), "save_form_field file_name sel 6 6 text LINE-7\n"));
    EXPECT_TRUE(Has(State("typed"), "save_form_field cable_id text K1\n"));
    EXPECT_TRUE(Has(State("saved"), "screen_code 0x1000\n"));
    EXPECT_TRUE(Has(State("ask"), "message_box 10\n"));
    EXPECT_TRUE(Has(State("kept"), "screen_code 0x1420\n"));
    EXPECT_TRUE(Has(State("kept"), "text LINE-7\n"));
    EXPECT_TRUE(Has(State("bad"), "message_box 1\n"));
    EXPECT_TRUE(Has(State("bad-kept"), "screen_code 0x1420\n"));
    EXPECT_TRUE(Has(State("bad-kept"), "save_form_field file_name sel 1 1 text <\n"));

    // One file per measured wavelength, with the typed header.
    const std::string test = State("test");
    size_t measured = test.rfind("trace ", 0) == 0 ? 1 : 0;
    for (size_t at = test.find("\ntrace "); at != std::string::npos;
         at = test.find("\ntrace ", at + 1)) {
        ++measured;
    }
    ASSERT_GT(measured, 0u);
    std::vector<fs::path> saved;
    for (const fs::path& p : Found("LINE-7")) {
        if (p.parent_path() == fs::path(internal)) {
            saved.push_back(p);
        }
    }
    ASSERT_EQ(saved.size(), measured) << "one file per wavelength";
    for (const fs::path& file : saved) {
        std::vector<uint8_t> bytes;
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        SorRecord record;
        ASSERT_EQ(record.ReadFromBytes(bytes), 0) << file;
        EXPECT_EQ(record.genParams.cableId, "K1");
    }

    const std::string read = State("read");
    EXPECT_TRUE(Has(read, "browse_row 0 size "));
    EXPECT_NE(Line(read, "browse_row 0").find(" name LINE-7"), std::string::npos) << read;
    EXPECT_NE(Line(read, "browse_row 1").find(" name OLD-2"), std::string::npos);
    EXPECT_NE(Line(read, "browse_row 2").find(" name OLD-1"), std::string::npos);
    EXPECT_TRUE(Has(read, "browse_value wave ") && !Has(read, "browse_value wave \n"));
    ASSERT_FALSE(Traces(test).empty());
    EXPECT_EQ(Traces(State("loaded")), Traces(test)) << "the trace and events as saved";

    const std::string copy = State("copy");
    EXPECT_TRUE(Has(copy, "copy_row usb 0 marked 0 name DATA\\\\\n"));
    EXPECT_TRUE(Has(copy, "copy_row usb 1 marked 0 name EXT.sor\n"));
    EXPECT_TRUE(Has(State("to-usb"), "copy_row usb 2 marked 0 name LINE-7"));
    EXPECT_TRUE(Has(State("in-folder"), "copy_pattern usb \\硬盘\\DATA\\*.*\n"));
    EXPECT_TRUE(Has(State("in-folder"), "copy_row usb 0 marked 0 name ..\n"));
    EXPECT_TRUE(Has(State("in-folder"), "copy_row usb 1 marked 0 name IN.sor\n"));
    EXPECT_TRUE(Has(State("to-memory"), "copy_pattern usb \\硬盘\\*.*\n"));
    EXPECT_TRUE(Has(State("to-memory"), "copy_row memory 0 marked 0 name EXT.sor\n"));
    EXPECT_TRUE(Has(State("usb-out"), " usb_rows 0 "));
    // Byte for byte, with the write time kept.
    for (const auto& [from, to] :
         {std::pair{saved.front(), fs::path(data_) / "usbdisk" / saved.front().filename()},
          std::pair{fs::path(data_) / "usbdisk" / "EXT.sor", fs::path(internal) / "EXT.sor"}}) {
        ASSERT_TRUE(fs::exists(to)) << to;
        EXPECT_EQ(ReadText(to.string()), ReadText(from.string())) << to;
        EXPECT_EQ(fs::last_write_time(to), fs::last_write_time(from)) << to;
    }

    // Delete one, then all; Fast Save on the form, then a restart.
    Run("key F1\nkey F4\nkey F4\nwait 100\nkey F1\nkey F7\n" + Dump("deleted-one") +
        "key F4\nkey F7\nwait 100\n" + Dump("deleted-all") + "key F8\n" +
        "key F4\nkey F2\nwait 100\ntap 42 162\nkey F5\n" + Dump("fast"));
    const std::string one = State("deleted-one");
    EXPECT_TRUE(Has(one, "page file_browse visible 1 mode 1 "));
    EXPECT_FALSE(Has(one, " name LINE-7\n")) << one;
    EXPECT_TRUE(Has(one, " name EXT\n"));
    EXPECT_TRUE(Has(State("deleted-all"), " rows 0 "));
    EXPECT_TRUE(Found("OLD-").empty());

    EXPECT_NE(Line(State("fast"), "page trace_graph").find("fast_save_button 1"),
              std::string::npos);
    Run("key F1\n" + Dump("restarted"));
    EXPECT_NE(Line(State("restarted"), "page trace_graph").find("fast_save_button 1"),
              std::string::npos);
}

} // namespace
