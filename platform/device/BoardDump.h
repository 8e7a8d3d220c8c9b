#pragma once

#include <iosfwd>

namespace dev {

// The registers and lines of the process-wide board as the program last set them, one dump
// line:
//   board open 1 laser 0x00C0 receiver 0x0008 control 0x000A opm_gain 0x00C6 vfl_line 1
void WriteBoardDump(std::ostream& out);

} // namespace dev
