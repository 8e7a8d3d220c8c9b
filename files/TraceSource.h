#pragma once

#include <cstdint>

// Where the traces on screen come from. Set by the test start (measured) and by the apply of a
// loaded trace file; read by the analysis, the views and the save.
inline constexpr uint16_t kTracesMeasured = 1;
inline constexpr uint16_t kTracesFromFile = 2;
extern uint16_t DataSource; // 0 or 1 measured, 2 loaded from a file

// 1 when some trace of the last applied load has events.
extern int32_t LoadedHasEvents;
