#include "acquisition/LongRangeSplice.h"

#include "acquisition/AutoTestSettings.h"
#include "acquisition/FibreEndScan.h"
#include "acquisition/NearEndSplice.h"
#include "acquisition/TestSteps.h"
#include "app/Globals.h"
#include "settings/ModuleTypes.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr double kPlateauFraction = 0.98;
constexpr int kPlateauScanFirst = 20;
constexpr int kPlateauScanEnd = 5000;
constexpr int kNearEndSkipBelow = 200; // a plateau this short needs no narrow-pulse stage

constexpr uint16_t kNarrowestNearPulse = 6; // 160 ns
constexpr uint16_t kNearPulse = 8;          // 500 ns
constexpr uint16_t kClass4FarPulseCap = 12; // 5000 ns

// The far-end stages find the edge where the new trace falls from its plateau.
struct FallRule {
    int meanFirst;
    int meanCount;
    double fraction;
    int scanFirst;
};
constexpr FallRule kFarFall = {200, 400, 0.97, 600};
constexpr FallRule kLastFall = {200, 600, 0.9, 800};
constexpr int kFallScanEnd = 16000;
constexpr double kLastStageKeptAbove = 0.75;
constexpr int kLastStageCheck = 60;

constexpr uint16_t kWavelength1310 = 1;

TraceSlot& CurrentSlot() {
    return TraceSamples[CurrentTrace < kTraceSlots ? CurrentTrace : 0];
}

bool HighClass() {
    return DynamicRangeClass == 3 || DynamicRangeClass == 4;
}

// First point from rule.scanFirst at or below the fraction of the plateau mean.
int FarFallIndex(const TraceSlot& slot, const FallRule& rule) {
    const auto level =
        static_cast<int>(rule.fraction * SlotWindowMean(slot, rule.meanFirst, rule.meanCount));
    for (int i = rule.scanFirst; i < kFallScanEnd; ++i) {
        if (slot[i] <= level) {
            return i;
        }
    }
    return kFallScanEnd;
}

// Stage 1: the near end measured again with a narrow pulse and joined in front of the
// saturation edge. Leaves the pulse index at its entry value and the attenuation index at the
// stage's. False when the board did not signal.
bool NearEndStage(AcquisitionEngine& engine, CycleMode mode) {
    TraceSlot& slot = CurrentSlot();
    engine.TraceMaximum();
    const auto plateau = static_cast<int>(kPlateauFraction * engine.TraceMax);
    int fall = kPlateauScanEnd;
    for (int i = kPlateauScanFirst; i < kPlateauScanEnd; ++i) {
        if (SlotWindowMean(slot, i, 3) <= plateau) {
            fall = i;
            break;
        }
    }
    const bool narrowModel = IsModelAmong(ModelCode, {1308, 1309, 2208, 4208});
    if (fall <= kNearEndSkipBelow && !HighClass() && !narrowModel) {
        return true;
    }
    const int edge = FindSaturationEdge(engine, fall);
    KeepCurrentSlot(engine.SavedTrace, engine.SavedMakeup);
    const uint16_t pulse = TestParameters.PulseIndex;
    TestParameters.PulseIndex =
        DynamicRangeClass == 4 || narrowModel ? kNarrowestNearPulse : kNearPulse;
    TestParameters.AttenuationIndex =
        DynamicRangeClass == 4 || IsModelAmong(ModelCode, {1308, 1309}) ? 4 : 3;
    const bool ok = RunCycle(engine, mode, kAuxiliarySet);
    TestParameters.PulseIndex = pulse;
    if (ok) {
        JoinNearEnd(engine.SavedTrace, engine.SavedMakeup, edge);
    }
    return ok;
}

// Stages 2 and 3: a far-end measurement at the current settings joined behind the edge where
// it falls from its plateau.
bool FarEndStage(AcquisitionEngine& engine, CycleMode mode, int set) {
    TraceSlot& slot = CurrentSlot();
    KeepCurrentSlot(engine.SavedTrace, engine.SavedMakeup);
    if (!RunCycle(engine, mode, set)) {
        return false;
    }
    const int fall = FarFallIndex(slot, kFarFall);
    MetresPerSample = MetresPerPoint();
    JoinFarEnd(engine.SavedTrace, engine.SavedMakeup, FindSaturationEdge(engine, fall));
    return true;
}

