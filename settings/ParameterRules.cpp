/*
 * Turns raw settings input into a consistent set of test parameters. ApplyTestSettings is the full
 * path: it takes a snapshot of the module, lets ApplyToParameters fill TestParameters, clears the
 * old trace and recomputes the point spacing if the range changed. Inside it the order matters,
 * because the attenuation is chosen from the wavelength, range and pulse settled before it.
 * Unusable input is replaced by a default instead of being reported, except in
 * ReadEditNumberChecked, which can return nothing.
 */
#include "settings/ParameterRules.h"

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

constexpr int kFullRangeCount = 10;
constexpr int kRangeCountWith850 = 7;  // up to 32 km
constexpr int kRangeCountWith1300 = 9; // up to 128 km
constexpr uint16_t kFallbackRangeRow = 4;
constexpr int kDefaultPulseRadio = 7;
constexpr uint16_t kFirstHighClass = 2; // classes with the 3 ns pulse
constexpr uint16_t kClass3 = 3;
constexpr uint16_t kClass4 = 4;
constexpr uint16_t kPulse3nsEntry = 3;
constexpr uint16_t kPulse5nsEntry = 5;
constexpr float kDefaultGroupIndex = 1.468f;
constexpr float kLightSpeedFactor = 14990.0f; // c / 2 in the units of the sample interval
constexpr double kGroupIndexScale = 100000.0;
constexpr size_t kEditTextLimit = 9; // 10 bytes with the terminator

// Indexed by range; each pair is the lowest and highest pulse index allowed, so range 4 offers
// pulses 2 to 7.
constexpr std::array<PulseLimits, kRangeIndexCount> kSingleModeLimits = {
    {{1, 6}, {2, 6}, {2, 6}, {2, 6}, {2, 7}, {3, 8}, {4, 10}, {5, 12}, {8, 15}, {8, 15}}};
constexpr std::array<PulseLimits, kRangeIndexCount> kSingleModePonLimits = {
    {{1, 6}, {2, 6}, {2, 6}, {2, 8}, {2, 9}, {3, 9}, {4, 10}, {5, 12}, {8, 15}, {8, 15}}};
constexpr std::array<PulseLimits, kRangeIndexCount> kMultimodeLimits = {
    {{2, 4}, {2, 6}, {2, 6}, {4, 7}, {6, 8}, {7, 10}, {7, 12}, {7, 12}, {8, 15}, {8, 15}}};

bool SlotPresent(int slot, const ModuleDescription& module) {
    // The count comes from the module data, so it is also held to the slot array size.
    return slot < module.wavelengthCount && slot < kModuleSlotCount;
}

uint16_t ValidMaskBits(uint16_t mask, const ModuleDescription& module) {
    const int slots = std::min<int>(module.wavelengthCount, kModuleSlotCount);
    // Three slots give the bit pattern 7, so mask 10 (slots 1 and 3) becomes 2 (slot 1 alone).
    return static_cast<uint16_t>(mask & ((1u << slots) - 1u));
}

// The value is already converted when this is called, even if ok is false. Callers must therefore
// base ok on the unconverted number.
template <typename T>
T OrDefault(bool ok, T value, T fallback) {
    return ok ? value : fallback;
}

std::string EditPrefix(const std::string& text) {
    // The cut comes before blanks are skipped, so leading blanks use up part of the limit: two
    // blanks and "1.4680012" leave "1.46800".
    std::string s = text.substr(0, std::min(text.size(), kEditTextLimit));
    const size_t start = s.find_first_not_of(" \t\r\n");
    s = start == std::string::npos ? std::string() : s.substr(start);
    // std::from_chars does not accept a leading plus sign.
    if (!s.empty() && s[0] == '+') {
        s.erase(0, 1);
    }
    return s;
}

} // namespace

// ---- Module description ----------------------------------------------------------------------

ModuleDescription CurrentModule() {
    // The model code supplies the base description; the globals then override the wavelengths and
    // the range class, so later changes to them are respected.
    ModuleDescription d = DescribeModule(ModelCode);
    d.wavelengthCount = ModuleWavelengthCount;
    d.wavelengths = ModuleWavelengths;
    d.rangeClass = DynamicRangeClass;
    return d;
}

