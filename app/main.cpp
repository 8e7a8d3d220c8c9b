#include "app/ProgramOptions.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ProgramOptionsResult parsed = ParseProgramOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "otdr: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.showHelp) {
        std::fputs(ProgramOptionsHelp().c_str(), stdout);
        return 0;
    }
    return 0;
}
