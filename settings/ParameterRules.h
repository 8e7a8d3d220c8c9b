#pragma once

#include "settings/ModuleTypes.h"
#include "settings/TestParameters.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The rules that tie the test parameters together. Each rule is a function over plain inputs,
// so the settings dialog, the remote protocols and the file commands all call the same code;
// the few functions without arguments apply a rule to the globals.

// Inclusive range of a value.
struct ValueRange {
    double min;
    double max;
    constexpr bool Contains(double v) const { return v >= min && v <= max; }
};

// f32 fields are checked as f32, so a value that was accepted and stored is accepted again
// when it is read back (0.01 as f32 lies just below 0.01 as f64).
inline bool ContainsAsFloat(const ValueRange& r, float v) {
    return v >= static_cast<float>(r.min) && v <= static_cast<float>(r.max);
}

// Ranges of the stored fields: what the start-up loader keeps, and what the apply operation
// of the settings page keeps. Where the two differ both are given.
inline constexpr ValueRange kGroupIndexRange{1.0, 2.0};
inline constexpr ValueRange kHelixFactorLoadRange{0.5, 2.0};
inline constexpr ValueRange kHelixFactorApplyRange{0.5, 1.5};
inline constexpr ValueRange kEventLossThresholdLoadRange{0.001, 10.0};
inline constexpr ValueRange kEventLossThresholdApplyRange{0.01, 30.0};
// What any editor of `EventLossThreshold` (the settings page, the remote commands) may store:
// values the apply operation allows AND the next start keeps. The page's entry range says
// 0.01..30, but a value above 10 would silently become 0.1 at the next start.
inline constexpr ValueRange kEventLossThresholdAcceptRange{0.01, 10.0};
inline constexpr ValueRange kLossMarkThresholdRange{0.01, 30.0};
inline constexpr ValueRange kReturnLossThresholdRange{10.0, 60.0};
inline constexpr ValueRange kEndLossThresholdRange{1.0, 30.0};
inline constexpr ValueRange kSpliceLossThresholdRange{0.01, 30.0};
inline constexpr ValueRange kConnectorLossThresholdRange{0.25, 4.5};
inline constexpr ValueRange kBendLossThresholdRange{0.5, 9.0};
inline constexpr ValueRange kAverageCountRange{1, 3000};
inline constexpr ValueRange kAutoAverageCountRange{3, 50};
inline constexpr ValueRange kBiasVoltageCodeRange{100, 3000};

// The one acceptance check for a new event-loss threshold.
inline bool IsAcceptedEventLossThreshold(double dB) {
    return ContainsAsFloat(kEventLossThresholdAcceptRange, static_cast<float>(dB));
}

// ---- Module description ----------------------------------------------------------------------

// The module description of the globals (`ModelCode`, `ModuleWavelengths`, ...).
ModuleDescription CurrentModule();

// Model code to `ModuleWavelengths` and `ModuleWavelengthCount`.
void SetModuleWavelengths(uint16_t modelCode);
// Model code to `DynamicRangeClass` and `VerticalScaleDb`, then entry 1 of `PulseWidthNs`
// (3 ns for class 2 and above, 5 ns below).
void SetDynamicRangeClass(uint16_t modelCode);

// ---- Current wavelength for a mask -----------------------------------------------------------

struct WavelengthSelection {
    uint16_t mask;
    uint16_t count; // `TraceCount`
    uint16_t code;  // `WavelengthCode`, the code of the lowest selected slot
};

// Bits of slots the module lacks count as not set; nothing left gives mask 1 (slot 0).
WavelengthSelection SelectWavelengths(uint16_t mask, const ModuleDescription& module);
// Recomputes `TraceCount` and `WavelengthCode` in
// `TestParameters` from its `WavelengthMask` and the module globals; bits of absent slots
// are dropped from the mask.
void SetCurrentWavelengthForMask();

bool MaskSelectsMultimode(uint16_t mask, const ModuleDescription& module);

// ---- Ranges allowed --------------------------------------------------------------------------

// Ranges the range list offers for the selected slots: 10, 9 with 1300 nm, 7 with 850 nm.
int AllowedRangeCount(uint16_t mask, const ModuleDescription& module);
// A range-list selection beyond the last entry becomes the last entry.
int LimitRangeSelection(int selection, int allowedCount);

// ---- Pulse limits ----------------------------------------------------------------------------

struct PulseLimits {
    int32_t min;
    int32_t max;
    friend bool operator==(const PulseLimits&, const PulseLimits&) = default;
};

