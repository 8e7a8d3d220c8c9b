/*
 * Holds the text protocol's copies of the test settings and turns them into the instrument's
 * `TestParameters`. Commands change the globals; ApplyRemoteTestSettings then reads them all in
 * one pass, in a fixed order: wavelength, mode and averaging, range, pulse, attenuation,
 * thresholds. Later steps read what earlier ones stored, so the order matters. The range, pulse
 * and attenuation rules are functions of their arguments and fixed tables, which lets them be
 * called without an apply. Values that cannot be used fall back to defaults instead of failing.
 */
#include "remote/TextProtocolSettings.h"

#include "platform/ce/Format.h"
#include "settings/ModuleTypes.h"
#include "settings/ParameterRules.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

constexpr int32_t kStartAveragingValue = 10;
constexpr float kStartBackscatter = -45.0f;
constexpr int32_t kStartConnectTimeout = 10;
constexpr int32_t kStartDownloadState = 2;
constexpr double kDefaultGroupIndex = 1.46;
constexpr int32_t kStartRangeMetres = 8000;
constexpr int32_t kStartPulseNs = 10;
constexpr float kDefaultEndThreshold = 10.0f;
constexpr float kDefaultReflectThreshold = 40.0f;
constexpr float kStartSpliceThreshold = 0.2f;
constexpr int32_t kStartWavelengthNm = 1310;

} // namespace

// The values before any command: set by ResetRemoteTextSettings, which runs once when the
// program starts (below) and again for each test.
int32_t RemoteAveragingMode;
int32_t RemoteAveragingValue;
int32_t RemoteAvgSwitch;
float RemoteBackscatter;
int32_t RemoteConnectTimeout;
int32_t RemoteDownloadState;
int32_t RemoteDownloadMode;
double RemoteGroupIndex;
int32_t RemoteAutoMode;
int32_t RemoteRangeMetres;
int32_t RemoteAutoPulse;
int32_t RemotePulseNs;
int32_t RemoteTestOption;
float RemoteEndThreshold;
float RemoteReflectThreshold;
float RemoteSpliceThreshold;
int32_t RemoteWavelengthNm;
int32_t RemoteSignalFlag;
int32_t RemoteUploadSize;
int32_t RemoteUploadCount;
std::array<uint8_t, kRemoteUploadBufferBytes> RemoteUploadBuffer{};
int32_t SavedTestOption;

