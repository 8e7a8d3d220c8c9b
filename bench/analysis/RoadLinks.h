#pragma once

#include "platform/device/Fibre.h"
#include "platform/device/FibreProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Links for the whole road of the accuracy report: seeded random links of 1 to 60 km with
// splices, connectors, bends, a splitter now and then, and a reflective or angled end, as a
// technician meets them. Each seed gives other links; the report is judged on seeds nobody tuned
// on.
namespace road {

struct RoadLink {
    std::string name;
    dev::FibreLink link;
};

// What the fibre holds at one wavelength, in order of distance.
struct Truth {
    dev::EventKind kind = dev::EventKind::Front;
    double zM = 0;
    double lossDb = 0; // the step the trace shows
    bool reflective = false;
    double reflectanceDb = 0; // negative; 0 when not reflective
};

inline std::vector<Truth> TruthOf(const dev::FibreLink& link, int nm) {
    const dev::FibreProfile profile = dev::ResolveFibre(link, nm);
    std::vector<Truth> out;
    for (const dev::ProfileEvent& e : profile.events) {
        out.push_back({e.kind, e.zM, e.apparentLossDb, e.reflective, e.reflectanceDb});
    }
    std::sort(out.begin(), out.end(), [](const Truth& a, const Truth& b) { return a.zM < b.zM; });
    return out;
}

// Mean attenuation (dB/km) of the fibre between two distances.
inline double AttenuationBetween(const dev::FibreLink& link, int nm, double fromM, double toM) {
    double z = 0;
    double loss = 0;
    for (const dev::FibreElement& e : link.elements) {
        if (e.kind != dev::ElementKind::Section) {
            continue;
        }
        const double a = std::max(z, fromM);
        const double b = std::min(z + e.section.lengthM, toM);
        if (b > a) {
            loss += (b - a) * dev::FibreBandValueAt(e.section.attenuationDbPerKm, nm,
                                                    dev::BandRule::Attenuation);
        }
        z += e.section.lengthM;
    }
    return toM > fromM ? loss / (toM - fromM) : 0.0;
}

inline constexpr double kShortestM = 1000;
inline constexpr double kLongestM = 60000;
// Events keep this fraction of the link from each other and from both ends, so that each one
// has fibre to be measured on at the pulses the test chooses.
inline constexpr double kEventGap = 0.06;

inline std::vector<RoadLink> RandomLinks(uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    std::vector<RoadLink> out;
    for (int n = 0; n < count; ++n) {
        const double length = std::exp(between(std::log(kShortestM), std::log(kLongestM)));
        const dev::BandValues attenuation = {between(0.31, 0.36), between(0.18, 0.21),
                                             between(0.20, 0.24)};
        const int events = 1 + static_cast<int>(random() % 5);
        std::vector<double> at;
        for (int i = 0; i < events; ++i) {
            at.push_back(length * between(kEventGap, 1.0 - kEventGap));
        }
        std::sort(at.begin(), at.end());
        dev::FibreLink link;
        link.seed = static_cast<uint32_t>(random());
        std::string name = std::to_string(static_cast<int>(length)) + " m:";
        double done = 0;
        bool splitter = false;
        for (double z : at) {
            if (z - done < kEventGap * length) {
                continue;
            }
            link.Fibre(z - done, attenuation);
            done = z;
            const double kind = unit(random);
            char text[64];
            if (kind < 0.3) {
                const double loss = between(0.05, 0.3);
                link.Splice(loss);
                std::snprintf(text, sizeof text, " splice %.2f", loss);
            } else if (kind < 0.6) {
                const double loss = between(0.15, 0.6);
                const double r = between(-60, -35);
                link.Connector(loss, r);
                std::snprintf(text, sizeof text, " connector %.2f %.0f", loss, r);
            } else if (kind < 0.75 || splitter) {
                const double loss = between(0.05, 0.3);
                link.Bend({loss, 3 * loss, 4 * loss});
                std::snprintf(text, sizeof text, " bend %.2f", loss);
            } else {
                const int ratio = 2 << (random() % 4);
                const double excess = between(0.2, 0.8);
                link.Splitter(ratio, excess);
                splitter = true;
                std::snprintf(text, sizeof text, " splitter 1:%d", ratio);
            }
            name += text;
        }
        link.Fibre(length - done, attenuation);
        if (unit(random) < 0.55) {
            const double r = between(-45, -14);
            link.End(r);
            name += " end " + std::to_string(static_cast<int>(r));
        } else {
            link.AngledEnd();
            name += " angled end";
        }
        out.push_back({name, link});
    }
    return out;
}

} // namespace road