inline constexpr int kPulseRangeRowCount = 20; // 0..9 single-mode, 10..19 multimode by range
using PulseRangeRows = std::array<PulseLimits, kPulseRangeRowCount>;

// The table the settings dialog holds: the normal limits, the PON maxima for single-mode
// ranges 3..5, or 0..15 everywhere in engineering mode.
PulseRangeRows BuildPulseRangeTable(bool pon, bool engineering);
// Row of the table for a range (above 9 counts as range 4), in the multimode half when asked.
int PulseRangeRow(uint16_t rangeIndex, bool multimode);

// What the pulse radios show for a range and mode.
struct PulseRadioState {
    bool enabled;       // false in the automatic mode and mode 3: every radio disabled
    PulseLimits limits; // radios min..max enabled (when `enabled`)
    int selected;       // the radio to check (when `enabled`), see SelectPulseIndex
};

// `firstChecked` is the first checked pulse radio, -1 when none is checked.
PulseRadioState EnablePulsesForRange(const PulseRangeRows& table, uint16_t mask,
                                     const ModuleDescription& module, uint16_t rangeIndex,
                                     uint16_t mode, int firstChecked);
// The radio a pulse index selects: outside 0..15 the 320 ns radio (index 7).
int SelectPulseIndex(int pulseIndex);

// ---- Attenuation -----------------------------------------------------------------------------

struct AttenuationInputs {
    uint16_t modelCode;
    uint16_t wavelengthMask;
    uint16_t wavelengthCode;
    uint16_t rangeIndex; // above 9 counts as 9
    uint16_t pulseIndex;
    uint16_t rangeClass; // `DynamicRangeClass`
};

// The automatic receiver attenuation step 0..4 outside engineering mode.
uint16_t ChooseAttenuation(const AttenuationInputs& in);
// The same for the current `TestParameters` and module.
uint16_t ChooseAttenuation();

// ---- Point spacing ---------------------------------------------------------------------------

// Metres per sample for a wavelength code and range with the given group-index table.
double PointSpacingFor(uint16_t wavelengthCode, uint16_t rangeIndex,
                       const std::array<float, kWavelengthCodeCount>& groupIndexTable);
// For `TestParameters.WavelengthCode` and `RangeIndex`.
double PointSpacing();
// For another wavelength code at `TestParameters.RangeIndex`.
double PointSpacingForWavelength(uint16_t wavelengthCode);

// ---- Apply -----------------------------------------------------------------------------------

// The settings dialog's controls as plain values.
struct TestSettingsControls {
    std::array<bool, kModuleSlotCount> slotChecked{};
    bool combinedChecked = false; // two-wavelength modules: both slots
    bool automaticChecked = false;
    bool averageChecked = false;
    uint32_t ponBox = 0;
    int rangeSelection = 4;
    int unitSelection = 0;
    std::array<bool, kPulseIndexCount> pulseChecked{};
    std::string averagingText;
    std::string groupIndexText;
    std::string helixText;
    int attenuationSelection = 0; // engineering list
    int slopeSelection = 0;       // engineering list
    uint32_t lockBox = 0;
    std::string eventLossText;
    std::string returnLossText;
    std::string endLossText;
};

struct ApplyContext {
    ModuleDescription module;
    bool engineering = false;
    uint16_t rangeAtOpen = 4; // the range when the dialog was opened
};

struct ApplyOutcome {
    bool rangeChanged; // `MetresPerSample` must follow
};

// Reads every control into `params`, each out-of-range value replaced by its default.
// Writes no file and touches no trace.
ApplyOutcome ApplyToParameters(const TestSettingsControls& controls, const ApplyContext& context,
                               TestParameterSet& params);

// Applies to the globals: `TestParameters`, then the trace reset that the new settings need
// (current trace slot 0, every slot of `TraceSamples` zero, the four event counts zero) and
// `MetresPerSample` when the range changed. The trace-present flag belongs to the views and is
// cleared by the caller.
ApplyOutcome ApplyTestSettings(const TestSettingsControls& controls, uint16_t rangeAtOpen);

// A number typed into an edit, read as the instrument does: at most 9 characters, the leading
// number only, 0 when there is none.
double ReadEditNumber(const std::string& text);
long ReadEditInteger(const std::string& text);
// The same reading for input from outside: nothing for a value that is not finite or does not
// fit a double ("inf", "nan", "1e999"), so the caller can refuse it.
std::optional<double> ReadEditNumberChecked(const std::string& text);
