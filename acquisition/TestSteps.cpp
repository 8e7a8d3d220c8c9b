#include "acquisition/TestSteps.h"

#include "acquisition/NearEndSplice.h"
#include "app/Globals.h"
#include "settings/ModuleTypes.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr uint16_t kLongRangeFirst = 8;
constexpr uint16_t kWidePulseFirst = 11;      // 3000 ns and wider
constexpr uint16_t kLongRangeCyclePulse = 10; // 1000 ns
constexpr uint16_t kMultimodeCyclePulse = 8;  // 500 ns
constexpr int kLightWindowFirst = 15600;
constexpr int kLightWindowLength = 500;

bool Engineering() {
    return TestParameters.EngineeringMode != 0;
}

bool LongRangeWidePulse() {
    return TestParameters.RangeIndex >= kLongRangeFirst &&
           TestParameters.PulseIndex >= kWidePulseFirst;
}

// Multimode wavelengths saturate at shorter ranges and pulses than single-mode ones.
bool MultimodeWidePulse() {
    const TestParameterSet& p = TestParameters;
    return (p.WavelengthCode == kWavelengthCode850 && p.RangeIndex > 5 && p.PulseIndex > 11) ||
           (p.WavelengthCode == kWavelengthCode1300 && p.RangeIndex > 6 && p.PulseIndex > 5);
}

// A cycle at another pulse; the pulse index is back before the result is looked at.
bool CycleWithPulse(AcquisitionEngine& engine, CycleMode mode, uint16_t pulse,
                    uint16_t attenuation) {
    const uint16_t testPulse = TestParameters.PulseIndex;
    TestParameters.PulseIndex = pulse;
    TestParameters.AttenuationIndex = attenuation;
    const bool ok = RunCycle(engine, mode, 0);
    TestParameters.PulseIndex = testPulse;
    return ok;
}

uint16_t LongRangeAttenuation() {
    const bool apart = FirstSlotOn3202(ModelCode, TestParameters.WavelengthMask) ||
                       IsModelAmong(ModelCode, {1308, 1309});
    return apart ? 4 : 2;
}

uint16_t MultimodeAttenuation() {
    return FirstSlotOn3202(ModelCode, TestParameters.WavelengthMask) ? 4 : 2;
}

// The three ways a step takes its cycle.
enum class StepKind { LongRange, Multimode, Normal };

StepKind KindOfStep() {
    if (Engineering()) {
        return StepKind::Normal;
    }
    if (LongRangeWidePulse()) {
        return StepKind::LongRange;
    }
    return MultimodeWidePulse() ? StepKind::Multimode : StepKind::Normal;
}

// Failed: the board did not signal.
enum class CycleTaken { Failed, NearEndLeft, Complete };

// The step's cycle in the way its kind needs, with the near-end work after it. With
// `nearEndLeft` the long-range near end is left to the caller's later stages.
CycleTaken TakeStepCycle(AcquisitionEngine& engine, CycleMode mode, bool nearEndLeft) {
    switch (KindOfStep()) {
    case StepKind::LongRange:
        if (!CycleWithPulse(engine, mode, kLongRangeCyclePulse, LongRangeAttenuation())) {
            return CycleTaken::Failed;
        }
        if (nearEndLeft) {
            return CycleTaken::NearEndLeft;
        }
        if (engine.LongRangeNearEnd != nullptr) {
            engine.LongRangeNearEnd(engine, mode);
        }
        break;
    case StepKind::Multimode:
        if (!CycleWithPulse(engine, mode, kMultimodeCyclePulse, MultimodeAttenuation())) {
            return CycleTaken::Failed;
        }
        MultimodeNearEnd(engine, mode);
        break;
    case StepKind::Normal:
        if (!RunCycle(engine, mode, 0)) {
            return CycleTaken::Failed;
        }
        if (!Engineering()) {
            SpliceNearEnd(engine, mode);
        }
        break;
    }
    return CycleTaken::Complete;
}
} // namespace

bool RunCycle(AcquisitionEngine& engine, CycleMode mode, int set) {
    engine.SetRangeCode();
    engine.SetLaserAndPulse();
    engine.SetReceiverGain();
    engine.SetOffsetCodeDac();
    if (engine.PhaseIndex != 0) {
        // An earlier cycle was cut off by a missing done; start this one at its first phase so
        // its shots land on their own points.
        engine.PhaseIndex = 0;
        engine.PhaseDelay = kPhaseDelayStart;
        engine.SetPhaseDelay(kPhaseDelayStart);
    }
    do {
        engine.StartAcquisition();
        WaitAcquisitionDone();
        if (AcquisitionDone != 1) {
            return false;
        }
        if (mode == CycleMode::Averaged) {
            engine.AccumulateAndBuild(set);
        } else {
            engine.InterleavePhase();
        }
    } while (engine.CycleComplete != 1);
    return true;
}

int32_t PrePulseLevel(AcquisitionEngine& engine) {
    const RangeSampling& plan = SamplingOf(TestParameters.RangeIndex);
    const auto first = engine.RawSamples.begin() + plan.prePulseFirst;
    const uint64_t sum = std::accumulate(first, first + plan.prePulseCount, uint64_t{0});
    return static_cast<int32_t>(sum / plan.prePulseCount);
}

uint16_t AveragedTestStep(AcquisitionEngine& engine) {
    // On variant 1 the frame fetch runs the long-range stages in parts.
    const CycleTaken taken = TakeStepCycle(engine, CycleMode::Averaged, ProductVariant == 1);
    if (taken != CycleTaken::Complete) {
        return taken == CycleTaken::Failed ? kStepAbort : kStepContinue;
    }
    if (!Engineering()) {
        engine.PrePulseLevel = PrePulseLevel(engine);
        if (engine.PrePulseLevel > kLightLevel) {
            return kStepLight;
        }
    }
    const uint32_t target = uint32_t{TestParameters.AverageCount} * kShotsPerCycle;
    return AccumulationCount < target ? kStepContinue : kStepDone;
}

uint16_t InterleavedTestStep(AcquisitionEngine& engine) {
    if (TakeStepCycle(engine, CycleMode::Interleaved, false) == CycleTaken::Failed) {
        return kStepAbort;
    }
    if (Engineering()) {
        return kStepContinue;
    }
    const auto& sums = engine.Set(0).Sums;
    const uint64_t total =
        std::accumulate(sums.begin() + kLightWindowFirst,
                        sums.begin() + kLightWindowFirst + kLightWindowLength, uint64_t{0});
    return total / kLightWindowLength > static_cast<uint64_t>(kLightLevel) ? kInterleavedLight
                                                                           : kStepContinue;
}
