#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

// Programs the instrument starts (the end-face camera program "\Userflash\APP\amcap.exe", the
// system shell "\windows\explorer.exe", updaters) are simulated: a start is recorded and the
// program shows in the process snapshot until the simulator closes it. Nothing is ever run on
// the host.
struct ProcessStart {
    uint32_t id = 0;
    std::string path; // as the instrument gave it
    std::string arguments;
    uint64_t startedAtUs = 0; // Clock::NowUs
};

struct ProcessEntry {
    uint32_t id = 0;
    std::string exeName; // the file name only ("amcap.exe"), as a toolhelp snapshot lists it
};

// Records the start; false (nothing recorded) for an empty path.
bool StartProcess(std::string_view path, std::string_view arguments = {},
                  uint32_t* processId = nullptr);
// Every start since the program began (or the last ClearProcessLog), in order.
std::vector<ProcessStart> StartedProcesses();
// The programs running now, in start order.
std::vector<ProcessEntry> ProcessSnapshot();
// The simulator closes every running program of that file name (compared without regard to
// case), e.g. the user leaving the camera program. Returns how many were closed.
int CloseSimulatedProgram(std::string_view exeName);
// Tests: forgets every start and running program.
void ClearProcessLog();

} // namespace ce