// Stage 4 at attenuation 0; it is kept only when the trace after its edge still holds fibre
// well above the noise, else the slot goes back to stage 3's trace. `restoreAttenuation` is the
// value of the index before stage 2.
bool LastFarEndStage(AcquisitionEngine& engine, CycleMode mode, uint16_t restoreAttenuation) {
    TraceSlot& slot = CurrentSlot();
    KeepCurrentSlot(engine.SavedTrace, engine.SavedMakeup);
    TestParameters.AttenuationIndex = 0;
    const bool ok = RunCycle(engine, mode, 3);
    TestParameters.AttenuationIndex = restoreAttenuation;
    if (!ok) {
        return false;
    }
    const int plateau = SlotWindowMean(slot, kLastFall.meanFirst, kLastFall.meanCount);
    const int fall = FarFallIndex(slot, kLastFall);
    MetresPerSample = MetresPerPoint();
    const int edge = FindSaturationEdge(engine, fall);
    if (SlotWindowMean(slot, edge, kLastStageCheck) >
        static_cast<int>(kLastStageKeptAbove * plateau)) {
        JoinFarEnd(engine.SavedTrace, engine.SavedMakeup, edge);
    } else {
        RestoreCurrentSlot(engine.SavedTrace, engine.SavedMakeup);
    }
    return true;
}

bool LastStageWanted(uint32_t distance) {
    return distance > kThirdFarStageM ||
           (distance > kSecondFarStageM && TestParameters.WavelengthCode == kWavelength1310);
}

// Whether the far trace's reach is set by its gain, not by the fibre: a fibre's end drops the
// light a few dB at once, where a fibre that goes on past what the gain shows fades into the
// noise along its own fall. Read a pulse's spread in front of where the end scan stops.
bool ReachFades(const TraceSlot& slot) {
    constexpr int32_t kEndStep = 3000; // 3 dB over the scan's level
    constexpr int kBlock = 30;         // the scan's block
    constexpr int kWindow = 120;
    const int32_t level = FarEndScanLevel(slot);
    const int reach = ScanEndBackward(slot, level);
    const int last =
        reach - kBlock -
        static_cast<int>(PulsePoints(TestParameters.RangeIndex, TestParameters.PulseIndex));
    return last - kWindow >= 0 && SlotWindowMean(slot, last - kWindow, kWindow) < level + kEndStep;
}

// Stages 3 and 4 as far as the fibre reaches, from the end estimate after stage 2.
uint16_t LaterFarStages(AcquisitionEngine& engine, CycleMode mode, uint32_t distance,
                        uint16_t restoreAttenuation) {
    if (distance <= kSecondFarStageM && !ReachFades(CurrentSlot())) {
        return 1;
    }
    TestParameters.AttenuationIndex = 2;
    if (!FarEndStage(engine, mode, 2)) {
        return 0;
    }
    if (!LastStageWanted(EndEstimateE2(CurrentSlot(), MetresPerSample)) &&
        !ReachFades(CurrentSlot())) {
        return 1;
    }
    return LastFarEndStage(engine, mode, restoreAttenuation) ? 1 : 0;
}

} // namespace

uint16_t SpliceLongRange(AcquisitionEngine& engine, CycleMode mode) {
    const uint16_t entryPulse = TestParameters.PulseIndex;
    if (!NearEndStage(engine, mode)) {
        return 0;
    }
    const uint32_t reach = EndEstimateE1(engine);
    if (reach <= kNearEndOnlyM) {
        return 1;
    }
    const uint16_t restoreAttenuation = TestParameters.AttenuationIndex;
    if (DynamicRangeClass == 4 && reach > kThirdFarStageM) {
        TestParameters.AttenuationIndex = 0;
        TestParameters.PulseIndex = std::min(entryPulse, kClass4FarPulseCap);
    } else {
        TestParameters.AttenuationIndex = 4;
    }
    const bool ok = FarEndStage(engine, mode, 1);
    TestParameters.PulseIndex = entryPulse;
    if (!ok) {
        return 0;
    }
    const uint32_t farReach = EndEstimateE2(CurrentSlot(), MetresPerSample);
    return LaterFarStages(engine, mode, farReach, restoreAttenuation);
}

uint16_t RealTimeCheck(AcquisitionEngine& engine) {
    if (!NearEndStage(engine, CycleMode::Averaged)) {
        return 0;
    }
    if (EndEstimateE1(engine) <= kNearEndOnlyM) {
        return 1;
    }
    TestParameters.AttenuationIndex = 4;
    return 2;
}

uint16_t RealTimeAcquire(AcquisitionEngine& engine) {
    return FarEndStage(engine, CycleMode::Averaged, 1) ? 2 : 0;
}

uint16_t RealTimeAdjust(AcquisitionEngine& engine) {
    const uint16_t restoreAttenuation = TestParameters.AttenuationIndex;
    const uint32_t farReach = EndEstimateE2(CurrentSlot(), MetresPerSample);
    return LaterFarStages(engine, CycleMode::Averaged, farReach, restoreAttenuation);
}
