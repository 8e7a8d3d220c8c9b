#include "remote/RemoteStartRules.h"

#include "settings/ModuleTypes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kClass2 = 2;
constexpr uint16_t kClass3 = 3;
constexpr uint16_t kClass4 = 4;
constexpr uint16_t kLastRange = kRangeIndexCount - 1;
constexpr uint16_t kLastPulse = kPulseIndexCount - 1;
constexpr uint16_t kLongestRange850 = 6;
constexpr uint16_t kLongestRange1300 = 8;

constexpr float kGroupIndexAbove = 1.0f;
constexpr float kGroupIndexBelow = 2.0f;
constexpr float kEndThresholdDefault = 10.0f;
constexpr ValueRange kEndThresholdRange{10.0, 30.0};
constexpr float kLossThresholdDefault = 0.2f;
constexpr ValueRange kLossThresholdRange{0.01, 3.0};

constexpr uint16_t kMinAverageCount = 2;
constexpr uint16_t kMaxAverageCount = 3000;
constexpr int32_t kAutoAverageMax = 50;

int32_t WordAt(std::span<const uint8_t> payload, size_t index) {
    int32_t value = 0;
    std::memcpy(&value, payload.data() + 4 * index, sizeof value);
    return value;
}

float FloatAt(std::span<const uint8_t> payload, size_t index) {
    float value = 0;
    std::memcpy(&value, payload.data() + 4 * index, sizeof value);
    return value;
}

// The first module slot measuring W5, else the fallback; W5 follows what is measured, so the
// result never reports a wavelength the test did not use.
void ChooseWavelength(RemoteStartPlan& plan, const ModuleDescription& module) {
    TestParameterSet& p = plan.params;
    int slot = -1;
    for (int i = 0; i < module.wavelengthCount && i < kModuleSlotCount; ++i) {
        if (WavelengthTable[module.wavelengths[i]] == plan.words.wavelengthNm) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        slot = module.wavelengthCount >= 2 && module.wavelengths[1] == kWavelengthCode1550 ? 1 : 0;
    }
    p.WavelengthCode = module.wavelengths[slot];
    p.WavelengthMask = static_cast<uint16_t>(1u << slot);
    p.TraceCount = 1;
    plan.words.wavelengthNm = WavelengthTable[p.WavelengthCode];
}

uint16_t RangeForMetres(int32_t metres) {
    for (uint16_t r = 0; r < kRangeIndexCount; ++r) {
        if (static_cast<int32_t>(RangeLengthTables[kUnitKm][r] * 1000.0f) >= metres) {
            return r;
        }
    }
    return kLastRange;
}

uint16_t PulseForWidth(int32_t ns, const std::array<uint16_t, kPulseIndexCount>& widths) {
    for (uint16_t p = 0; p < kLastPulse; ++p) {
        if (ns < (widths[p] + widths[p + 1]) / 2) {
            return p;
        }
    }
    return kLastPulse;
}

// Averaging rate by range: the averaging amount is divided by it to give the count.
uint32_t AveragingRate(uint16_t range, uint16_t pulse, bool intermediate) {
    constexpr std::array<uint32_t, 8> kWithFrames = {1000, 1000, 1800, 1800,
                                                     1800, 1350, 2600, 2500};
    constexpr std::array<uint32_t, 8> kWithoutFrames = {890,  890, 1100, 1100,
                                                        1100, 800, 1200, 1250};
    if (range >= kWithFrames.size()) {
        if (intermediate) {
            return pulse > 10 ? 3000 : 1700;
        }
        return pulse < 11 ? 1200 : 2200;
    }
    return intermediate ? kWithFrames[range] : kWithoutFrames[range];
}

uint16_t AutoAverageCountFor(int32_t amount) {
    if (amount <= 3000) {
        return 3;
    }
    if (amount <= 5000) {
        return 4;
    }
    if (amount <= 10000) {
        return 5;
    }
    if (amount <= 15000) {
        return 6;
    }
    return static_cast<uint16_t>(std::min<int32_t>((amount - 15000) / 5000 + 6, kAutoAverageMax));
}

