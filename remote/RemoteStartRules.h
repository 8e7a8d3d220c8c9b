#pragma once

#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The binary start command's parameter rules, as plain code: from the twelve words of the
// payload and the current settings, the settings the test starts with, or the code of the
// refusal. Nothing is applied here; the caller applies a plan only when it is not refused, so
// a refused start leaves every setting as it was.

inline constexpr size_t kStartPayloadBytes = 48;
inline constexpr size_t kStopPayloadBytes = 4;

// The start payload's words W0..W11 (W1 and W2 are not used).
struct RemoteStartWords {
    int32_t mode = 0;            // W0: 1 average, 2 real-time (read when W6 is not 0)
    int32_t intermediate = 0;    // W3: not 0 = trace frames during an averaged test
    int32_t frameIntervalMs = 0; // W4: frames at most every 4 x W4 / 5 ms
    int32_t wavelengthNm = 0;    // W5
    int32_t rangeMetres = 0;     // W6: 0 = automatic test
    int32_t pulseNs = 0;         // W7: 0 = chosen by the range
    int32_t averaging = 0;       // W8: the averaging amount (ms of averaging)
    float groupIndex = 0;        // W9
    float endThreshold = 0;      // W10, dB
    float lossThreshold = 0;     // W11, dB (0 = default)
};

// Nothing when the payload is not exactly 48 bytes.
std::optional<RemoteStartWords> ReadStartWords(std::span<const uint8_t> payload);

// The minimum interval between two trace frames of a test started with these words.
int32_t FrameIntervalMs(const RemoteStartWords& words);

struct RemoteStartContext {
    ModuleDescription module;
    PulseRangeRows pulseRows;
    std::array<uint16_t, kPulseIndexCount> pulseWidthNs;
};

struct RemoteStartPlan {
    int32_t refusal = 0;     // a reply code, or 0: start with `params`
    TestParameterSet params; // the settings to start with
    // The words as kept for the test: W5 is the wavelength actually measured, W10 the end
    // threshold actually used.
    RemoteStartWords words;
    // An averaged test whose averaging count is re-estimated once from its elapsed time.
    bool timedAveraging = false;
};

RemoteStartPlan PlanRemoteStart(const RemoteStartWords& words, const TestParameterSet& current,
                                const RemoteStartContext& context);

// The automatic pulse and attenuation of a start without a pulse width (W7 = 0).
struct PulseAndAttenuation {
    uint16_t pulseIndex;
    uint16_t attenuationIndex;
    friend bool operator==(const PulseAndAttenuation&, const PulseAndAttenuation&) = default;
};
PulseAndAttenuation RemoteAutomaticPulse(uint16_t rangeIndex, uint16_t rangeClass,
                                         uint16_t modelCode, uint16_t wavelengthCode);
// The attenuation of a start with a pulse width: the settings page's rule with the start
// command's own cases at ranges 4, 7, 8 and 9.
uint16_t RemoteAttenuation(const AttenuationInputs& in);

// The re-estimated averaging count of a timed averaged test, once `accumulated` sampling runs
// have reached 40 % of the target (64 per count): the count that fills the requested averaging
// time at the rate measured so far; nothing before that point or without elapsed time.
std::optional<uint16_t> ReestimateAverageCount(uint32_t accumulated, uint16_t averageCount,
                                               int32_t averagingMs, uint32_t elapsedMs);
