/*
 * Turns the command line into a ProgramOptions, or into a one-line error text. ParseProgramOptions
 * walks the arguments once from left to right; options with a checked value go through a helper
 * that returns an empty string on success and the error otherwise. The first error ends the walk,
 * and what was read before it stays in the result, so a caller has to look at the error before
 * using the options. ProgramOptionsHelp and DefaultDataDir stand apart from the parsing.
 */
#include "app/ProgramOptions.h"

#include "remote/NetworkSettings.h"

#include <charconv>
#include <cstdlib>

namespace {

// Writes the port only on success. An empty text or a minus sign fails in from_chars, "80x" fails
// because the scan stops before the end, and "70000" fits an unsigned but fails the range check.
bool ParsePort(const std::string& text, uint16_t& port) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > 65535) {
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

// The sockets layer reads "010" as no address at all: leading zeros go.
std::string CanonicalIpv4(const std::string& valid) {
    std::string out;
    size_t at = 0;
    while (at <= valid.size()) {
        size_t dot = valid.find('.', at);
        if (dot == std::string::npos) {
            dot = valid.size();
        }
        unsigned part = 0;
        std::from_chars(valid.data() + at, valid.data() + dot, part);
        out += (out.empty() ? "" : ".") + std::to_string(part);
        // After the last part dot is the length, so at becomes length + 1 and the loop ends.
        at = dot + 1;
    }
    return out;
}

// ADDR, ADDR:PORT or :PORT; ADDR is a dotted IPv4 address.
std::string ParseListen(const std::string& text, RemoteOptions& remote) {
    auto colon = text.rfind(':');
    std::string address = colon == std::string::npos ? text : text.substr(0, colon);
    if (!address.empty() && !IsValidIpv4(address)) {
        return "--listen: '" + address + "' is not an IPv4 address (like 127.0.0.1)";
    }
    if (colon != std::string::npos) {
        uint16_t port = 0;
        if (!ParsePort(text.substr(colon + 1), port)) {
            return "--listen: bad port in '" + text + "' (0..65535)";
        }
        remote.listenPort = port;
    }
    if (!address.empty()) {
        remote.listenAddress = CanonicalIpv4(address);
    }
    remote.listenAtBoot = true;
    return {};
}

std::string ParseVariant(const std::string& text, uint32_t& variant) {
    if (text != "0" && text != "1" && text != "2") {
        return "--variant takes 0, 1 or 2";
    }
    // The comparison above leaves one digit, so subtracting '0' is enough: "2" gives 2.
    variant = static_cast<uint32_t>(text[0] - '0');
    return {};
}

std::string ParseSeed(const std::string& text, dev::BoardOptions& board) {
    uint32_t seed = 0;
    // Parsing straight into 32 bits makes from_chars report 4294967296 as out of range instead of
    // wrapping it to 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return "--seed takes a whole number of 0..4294967295";
    }
    board.seed = seed;
    return {};
}

std::string ParseNoise(const std::string& text, dev::BoardOptions& board) {
    constexpr double kMaxNoiseCounts = 10000;
    double counts = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), counts);
    // Written as !(counts >= 0) because from_chars accepts "nan", and a NaN fails every
    // comparison; counts < 0 would let it through. An "inf" is caught by the upper limit.
    if (ec != std::errc() || end != text.data() + text.size() || !(counts >= 0) ||
        counts > kMaxNoiseCounts) {
        return "--noise takes counts of 0..10000";
    }
    board.noiseRmsCounts = counts;
    return {};
}

} // namespace

ProgramOptionsResult ParseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptionsResult result;
    ProgramOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the following argument and moves the loop's own i past it, so it is not read again
        // as an option. It is taken as it stands, even with leading dashes: "--data --headless"
        // names a folder "--headless". At the end of the list it sets the error and leaves out
        // alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later in the line still gives an error.
            o.showHelp = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--virtual-time") {
            o.virtualTime = true;
        } else if (arg == "--data") {
            // The result can be ignored here and for the other plain file options, because the
            // check at the end of the loop body sees the error.
            value(o.dataDir);
        } else if (arg == "--fibre") {
            value(o.fibreFile);
        } else if (arg == "--script") {
            value(o.scriptFile);
        } else if (arg == "--screenshot") {
            value(o.screenshotFile);
        } else if (arg == "--listen") {
            if (value(text)) {
                result.error = ParseListen(text, o.remote);
            }
        } else if (arg == "--variant") {
            if (value(text)) {
                result.error = ParseVariant(text, o.variant);
            }
        } else if (arg == "--allow-update") {
            o.remote.allowUpdate = true;
        } else if (arg == "--scale") {
            if (value(text)) {
                if (text == "1" || text == "2") {
                    o.scale = text[0] - '0';
                } else {
                    result.error = "--scale takes 1 or 2";
                }
            }
        } else if (arg == "--seed") {
            if (value(text)) {
                result.error = ParseSeed(text, o.board);
            }
        } else if (arg == "--noise") {
            if (value(text)) {
                result.error = ParseNoise(text, o.board);
            }
        } else if (arg == "--live-light") {
            o.board.liveLight = true;
        } else if (arg == "--no-fibre") {
            o.board.noFibre = true;
        } else if (arg == "--board-fault") {
            if (value(text)) {
                // May come several times; each word is applied to the same board options, on top
                // of the earlier ones.
                result.error = dev::ApplyBoardFault(text, o.board);
            }
        } else {
            result.error = "unknown option '" + arg + "' (see --help)";
        }
        if (!result.error.empty()) {
            break;
        }
    }
    return result;
}

std::string ProgramOptionsHelp() {
    // The adjacent literals are joined before the + is applied, so its right operand, the
    // std::string from BoardFaultHelp, makes the sum a string. The fault list therefore lands
    // between the --board-fault line and the --help line.
    return "usage: otdr [options]\n"
           "  --headless            run without a window\n"
           "  --data DIR            instrument storage (default ~/.local/share/otdr)\n"
           "  --fibre FILE          fibre connected to the OTDR port (default: built-in link)\n"
           "  --listen ADDR[:PORT]  start the remote port with the program on this IPv4 address\n"
           "                        (default 127.0.0.1, configured port); port 0 takes a free\n"
           "                        port; prints 'listening ADDR:PORT' once it listens\n"
           "  --variant N           product variant: 2 hand-held (default), 1 network-controlled\n"
           "                        (remote port at start, binary packets), 0 hand-held\n"
           "  --allow-update        let a remote client store a new program (default: refused)\n"

           "  --virtual-time        simulated clock that jumps ahead while idle\n"
           "  --script FILE         run keys, taps, waits and screenshots from FILE, then exit\n"
           "  --screenshot FILE     write the screen as PNG at exit\n"
           "  --scale 1|2           window scale\n"
           "  --seed N              noise seed of the simulated board (default 1)\n"
           "  --noise COUNTS        receiver noise per acquisition (default 8)\n"
           "  --live-light          light in the fibre\n"
           "  --no-fibre            nothing connected to the OTDR port\n"
           "  --board-fault WORD    make the simulated board misbehave (repeatable):\n" +
           dev::BoardFaultHelp() + "  --help                this text\n";
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset; otherwise "/srv/d" gives "/srv/d/otdr".
    if (xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/otdr";
    }
    const char* home = std::getenv("HOME");
    // Without HOME the path starts at the current folder.
    return std::string(home != nullptr ? home : ".") + "/.local/share/otdr";
}
