#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

// The built program, started as a user or a script starts it, from the end-to-end tests.

struct ProgramRun {
    int status = -1; // the exit status, -1 when it did not exit by itself
    std::string stderrText;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// For the shell.
inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Runs the program with `arguments` (already quoted where needed) and `environment` (shell
// assignments put before the command); its standard error is kept in `errPath`.
inline ProgramRun RunProgramWith(const std::string& arguments, const std::string& errPath,
                                 const std::string& environment = "") {
    const std::string command = environment + " " + Quote(OTDR_BINARY) + " " + arguments + " 2> " +
                                Quote(errPath) + " > /dev/null";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.stderrText = ReadText(errPath);
    return run;
}
