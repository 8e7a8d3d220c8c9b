/*
 * Covers the script language from text to effect. ParseScript turns the text into commands or into
 * one error message, and RunScript carries the commands out through the driver of a UiHarness,
 * returning an empty string or the message of the line that failed. Pictures and dumps go through
 * the callbacks of a ScriptTarget, which the tests replace with recorders. Time is virtual unless
 * a test switches to the real clock, so many expectations can name exact ticks.
 */
#include "platform/display/Script.h"

#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "platform/display/Switches.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Shell.h"
#include "platform/ui/VirtualKeys.h"
#include "support/TestDataFolder.h"
#include "support/UiHarness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

using namespace display;
using Op = ScriptCommand::Op;

namespace {

TEST(ScriptParse, EveryCommandOfTheLanguage) {
    ScriptParse p = ParseScript("# a comment\n"
                                "key F14\n"
                                "down F7\n"
                                "\n"
                                "up F7\n"
                                "hold F7 45\n"
                                "tap 320 240\n"
                                "wait 1500\n"
                                "idle\n"
                                "usb in\n"
                                "sd out\n"
                                "power\n"
                                "shot out/a.png\n"
                                "dump state.txt\n"
                                "dump-now now.txt\n"
                                "key 5\n"
                                "waitfile cue/next\n"
                                "type  Line 7 \xE5\x85\x89\r\n"
                                "quit\n");
    ASSERT_EQ(p.error, "");
    // One set of fields serves the different commands. `a` holds a repeat count, a time, an X or 1
    // and 0 for in and out; `b` holds the Y of a tap. `path` also carries the text of `type`: the
    // blanks before it and the carriage return are dropped, while inner blanks and non-ASCII bytes
    // stay.
    struct Want {
        Op op;
        ui::UINT vk;
        int a, b;
        const char* path;
        int line;
    } want[] = {
        {Op::Key, ui::VK_F14, 0, 0, "", 2},
        {Op::Down, ui::VK_F7, 0, 0, "", 3},
        {Op::Up, ui::VK_F7, 0, 0, "", 5},
        {Op::Hold, ui::VK_F7, 45, 0, "", 6},
        {Op::Tap, 0, 320, 240, "", 7},
        {Op::Wait, 0, 1500, 0, "", 8},
        {Op::Idle, 0, 0, 0, "", 9},
        {Op::Usb, 0, 1, 0, "", 10},
        {Op::Sd, 0, 0, 0, "", 11},
        {Op::Power, 0, 0, 0, "", 12},
        {Op::Shot, 0, 0, 0, "out/a.png", 13},
        {Op::Dump, 0, 0, 0, "state.txt", 14},
        {Op::DumpNow, 0, 0, 0, "now.txt", 15},
        {Op::Key, '5', 0, 0, "", 16},
        {Op::WaitFile, 0, 0, 0, "cue/next", 17},
        {Op::Type, 0, 0, 0, "Line 7 \xE5\x85\x89", 18},
        {Op::Quit, 0, 0, 0, "", 19},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists with the same number.
    ASSERT_EQ(p.commands.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const ScriptCommand& c = p.commands[i];
        EXPECT_EQ(c.op, want[i].op) << i;
        EXPECT_EQ(c.vk, want[i].vk) << i;
        EXPECT_EQ(c.a, want[i].a) << i;
        EXPECT_EQ(c.b, want[i].b) << i;
        EXPECT_EQ(c.path, want[i].path) << i;
        EXPECT_EQ(c.line, want[i].line) << i;
    }
}

TEST(ScriptParse, ABadLineIsNamedByItsNumber) {
    // The cases sit just past a limit where there is one: F17 follows the last key F16, and 640
    // and 480 are the first coordinates off the screen. Numbers must be used up to their end, so
    // `4x` is refused. An `optical` line with a missing argument gets the general usage, one with
    // a bad value gets the message of its own form.
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"key F14\njump 3\n", "line 2: unknown command 'jump'"},
        {"key F17", "line 1: unknown key 'F17'"},
        {"key", "line 1: 'key' takes 1 argument"},
        {"idle\n\nhold F7", "line 3: 'hold' takes 2 arguments"},
        {"hold F7 -1", "line 1: bad repeat count '-1'"},
        {"hold F7 4x", "line 1: bad repeat count '4x'"},
        {"tap 640 10", "line 1: tap needs X in 0..639 and Y in 0..479"},
        {"tap 10 480", "line 1: tap needs X in 0..639 and Y in 0..479"},
        {"wait soon", "line 1: bad time 'soon'"},
        {"usb maybe", "line 1: 'usb' takes in or out"},
        {"quit now", "line 1: 'quit' takes 0 arguments"},
        {"shot", "line 1: 'shot' takes 1 argument"},
        {"type   \r", "line 1: 'type' takes a text"},
        {"optical", "line 1: optical takes loopback DB, inject DBM NM, dark or stray COUNTS"},
        {"optical inject -13", "line 1: optical takes loopback DB, inject DBM NM, dark or stray "
                               "COUNTS"},
        {"optical loopback x", "line 1: optical loopback: cord loss in 0..100 dB"},
        {"waitfile", "line 1: 'waitfile' takes 1 argument"},
    };
    for (const Case& c : cases) {
        ScriptParse p = ParseScript(c.script);
        EXPECT_EQ(p.error, c.error) << c.script;
        // One bad line empties the whole list, even when good lines came before it, so a caller
        // cannot run half a script by mistake.
        EXPECT_TRUE(p.commands.empty()) << c.script;
    }
}