void SetModuleWavelengths(uint16_t modelCode) {
    const ModuleDescription d = DescribeModule(modelCode);
    ModuleWavelengths = d.wavelengths;
    ModuleWavelengthCount = d.wavelengthCount;
}

void SetDynamicRangeClass(uint16_t modelCode) {
    DynamicRangeClass = DescribeModule(modelCode).rangeClass;
    // The two limits differ: class 2 already gets the short pulse entry but keeps the normal
    // vertical scale, which changes only for classes 3 and 4.
    const bool tall = DynamicRangeClass == kClass3 || DynamicRangeClass == kClass4;
    VerticalScaleDb = tall ? kVerticalScaleDbHighClass : kVerticalScaleDbNormal;
    PulseWidthNs[1] = DynamicRangeClass >= kFirstHighClass ? kPulse3nsEntry : kPulse5nsEntry;
}

// ---- Current wavelength for a mask -----------------------------------------------------------

WavelengthSelection SelectWavelengths(uint16_t mask, const ModuleDescription& module) {
    uint16_t valid = ValidMaskBits(mask, module);
    if (valid == 0) {
        return {1, 1, module.wavelengths[0]};
    }
    // The zero case has to be gone by now, since countr_zero of an empty 16-bit mask is 16 and
    // would index past the slots. Mask 6 gives lowest slot 1 and a count of 2.
    const int lowest = std::countr_zero(valid);
    return {valid, static_cast<uint16_t>(std::popcount(valid)), module.wavelengths[lowest]};
}

void SetCurrentWavelengthForMask() {
    // Bits of slots the module lacks are dropped, so whoever walks the mask only meets slots
    // that have a laser.
    const WavelengthSelection s = SelectWavelengths(TestParameters.WavelengthMask, CurrentModule());
    TestParameters.WavelengthMask = s.mask;
    TestParameters.TraceCount = s.count;
    TestParameters.WavelengthCode = s.code;
}

bool MaskSelectsMultimode(uint16_t mask, const ModuleDescription& module) {
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        if ((mask & (1u << slot)) != 0 && SlotPresent(slot, module) &&
            IsMultimodeWavelengthCode(module.wavelengths[slot])) {
            return true;
        }
    }
    return false;
}

// ---- Ranges allowed --------------------------------------------------------------------------

int AllowedRangeCount(uint16_t mask, const ModuleDescription& module) {
    // Starts at the full list and only shrinks, so the strictest selected wavelength wins in
    // whatever slot it sits: 850 together with 1300 gives 7.
    int count = kFullRangeCount;
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        if ((mask & (1u << slot)) == 0 || !SlotPresent(slot, module)) {
            continue;
        }
        if (module.wavelengths[slot] == kWavelengthCode850) {
            count = std::min(count, kRangeCountWith850);
        } else if (module.wavelengths[slot] == kWavelengthCode1300) {
            count = std::min(count, kRangeCountWith1300);
        }
    }
    return count;
}

int LimitRangeSelection(int selection, int allowedCount) {
    // With 7 ranges allowed, selection 9 becomes 6. A negative selection passes through unchanged,
    // and ApplyToParameters later turns it into range 4.
    return selection >= allowedCount ? allowedCount - 1 : selection;
}

// ---- Pulse limits ----------------------------------------------------------------------------

PulseRangeRows BuildPulseRangeTable(bool pon, bool engineering) {
    PulseRangeRows rows{};
    // Engineering mode takes precedence over the PON choice.
    if (engineering) {
        rows.fill({0, kPulseIndexCount - 1});
        return rows;
    }
    const auto& single = pon ? kSingleModePonLimits : kSingleModeLimits;
    std::copy(single.begin(), single.end(), rows.begin());
    // The multimode half starts at kRangeIndexCount, the same offset PulseRangeRow adds. The PON
    // choice does not affect it.
    std::copy(kMultimodeLimits.begin(), kMultimodeLimits.end(), rows.begin() + kRangeIndexCount);
    return rows;
}

int PulseRangeRow(uint16_t rangeIndex, bool multimode) {
    // Range 12 falls back to row 4, or to row 14 in the multimode half.
    const int row = rangeIndex >= kRangeIndexCount ? kFallbackRangeRow : rangeIndex;
    return multimode ? row + kRangeIndexCount : row;
}

