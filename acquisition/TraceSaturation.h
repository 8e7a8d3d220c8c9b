#pragma once

#include "acquisition/TraceData.h"

#include <cstdint>

// Grades a finished trace: 2 when it stays within 2 % of its maximum over more than 1000
// points of its start (the receiver saturated), else 1. Range index 0 is always graded 1.
inline constexpr uint16_t kTraceGood = 1;
inline constexpr uint16_t kTraceSaturated = 2;

uint16_t CheckTraceSaturation();
uint16_t CheckTraceSaturationOf(const TraceSlot& slot, uint16_t rangeIndex);
