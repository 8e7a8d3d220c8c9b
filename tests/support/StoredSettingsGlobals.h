#pragma once

#include "settings/InstrumentSettings.h"

// The globals a first start writes into "otdr.cfg" when the file is missing: every test that
// starts the instrument or writes the file resets them, so one test's values do not become the
// next one's stored settings.
inline void ResetStoredSettingsGlobals() {
    BacklightLevel = 10;
    AutoPowerOffTime = 0;
    ManualModeMemory = ManualModeMemorySet{};
    TraceHeaderFields = TraceHeaderFieldSet{};
    FastSaveMode = 0;
    AutoSaveMode = 0;
}
