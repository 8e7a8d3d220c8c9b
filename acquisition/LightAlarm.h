#pragma once

#include <cstdint>

// Light in the fibre found at a test start: the dark level is far above what the receiver
// gives without light.
inline constexpr int32_t kLightAlarmThreshold = 0xE000;

// Keeps one light alarm (the level that revealed the light, with the local calendar time) in
// the log of the last 100 and saves the log to "AlarmInfo.cfg". A failed save is silent; the
// log in memory stays.
void LogDeviceError(int32_t level);
