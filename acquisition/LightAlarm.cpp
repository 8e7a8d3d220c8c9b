#include "acquisition/LightAlarm.h"

#include "platform/ce/LocalTime.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsFiles.h"

void LogDeviceError(int32_t level) {
    // The log keeps the calendar time in 32 bits, as its file does.
    AppendLightAlarm(level, static_cast<int32_t>(ce::LocalCalendarSeconds()));
    SaveAlarmInfo();
}
