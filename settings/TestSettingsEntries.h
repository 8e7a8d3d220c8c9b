#pragma once

#include "settings/ParameterRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The numeric entries of the test settings page: which keypad kind each edit opens, what the
// entry accepts and what it shows otherwise. An entry accepts no more than the next start
// keeps, so what was confirmed is still there after a restart.
struct SettingsEntry {
    int editId;
    int row;
    int subItem;
    uint32_t keypadKind;
    ValueRange accepted;
    double fallback; // shown for a value outside `accepted`
    const char* format;
    int focusButtonId; // the row button that takes the focus afterwards
};

inline constexpr int kAveragingEditId = 1042;
inline constexpr int kGroupIndexEditId = 1043;
inline constexpr int kHelixEditId = 1044;
inline constexpr int kEventLossEditId = 1045;
inline constexpr int kReturnLossEditId = 1046;
inline constexpr int kEndLossEditId = 1047;
inline constexpr int kOffsetEditId = 1048;
inline constexpr int kBiasEditId = 1049;

// The offset code's DAC takes 12 bits.
inline constexpr ValueRange kOffsetCodeRange{0, 4095};

// The entry of an edit; the averaging edit's depends on whether the automatic radio is checked.
const SettingsEntry* SettingsEntryFor(int editId, bool automatic);
// The entry's text for a keypad value: the value in its format, or the fallback for one
// outside the accepted range. The averaging entries take the integer part.
std::string SettingsEntryText(const SettingsEntry& entry, double value);

// The engineering codes are refused outside their range rather than replaced: the board keeps
// the code it has.
std::optional<uint16_t> AcceptedEngineeringCode(int editId, double value);
