#pragma once

#include "acquisition/AcquisitionEngine.h"

#include <cstdint>

// One step of a running averaged or real-time test: one complete interleave cycle of the
// current slot, with the near-end re-measurement where a wide pulse saturates the receiver.
// The main window's 40 ms timer calls one step per tick.

// The cycle loop every step and pass uses: programs range, laser and pulse, gain and offset,
// then starts acquisitions until a cycle is complete. False when the board did not signal;
// the cycle was then not converted.
bool RunCycle(AcquisitionEngine& engine, CycleMode mode, int set);

// Step results of AveragedTestStep.
inline constexpr uint16_t kStepAbort = 0;    // the board did not signal
inline constexpr uint16_t kStepContinue = 1; // another cycle follows
inline constexpr uint16_t kStepDone = 2;     // averaging time reached
inline constexpr uint16_t kStepLight = 3;    // light in the fibre
// InterleavedTestStep returns kStepAbort, kStepContinue or kInterleavedLight.
inline constexpr uint16_t kInterleavedLight = 2;

uint16_t AveragedTestStep(AcquisitionEngine& engine);
uint16_t InterleavedTestStep(AcquisitionEngine& engine);

// Mean raw level of the last few percent of the phase read-out, where normally only noise is
// seen; above kLightLevel it means light in the fibre.
int32_t PrePulseLevel(AcquisitionEngine& engine);
inline constexpr int32_t kLightLevel = 0xE000;
