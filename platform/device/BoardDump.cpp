#include "platform/device/BoardDump.h"

#include "platform/device/DevApi.h"

#include <cstdio>
#include <ostream>

namespace dev {

namespace {

constexpr uint32_t kRegControl = 0xAAC;

struct DumpedRegister {
    const char* key;
    uint32_t address;
};
constexpr DumpedRegister kDumped[] = {
    {"laser", kRegLaser},
    {"receiver", kRegReceiver},
    {"control", kRegControl},
    {"opm_gain", kRegOpmGain},
};

} // namespace

void WriteBoardDump(std::ostream& out) {
    const Board& board = CurrentBoard();
    out << "board open " << (board.IsOpen() ? 1 : 0);
    for (const DumpedRegister& r : kDumped) {
        char value[8];
        std::snprintf(value, sizeof value, "0x%04X", board.RegisterValue(r.address));
        out << ' ' << r.key << ' ' << value;
    }
    out << " vfl_line " << static_cast<int>(board.GpioOutput(kGpioFaultLocator)) << '\n';
}

} // namespace dev
