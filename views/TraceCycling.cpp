#include "views/TraceCycling.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "files/TraceSource.h"
#include "settings/TestParameters.h"

namespace {

constexpr double kGroupIndexScale = 0.00001; // stored as an integer x 100000

} // namespace

uint16_t NextTraceIndex(uint16_t current, uint16_t count) {
    if (count == 0) {
        return 0;
    }
    const int next = current + 1;
    return static_cast<uint16_t>(next >= count ? 0 : next);
}

std::optional<uint16_t> MeasuredTraceWavelength(uint16_t trace, uint16_t wavelengthMask,
                                                const std::array<uint16_t, 4>& moduleWavelengths) {
    int seen = 0;
    for (int bit = 0; bit < 4; ++bit) {
        if ((wavelengthMask & (1u << bit)) == 0) {
            continue;
        }
        if (seen == trace) {
            return moduleWavelengths[bit];
        }
        ++seen;
    }
    return std::nullopt;
}

bool AdvanceShownTrace(const LoadedTraceRecord& loaded) {
    const uint16_t count = TestParameters.TraceCount;
    if (count < 2) {
        return false;
    }
    CurrentTrace = NextTraceIndex(CurrentTrace, count);
    if (DataSource == kTracesFromFile) {
        const int t = CurrentTrace < kTraceSlots ? CurrentTrace : 0;
        const uint16_t code = loaded.wavelengthCode[t];
        // The load checked its codes; a code past the tables must still not index them.
        if (code < kWavelengthCodeCount) {
            TestParameters.WavelengthCode = code;
            TestParameters.GroupIndexTable[code] =
                static_cast<float>(loaded.groupIndex[t] * kGroupIndexScale);
        }
    } else if (const auto code = MeasuredTraceWavelength(
                   CurrentTrace, TestParameters.WavelengthMask, ModuleWavelengths)) {
        TestParameters.WavelengthCode = *code;
    }
    const int slot = CurrentTrace < kTraceSlots ? CurrentTrace : 0;
    EventsFound = EventTable.EventCount[slot] > 0 ? 1 : 0;
    return true;
}
