#include "platform/device/WaveformCache.h"

#include "platform/device/FibreProfile.h"
#include "platform/device/Waveform.h"

#include <algorithm>

namespace dev {

namespace {

// The latest fine-grid point any phase delay can ask for (phase register 0, last word).
// Responses are capped here: any attenuation step and gain saturates far below it, and the
// words stay within what the fill's integer arithmetic takes.
constexpr float kShapeCeilingCounts = 1e7f;

constexpr size_t kFinePoints = (kSampleTimes - 1) * kPhaseStepsPerWord + kPhaseDelayZero + 1;

} // namespace

void WaveformCache::SetFibre(const FibreLink& link) {
    link_ = link;
    entries_.clear();
}

WaveformCache::Entry& WaveformCache::Find(int nm, int pulseIndex) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->nm == nm && it->pulseIndex == pulseIndex) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front();
        }
    }
    if (entries_.size() >= kCapacity) {
        entries_.pop_back();
    }
    Entry& e = entries_.emplace_front();
    e.nm = nm;
    e.pulseIndex = pulseIndex;
    const double pulseNs = kPulseWidthNs[static_cast<size_t>(pulseIndex) & 15];
    ResponseGrid grid;
    grid.uStartNs = -launchDelayNs_;
    grid.stepNs = kPhaseStepNs;
    grid.count = kFinePoints;
    const FibreProfile profile = ResolveFibre(link_, nm);
    e.fine = BuildResponse(profile, pulseNs, ReceiverTauNs(pulseNs), grid);
    return e;
}

std::span<const float> WaveformCache::PhaseWave(int nm, int pulseIndex, int phaseDelay) {
    Entry& e = Find(nm, pulseIndex);
    const size_t d = static_cast<size_t>(phaseDelay) & (kPhaseDelayValues - 1);
    if (!e.phases[d]) {
        const long shift = kPhaseDelayZero - static_cast<long>(d);
        const long fine = static_cast<long>(e.fine.size());
        // Words whose fine index m = 32 j + shift lies within the signal.
        const long words =
            std::max(0L, (fine - shift + kPhaseStepsPerWord - 1) / kPhaseStepsPerWord);
        auto wave = std::make_unique<std::vector<float>>(static_cast<size_t>(words), 0.0f);
        for (long j = 0; j < words; ++j) {
            const long m = j * kPhaseStepsPerWord + shift;
            if (m >= 0 && m < fine) {
                (*wave)[static_cast<size_t>(j)] =
                    std::min(e.fine[static_cast<size_t>(m)], kShapeCeilingCounts);
            }
        }
        e.phases[d] = std::move(wave);
    }
    return *e.phases[d];
}

} // namespace dev
