#pragma once

#include "platform/device/BoardOptions.h"
#include "remote/RemoteOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks of one run of the instrument.
struct ProgramOptions {
    bool headless = false;
    bool virtualTime = false;
    int scale = 1;         // SDL window scale, 1 or 2
    std::string dataDir;   // empty: $XDG_DATA_HOME/otdr
    std::string fibreFile; // empty: the built-in fibre
    RemoteOptions remote;
    uint32_t variant = 2; // `ProductVariant`: 1 network-controlled, 0 and 2 hand-held
    std::string scriptFile;
    std::string screenshotFile;
    dev::BoardOptions board; // simulated board: seed, noise, live light, no fibre, faults
    bool showHelp = false;
};

struct ProgramOptionsResult {
    ProgramOptions options;
    std::string error; // empty when the command line was understood
};

ProgramOptionsResult ParseProgramOptions(const std::vector<std::string>& args);

// The text printed by --help.
std::string ProgramOptionsHelp();

// The data folder when --data is not given: $XDG_DATA_HOME/otdr, else ~/.local/share/otdr.
std::string DefaultDataDir();