namespace {

constexpr int32_t kAveragingByCount = 0;
constexpr int32_t kAveragingByQuarter = 1;
constexpr int32_t kAveragingFixed = 2;
constexpr int32_t kAveragingDivisor = 4;
constexpr uint16_t kDefaultAutoAverage = 5;
constexpr uint16_t kDefaultAverage = 10;
// Used by the apply when the stored threshold is not accepted. It differs from the start value
// above (0.1 against 0.2), so a reset and a fallback do not give the same result.
constexpr float kDefaultSpliceThreshold = 0.1f;
constexpr uint16_t kLongestPulse = kPulseIndexCount - 1;

// The upper bound of each range index but the last, in metres.
constexpr std::array<int32_t, kRangeIndexCount - 1> kRangeBelowMetres = {
    750, 1500, 3000, 6000, 10000, 20000, 40000, 80000, 160000};

bool InS(uint16_t modelCode) {
    return IsModuleInS1(modelCode) || IsModuleInS2(modelCode);
}

uint16_t WhenW(uint16_t w, uint16_t code, uint16_t then, uint16_t otherwise) {
    return w == code ? then : otherwise;
}

// Returns the first slot whose wavelength equals `nm` exactly; there is no nearest match, and an
// unknown wavelength selects slot 0. The remainder keeps an odd module code inside the table.
int SlotOfWavelength(const ModuleDescription& module, int32_t nm) {
    const int slots = std::min<int>(module.wavelengthCount, kModuleSlotCount);
    for (int i = 0; i < slots; ++i) {
        if (WavelengthTable[module.wavelengths[i] % kWavelengthCodeCount] == nm) {
            return i;
        }
    }
    return 0;
}

// Mode 0 takes the value as it is and other modes take a quarter, rounded down: 10 becomes 2. The
// clamp comes before the narrowing, so a large value becomes 0xFFFF instead of wrapping. Both
// callers replace the result with a default in fixed mode.
uint16_t AveragingCount() {
    const int32_t v = RemoteAveragingValue;
    return static_cast<uint16_t>(std::clamp<int32_t>(
        RemoteAveragingMode == kAveragingByCount ? v : v / kAveragingDivisor, 0, 0xFFFF));
}

// Leaves the range and pulse of `p` as they were. Setting RemoteAutoPulse changes the protocol's
// own copy, so a later averaged test also gets its pulse by rule until that flag is stored again.
void ApplyAutomaticMode(TestParameterSet& p) {
    p.MeasureMode = kModeAutomatic;
    RemoteAutoPulse = 1;
    const uint16_t count = AveragingCount();
    p.AutoAverageCount =
        RemoteAveragingMode == kAveragingFixed || !kAutoAverageCountRange.Contains(count)
            ? kDefaultAutoAverage
            : count;
}

// Needs the wavelength mask and code already in `p`. The range is settled first, because both the
// automatic pulse and the pulse limits are looked up by it.
void ApplyAveragedMode(TestParameterSet& p, const ModuleDescription& module) {
    p.MeasureMode = kModeAverage;
    uint16_t count = RemoteAveragingMode == kAveragingFixed ? kDefaultAverage : AveragingCount();
    if (!kAverageCountRange.Contains(count)) {
        count = kDefaultAverage;
    }
    p.AverageCount = count;
    // The range list of the settings page offers fewer ranges for multimode slots; a remote
    // range beyond them takes the longest one offered.
    const int range = RemoteRangeIndexForMetres(RemoteRangeMetres);
    p.RangeIndex = static_cast<uint16_t>(
        LimitRangeSelection(range, AllowedRangeCount(p.WavelengthMask, module)));
    const uint16_t pulse =
        RemoteAutoPulse == 1
            ? RemoteAutomaticPulse({p.RangeIndex, module.rangeClass, p.WavelengthCode, ModelCode,
                                    p.WavelengthMask, p.PulseIndex})
            : RemotePulseIndexForNs(RemotePulseNs);
    // The limits depend on the mode flags, the range and whether the slot is multimode. They bind
    // a pulse chosen by rule as well as one the client asked for; RemotePulseNs itself stays as
    // sent.
    const PulseRangeRows rows = BuildPulseRangeTable(p.PonMode != 0, p.EngineeringMode != 0);
    const PulseLimits limits =
        rows[PulseRangeRow(p.RangeIndex, MaskSelectsMultimode(p.WavelengthMask, module))];
    p.PulseIndex = static_cast<uint16_t>(std::clamp<int>(pulse, limits.min, limits.max));
}

} // namespace

// The upload buffer keeps its bytes; just its size and count return to 0.
void ResetRemoteTextSettings() {
    RemoteAveragingMode = 0;
    RemoteAveragingValue = kStartAveragingValue;
    RemoteAvgSwitch = 1;
    RemoteBackscatter = kStartBackscatter;
    RemoteConnectTimeout = kStartConnectTimeout;
    RemoteDownloadState = kStartDownloadState;
    RemoteDownloadMode = 0;
    RemoteGroupIndex = kDefaultGroupIndex;
    RemoteAutoMode = 0;
    RemoteRangeMetres = kStartRangeMetres;
    RemoteAutoPulse = 0;
    RemotePulseNs = kStartPulseNs;
    RemoteTestOption = 0;
    RemoteEndThreshold = kDefaultEndThreshold;
    RemoteReflectThreshold = kDefaultReflectThreshold;
    RemoteSpliceThreshold = kStartSpliceThreshold;
    RemoteWavelengthNm = kStartWavelengthNm;
    RemoteSignalFlag = 0;
    RemoteUploadSize = 0;
    RemoteUploadCount = 0;
    SavedTestOption = 0;
}

namespace {
// The comma expression runs the reset while this file's globals are initialised. Until then the
// settings hold zero, which is what an initialiser in another source file would read if it ran
// earlier.
[[maybe_unused]] const bool kStartValuesSet = (ResetRemoteTextSettings(), true);
} // namespace

// Both ends are accepted. A NaN fails the comparisons and is refused.
bool IsAcceptedRemoteEndThreshold(double dB) {
    return dB >= kRemoteEndThresholdMin && dB <= kRemoteEndThresholdMax;
}

