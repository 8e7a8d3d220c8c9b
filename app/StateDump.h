#pragma once

#include <cstdint>
#include <iosfwd>

class MainDialog;

// The shell's lines of the state dump, then the acquisition's traces and events:
//   screen_code 0x1000
//   test_running 0
//   current_trace 0
void WriteShellDump(std::ostream& out, uint32_t screenCode);
// Registers both with the dump while the main window lives.
void RegisterShellDump(const MainDialog& main);
void UnregisterShellDump();