// A window that logs what the script did to it.
class Probe : public ui::Window {
public:
    std::vector<std::string> log;

protected:
    // The repeat flag tells an automatic repeat from the first press. The tick is logged as well,
    // so that the test can check the pace of a held key.
    void OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT flags) override {
        log.push_back(std::string(flags & ui::KF_REPEAT ? "repeat " : "down ") +
                      ui::VirtualKeyName(vk) + " @" + std::to_string(ce::GetTickCount()));
    }
    void OnKeyUp(ui::UINT vk, ui::UINT, ui::UINT) override {
        log.push_back(std::string("up ") + ui::VirtualKeyName(vk));
    }
    void OnLButtonDown(ui::UINT, ui::Point p) override {
        log.push_back("tap " + std::to_string(p.x) + " " + std::to_string(p.y));
    }
};

TEST(ScriptRun, DrivesKeysTapsTimeSwitchesAndFiles) {
    UiHarness h;
    Probe probe;
    probe.Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
    // The switches are shared by the process, so the test begins and ends with a reset. The
    // handlers below refer to the local `events` and must not be called once the test has
    // returned.
    ResetSwitches();
    std::vector<std::string> events;
    SetUsbDiskHandler([&](bool in) { events.push_back(in ? "usb in" : "usb out"); });
    SetPowerSwitchHandler([&] { events.push_back("power"); });
    std::vector<std::string> files;
    ScriptTarget target;
    target.shot = [&](const std::string& p) {
        files.push_back("shot " + p);
        return true;
    };
    target.dump = [&](const std::string& p) {
        files.push_back("dump " + p);
        // Fails for one path only, to see what the script does after a failed write.
        return p != "readonly/x";
    };
    // The wait puts the clock at 1000. `hold F7 3` means one press and three repeats: the first
    // repeat comes after 500 ms at 1500, the next ones 50 ms apart at 1550 and 1600. The key press
    // and the tap take no time of their own.
    ScriptParse p = ParseScript("wait 1000\nkey F14\nhold F7 3\ntap 10 20\nusb in\nusb in\n"
                                "power\nshot a.png\ndump d.txt\ndump readonly/x\nkey F1\n");
    ASSERT_EQ(p.error, "");
    std::string failure = RunScript(p.commands, h.Driver(), target);
    EXPECT_EQ(failure, "line 10: cannot write readonly/x");
    std::vector<std::string> expected = {
        "down F14 @1000",  "up F14",          "down F7 @1000", "repeat F7 @1500",
        "repeat F7 @1550", "repeat F7 @1600", "up F7",         "tap 10 20",
    };
    EXPECT_EQ(probe.log, expected);
    EXPECT_EQ(events, (std::vector<std::string>{"usb in", "power"})); // one event per change
    EXPECT_EQ(files, (std::vector<std::string>{"shot a.png", "dump d.txt", "dump readonly/x"}));
    EXPECT_TRUE(IsUsbDiskInserted());
    ResetSwitches();
}

