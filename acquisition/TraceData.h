#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The traces of one test: one slot per wavelength, levels in 0.001 dB (higher = more light,
// 0 = nothing above the baseline).
inline constexpr int kTraceSlots = 4;
inline constexpr int kTracePoints = 16384;

using TraceSlot = std::array<uint16_t, kTracePoints>;

extern std::array<TraceSlot, kTraceSlots> TraceSamples;
extern double MetresPerSample; // metres per trace point of the current trace
extern std::atomic<uint16_t> AcquisitionTimedOut;
extern uint32_t BaselineLevel;
extern uint32_t HeadLevel;
