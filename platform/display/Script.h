#pragma once

#include "platform/ui/Automation.h"
#include "platform/ui/Types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

// One line of a `--script` file:
//   key F14 | down F7 | up F7 | hold F7 45 | tap X Y | wait MS | idle | usb in|out | sd in|out
//   power | shot FILE.png | dump FILE | dump-now FILE | waitfile FILE | type TEXT | quit
//   optical loopback DB | optical inject DBM NM | optical dark | optical stray COUNTS
// `waitfile` runs the instrument until FILE exists: the cue of a test driving it from outside
// (over the remote port). The clock keeps the pace of the host's meanwhile, virtual or not.
// Blank lines and lines starting with '#' are skipped. `idle` and `dump` wait while the target
// is busy (a test runs); `shot` and `dump-now` take the screen or the state as it is, so a
// script can look at a test while it runs. `type` takes the rest of its line, blanks
// included, and sends it as the PC keyboard's text does.
struct ScriptCommand {
    enum class Op {
        Key,
        Down,
        Up,
        Hold,
        Tap,
        Wait,
        Idle,
        Usb,
        Sd,
        Power,
        Shot,
        Dump,
        DumpNow,
        WaitFile,
        Type,
        Quit,
        Optical
    };
    Op op = Op::Idle;
    ui::UINT vk = 0;
    int a = 0;                      // hold: repeats; tap: x; wait: ms; usb / sd: 1 in, 0 out
    int b = 0;                      // tap: y
    std::string path;               // shot / dump: the file; type: the text
    std::vector<std::string> words; // optical: the words after the verb
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error; // "line N: ..." for the first bad line; empty when all is well
};

ScriptParse ParseScript(std::string_view text);

// What the commands act on besides the UI: the front end supplies them.
struct ScriptTarget {
    std::function<bool(const std::string& path)> shot; // writes the screen as PNG
    std::function<bool(const std::string& path)> dump; // writes the state dump
    std::function<bool()> busy;                        // true while a test runs
};

// Runs the commands against the UI, each until the UI is idle again; ends with a quit (the
// `quit` line, or the end of the script). Returns "" or "line N: ..." for a command that
// failed (a file that could not be written).
std::string RunScript(const std::vector<ScriptCommand>& commands, ui::Automation& ui,
                      const ScriptTarget& target);

} // namespace display