void ChooseRangeAndPulse(RemoteStartPlan& plan, const RemoteStartContext& context) {
    TestParameterSet& p = plan.params;
    p.RangeIndex = RangeForMetres(plan.words.rangeMetres);
    if ((p.WavelengthCode == kWavelengthCode850 && p.RangeIndex > kLongestRange850) ||
        (p.WavelengthCode == kWavelengthCode1300 && p.RangeIndex > kLongestRange1300)) {
        plan.refusal = 16;
        return;
    }
    const uint16_t rangeClass = context.module.rangeClass;
    const uint16_t model = context.module.modelCode;
    if (plan.words.pulseNs == 0) {
        const PulseAndAttenuation chosen =
            RemoteAutomaticPulse(p.RangeIndex, rangeClass, model, p.WavelengthCode);
        p.PulseIndex = chosen.pulseIndex;
        p.AttenuationIndex = chosen.attenuationIndex;
        return;
    }
    const PulseLimits limits =
        context.pulseRows[PulseRangeRow(p.RangeIndex, IsMultimodeWavelengthCode(p.WavelengthCode))];
    const int32_t pulse = PulseForWidth(plan.words.pulseNs, context.pulseWidthNs);
    p.PulseIndex = static_cast<uint16_t>(std::clamp(pulse, limits.min, limits.max));
    p.AttenuationIndex = RemoteAttenuation(
        {model, p.WavelengthMask, p.WavelengthCode, p.RangeIndex, p.PulseIndex, rangeClass});
}

void ChooseAveraging(RemoteStartPlan& plan) {
    TestParameterSet& p = plan.params;
    const RemoteStartWords& w = plan.words;
    if (p.MeasureMode == kModeAutomatic) {
        p.AutoAverageCount = AutoAverageCountFor(w.averaging);
    } else if (p.MeasureMode == kModeAverage) {
        const uint32_t rate = AveragingRate(p.RangeIndex, p.PulseIndex, w.intermediate != 0);
        const uint32_t count = static_cast<uint32_t>(w.averaging) / rate;
        p.AverageCount =
            static_cast<uint16_t>(std::clamp<uint32_t>(count, kMinAverageCount, kMaxAverageCount));
        plan.timedAveraging = true;
    }
}

} // namespace

std::optional<RemoteStartWords> ReadStartWords(std::span<const uint8_t> payload) {
    if (payload.size() != kStartPayloadBytes) {
        return std::nullopt;
    }
    RemoteStartWords w;
    w.mode = WordAt(payload, 0);
    w.intermediate = WordAt(payload, 3);
    w.frameIntervalMs = WordAt(payload, 4);
    w.wavelengthNm = WordAt(payload, 5);
    w.rangeMetres = WordAt(payload, 6);
    w.pulseNs = WordAt(payload, 7);
    w.averaging = WordAt(payload, 8);
    w.groupIndex = FloatAt(payload, 9);
    w.endThreshold = FloatAt(payload, 10);
    w.lossThreshold = FloatAt(payload, 11);
    return w;
}

int32_t FrameIntervalMs(const RemoteStartWords& words) {
    return static_cast<int32_t>(int64_t{4} * words.frameIntervalMs / 5);
}

RemoteStartPlan PlanRemoteStart(const RemoteStartWords& words, const TestParameterSet& current,
                                const RemoteStartContext& context) {
    RemoteStartPlan plan;
    plan.params = current;
    plan.words = words;
    TestParameterSet& p = plan.params;
    ChooseWavelength(plan, context.module);

    // Written so that NaN fails.
    if (!(words.groupIndex > kGroupIndexAbove && words.groupIndex < kGroupIndexBelow)) {
        plan.refusal = 17;
        return plan;
    }
    p.GroupIndexTable[p.WavelengthCode] = words.groupIndex;

    if (words.rangeMetres == 0) {
        p.MeasureMode = kModeAutomatic;
    } else if (words.mode == 1) {
        p.MeasureMode = kModeAverage;
    } else if (words.mode == 2) {
        p.MeasureMode = kModeRealTime;
    } else {
        plan.refusal = 19;
        return plan;
    }
    if (p.MeasureMode != kModeAutomatic) {
        ChooseRangeAndPulse(plan, context);
        if (plan.refusal != 0) {
            return plan;
        }
    }
    ChooseAveraging(plan);

    if (!kEndThresholdRange.Contains(words.endThreshold)) {
        plan.words.endThreshold = kEndThresholdDefault;
    }
    p.EndLossThreshold = plan.words.endThreshold;

    float loss = words.lossThreshold;
    if (loss == 0.0f) {
        loss = kLossThresholdDefault;
    } else if (!kLossThresholdRange.Contains(loss)) {
        plan.refusal = 18;
        return plan;
    }
    p.EventLossThreshold = loss;
    p.LossMarkThreshold = loss;
    return plan;
}

