#include "platform/device/FibreFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace dev {

namespace {

constexpr double kMaxSectionM = 400000;
constexpr double kMaxLinkM = 1000000;
constexpr double kMaxAttenuationDbPerKm = 10;
constexpr double kMinGroupIndex = 1.0;
constexpr double kMaxGroupIndex = 2.0;
constexpr double kMaxBackscatterStepDb = 20;
constexpr double kMaxEventLossDb = 30;
constexpr double kMinReflectanceDb = -100;
constexpr int kMaxSplitRatio = 1024;
constexpr double kMaxExcessLossDb = 10;
constexpr double kMaxNoiseCounts = 10000;
constexpr double kMaxLiveLightCounts = 1e9;
constexpr size_t kMaxElements = 10000;

using Tokens = std::vector<std::string_view>;

struct ParseState {
    FibreLink link;
    bool ended = false;
    int sections = 0;
};

// A failed line: the reason; empty means the line was taken.
using LineResult = std::string;

Tokens Split(std::string_view line) {
    Tokens tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

bool ToDouble(std::string_view text, double& out) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

std::string Bound(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Reads token `index` as a number within [lo, hi]; `what` names it in the reason.
LineResult Number(const Tokens& t, size_t index, const char* what, double lo, double hi,
                  double& out) {
    if (!ToDouble(t[index], out)) {
        return std::string(what) + " '" + std::string(t[index]) + "' is not a number";
    }
    if (out < lo || out > hi) {
        return std::string(what) + " " + std::string(t[index]) + " is outside " + Bound(lo) + ".." +
               Bound(hi);
    }
    return {};
}

LineResult Bands(const Tokens& t, size_t first, const char* what, double hi, BandValues& out) {
    static constexpr const char* kBandName[] = {" at 1310 nm", " at 1550 nm", " at 1625 nm"};
    for (size_t i = 0; i < out.size(); ++i) {
        std::string name = std::string(what) + kBandName[i];
        if (LineResult r = Number(t, first + i, name.c_str(), 0, hi, out[i]); !r.empty()) {
            return r;
        }
    }
    return {};
}

LineResult Reflectance(const Tokens& t, size_t index, double& out) {
    LineResult r = Number(t, index, "reflectance", kMinReflectanceDb, 0, out);
    if (r.empty() && out >= 0) {
        return "reflectance must be below 0 dB";
    }
    return r;
}

LineResult NeedFibreBefore(const ParseState& s, std::string_view what) {
    if (s.link.nothingConnected) {
        return std::string(what) + " cannot follow nothing_connected";
    }
    return {};
}

LineResult ParseSection(const Tokens& t, ParseState& s) {
    FibreSection section;
    if (LineResult r = Number(t, 1, "length", 0, kMaxSectionM, section.lengthM); !r.empty()) {
        return r;
    }
    if (section.lengthM <= 0) {
        return "length must be above 0 m";
    }
    if (LineResult r =
            Bands(t, 2, "attenuation", kMaxAttenuationDbPerKm, section.attenuationDbPerKm);
        !r.empty()) {
        return r;
    }
    if (t.size() > 5) {
        if (LineResult r =
                Number(t, 5, "group index", kMinGroupIndex, kMaxGroupIndex, section.groupIndex);
            !r.empty()) {
            return r;
        }
    }
    if (t.size() > 6) {
        if (LineResult r = Number(t, 6, "backscatter step", -kMaxBackscatterStepDb,
                                  kMaxBackscatterStepDb, section.backscatterDb);
            !r.empty()) {
            return r;
        }
    }
    if (s.link.LengthM() + section.lengthM > kMaxLinkM) {
        return "the link would be longer than 1000 km";
    }
    s.link.Fibre(section.lengthM, section.attenuationDbPerKm, section.groupIndex,
                 section.backscatterDb);
    ++s.sections;
    return {};
}

LineResult ParseSplice(const Tokens& t, ParseState& s) {
    double loss = 0;
    if (LineResult r = Number(t, 1, "loss", 0, kMaxEventLossDb, loss); !r.empty()) {
        return r;
    }
    s.link.Splice(loss);
    return {};
}

LineResult ParseConnector(const Tokens& t, ParseState& s) {
    double loss = 0;
    double refl = 0;
    if (LineResult r = Number(t, 1, "loss", 0, kMaxEventLossDb, loss); !r.empty()) {
        return r;
    }
    if (LineResult r = Reflectance(t, 2, refl); !r.empty()) {
        return r;
    }
    s.link.Connector(loss, refl);
    return {};
}

LineResult ParseBend(const Tokens& t, ParseState& s) {
    BandValues loss{};
    if (LineResult r = Bands(t, 1, "bend loss", kMaxEventLossDb, loss); !r.empty()) {
        return r;
    }
    s.link.Bend(loss);
    return {};
}

LineResult ParseSplitter(const Tokens& t, ParseState& s) {
    double ratio = 0;
    double excess = 0;
    if (LineResult r = Number(t, 1, "split ratio", 2, kMaxSplitRatio, ratio); !r.empty()) {
        return r;
    }
    if (ratio != std::floor(ratio)) {
        return "split ratio must be a whole number";
    }
    if (LineResult r = Number(t, 2, "excess loss", 0, kMaxExcessLossDb, excess); !r.empty()) {
        return r;
    }
    s.link.Splitter(static_cast<int>(ratio), excess);
    return {};
}

LineResult ParseEnd(const Tokens& t, ParseState& s) {
    if (s.sections == 0) {
        return "end needs a fibre section before it";
    }
    if (t[1] == "none") {
        s.link.AngledEnd();
    } else {
        double refl = 0;
        if (LineResult r = Reflectance(t, 1, refl); !r.empty()) {
            return r;
        }
        s.link.End(refl);
    }
    s.ended = true;
    return {};
}

LineResult ParseLiveLight(const Tokens& t, ParseState& s) {
    double counts = kDefaultLiveLightCounts;
    if (t.size() > 1) {
        if (LineResult r = Number(t, 1, "live light", 0, kMaxLiveLightCounts, counts); !r.empty()) {
            return r;
        }
    }
    s.link.liveLightCounts = counts;
    return {};
}

LineResult ParseNoise(const Tokens& t, ParseState& s) {
    double counts = 0;
    if (LineResult r = Number(t, 1, "noise", 0, kMaxNoiseCounts, counts); !r.empty()) {
        return r;
    }
    s.link.noiseRmsCounts = counts;
    return {};
}

LineResult ParseSeed(const Tokens& t, ParseState& s) {
    uint32_t seed = 0;
    std::string_view text = t[1];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return "seed '" + std::string(text) + "' is not a whole number of 0..4294967295";
    }
    s.link.seed = seed;
    return {};
}

LineResult ParseNothingConnected(const Tokens&, ParseState& s) {
    if (!s.link.elements.empty()) {
        return "nothing_connected cannot be combined with fibre elements";
    }
    s.link.nothingConnected = true;
    return {};
}

struct Keyword {
    const char* name;
    size_t minArgs;
    size_t maxArgs;
    bool isElement; // part of the link (refused after the end)
    const char* usage;
    LineResult (*parse)(const Tokens&, ParseState&);
};

constexpr Keyword kKeywords[] = {
    {"fibre", 4, 6, true, "fibre LENGTH_M ATT1310 ATT1550 ATT1625 [GROUP_INDEX [BACKSCATTER_DB]]",
     ParseSection},
    {"fiber", 4, 6, true, "fiber LENGTH_M ATT1310 ATT1550 ATT1625 [GROUP_INDEX [BACKSCATTER_DB]]",
     ParseSection},
    {"splice", 1, 1, true, "splice LOSS", ParseSplice},
    {"connector", 2, 2, true, "connector LOSS REFLECTANCE", ParseConnector},
    {"bend", 3, 3, true, "bend LOSS1310 LOSS1550 LOSS1625", ParseBend},
    {"splitter", 2, 2, true, "splitter N EXCESS", ParseSplitter},
    {"end", 1, 1, true, "end REFLECTANCE | end none", ParseEnd},
    {"live_light", 0, 1, false, "live_light [COUNTS]", ParseLiveLight},
    {"noise", 1, 1, false, "noise COUNTS", ParseNoise},
    {"seed", 1, 1, false, "seed N", ParseSeed},
    {"nothing_connected", 0, 0, false, "nothing_connected", ParseNothingConnected},
};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

LineResult ParseLine(const Tokens& t, ParseState& s) {
    const std::string word = Lower(t[0]);
    const Keyword* keyword = nullptr;
    for (const Keyword& k : kKeywords) {
        if (word == k.name) {
            keyword = &k;
        }
    }
    if (keyword == nullptr) {
        return "unknown element '" + std::string(t[0]) + "'";
    }
    const size_t args = t.size() - 1;
    if (args < keyword->minArgs || args > keyword->maxArgs) {
        return std::string("expected: ") + keyword->usage;
    }
    if (keyword->isElement) {
        if (s.ended) {
            return std::string(keyword->name) + " after the end of the fibre";
        }
        if (LineResult r = NeedFibreBefore(s, keyword->name); !r.empty()) {
            return r;
        }
        if (s.link.elements.size() >= kMaxElements) {
            return "more than 10000 elements";
        }
    }
    return keyword->parse(t, s);
}

} // namespace

std::string FibreFileError::Message() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + reason : reason;
}

bool ParseFibreText(std::string_view text, FibreLink& link, FibreFileError& error) {
    ParseState state;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? eol : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        ++lineNumber;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        if (line.find('\0') != std::string_view::npos) {
            error = {lineNumber, "the line holds a NUL character"};
            return false;
        }
        Tokens tokens = Split(line);
        if (tokens.empty()) {
            continue;
        }
        if (LineResult r = ParseLine(tokens, state); !r.empty()) {
            error = {lineNumber, r};
            return false;
        }
    }
    if (state.sections == 0 && !state.link.nothingConnected) {
        error = {0,
                 "the file describes no fibre section (use nothing_connected for an empty port)"};
        return false;
    }
    link = std::move(state.link);
    return true;
}

bool LoadFibreFile(const std::string& path, FibreLink& link, FibreFileError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {0, "cannot open the fibre file '" + path + "'"};
        return false;
    }
    std::string text;
    text.resize(kMaxFibreFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A folder opens like a file; only its read fails.
    if (in.bad()) {
        error = {0, "cannot read the fibre file '" + path + "'"};
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFibreFileBytes) {
        error = {0, "the fibre file '" + path + "' is larger than 1 MiB"};
        return false;
    }
    return ParseFibreText(text, link, error);
}

} // namespace dev
