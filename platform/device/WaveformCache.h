#pragma once

#include "platform/device/Fibre.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

namespace dev {

// The board's sampling grid: word j (bank b, word k: j = 16384 b + k) at phase register d is
// sampled (j x 80 + (120 - d) x 2.5) ns after the trigger.
inline constexpr double kWordNs = 80.0;
inline constexpr double kPhaseStepNs = 2.5;
inline constexpr int kPhaseStepsPerWord = 32;
inline constexpr int kPhaseDelayZero = 120;
inline constexpr int kPhaseDelayValues = 256;
inline constexpr size_t kWordsPerBank = 32768;
inline constexpr size_t kBankOffsetWords = 16384;
inline constexpr size_t kSampleTimes = kBankOffsetWords + kWordsPerBank; // distinct j

inline constexpr std::array<double, 16> kPulseWidthNs = {
    3, 5, 10, 30, 50, 80, 160, 320, 500, 800, 1000, 3000, 5000, 8000, 10000, 20000};

// Noiseless responses of the fibre (counts at unit gain) on the board's grid, cached per
// wavelength and pulse: one fine 2.5 ns grid per setting, from which the words of each phase
// delay are picked once and kept. A new fibre empties the cache.
class WaveformCache {
public:
    static constexpr size_t kCapacity = 6;

    explicit WaveformCache(double launchDelayNs) : launchDelayNs_(launchDelayNs) {}

    void SetFibre(const FibreLink& link);

    // Response at words j = 0 .. size-1 for the phase delay; words past the end are 0.
    std::span<const float> PhaseWave(int wavelengthNm, int pulseIndex, int phaseDelay);

    size_t Entries() const { return entries_.size(); }

private:
    struct Entry {
        int nm = 0;
        int pulseIndex = 0;
        std::vector<float> fine; // at t = m x 2.5 ns
        std::array<std::unique_ptr<std::vector<float>>, kPhaseDelayValues> phases;
    };

    Entry& Find(int nm, int pulseIndex);

    const double launchDelayNs_;
    FibreLink link_;
    std::list<Entry> entries_; // most recently used first
};

} // namespace dev