bool IsAcceptedRemoteReflectThreshold(double dB) {
    return dB >= kRemoteReflectThresholdMin && dB <= kRemoteReflectThresholdMax;
}

bool IsAcceptedRemoteSpliceThreshold(double dB) {
    return IsAcceptedEventLossThreshold(dB) && dB < kRemoteSpliceThresholdBelow;
}

// Each bound belongs to the next index: 749 m gives 0 and 750 m gives 1. The start value of 8000 m
// is not below 6000 but is below 10000, so it gives 4. Zero and negative lengths give 0, and
// 160000 m or more gives the last index.
uint16_t RemoteRangeIndexForMetres(int32_t metres) {
    for (size_t i = 0; i < kRangeBelowMetres.size(); ++i) {
        if (metres < kRangeBelowMetres[i]) {
            return static_cast<uint16_t>(i);
        }
    }
    return kRangeIndexCount - 1;
}

// Picks the nearest pulse by comparing with the midpoint between neighbouring widths. A request
// exactly on a midpoint takes the shorter pulse: between widths of 10 and 20, 15 would take the
// first and 16 the second. Requests beyond the last midpoint take the last index.
uint16_t RemotePulseIndexForNs(int32_t ns) {
    for (uint16_t j = 0; j < kLongestPulse; ++j) {
        if ((PulseWidthNs[j] + PulseWidthNs[j + 1]) / 2 >= ns) {
            return j;
        }
    }
    return kLongestPulse;
}

// Chooses by range index first, then range class (up to 1, 2, or 3 and above), then wavelength or
// module set. Index 4 with class 2 gives 4 at the 1310 code and 5 at others. `pulseIndex` is not
// read here. The result is a proposal; ApplyAveragedMode still clamps it to the limits for the
// range.
uint16_t RemoteAutomaticPulse(const RemoteRuleInputs& in) {
    const uint16_t k = in.rangeClass;
    const uint16_t w = in.wavelengthCode;
    const bool low = k <= 1;
    const bool tall = k >= 3;
    switch (in.rangeIndex) {
    case 0:
        return 1;
    case 1:
        return low ? 4 : 3;
    case 2:
        if (low) {
            return WhenW(w, kWavelengthCode850, 6, 4);
        }
        return tall ? 2 : WhenW(w, kWavelengthCode1310, 3, 4);
    case 3:
        return low ? WhenW(w, kWavelengthCode850, 6, 4) : WhenW(w, kWavelengthCode1310, 3, 4);
    case 4:
        if (low) {
            return 6;
        }
        return tall ? 4 : WhenW(w, kWavelengthCode1310, 4, 5);
    case 5:
    case 6: {
        // The class test comes before the module test, so a class of 3 or more wins even for a
        // module in S1 or S2. Those modules get the same pulse for both ranges; the rest differ
        // between 5 and 6 except at the 850 code.
        if (tall) {
            return in.rangeIndex == 5 ? 6 : 7;
        }
        if (InS(in.modelCode)) {
            return WhenW(w, kWavelengthCode1310, 4, 5);
        }
        return WhenW(w, kWavelengthCode850, 10, in.rangeIndex == 5 ? 7 : 8);
    }
    case 7:
        if (tall) {
            return 8;
        }
        return InS(in.modelCode) ? 7 : 10;
    default:
        return kLongestPulse;
    }
}

// The first matching rule wins, so the order of the tests is part of the result. `pulseIndex` must
// be the final, clamped pulse. Range indexes past the end count as the last one, and indexes 8 and
// up reach the final line.
uint16_t RemoteAttenuation(const RemoteRuleInputs& in) {
    const uint16_t m = in.modelCode;
    const uint16_t q = in.pulseIndex;
    const uint16_t r = std::min<uint16_t>(in.rangeIndex, kRangeIndexCount - 1);
    // This case ignores the range entirely, so it has to stay ahead of the range tests.
    if (FirstSlotOn3202(m, in.wavelengthMask)) {
        return q >= 2 && q <= 4 ? 3 : 4;
    }
    if (r == 0 && in.rangeClass >= 3) {
        return 4;
    }
    if (r <= 3) {
        return InS(m) ? 4 : 3;
    }
    if (r == 4) {
        if (InS(m)) {
            return 4;
        }
        return q < 14 ? 2 : 3;
    }
    // An exception for long pulses that otherwise falls through to the rule shared with range 5.
    // At the 1300 code, pulse 12 gives 3, while pulse 11 on a module outside both sets goes on to
    // give 2.
    if (r == 6) {
        const bool pairedMultimode = in.wavelengthMask == 3 && HasSelectableMultimode(m);
        if ((in.wavelengthCode == kWavelengthCode1300 || pairedMultimode) && q > 11) {
            return 3;
        }
    }
    if (r == 5 || r == 6) {
        if (IsModuleInS1(m)) {
            return 4;
        }
        return IsModuleInS2(m) ? 3 : 2;
    }
    if (r == 7) {
        return InS(m) ? 3 : 2;
    }
    return q < 12 ? 0 : 2;
}

