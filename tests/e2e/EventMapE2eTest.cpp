/*
 * Runs the built program as a separate process on a scripted list of keys, taps and waits, then
 * checks the text dumps the script asked for. RunScript writes the script and starts the program;
 * DumpLines, Fields and the helpers on top of them pick values out of a dump. Nothing is shared
 * with the program in memory: settings go in and come back through files under the data folder,
 * and state is seen only through dumps. Each test checks the exit status before it reads a dump.
 */
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/SettingsFiles.h"
#include "settings/TestParameters.h"
#include "support/ProgramRun.h"
#include "support/TestDataFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The built program in script mode: the event-map test on the simulated link and the OTDR
// screen's event list, driven by keys and taps as a user does.
namespace {

// The program on the folder's data with the script of `lines` and further arguments.
ProgramRun RunScript(const TestDataFolder& folder, const std::vector<std::string>& lines,
                     const std::string& arguments = "") {
    std::string script;
    for (const std::string& line : lines) {
        script += line + "\n";
    }
    // The script and the error output lie beside the data folder, not in it, so the program does
    // not find them among its own files.
    const std::string scriptPath = folder.path() + "/script.txt";
    WriteText(scriptPath, script);
    return RunProgramWith("--headless --virtual-time --data " + Quote(folder.path() + "/data") +
                              " --script " + Quote(scriptPath) + " " + arguments,
                          folder.path() + "/stderr.txt");
}

// The lines of a dump that start with `prefix`.
std::vector<std::string> DumpLines(const std::string& dump, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line. Callers end
        // the prefix with a space so that numbers match whole: "event 0 index 2 " does not take
        // index 20.
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// "key value key value ..." after the line's first words.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::map<std::string, std::string> fields;
    std::string key;
    std::string value;
    // Words are taken strictly in pairs, so an odd number of leading words has to be cut off
    // first: in "event_map_event 1 2 category 4" the 2 would be paired with "category". A key
    // without a value at the end is dropped, and a repeated key keeps its last value.
    while (in >> key >> value) {
        fields[key] = value;
    }
    return fields;
}

int IntField(const std::string& line, const std::string& key) {
    // A missing key or a value that is not a number throws, which GoogleTest reports as a failure
    // of the running test.
    return std::stoi(Fields(line).at(key));
}

// The event map's category of the slot's event nearest `km`, or -1.
int CategoryNear(const std::string& dump, int slot, double km) {
    // Joins two kinds of line: the "event" lines give the position and index of an event, and the
    // "event_map_event" line with the same slot and index gives its category.
    const std::string prefix = "event " + std::to_string(slot) + " index ";
    for (const std::string& line : DumpLines(dump, prefix)) {
        std::istringstream in(line.substr(prefix.size()));
        int index = 0;
        in >> index;
        const auto f = Fields(line.substr(line.find(" pos ")));
        // The first event in dump order within 0.1 km is taken, without looking for a closer one:
        // for 11.0 an event at 11.04 matches and one at 11.2 does not.
        if (std::abs(std::stod(f.at("km")) - km) < 0.1) {
            const std::string judged =
                "event_map_event " + std::to_string(slot) + " " + std::to_string(index) + " ";
            const auto lines = DumpLines(dump, judged);
            // An event that was found but has no judged line also gives -1, the same as no event
            // at all.
            return lines.empty() ? -1 : IntField(lines[0].substr(judged.size()), "category");
        }
    }
    return -1;
}

std::string PageLine(const std::string& dump, const std::string& page) {
    const auto lines = DumpLines(dump, "page " + page + " ");
    // The rest of the line keeps its leading space, which Fields skips. A page that is not in the
    // dump gives an empty string, on which IntField then throws.
    return lines.empty() ? std::string() : lines[0].substr(("page " + page).size());
}

} // namespace

