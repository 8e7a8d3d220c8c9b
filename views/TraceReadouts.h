#pragma once

#include "acquisition/TraceData.h"

#include <cstdint>
#include <optional>
#include <span>

// The measurements between and at the cursors A and B of the shown trace. Plain functions of
// the trace and the settings, so the trace graph pane, the event map and the remote splice-loss
// query compute the same numbers.
//
// Trace levels are 0.001 dB; a level difference per metre is an attenuation in dB/km.

// Readout kinds of `ReadoutMode`.
inline constexpr uint16_t kReadoutAverageLoss = 0;
inline constexpr uint16_t kReadoutEventLoss = 1;
inline constexpr uint16_t kReadoutReturnLoss = 2;

// A least-squares line over a sample range: slope in 0.001 dB per metre, intercept in 0.001 dB
// at sample 0.
struct SectionLine {
    float slope = 0.0f;
    float intercept = 0.0f;
};

// The line over samples a..b (either order, both included); zero for a single sample or an end
// past the trace.
SectionLine ComputeSectionLoss(const TraceSlot& samples, int a, int b, double metresPerSample);

// Reflectance of the step from A up to B for the pulse width and wavelength code; 0 when B is
// not above A. Nothing when a cursor lies past the trace.
std::optional<double> ComputeReturnLoss(const TraceSlot& samples, int a, int b, int pulseNs,
                                        uint16_t wavelengthCode);

// The events of the shown trace as the start-level estimate reads them.
struct EventLevels {
    int count = 0;                         // clamped to the arrays' size
    std::span<const uint16_t> positions;   // sample indices (bit 15 is ignored)
    std::span<const float> cumulativeLoss; // dB
};

// The level (0.001 dB) at the very start of the fibre, where the trace itself is saturated by
// the front reflection: the highest level reachable from the far end and the last event.
uint16_t EstimateStartLevel(const TraceSlot& samples, double metresPerSample, int wavelengthNm,
                            const EventLevels& events);

struct ReadoutInputs {
    const TraceSlot* samples = nullptr; // the shown trace
    int cursorA = 0;                    // samples, A <= B
    int cursorB = 0;
    double metresPerSample = 0.0;
    double helixFactor = 1.0;
    uint16_t readoutMode = kReadoutAverageLoss;
    double lossFactor = 1.0;
    int pulseNs = 0;
    uint16_t wavelengthCode = 0;
    EventLevels events;
    // How the trace was acquired (null or empty: one pulse, full scale not known): the return
    // loss at cursor B takes the pulse of the stretch B lies on, and is a bound when B sits at
    // the full scale of that stretch.
    const TraceMakeup* makeup = nullptr;
};

struct ReadoutValues {
    double levelA = 0.0; // dB, with the loss factor
    double levelB = 0.0;
    double lossAB = 0.0;          // dB
    double averageLoss = 0.0;     // dB/km
    double eventLoss = 0.0;       // dB
    double returnLoss = 0.0;      // dB
    bool returnLossBound = false; // B on a clipped peak: the return loss lies below the value
    double distanceAB = 0.0;      // km
    double positionA = 0.0;       // km from the trace start
    double positionB = 0.0;
    SectionLine line; // the last line fitted
    // What the strip shows: near the start the levels come from the start-level estimate.
    double shownLoss = 0.0;
    double shownLevelA = 0.0;
    double shownLevelB = 0.0;
};

// Every value of the strip. Cursor samples past the trace are read at the last sample.
ReadoutValues ComputeReadouts(const ReadoutInputs& in);

// The `LossFactorTable` entry of the current wavelength and pulse; a pulse index above 15
// becomes 6 and a wavelength code above 11 becomes 1 in `TestParameters` first.
double CurrentReadoutLossFactor();
