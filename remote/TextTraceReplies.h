#pragma once

#include "acquisition/TraceData.h"

#include <cstdint>
#include <string>

// The trace replies of the text protocol, over the current trace (the one the views show,
// whether it was measured or loaded from a file).

const TraceSlot& CurrentTraceSlot();

// The integer mean of the first 2000 samples is above 1500 (0.001 dB): light came back.
bool HasTraceSignal(const TraceSlot& samples);

// Points a trace reply carries at a range index (above 9 counts as 9).
int32_t RemotePointCountFor(uint16_t rangeIndex);

// The trace block: a big-endian u32 count, then that many big-endian u16 samples taken every
// 16384 / `pointCount` samples, from point `first` to point `last` (both included). `first`
// past `last` sends the count 0 and no samples.
std::string TraceBlock(const TraceSlot& samples, int32_t pointCount, int32_t first, int32_t last);

// The reflectance of the step from sample i up to sample j for the test's pulse width and
// wavelength; -1 when i is not before j or either lies past the trace.
double ReflectanceBetween(const TraceSlot& samples, int i, int j, int pulseNs,
                          uint16_t wavelengthCode);

// The splice loss in dB between the line fitted over a1..a2 and the one over b1..b2, taken at a2.
double SpliceLossBetween(const TraceSlot& samples, double metresPerSample, int a1, int a2, int b1,
                         int b2);
