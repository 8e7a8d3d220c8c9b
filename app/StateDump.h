#pragma once

#include <cstdint>
#include <iosfwd>

class MainDialog;

// The shell's lines of the state dump, then the acquisition's traces and events:
//   screen_code 0x1000
//   test_running 0
//   current_trace 0
void WriteShellDump(std::ostream& out, uint32_t screenCode);
// Registers them, the open message box's number, the lines of the open file page and the
// remote port's (remote_running, remote_clients) with the dump while the main window lives.
void RegisterShellDump(const MainDialog& main);
void UnregisterShellDump();
