/*
 * Writes the meters' shared state as lines of plain text when the state dump asks for them, and
 * ties a page's own dump lines to the life of a PageDumpLines object.
 */
#include "meters/MeterDump.h"

#include "meters/PowerMeterState.h"
#include "platform/ce/Format.h"
#include "platform/display/Dump.h"

#include <ostream>

namespace {

template <typename Table>
void Values(std::ostream& out, const char* key, const Table& table, const char* format) {
    out << key;
    for (double v : table) {
        out << ' ' << ce::Format(format, v);
    }
    out << '\n';
}

} // namespace

void WriteMeterDump(std::ostream& out) {
    // An index past the table prints entry 0 instead; only this copy is replaced, the stored index
    // stays as it is.
    const uint16_t w = OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex : 0;
    out << "meter measuring " << OpmMeasuring << " wavelength_nm " << OpmWavelengthTable[w]
        << " gain_range " << OpmGainRange << " manual_range " << OpmManualRange << " average_index "
        << OpmAverageIndex << " power_dbm " << ce::Format("%.3f", OpmPowerDbm) << " counts "
        << OpmReadingCounts << " valid " << static_cast<int>(OpmReadingValid) << '\n';
    Values(out, "meter_zero_offsets", OpmZeroOffset, "%.0f");
    Values(out, "meter_references", OpmReference, "%.2f");
    Values(out, "loss_test_references", LossTestReference, "%.2f");
}

void RegisterMeterDump() {
    display::RegisterDumpProvider(kMeterDumpProvider, WriteMeterDump);
}

std::string DumpText(std::string_view text) {
    // Blank text has to leave early, for substr throws when it starts at npos. For "  -13.0 "
    // first is 2 and last is 6, so five characters are kept.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The provider may hold a pointer to its page, so it must leave the dump with the page. An empty
// name means that nothing was registered.
PageDumpLines::~PageDumpLines() {
    if (!name_.empty()) {
        display::UnregisterDumpProvider(name_);
    }
}

void PageDumpLines::Register(std::string name, std::function<void(std::ostream&)> provider) {
    name_ = std::move(name);
    display::RegisterDumpProvider(name_, std::move(provider));
}