PulseRadioState EnablePulsesForRange(const PulseRangeRows& table, uint16_t mask,
                                     const ModuleDescription& module, uint16_t rangeIndex,
                                     uint16_t mode, int firstChecked) {
    if (mode == kModeAutomatic || mode == kModeNone) {
        // The checked radio is handed back as it came, including -1, because it has no meaning
        // while the radios are disabled.
        return {false, {0, 0}, firstChecked};
    }
    const PulseLimits limits = table[PulseRangeRow(rangeIndex, MaskSelectsMultimode(mask, module))];
    // With limits 2 to 7, no checked radio gives 2 and a checked 9 gives 7.
    int pulse = firstChecked < 0 ? limits.min : firstChecked;
    // std::clamp is undefined when its lower bound exceeds the upper one, so the smaller limit
    // serves as the lower bound.
    pulse = std::clamp(pulse, static_cast<int>(std::min(limits.min, limits.max)),
                       static_cast<int>(limits.max));
    return {true, limits, SelectPulseIndex(pulse)};
}

int SelectPulseIndex(int pulseIndex) {
    return pulseIndex >= 0 && pulseIndex < kPulseIndexCount ? pulseIndex : kDefaultPulseRadio;
}

// ---- Attenuation -----------------------------------------------------------------------------

uint16_t ChooseAttenuation(const AttenuationInputs& in) {
    const uint16_t m = in.modelCode;
    const uint16_t w = in.wavelengthCode;
    const uint16_t p = in.pulseIndex;
    const uint16_t k = in.rangeClass;
    // Ranges above the table share the rule of the last one.
    const uint16_t r = std::min<uint16_t>(in.rangeIndex, kRangeIndexCount - 1);
    const bool s1 = IsModuleInS1(m);
    const bool s2 = IsModuleInS2(m);
    const bool tall = k == kClass3 || k == kClass4;

    // This model with slot 0 selected is decided by the pulse alone, before range and class are
    // looked at: pulses 2 to 4 give 3, the others 4.
    if (m == ModuleCode(3, 2, 2) && (in.wavelengthMask & 1u) != 0) {
        return p <= 1 ? 4 : (p <= 4 ? 3 : 4);
    }
    switch (r) {
    case 0:
        return tall || s1 || s2 ? 4 : 3;
    case 1:
    case 2:
    case 3:
        // Class 3 does not count here as it does at range 0; without S1 or S2 it gets 3.
        return k == kClass4 || s1 || s2 ? 4 : 3;
    case 4:
        // The multimode wavelengths are tested before class and model set, so at 850 even a class
        // 4 module gets 2.
        if (w == kWavelengthCode850) {
            return 2;
        }
        if (w == kWavelengthCode1300) {
            return 3;
        }
        if (k == kClass4 || s1 || s2) {
            return 4;
        }
        if (k == kClass3) {
            return 3;
        }
        return p >= 14 ? 3 : 2;
    case 5:
        return s1 ? 4 : (tall || s2 ? 3 : 2);
    case 6: {
        if (s1) {
            return 4;
        }
        if (tall || s2) {
            return 3;
        }
        // WavelengthCode holds only the lowest selected slot, so a pair in slots 0 and 1 has to be
        // recognised from the mask.
        const bool pairedMultimode = in.wavelengthMask == 3 && HasSelectableMultimode(m);
        if (w == kWavelengthCode1300 || pairedMultimode) {
            return p >= 12 ? 3 : 2;
        }
        return 2;
    }
    case 7:
        if (tall) {
            // The condition groups as (s1 || p > 6), so outside S1 pulse 6 gives 2 and pulse 7
            // gives 3.
            return s1 || p > 6 ? 3 : 2;
        }
        return s2 ? 3 : (p <= 6 ? 0 : 2);
    default: // 8 and 9
        // Class and S2 play no part at the longest ranges. Outside S1 pulse 12 gives 0 and pulse
        // 13 gives 2.
        return s1 ? 2 : (p <= 12 ? 0 : 2);
    }
}

uint16_t ChooseAttenuation() {
    const TestParameterSet& t = TestParameters;
    return ChooseAttenuation({ModelCode, t.WavelengthMask, t.WavelengthCode, t.RangeIndex,
                              t.PulseIndex, DynamicRangeClass});
}

// ---- Point spacing ---------------------------------------------------------------------------

