#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dev {

enum class DoneFault {
    None,
    Never,     // "USER0_EVENT" is never raised
    Late,      // raised lateMs after the normal latency
    FailAfter, // the first failAfter acquisitions complete, later ones never do
};

// Faults the board can be told to show, so every refusal of the program can be reached.
struct BoardFaults {
    bool openFails = false;
    DoneFault done = DoneFault::None;
    uint32_t lateMs = 1000;
    uint32_t failAfter = 0;
    bool allWordsFfff = false;     // circuitry failure: every sample word reads 0xFFFF
    bool fibreBeyondRange = false; // the fibre goes on past the end of the sample memory
};

// What reaches the power-meter port.
enum class OpmInput {
    Loopback, // the instrument's light source, through a patch cord
    External, // a fixed power from elsewhere
    Dark,     // nothing
};

struct OpmPortOptions {
    OpmInput input = OpmInput::Loopback;
    double sourceDbm = -5.0;      // light-source output power
    double patchCordLossDb = 0.5; // loss of the loop-back cord
    double externalDbm = -20.0;
    int externalNm = 1550;
    // Light reaching the detector around the port (an open port in a bright room): ADC counts
    // on every range, whether the front end is on or not, so the zero procedure sees them.
    double strayCounts = 0.0;
};

// Applies one change of what reaches the power-meter port, from the words of a script line:
// "loopback DB" (the light source through a cord of that loss), "inject DBM NM" (a fixed power
// at a wavelength), "dark", "stray COUNTS" (0 ends it). Returns an error text, empty when
// understood; on an error nothing changes.
std::string ApplyOpticalInput(const std::vector<std::string>& words, OpmPortOptions& opm);

enum class TestPattern {
    None,
    // Every sample word holds its own sample time in 2.5 ns steps (modulo 65536), so a raw
    // trace shows whether the read-out interleaved, banked and shifted the words correctly.
    Ramp,
};

// Named events the simulated drivers create at boot.
inline constexpr std::array<const char*, 5> kDriverEventNames = {
    "USER0_EVENT", "POWER_SW_EVENT", "POWEROFF_EVENT", "UDISK_INSERTED", "UDISK_REMOVED"};

struct BoardOptions {
    std::optional<uint32_t> seed;         // overrides the fibre file's; default 1
    std::optional<double> noiseRmsCounts; // overrides the fibre file's; default 8
    bool liveLight = false;               // light in the fibre, far above the light threshold
    bool noFibre = false;                 // nothing connected: only the front reflection
    BoardFaults faults;
    TestPattern pattern = TestPattern::None;
    std::set<std::string> missingEvents; // driver events left out at boot

    // When the fibre front shows in the sample memory, in ns after the trigger; the length
    // calibration tables shift it to point 0 (their defaults: 93.7 x 10 ns).
    double launchDelayNs = 937.0;
    // Wavelength of each laser selector (bits 4-5 of the laser register), set by the module.
    std::array<int, 4> laserNm = {1310, 1550, 1490, 1625};
    OpmPortOptions opm;
    uint16_t batteryMillivolts = 4000;
    uint8_t chargerLine = 1; // GPIO line 2: 1 = on battery
};

// Laser wavelengths by selector for a module's wavelengths (nm), by the rule the acquisition
// uses to pick a selector: 1310 nm on 0; 1550 on 1; 1490 and 850 on 2; 1625, 1650 and 1300 on
// 3 (in the network-controlled variant every wavelength but 1310 is on 1). Selectors the
// module leaves free keep the default table's wavelength.
std::array<int, 4> LaserWavelengthsForModule(const std::vector<int>& moduleNm, bool networkVariant);

// Applies one "--board-fault" word: open-fails, done-never, done-late[=MS],
// done-fails-after=K, all-ffff, live-light, nothing-connected, fibre-beyond-range,
// ramp-pattern, no-event=NAME. Returns an error text, empty when understood.
std::string ApplyBoardFault(std::string_view word, BoardOptions& options);

// The words ApplyBoardFault understands, for --help.
std::string BoardFaultHelp();

} // namespace dev