// `type` reaches the focused edit as the PC keyboard's text does: only while the input panel
// is shown.
TEST(ScriptRun, TypeSendsTheTextToTheFocusedEdit) {
    UiHarness h;
    ui::Edit edit;
    edit.Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 200, 30), nullptr);
    h.Driver().RunOnUi([&] { edit.SetFocus(); });
    ScriptParse hidden = ParseScript("type no panel\n");
    // Typing without the panel is not an error: the script succeeds and the text is simply not
    // delivered. No callbacks are needed, as `type` writes no file.
    ASSERT_EQ(RunScript(hidden.commands, h.Driver(), {}), "");
    EXPECT_EQ(edit.GetWindowText(), "");
}

TEST(ScriptRun, TypeReachesTheEditWhileThePanelShows) {
    UiHarness h;
    ui::Edit edit;
    edit.Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 200, 30), nullptr);
    h.Driver().RunOnUi([&] {
        edit.SetFocus();
        // The panel makes the difference to the test above; the focus alone is not enough.
        ui::SipShowIM(true);
    });
    ScriptParse typed = ParseScript("type A-1 \xE5\x85\x89\n");
    ASSERT_EQ(RunScript(typed.commands, h.Driver(), {}), "");
    EXPECT_EQ(edit.GetWindowText(), "A-1 \xE5\x85\x89");
    // Hidden again so that a later test does not find the panel open.
    ui::SipShowIM(false);
}

TEST(ScriptRun, OpticalLinesSetThePowerMeterPort) {
    UiHarness h;
    // The `optical` lines act on the current board, so one has to be installed before the script
    // runs.
    dev::InstallBoard(std::make_unique<dev::Board>());
    ScriptParse p = ParseScript("optical inject -13.0 1310\noptical stray 40\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(p.commands[0].op, Op::Optical);
    EXPECT_EQ(RunScript(p.commands, h.Driver(), ScriptTarget{}), "");
    // Read after both lines have run: `stray` changed its own value and kept what `inject` had set
    // before it.
    const dev::OpmPortOptions port = dev::CurrentBoard().OpmPort();
    EXPECT_EQ(port.input, dev::OpmInput::External);
    EXPECT_DOUBLE_EQ(port.externalDbm, -13.0);
    EXPECT_EQ(port.externalNm, 1310);
    EXPECT_DOUBLE_EQ(port.strayCounts, 40.0);
    dev::InstallBoard(nullptr);
}

// While the target is busy (a test runs) `idle` and `dump` wait for its end; `dump-now` and
// `shot` take the state as it is, so a script can look at a test while it runs.
TEST(ScriptRun, IdleAndDumpWaitForTheTestDumpNowAndShotDoNot) {
    UiHarness h;
    std::vector<std::pair<std::string, uint32_t>> files;
    // Builds a callback that notes its kind, path and the time of the call. The inner lambda
    // outlives this call, so it copies the pointer `what`, which leads to a string literal, and
    // refers only to `files`.
    auto record = [&](const char* what) {
        return [&files, what](const std::string& p) {
            files.emplace_back(std::string(what) + " " + p, ce::GetTickCount());
            return true;
        };
    };
    ScriptTarget target;
    target.shot = record("shot");
    target.dump = record("dump");
    // Two tests: one until 1 s, one from 1.5 s to 2.5 s.
    target.busy = [] {
        const uint32_t t = ce::GetTickCount();
        return t < 1000 || (t >= 1500 && t < 2500);
    };
    // The script passes through both busy spans. `a` and `b` are taken at 0, and `c` waits for the
    // first test to end at 1000. The wait of 600 then lands near 1600, inside the second test,
    // where `d` is taken at once. `idle` holds `e` back until 2500.
    ScriptParse p =
        ParseScript("dump-now a\nshot b\ndump c\nwait 600\ndump-now d\nidle\ndump-now e\n");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(RunScript(p.commands, h.Driver(), target), "");
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0], std::make_pair(std::string("dump a"), 0u));
    EXPECT_EQ(files[1], std::make_pair(std::string("shot b"), 0u));
    EXPECT_EQ(files[2].first, "dump c");
    EXPECT_GE(files[2].second, 1000u);
    // Leaves 100 ms of room, so the end of the test may be noticed a little late, but not much.
    EXPECT_LT(files[2].second, 1100u);
    EXPECT_EQ(files[3].first, "dump d");
    EXPECT_LT(files[3].second, 2500u);
    EXPECT_EQ(files[4].first, "dump e");
    EXPECT_GE(files[4].second, 2500u);
}

