#include "platform/display/Script.h"

#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "platform/display/Switches.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VirtualKeys.h"

#include <charconv>
#include <filesystem>
#include <poll.h>
#include <sstream>

namespace display {
namespace {

using Op = ScriptCommand::Op;

// Limits on numbers from a script: a typo must not hold a key for a day or tap off-screen.
constexpr int kMaxRepeats = 10000;
constexpr int kMaxWaitMs = 24 * 3600 * 1000;
// How often `idle` looks whether the test has ended.
constexpr uint32_t kBusyPollMs = 40;
// How often `waitfile` looks for its file.
constexpr uint32_t kFilePollMs = 10;

enum class Args { None, Key, KeyCount, Point, Ms, InOut, Path, Optical, Text };

struct Verb {
    const char* name;
    Op op;
    Args args;
};

constexpr Verb kVerbs[] = {
    {"key", Op::Key, Args::Key},
    {"down", Op::Down, Args::Key},
    {"up", Op::Up, Args::Key},
    {"hold", Op::Hold, Args::KeyCount},
    {"tap", Op::Tap, Args::Point},
    {"wait", Op::Wait, Args::Ms},
    {"idle", Op::Idle, Args::None},
    {"usb", Op::Usb, Args::InOut},
    {"sd", Op::Sd, Args::InOut},
    {"power", Op::Power, Args::None},
    {"shot", Op::Shot, Args::Path},
    {"dump", Op::Dump, Args::Path},
    {"dump-now", Op::DumpNow, Args::Path},
    {"waitfile", Op::WaitFile, Args::Path},
    {"quit", Op::Quit, Args::None},
    {"optical", Op::Optical, Args::Optical},
    {"type", Op::Type, Args::Text},
};

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// The text of a `type` line: everything after the verb and the blanks that follow it, without
// a carriage return of a file written on another system.
std::string TextAfterVerb(std::string_view line) {
    size_t at = line.find_first_not_of(" \t");
    at = line.find_first_of(" \t", at);
    at = at == std::string_view::npos ? line.size() : line.find_first_not_of(" \t", at);
    std::string text(at == std::string_view::npos ? std::string_view() : line.substr(at));
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

bool ParseInt(const std::string& s, int lo, int hi, int* out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// Fills `cmd` from the words after the verb; returns the complaint, or "".
std::string ParseArgs(const Verb& verb, const std::vector<std::string>& w, std::string_view line,
                      ScriptCommand* cmd) {
    if (verb.args == Args::Text) {
        cmd->path = TextAfterVerb(line);
        return cmd->path.empty() ? std::string("'") + verb.name + "' takes a text" : "";
    }
    size_t want = 0;
    switch (verb.args) {
    case Args::Optical: // the optical input checks its own words below
        want = w.size() - 1;
        break;
    case Args::None:
    case Args::Text:
        want = 0;
        break;
    case Args::Key:
    case Args::Ms:
    case Args::InOut:
    case Args::Path:
        want = 1;
        break;
    case Args::KeyCount:
    case Args::Point:
        want = 2;
        break;
    }
    if (w.size() - 1 != want)
        return std::string("'") + verb.name + "' takes " + std::to_string(want) +
               (want == 1 ? " argument" : " arguments");
    switch (verb.args) {
    case Args::None:
        return "";
    case Args::Key:
    case Args::KeyCount:
        cmd->vk = ui::VirtualKeyFromName(w[1].c_str());
        if (cmd->vk == 0)
            return "unknown key '" + w[1] + "'";
        if (verb.args == Args::KeyCount && !ParseInt(w[2], 0, kMaxRepeats, &cmd->a))
            return "bad repeat count '" + w[2] + "'";
        return "";
    case Args::Point:
        if (!ParseInt(w[1], 0, ui::kScreenWidth - 1, &cmd->a) ||
            !ParseInt(w[2], 0, ui::kScreenHeight - 1, &cmd->b))
            return "tap needs X in 0..639 and Y in 0..479";
        return "";
    case Args::Ms:
        if (!ParseInt(w[1], 0, kMaxWaitMs, &cmd->a))
            return "bad time '" + w[1] + "'";
        return "";
    case Args::InOut:
        if (w[1] != "in" && w[1] != "out")
            return std::string("'") + verb.name + "' takes in or out";
        cmd->a = w[1] == "in" ? 1 : 0;
        return "";
    case Args::Path:
        cmd->path = w[1];
        return "";
    case Args::Text:
        return "";
    case Args::Optical: {
        cmd->words.assign(w.begin() + 1, w.end());
        dev::OpmPortOptions scratch;
        return dev::ApplyOpticalInput(cmd->words, scratch);
    }
    }
    return "";
}

// Idle, and no test running: a test runs on timer ticks, between which the UI is idle too.
void RunUntilNotBusy(ui::Automation& ui, const ScriptTarget& target) {
    ui.RunUntilIdle();
    while (target.busy && target.busy() && !ui.Finished()) {
        ui.RunFor(kBusyPollMs);
        ui.RunUntilIdle();
    }
}

// Polls in steps of the host's time: on the virtual clock each step also moves the clock by as
// much, so whatever the outside client started runs at the pace it would on the instrument.
void WaitForFile(const std::string& path, ui::Automation& ui) {
    std::error_code error;
    while (!ui.Finished() && !std::filesystem::exists(path, error)) {
        ui.RunFor(kFilePollMs);
        if (ce::Clock::IsVirtual()) {
            ::poll(nullptr, 0, static_cast<int>(kFilePollMs));
        }
    }
}

} // namespace

ScriptParse ParseScript(std::string_view text) {
    ScriptParse result;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        std::vector<std::string> w = Words(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs) {
            if (w[0] == v.name)
                verb = &v;
        }
        std::string complaint = verb ? "" : "unknown command '" + w[0] + "'";
        ScriptCommand cmd;
        if (verb) {
            cmd.op = verb->op;
            complaint = ParseArgs(*verb, w, line, &cmd);
        }
        if (!complaint.empty()) {
            result.commands.clear();
            result.error = "line " + std::to_string(lineNo) + ": " + complaint;
            return result;
        }
        cmd.line = lineNo;
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

std::string RunScript(const std::vector<ScriptCommand>& commands, ui::Automation& ui,
                      const ScriptTarget& target) {
    auto fail = [](const ScriptCommand& c, const std::string& what) {
        return "line " + std::to_string(c.line) + ": " + what;
    };
    for (const ScriptCommand& c : commands) {
        if (ui.Finished())
            break; // the program ended (a key closed it): nothing left to drive
        switch (c.op) {
        case Op::Key:
            ui.Key(c.vk);
            break;
        case Op::Down:
            ui.KeyDown(c.vk, false);
            break;
        case Op::Up:
            ui.KeyUp(c.vk);
            break;
        case Op::Hold:
            ui.Hold(c.vk, c.a);
            break;
        case Op::Tap:
            ui.Tap(ui::Point(c.a, c.b));
            break;
        case Op::Wait:
            ui.RunFor(static_cast<uint32_t>(c.a));
            break;
        case Op::Idle:
            RunUntilNotBusy(ui, target);
            break;
        case Op::Usb:
            ui.RunOnUi([&c] { SetUsbDiskInserted(c.a != 0); });
            break;
        case Op::Sd:
            ui.RunOnUi([&c] { SetSdCardInserted(c.a != 0); });
            break;
        case Op::Power:
            ui.RunOnUi([] { PressPowerSwitch(); });
            break;
        case Op::Optical:
            ui.RunOnUi([&c] {
                dev::Board& board = dev::CurrentBoard();
                dev::OpmPortOptions port = board.OpmPort();
                dev::ApplyOpticalInput(c.words, port);
                board.SetOpmPort(port);
            });
            break;
        case Op::Shot:
            // The screen as it stands: every action ends at an idle point, painted. Running the
            // UI on first would wait out the next step of a running test.
            if (!target.shot || !target.shot(c.path))
                return fail(c, "cannot write " + c.path);
            break;
        case Op::Dump:
        case Op::DumpNow:
            if (c.op == Op::Dump)
                RunUntilNotBusy(ui, target);
            if (!target.dump || !target.dump(c.path))
                return fail(c, "cannot write " + c.path);
            break;
        case Op::WaitFile:
            WaitForFile(c.path, ui);
            break;
        case Op::Type:
            ui.Type(c.path);
            break;
        case Op::Quit:
            ui.Quit(0);
            return "";
        }
    }
    if (!ui.Finished())
        ui.Quit(0);
    return "";
}

} // namespace display
