#include "platform/device/BoardOptions.h"

#include <algorithm>
#include <charconv>

namespace dev {

namespace {

constexpr uint32_t kMaxLateMs = 3600 * 1000;

bool ToCount(std::string_view text, uint32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Each applies the word's value (empty when none was given); returns an error or "".
using Apply = std::string (*)(std::string_view value, BoardOptions& o);

struct FaultWord {
    const char* name;
    const char* help;
    bool valueRequired;
    bool valueAllowed;
    Apply apply;
};

constexpr FaultWord kFaultWords[] = {
    {"open-fails", "the device library cannot open the board", false, false,
     [](std::string_view, BoardOptions& o) {
         o.faults.openFails = true;
         return std::string();
     }},
    {"done-never", "acquisitions never signal their end", false, false,
     [](std::string_view, BoardOptions& o) {
         o.faults.done = DoneFault::Never;
         return std::string();
     }},
    {"done-late", "=MS: acquisitions signal MS ms late (default 1000)", false, true,
     [](std::string_view v, BoardOptions& o) {
         uint32_t ms = o.faults.lateMs;
         if (!v.empty() && (!ToCount(v, ms) || ms > kMaxLateMs)) {
             return std::string("done-late takes milliseconds up to 3600000");
         }
         o.faults.done = DoneFault::Late;
         o.faults.lateMs = ms;
         return std::string();
     }},
    {"done-fails-after", "=K: acquisitions after the first K never signal", true, true,
     [](std::string_view v, BoardOptions& o) {
         uint32_t k = 0;
         if (!ToCount(v, k)) {
             return std::string("done-fails-after takes a count");
         }
         o.faults.done = DoneFault::FailAfter;
         o.faults.failAfter = k;
         return std::string();
     }},
    {"all-ffff", "circuitry failure: every sample word reads 0xFFFF", false, false,
     [](std::string_view, BoardOptions& o) {
         o.faults.allWordsFfff = true;
         return std::string();
     }},
    {"live-light", "light in the fibre", false, false,
     [](std::string_view, BoardOptions& o) {
         o.liveLight = true;
         return std::string();
     }},
    {"nothing-connected", "no fibre: only the front reflection", false, false,
     [](std::string_view, BoardOptions& o) {
         o.noFibre = true;
         return std::string();
     }},
    {"fibre-beyond-range", "the fibre goes on past the last sample", false, false,
     [](std::string_view, BoardOptions& o) {
         o.faults.fibreBeyondRange = true;
         return std::string();
     }},
    {"ramp-pattern", "sample words hold their sample time (raw read-out check)", false, false,
     [](std::string_view, BoardOptions& o) {
         o.pattern = TestPattern::Ramp;
         return std::string();
     }},
    {"no-event", "=NAME: the drivers do not create the named event", true, true,
     [](std::string_view v, BoardOptions& o) {
         const auto& names = kDriverEventNames;
         if (std::find(names.begin(), names.end(), v) == names.end()) {
             return "no-event: '" + std::string(v) + "' is not a driver event";
         }
         o.missingEvents.insert(std::string(v));
         return std::string();
     }},
};

// Bounds on the optical input a script may set: the port's physical reach, with room on both
// sides for the meter's own out-of-range readings.
struct NumberBounds {
    double lo;
    double hi;
};
constexpr NumberBounds kCordLossDb = {0.0, 100.0};
constexpr NumberBounds kInjectedDbm = {-100.0, 40.0};
constexpr uint32_t kInjectedNmMin = 600;
constexpr uint32_t kInjectedNmMax = 1700;
constexpr NumberBounds kStrayCounts = {0.0, 65535.0};

bool ToNumber(const std::string& text, NumberBounds bounds, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
        !(v >= bounds.lo && v <= bounds.hi)) {
        return false;
    }
    out = v;
    return true;
}

} // namespace

std::string ApplyOpticalInput(const std::vector<std::string>& words, OpmPortOptions& opm) {
    const std::string usage = "optical takes loopback DB, inject DBM NM, dark or stray COUNTS";
    if (words.empty()) {
        return usage;
    }
    const std::string& kind = words[0];
    const size_t args = words.size() - 1;
    OpmPortOptions next = opm;
    if (kind == "loopback" && args == 1) {
        if (!ToNumber(words[1], kCordLossDb, next.patchCordLossDb)) {
            return "optical loopback: cord loss in 0..100 dB";
        }
        next.input = OpmInput::Loopback;
    } else if (kind == "inject" && args == 2) {
        uint32_t nm = 0;
        if (!ToNumber(words[1], kInjectedDbm, next.externalDbm) || !ToCount(words[2], nm) ||
            nm < kInjectedNmMin || nm > kInjectedNmMax) {
            return "optical inject: power in -100..40 dBm and a wavelength in 600..1700 nm";
        }
        next.externalNm = static_cast<int>(nm);
        next.input = OpmInput::External;
    } else if (kind == "dark" && args == 0) {
        next.input = OpmInput::Dark;
    } else if (kind == "stray" && args == 1) {
        if (!ToNumber(words[1], kStrayCounts, next.strayCounts)) {
            return "optical stray: counts in 0..65535";
        }
    } else {
        return usage;
    }
    opm = next;
    return "";
}

std::array<int, 4> LaserWavelengthsForModule(const std::vector<int>& moduleNm,
                                             bool networkVariant) {
    struct Selector {
        int nm;
        int selector;
    };
    static constexpr Selector kSelectors[] = {{1310, 0}, {1550, 1}, {1490, 2}, {850, 2},
                                              {1625, 3}, {1650, 3}, {1300, 3}};
    std::array<int, 4> table = BoardOptions{}.laserNm;
    for (int nm : moduleNm) {
        int selector = 0;
        for (const Selector& s : kSelectors) {
            selector = s.nm == nm ? s.selector : selector;
        }
        if (networkVariant) {
            selector = nm == 1310 ? 0 : 1;
        }
        table[static_cast<size_t>(selector)] = nm;
    }
    return table;
}

std::string ApplyBoardFault(std::string_view word, BoardOptions& options) {
    const size_t eq = word.find('=');
    const std::string_view name = word.substr(0, eq);
    const bool hasValue = eq != std::string_view::npos;
    const std::string_view value = hasValue ? word.substr(eq + 1) : std::string_view();
    for (const FaultWord& f : kFaultWords) {
        if (name != f.name) {
            continue;
        }
        if (hasValue && !f.valueAllowed) {
            return std::string(f.name) + " takes no value";
        }
        if (!hasValue && f.valueRequired) {
            return std::string(f.name) + " needs a value: " + f.name + f.help;
        }
        return f.apply(value, options);
    }
    return "unknown board fault '" + std::string(word) + "'";
}

std::string BoardFaultHelp() {
    std::string out;
    for (const FaultWord& f : kFaultWords) {
        out += "      ";
        out += f.name;
        out += f.help[0] == '=' ? "" : "  ";
        out += f.help;
        out += '\n';
    }
    return out;
}

} // namespace dev