PulseAndAttenuation RemoteAutomaticPulse(uint16_t rangeIndex, uint16_t rangeClass,
                                         uint16_t modelCode, uint16_t wavelengthCode) {
    const uint16_t k = std::min(rangeClass, kClass4);
    const uint16_t w = wavelengthCode;
    const bool s1 = IsModuleInS1(modelCode);
    const bool s2 = IsModuleInS2(modelCode);
    const bool w1310 = w == kWavelengthCode1310;
    const bool w850 = w == kWavelengthCode850;
    const PulseAndAttenuation x = w1310 ? PulseAndAttenuation{3, 4} : PulseAndAttenuation{4, 4};
    const uint16_t shortPulse = w1310 ? 2 : 3;
    const uint16_t longPulse = w1310 ? 4 : 5;
    switch (rangeIndex) {
    case 1:
        if (k <= 1) {
            return {4, 3};
        }
        if (k == kClass4) {
            return {2, 4};
        }
        return s1 || s2 ? PulseAndAttenuation{shortPulse, 4} : PulseAndAttenuation{2, 3};
    case 2:
        if (k <= 1) {
            return {4, 3};
        }
        if (k == kClass3) {
            return s1 ? x : PulseAndAttenuation{2, 3};
        }
        if (k == kClass4) {
            return {2, 4};
        }
        return s2 ? x : PulseAndAttenuation{4, 3};
    case 3:
        if (k <= 1) {
            return w850 ? PulseAndAttenuation{6, 2}
                        : (w == kWavelengthCode1300 ? PulseAndAttenuation{6, 3}
                                                    : PulseAndAttenuation{4, 3});
        }
        if (k == kClass4) {
            return {shortPulse, 4};
        }
        return s1 || s2 ? x : PulseAndAttenuation{2, 3};
    case 4:
        if (k == kClass3) {
            return s1 ? PulseAndAttenuation{longPulse, 4} : PulseAndAttenuation{4, 2};
        }
        if (k == kClass4) {
            return {4, 4};
        }
        return s2 ? PulseAndAttenuation{longPulse, 4} : PulseAndAttenuation{6, 2};
    case 5:
        if (w850) {
            return {10, 2};
        }
        if (k == kClass3) {
            return s1 ? PulseAndAttenuation{longPulse, 4} : PulseAndAttenuation{6, 2};
        }
        if (k == kClass4) {
            return {4, 2};
        }
        return s2 ? PulseAndAttenuation{longPulse, 3} : PulseAndAttenuation{7, 2};
    case 6:
        if (w850) {
            return {10, 2};
        }
        if (k == kClass3) {
            return s1 ? PulseAndAttenuation{6, 4} : PulseAndAttenuation{7, 2};
        }
        if (k == kClass4) {
            return {longPulse, 3};
        }
        return s2 ? PulseAndAttenuation{6, 3} : PulseAndAttenuation{8, 2};
    case 7:
        if (IsMultimodeWavelengthCode(w)) {
            return {12, 2};
        }
        if (k == kClass3) {
            return s1 ? PulseAndAttenuation{7, 3} : PulseAndAttenuation{8, 2};
        }
        if (k == kClass4) {
            return w1310 ? PulseAndAttenuation{7, 3} : PulseAndAttenuation{5, 3};
        }
        return s2 ? PulseAndAttenuation{7, 3} : PulseAndAttenuation{10, 2};
    case 8:
        return {14, 0};
    case 9:
        return {15, 0};
    default: // range 0 and anything outside 1..9
        return {2, static_cast<uint16_t>(s1 || s2 || k > kClass2 ? 4 : 3)};
    }
}

uint16_t RemoteAttenuation(const AttenuationInputs& in) {
    if (FirstSlotOn3202(in.modelCode, in.wavelengthMask)) {
        return ChooseAttenuation(in);
    }
    const uint16_t range = std::min(in.rangeIndex, kLastRange);
    if (range == 4) {
        // The page's rule without its multimode cases.
        AttenuationInputs singleMode = in;
        singleMode.wavelengthCode = kWavelengthCode1310;
        return ChooseAttenuation(singleMode);
    }
    if (in.rangeClass == kClass4 && range == 7) {
        return 3;
    }
    if (in.rangeClass == kClass4 && range >= 8) {
        return 2;
    }
    return ChooseAttenuation(in);
}

std::optional<uint16_t> ReestimateAverageCount(uint32_t accumulated, uint16_t averageCount,
                                               int32_t averagingMs, uint32_t elapsedMs) {
    // 25.6 x the count is 40 % of its 64 runs per count.
    if (uint64_t{accumulated} * 10 < uint64_t{averageCount} * 256 || elapsedMs == 0) {
        return std::nullopt;
    }
    const int64_t budgetMs = averagingMs > 10000 ? averagingMs - 2000 : averagingMs;
    const int64_t count = int64_t{accumulated} * budgetMs / 64 / elapsedMs;
    return static_cast<uint16_t>(std::clamp<int64_t>(count, kMinAverageCount, kMaxAverageCount));
}