double PointSpacingFor(uint16_t wavelengthCode, uint16_t rangeIndex,
                       const std::array<float, kWavelengthCodeCount>& groupIndexTable) {
    float n = kDefaultGroupIndex;
    // The code is checked before it indexes the table. A stored index outside 1 to 2, or a NaN,
    // fails the range test and leaves the default.
    if (wavelengthCode < kWavelengthCodeCount &&
        ContainsAsFloat(kGroupIndexRange, groupIndexTable[wavelengthCode])) {
        n = groupIndexTable[wavelengthCode];
    }
    const float interval = rangeIndex < kRangeIndexCount ? SampleIntervalNs[rangeIndex]
                                                         : SampleIntervalNs[kFallbackRangeRow];
    // The product is formed in float and only the division in double, so changing either precision
    // can shift the last digits. An interval of 1 at index 1.468 gives about 0.102 m.
    const float product = interval * kLightSpeedFactor;
    return static_cast<double>(product) / (static_cast<double>(n) * kGroupIndexScale);
}

double PointSpacing() {
    return PointSpacingForWavelength(TestParameters.WavelengthCode);
}

double PointSpacingForWavelength(uint16_t wavelengthCode) {
    return PointSpacingFor(wavelengthCode, TestParameters.RangeIndex,
                           TestParameters.GroupIndexTable);
}

// ---- Apply -----------------------------------------------------------------------------------

double ReadEditNumber(const std::string& text) {
    const std::string s = EditPrefix(text);
    double value = 0.0;
    // Parsing stops at the first character that does not fit, so "12abc" reads as 12. Empty text
    // and overflow such as "1e999" end as 0, while "inf" comes through as infinity and is left to
    // the caller's range check.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0.0;
}

