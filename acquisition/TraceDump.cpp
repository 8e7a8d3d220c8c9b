/*
 * Writes the trace slots as text, reading the shared sample buffers, event table and test
 * parameters without changing them. WriteTraceDump skips empty slots, resolves the wavelength
 * through SlotWavelengthCode, then writes the header, the samples and any events, in that order.
 */
#include "acquisition/TraceDump.h"

#include "acquisition/SamplingPlan.h"
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

// A slot counts as empty when all its samples are zero.
bool HoldsData(const TraceSlot& slot) {
    return std::any_of(slot.begin(), slot.end(), [](uint16_t v) { return v != 0; });
}

// Slot k maps to the k-th set bit of the mask, counted from zero: mask 0b1010 and slot 1 give
// module wavelength 3, if the module has that many. Returns -1 when too few bits are set.
int SelectedModuleWavelength(int slot) {
    int k = 0;
    for (int i = 0; i < ModuleWavelengthCount && i < kModuleSlotCount; ++i) {
        if ((TestParameters.WavelengthMask & (1U << i)) == 0) {
            continue;
        }
        if (k == slot) {
            return ModuleWavelengths[i];
        }
        ++k;
    }
    return -1;
}

void WriteSamples(std::ostream& out, const TraceSlot& slot) {
    std::string line;
    // A sample takes at most five digits plus a space, so the line grows without reallocating.
    line.reserve(kTracePoints * 6);
    char number[8];
    for (int i = 0; i < kTracePoints; ++i) {
        if (i > 0) {
            line.push_back(' ');
        }
        // The longest value, 65535, fits the buffer, so the conversion cannot fail. No terminator
        // is written, hence the append up to `end`.
        auto [end, ec] = std::to_chars(number, number + sizeof number, slot[i]);
        line.append(number, end);
    }
    out << line << '\n';
}

void WriteEvents(std::ostream& out, int slot) {
    // The capped count goes into the header too, so it matches the number of event lines that
    // follow.
    const int count = std::min<int>(EventTable.EventCount[slot], kMaxEvents);
    out << "events " << slot << " count " << count << '\n';
    for (int i = 0; i < count; ++i) {
        const std::string reflectance = EventReflectanceText(slot, i, 2);
        char line[256];
        std::snprintf(line, sizeof line,
                      "event %d index %d pos %u type %u km %.4f loss %.3f refl %s atten %s "
                      "cum %.3f",
                      slot, i, static_cast<unsigned>(EventTable.EventPosition[slot][i]),
                      static_cast<unsigned>(EventTable.EventType[slot][i]),
                      static_cast<double>(EventTable.EventDistance[slot][i]),
                      static_cast<double>(EventTable.EventLoss[slot][i]),
                      reflectance.empty() ? "0.00" : reflectance.c_str(),
                      EventAttenuationText(slot, i).c_str(),
                      static_cast<double>(EventTable.EventCumulativeLoss[slot][i]));
        out << line << '\n';
    }
}

} // namespace

int SlotWavelengthCode(int slot) {
    // The current slot comes first, so the mask cannot override the wavelength in use.
    if (slot == CurrentTrace) {
        return TestParameters.WavelengthCode;
    }
    if (slot < TestParameters.TraceCount) {
        const int selected = SelectedModuleWavelength(slot);
        if (selected >= 0) {
            return selected;
        }
    }
    // A negative analysed code falls back to the current wavelength.
    const int analysed = EventTable.AnalysedWavelengthCode[slot];
    return analysed >= 0 ? analysed : TestParameters.WavelengthCode;
}

void WriteTraceDump(std::ostream& out) {
    for (int slot = 0; slot < kTraceSlots; ++slot) {
        if (!HoldsData(TraceSamples[slot])) {
            continue;
        }
        // Clamped because the code indexes WavelengthTable next.
        const int code = ClampWavelength(static_cast<uint16_t>(SlotWavelengthCode(slot)));
        char head[160];
        std::snprintf(head, sizeof head,
                      "trace %d wavelength_nm %u metres_per_sample %.4f samples %d", slot,
                      static_cast<unsigned>(WavelengthTable[code]), MetresPerSample, kTracePoints);
        out << head << '\n';
        WriteSamples(out, TraceSamples[slot]);
        if (EventTable.EventCount[slot] > 0) {
            WriteEvents(out, slot);
        }
    }
}