TEST(ProgramEventMap, TheTestJudgesEveryEventAndTheKeysWorkTheViews) {
    TestDataFolder folder;
    const std::string data = folder.path() + "/data";
    // The user's own OTDR setup, which the event map borrows.
    ASSERT_TRUE(ce::SetDataRoot(data));
    ASSERT_TRUE(ce::CreateDirectory("\\Userflash\\APP\\"));
    TestParameters = TestParameterSet{};
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.RangeIndex = 7;
    TestParameters.PulseIndex = 9;
    TestParameters.WavelengthMask = 2;
    TestParameters.TraceCount = 1;
    // Has to be on disk before the program starts, because the program reads the file and not this
    // process's TestParameters.
    ASSERT_TRUE(SaveOtdrConfig());

    const std::string d = folder.path() + "/d";
    // The four dumps mark the stages: 1 after the measurement, 2 after stepping through the
    // events, 3 after the view keys and the tap, 4 after leaving the page.
    const ProgramRun run = RunScript(
        folder, {"key F5", "wait 500", "key F14", "wait 30000", "idle", "dump " + d + "1", "key F7",
                 "key F12", "key F12", "dump " + d + "2", "key F5", "tap 300 250", "key F12",
                 "key F16", "dump " + d + "3", "key F8", "dump " + d + "4", "quit"});
    ASSERT_EQ(run.status, 0) << run.stderrText;

    const std::string done = ReadText(d + "1");
    // Both slots must have been measured and must agree on the 20 km length, to within 50 m.
    for (int slot = 0; slot < 2; ++slot) {
        const auto lines = DumpLines(done, "event_map_slot " + std::to_string(slot) + " ");
        ASSERT_EQ(lines.size(), 1u) << done;
        EXPECT_EQ(IntField(lines[0], "measured"), 1);
        EXPECT_GE(IntField(lines[0], "events"), 3);
        EXPECT_NEAR(std::stod(Fields(lines[0]).at("length_km")), 20.0, 0.05);
    }
    EXPECT_EQ(CategoryNear(done, 1, 16.0), 4) << "the 1550 nm bend\n" << done;
    EXPECT_EQ(CategoryNear(done, 1, 12.0), 1) << "a splice";
    EXPECT_EQ(CategoryNear(done, 1, 8.0), 0) << "the connector";

    const std::string stepped = PageLine(ReadText(d + "2"), "event_map");
    EXPECT_EQ(IntField(stepped, "current_slot"), 0) << "OK went on to the next slot";
    EXPECT_EQ(IntField(stepped, "selected_event"), 2);

    const std::string trace = PageLine(ReadText(d + "3"), "event_map");
    EXPECT_EQ(IntField(trace, "map_mode"), 0);
    EXPECT_EQ(IntField(trace, "touch_zone"), 4);
    EXPECT_EQ(IntField(trace, "horizontal_zoom"), 2);
    EXPECT_EQ(IntField(trace, "active_cursor"), 1);

    const std::string left = ReadText(d + "4");
    // The comparison is tied to position 0, so the screen code has to be the first line of the
    // dump.
    EXPECT_EQ(left.rfind("screen_code 0x0000\n", 0), 0u) << left;
    // The file a restart reads holds the user's setup again.
    TestParameters = TestParameterSet{};
    // The globals were cleared just before, so the values checked below can only come from the
    // file.
    LoadAllSettings();
    EXPECT_EQ(TestParameters.MeasureMode, kModeAverage);
    EXPECT_EQ(TestParameters.RangeIndex, 7);
    EXPECT_EQ(TestParameters.PulseIndex, 9);
    EXPECT_EQ(TestParameters.WavelengthMask, 2);
    EXPECT_EQ(TestParameters.TraceCount, 1);
    // Leaves the defaults behind, since this global lives on into later tests of the same process.
    TestParameters = TestParameterSet{};
}

// A bend elsewhere on another link: it loses too little at 1310 nm to show there at all.
TEST(ProgramEventMap, ABendOnAnyLinkIsFlaggedAndItsSpliceIsNot) {
    TestDataFolder folder;
    const std::string fibre = folder.path() + "/bend.fibre";
    // Positions follow from the lengths in metres: the splice lies at 6000, which is 6.0 km, and
    // the bend at 6000 + 5000, which is 11.0 km.
    WriteText(fibre, "fibre 6000 0.33 0.19 0.21\nsplice 0.15\n"
                     "fibre 5000 0.33 0.19 0.21\nbend 0.03 0.8 1.3\n"
                     "fibre 4000 0.33 0.19 0.21\nend -14\n");
    const std::string d = folder.path() + "/d";
    const ProgramRun run = RunScript(
        folder, {"key F5", "wait 500", "key F14", "wait 30000", "idle", "dump " + d, "quit"},
        "--fibre " + Quote(fibre));
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const std::string dump = ReadText(d);
    // The splice serves as the counter-check: flagging every loss as a bend would pass the first
    // line and fail the second.
    EXPECT_EQ(CategoryNear(dump, 1, 11.0), 4) << dump;
    EXPECT_EQ(CategoryNear(dump, 1, 6.0), 1);
}

// On the OTDR screen a tap on a row of the event list moves the active cursor there, and the
// list's delete removes that event.
TEST(ProgramEventMap, TheEventListsRowTapsMoveTheCursorAndDeleteActsOnTheTappedRow) {
    TestDataFolder folder;
    const std::string d = folder.path() + "/d";
    const ProgramRun run =
        RunScript(folder, {"key F1", "key F13", "wait 30000", "idle", "key F5", "wait 300",
                           "dump " + d + "1", "tap 100 444", "wait 300", "dump " + d + "2",
                           "key F4", "wait 300", "dump " + d + "3", "quit"});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const std::string before = ReadText(d + "1");
    const auto rows = DumpLines(before, "event_list_row ");
    // Four rows at least, so that row 2, the one tapped, exists and has another row after it.
    ASSERT_GE(rows.size(), 4u) << before;
    const auto events = DumpLines(before, "event 0 index 2 ");
    ASSERT_EQ(events.size(), 1u);
    // The sample position is noted before the tap and identifies the event through the later
    // dumps.
    const int position = IntField(events[0].substr(events[0].find(" pos ")), "pos");

    const std::string tapped = ReadText(d + "2");
    EXPECT_EQ(IntField(PageLine(tapped, "event_list"), "selected_row"), 2) << tapped;
    EXPECT_EQ(IntField(PageLine(tapped, "event_list"), "highlighted_row"), 2);
    const auto cursorA = DumpLines(tapped, "cursor 0 ");
    ASSERT_EQ(cursorA.size(), 1u);
    // The cursor has to stand on the very sample of the event, not merely close to it.
    EXPECT_EQ(IntField(cursorA[0], "sample"), position);

    const std::string deleted = ReadText(d + "3");
    // One row fewer shows that a single event went, and the loop shows that it was the tapped one.
    // It compares positions because an index can pass to another event once one is removed.
    EXPECT_EQ(DumpLines(deleted, "event_list_row ").size(), rows.size() - 1);
    for (const std::string& line : DumpLines(deleted, "event 0 index ")) {
        EXPECT_NE(IntField(line.substr(line.find(" pos ")), "pos"), position) << line;
    }
}
