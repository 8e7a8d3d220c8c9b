#pragma once

#include "acquisition/TraceData.h"
#include "platform/device/Fibre.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

// Checks of a finished trace against the fibre it was measured on.
namespace checks {

// The sections of plain fibre of a link: from and to (metres), attenuation at a wavelength.
struct PlainStretch {
    double fromM;
    double toM;
    double attenuationDbPerKm;
};

inline std::vector<PlainStretch> PlainStretches(const dev::FibreLink& link, int nm) {
    std::vector<PlainStretch> out;
    double at = 0;
    for (const dev::FibreElement& e : link.elements) {
        if (e.kind != dev::ElementKind::Section) {
            continue;
        }
        out.push_back(
            {at, at + e.section.lengthM,
             dev::FibreBandValueAt(e.section.attenuationDbPerKm, nm, dev::BandRule::Attenuation)});
        at += e.section.lengthM;
    }
    return out;
}

inline double Mean(const TraceSlot& slot, int from, int count) {
    return std::accumulate(slot.begin() + from, slot.begin() + from + count, 0.0) / count;
}

struct Step {
    double size = 0; // 0.001 dB, beyond the fibre's own fall
    int at = -1;     // trace point
};

// The largest step anywhere on plain fibre: the mean of the 30 points before each point less
// the mean of the 30 from it, less what the fibre itself loses over 30 points. Stretches within
// `marginM` of an event and points below `minLevel` (where noise dominates) are left out.
inline Step LargestStepOnPlainFibre(const TraceSlot& trace, const dev::FibreLink& link, int nm,
                                    double metresPerSample, double marginM, int minLevel) {
    constexpr int kWindow = 30;
    Step worst;
    for (const PlainStretch& p : PlainStretches(link, nm)) {
        const int from = std::max(kWindow, static_cast<int>((p.fromM + marginM) / metresPerSample));
        const int to =
            std::min(kTracePoints - kWindow, static_cast<int>((p.toM - marginM) / metresPerSample));
        const double fall = p.attenuationDbPerKm * kWindow * metresPerSample;
        for (int i = from; i < to; ++i) {
            const double before = Mean(trace, i - kWindow, kWindow);
            const double after = Mean(trace, i, kWindow);
            if (after < minLevel) {
                break;
            }
            const double step = std::fabs(before - after - fall);
            if (step > worst.size) {
                worst = {step, i};
            }
        }
    }
    return worst;
}

} // namespace checks
