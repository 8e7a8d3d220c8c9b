/*
 * Holds the numeric edits' accepted ranges, fallbacks and formats in one table, and uses them to
 * find an edit's entry, format a typed value and check engineering codes.
 */
#include "settings/TestSettingsEntries.h"

#include "platform/ce/Format.h"

#include <cmath>

namespace {

constexpr int kAveragingButton = 1148;

// The two averaging entries must stay first, automatic before manual, because SettingsEntryFor
// picks them by index.
constexpr std::array<SettingsEntry, 9> kEntries = {{
    {kAveragingEditId, 4, 0, 1, kAutoAverageCountRange, 5, "%d", kAveragingButton},
    {kAveragingEditId, 4, 0, 2, kAverageCountRange, 10, "%d", kAveragingButton},
    {kGroupIndexEditId, 5, 0, 3, kGroupIndexRange, 1.468, "%.5f", 1149},
    {kHelixEditId, 6, 0, 4, {0.5, 1.0}, 1.0, "%.5f", 1150},
    {kEventLossEditId, 7, 0, 5, kEventLossThresholdAcceptRange, 0.1, "%.2f", 1151},
    {kReturnLossEditId, 8, 0, 6, kReturnLossThresholdRange, 40, "%.2f", 1131},
    {kEndLossEditId, 9, 0, 7, kEndLossThresholdRange, 10, "%.2f", 1132},
    {kBiasEditId, 4, 1, 8, kBiasVoltageCodeRange, 0, "%d", kAveragingButton},
    {kOffsetEditId, 4, 2, 9, kOffsetCodeRange, 0, "%d", kAveragingButton},
}};

bool IsInteger(const SettingsEntry& e) {
    return std::string_view(e.format) == "%d";
}

} // namespace

// The automatic flag matters for the averaging edit alone; an unknown id gives null.
const SettingsEntry* SettingsEntryFor(int editId, bool automatic) {
    if (editId == kAveragingEditId) {
        return &kEntries[automatic ? 0 : 1];
    }
    for (const SettingsEntry& e : kEntries) {
        if (e.editId == editId) {
            return &e;
        }
    }
    return nullptr;
}

// Whole numbers are truncated before the check. A value out of range is replaced by the fallback,
// not by the nearest limit: a helix factor of 1.2 becomes 1.00000.
std::string SettingsEntryText(const SettingsEntry& e, double value) {
    if (IsInteger(e)) {
        const double whole = std::trunc(value);
        const double shown = e.accepted.Contains(whole) ? whole : e.fallback;
        return ce::Format("%d", static_cast<int>(shown));
    }
    // Single-precision fields are checked as they will be stored.
    const bool ok = ContainsAsFloat(e.accepted, static_cast<float>(value));
    return ce::Format(e.format, ok ? value : e.fallback);
}

std::optional<uint16_t> AcceptedEngineeringCode(int editId, double value) {
    const double whole = std::trunc(value);
    // Any id but the bias edit selects the offset range here, so the test below must also reject
    // foreign ids.
    const ValueRange& range = editId == kBiasEditId ? kBiasVoltageCodeRange : kOffsetCodeRange;
    if ((editId != kBiasEditId && editId != kOffsetEditId) || !range.Contains(whole)) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(whole);
}