// A window whose timer stands for a live test's step: each tick blocks for longer than its
// period, as an acquisition cycle does, so a tick is always overdue.
class SlowTicker : public ui::Window {
public:
    int ticks = 0;

protected:
    // Counts before it blocks, so a step in progress is already included. With a period of 40 ms,
    // a step of 150 ms lets the next tick fall due long before it ends.
    void OnTimer(ui::UINT_PTR) override {
        ++ticks;
        ce::Sleep(150);
    }
};

// On the real clock a shot takes the screen between two steps without running another one,
// and a wait ends with the first step that passes its time instead of also running the steps
// that fell due meanwhile.
TEST(ScriptRun, OnTheRealClockShotAndWaitDoNotWaitOutALiveTest) {
    UiHarness h;
    ce::Clock::UseVirtualTime(false);
    SlowTicker ticker;
    ticker.Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
    h.Driver().RunOnUi([&] { ticker.SetTimer(1, 40); });
    // Longer than the period of 40 ms, so at least one step has run before the script begins.
    h.Driver().RunFor(50);
    ASSERT_GE(ticker.ticks, 1);
    std::vector<int> ticksAtShot;
    ScriptTarget target;
    target.shot = [&](const std::string&) {
        ticksAtShot.push_back(ticker.ticks);
        return true;
    };
    const int before = ticker.ticks;
    // The first shot must see the count unchanged. The wait of 100 ms then runs one step, which
    // takes 150 ms and so passes its end; the second shot must see exactly one more. Catching up
    // on overdue ticks would give a higher count.
    ScriptParse p = ParseScript("shot a.png\nwait 100\nshot b.png\n");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(RunScript(p.commands, h.Driver(), target), "");
    // The clock mode is shared, so it goes back to virtual before the last check.
    ce::Clock::UseVirtualTime(true);
    EXPECT_EQ(ticksAtShot, (std::vector<int>{before, before + 1}));
}

// The outside client's cue: the script waits for the file, and the virtual clock keeps the pace
// of the host meanwhile instead of jumping ahead.
TEST(ScriptRun, WaitFileRunsTheInstrumentUntilTheCue) {
    UiHarness h;
    TestDataFolder folder;
    const std::string cue = folder.path() + "/cue";
    ScriptParse p = ParseScript("waitfile " + cue + "\nquit\n");
    ASSERT_EQ(p.error, "");
    // With no descriptors, poll is a plain sleep of 300 ms on the host, which the virtual clock
    // does not shorten.
    std::thread client([&cue] {
        ::poll(nullptr, 0, 300);
        std::ofstream(cue) << "go";
    });
    const uint32_t before = ce::GetTickCount();
    EXPECT_EQ(RunScript(p.commands, h.Driver(), ScriptTarget{}), "");
    // Has to be read before the join. Afterwards the client has written the file in any case, and
    // the check would prove nothing.
    const bool returnedAfterCue = std::filesystem::exists(cue);
    // The thread refers to the local `cue`, and destroying a std::thread that was not joined ends
    // the program.
    client.join();
    EXPECT_TRUE(returnedAfterCue);
    // The clock moved while the script waited, but never jumped ahead by a virtual day.
    const uint32_t elapsed = ce::GetTickCount() - before;
    EXPECT_GT(elapsed, 0u);
    EXPECT_LT(elapsed, 60000u);
}

} // namespace
