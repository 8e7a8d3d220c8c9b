/*
 * Holds the start values of the stored settings and keeps the light alarm log, two parallel arrays
 * in which one index describes one alarm, oldest first.
 */
#include "settings/InstrumentSettings.h"

#include <algorithm>

std::array<uint8_t, kSerialNumberBytes> ModuleSerialNumber = {'1', '0', '0', '1', '0',
                                                              '0', '0', '1', 0,   0};
uint16_t LanguageSet = 3;
uint8_t ModuleStartOption = 0;

uint16_t BacklightLevel = 10;
uint32_t AutoPowerOffTime = 0;
uint32_t BacklightOffTime = 0;

ManualModeMemorySet ManualModeMemory;

TraceHeaderFieldSet TraceHeaderFields;
int32_t FastSaveMode = 0;
int32_t AutoSaveMode = 0;

int32_t LightAlarmCount = 0;
std::array<int32_t, kLightAlarmCapacity> LightAlarmLevels{};
std::array<int32_t, kLightAlarmCapacity> LightAlarmTimes{};

void AppendLightAlarm(int32_t level, int32_t time) {
    // Pulls a count outside 0..100 back into range before it is used as an index. A count of 250
    // becomes 100, the shift frees the last place, the entry goes to index 99 and the count ends
    // at 100.
    int32_t count = std::clamp<int32_t>(LightAlarmCount, 0, kLightAlarmCapacity);
    if (count == kLightAlarmCapacity) {
        std::shift_left(LightAlarmLevels.begin(), LightAlarmLevels.end(), 1);
        std::shift_left(LightAlarmTimes.begin(), LightAlarmTimes.end(), 1);
        --count;
    }
    LightAlarmLevels[count] = level;
    LightAlarmTimes[count] = time;
    LightAlarmCount = count + 1;
}
