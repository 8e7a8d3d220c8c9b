#include "acquisition/TraceData.h"

std::array<TraceSlot, kTraceSlots> TraceSamples{};
double MetresPerSample = 0.0;
std::atomic<uint16_t> AcquisitionTimedOut{0};
uint32_t BaselineLevel = 0;
uint32_t HeadLevel = 0;