std::optional<double> ReadEditNumberChecked(const std::string& text) {
    const std::string s = EditPrefix(text);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    // Text without a number still reads as 0, as in ReadEditNumber; only overflow and non-finite
    // values are refused.
    if (ec == std::errc::invalid_argument) {
        return 0.0;
    }
    if (ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

long ReadEditInteger(const std::string& text) {
    const std::string s = EditPrefix(text);
    long value = 0;
    // The integer reading stops at a decimal point, so "12.7" gives 12.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0;
}

namespace {

void ApplyWavelengths(const TestSettingsControls& c, const ModuleDescription& module,
                      TestParameterSet& p) {
    // On a two-wavelength module the combined box overrides the slot boxes; the code is then that
    // of slot 0.
    if (module.wavelengthCount == 2 && c.combinedChecked) {
        p.WavelengthMask = 3;
        p.TraceCount = 2;
        p.WavelengthCode = module.wavelengths[0];
        return;
    }
    uint16_t mask = 0;
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        if (c.slotChecked[slot] && SlotPresent(slot, module)) {
            mask = static_cast<uint16_t>(mask | (1u << slot));
        }
    }
    // With no usable box checked the mask is 0, and SelectWavelengths falls back to slot 0.
    const WavelengthSelection s = SelectWavelengths(mask, module);
    p.WavelengthMask = s.mask;
    p.TraceCount = s.count;
    p.WavelengthCode = s.code;
}

uint16_t ModeFromRadios(const TestSettingsControls& c) {
    // Automatic wins if both radios are set; neither means real time.
    if (c.automaticChecked) {
        return kModeAutomatic;
    }
    return c.averageChecked ? kModeAverage : kModeRealTime;
}

uint16_t FirstCheckedPulse(const TestSettingsControls& c) {
    // The lowest checked radio counts if several are set.
    const auto it = std::find(c.pulseChecked.begin(), c.pulseChecked.end(), true);
    return it == c.pulseChecked.end() ? kDefaultPulseRadio
                                      : static_cast<uint16_t>(it - c.pulseChecked.begin());
}

void ApplyAveraging(const TestSettingsControls& c, TestParameterSet& p) {
    // Real time uses no averaging text, so both stored counts survive. MeasureMode must already
    // hold the new mode when this runs.
    if (p.MeasureMode == kModeRealTime) {
        return;
    }
    const long n = ReadEditInteger(c.averagingText);
    if (p.MeasureMode == kModeAutomatic) {
        // The range test sees the full long, so 65556 gives the default 5 and not the 20 left
        // after narrowing to 16 bits.
        p.AutoAverageCount =
            OrDefault<uint16_t>(kAutoAverageCountRange.Contains(n), static_cast<uint16_t>(n), 5);
    } else {
        p.AverageCount =
            OrDefault<uint16_t>(kAverageCountRange.Contains(n), static_cast<uint16_t>(n), 10);
    }
}

float ReadFloatEdit(const std::string& text, const ValueRange& range, float fallback) {
    // The value is narrowed first and then tested, so what is checked is exactly what gets stored.
    const float v = static_cast<float>(ReadEditNumber(text));
    return ContainsAsFloat(range, v) ? v : fallback;
}

} // namespace

ApplyOutcome ApplyToParameters(const TestSettingsControls& c, const ApplyContext& context,
                               TestParameterSet& p) {
    const ModuleDescription& module = context.module;
    ApplyWavelengths(c, module, p);
    // ApplyAveraging reads this mode, so it has to be set before that call.
    p.MeasureMode = ModeFromRadios(c);
    p.PonMode = c.ponBox > 1 ? 0 : c.ponBox;
    p.RangeIndex = OrDefault<uint16_t>(c.rangeSelection >= 0 && c.rangeSelection < kRangeIndexCount,
                                       static_cast<uint16_t>(c.rangeSelection), 4);
    p.DistanceUnit =
        OrDefault<uint16_t>(c.unitSelection >= 0 && c.unitSelection < kDistanceUnitCount,
                            static_cast<uint16_t>(c.unitSelection), kUnitKm);
    p.PulseIndex = FirstCheckedPulse(c);
    ApplyAveraging(c, p);
    // Only the entry of the wavelength selected above is written; the other wavelengths keep their
    // group index.
    if (p.WavelengthCode < kWavelengthCodeCount) {
        p.GroupIndexTable[p.WavelengthCode] =
            ReadFloatEdit(c.groupIndexText, kGroupIndexRange, 1.46f);
    }
    const double helix = ReadEditNumber(c.helixText);
    p.HelixFactor = kHelixFactorApplyRange.Contains(helix) ? helix : 1.0;

    if (context.engineering) {
        const bool listOk =
            c.attenuationSelection >= 0 && c.attenuationSelection < kAttenuationStepCount;
        // A list selection outside the steps falls back to the automatic choice, which needs the
        // mask, range and pulse stored above.
        p.AttenuationIndex =
            listOk ? static_cast<uint16_t>(c.attenuationSelection)
                   : ChooseAttenuation({module.modelCode, p.WavelengthMask, p.WavelengthCode,
                                        p.RangeIndex, p.PulseIndex, module.rangeClass});
        p.SlopeMode = c.slopeSelection == 1 ? 1 : 0;
    } else {
        // Outside engineering mode both engineering lists are ignored, and the slope mode returns
        // to 0.
        p.AttenuationIndex =
            ChooseAttenuation({module.modelCode, p.WavelengthMask, p.WavelengthCode, p.RangeIndex,
                               p.PulseIndex, module.rangeClass});
        p.SlopeMode = 0;
    }
    p.LockAB = c.lockBox > 1 ? 0 : static_cast<uint16_t>(c.lockBox);
    p.EventLossThreshold = ReadFloatEdit(c.eventLossText, kEventLossThresholdAcceptRange, 0.2f);
    p.ReturnLossThreshold = ReadFloatEdit(c.returnLossText, kReturnLossThresholdRange, 40.0f);
    p.EndLossThreshold = ReadFloatEdit(c.endLossText, kEndLossThresholdRange, 10.0f);
    // The comparison is with the range when the dialog opened, not with the value p held on entry.
    return {p.RangeIndex != context.rangeAtOpen};
}

ApplyOutcome ApplyTestSettings(const TestSettingsControls& controls, uint16_t rangeAtOpen) {
    // The module and the engineering flag are captured before TestParameters is rewritten.
    const ApplyContext context{CurrentModule(), TestParameters.EngineeringMode != 0, rangeAtOpen};
    const ApplyOutcome outcome = ApplyToParameters(controls, context, TestParameters);
    CurrentTrace = 0;
    for (TraceSlot& slot : TraceSamples) {
        slot.fill(0);
    }
    EventTable.EventCount.fill(0);
    if (outcome.rangeChanged) {
        // PointSpacing reads the wavelength, range and group index from TestParameters, so it must
        // follow ApplyToParameters.
        MetresPerSample = PointSpacing();
    }
    return outcome;
}