void ApplyRemoteTestSettings() {
    // Written as a negation so that a NaN is replaced too. The default goes into the protocol's
    // copy, so a query afterwards reports 1.46; the thresholds below fall back in `TestParameters`
    // alone.
    if (!(RemoteGroupIndex >= kRemoteGroupIndexMin && RemoteGroupIndex <= kRemoteGroupIndexMax)) {
        RemoteGroupIndex = kDefaultGroupIndex;
    }
    TestParameterSet& p = TestParameters;
    const ModuleDescription module = CurrentModule();

    // The mask has one bit per slot: slot 2 gives 4. It is stored before the call below, and the
    // group index, pulse and attenuation read WavelengthCode after that call.
    p.WavelengthMask = static_cast<uint16_t>(1u << SlotOfWavelength(module, RemoteWavelengthNm));
    SetCurrentWavelengthForMask();
    // Just the current wavelength's entry changes; the others keep their group index.
    p.GroupIndexTable[p.WavelengthCode % kWavelengthCodeCount] =
        static_cast<float>(RemoteGroupIndex);

    if (RemoteAutoMode == 1) {
        ApplyAutomaticMode(p);
    } else {
        ApplyAveragedMode(p, module);
    }
    // Comes after the mode step because it reads the range and pulse. In automatic mode these are
    // the values left from before, since that step does not set them.
    p.AttenuationIndex = RemoteAttenuation({p.RangeIndex, module.rangeClass, p.WavelengthCode,
                                            ModelCode, p.WavelengthMask, p.PulseIndex});

    SavedTestOption = RemoteTestOption;
    p.EndLossThreshold = IsAcceptedRemoteEndThreshold(RemoteEndThreshold) ? RemoteEndThreshold
                                                                          : kDefaultEndThreshold;
    p.ReturnLossThreshold = IsAcceptedRemoteReflectThreshold(RemoteReflectThreshold)
                                ? RemoteReflectThreshold
                                : kDefaultReflectThreshold;
    p.EventLossThreshold = IsAcceptedRemoteSpliceThreshold(RemoteSpliceThreshold)
                               ? RemoteSpliceThreshold
                               : kDefaultSpliceThreshold;
}

// The arguments must follow the order of the names in the format, where download_mode comes before
// download_state. The signal flag and the saved test option are not written.
void WriteRemoteTextDump(std::ostream& out) {
    out << ce::Format(
        "remote_text averaging_mode %d averaging_value %d avg_switch %d backscatter %.2f "
        "connect_timeout %d download_mode %d download_state %d group_index %.6f auto_mode %d "
        "range_m %d auto_pulse %d pulse_ns %d test_option %d end_threshold %.2f "
        "reflect_threshold %.2f splice_threshold %.2f wavelength_nm %d upload_size %d "
        "upload_count %d\n",
        RemoteAveragingMode, RemoteAveragingValue, RemoteAvgSwitch,
        static_cast<double>(RemoteBackscatter), RemoteConnectTimeout, RemoteDownloadMode,
        RemoteDownloadState, RemoteGroupIndex, RemoteAutoMode, RemoteRangeMetres, RemoteAutoPulse,
        RemotePulseNs, RemoteTestOption, static_cast<double>(RemoteEndThreshold),
        static_cast<double>(RemoteReflectThreshold), static_cast<double>(RemoteSpliceThreshold),
        RemoteWavelengthNm, RemoteUploadSize, RemoteUploadCount);
}
