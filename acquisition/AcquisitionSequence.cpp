/*
 * Runs shots on the board and turns their samples into the trace shown in the current slot. Each
 * shot is started, awaited through the done flag, read from sample memory into the raw arrays,
 * added to or stored in a sum set, and converted once a cycle or an average is complete. Below
 * range 8 a cycle consists of several shots at stepped delays whose samples interleave; from range
 * 8 a single shot is a cycle. `PhaseIndex`, `PhaseDelay` and `AccumulationCount` carry the
 * progress between calls, so they must be cleared before a new measurement, and the next delay
 * must reach the board before the next start.
 */
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "acquisition/TraceConversion.h"
#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "settings/CalibrationTables.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace {

constexpr uint32_t kHeadFirstWord = 2;
// The dark level is averaged over points 15600 to 16099.
constexpr int kDarkWindowFirst = 15600;
constexpr int kDarkWindowLength = 500;
constexpr int kBaselineWindowEnd = 16200;
constexpr std::array<int, 4> kFloorWindows = {12000, 13000, 14000, 15000};
constexpr int kFloorWindowLength = 500;
constexpr uint32_t kHeadMargin = 50;
constexpr uint32_t kRawMeanLimitPerShot = 5000;
constexpr uint16_t kFirstUnheadedRange = 8;
constexpr int kMaximumScanEnd = 16000;
constexpr int kSmoothWindow = 5;
// With centres kept from 3 to `kTracePoints - 4`, the five-point window never touches the first or
// the last point of the trace.
constexpr int kSmoothFirstCentre = 3;
constexpr int kSmoothLastCentre = kTracePoints - 4;
constexpr uint32_t kDonePollMs = 1;
constexpr uint64_t kFullScaleWord = 0xFFFF;

// Sample words lie 4 address units apart although 16 bits are read from each.
uint16_t ReadWord(uint32_t k) {
    uint16_t value = 0;
    API_SRAM_Read(reg::kSampleMemory + 4 * k, &value);
    return value;
}

void SelectBank(uint16_t bank) {
    API_SRAM_Write(reg::kBank, bank);
    ce::Sleep(kBankSettleMs);
}

// Summing in double keeps large 32-bit sums from wrapping; the fraction is dropped, so 7 and 8
// average to 7. The caller must keep `first + count` within the array, and a count of 0 gives 0.
template <typename T, size_t N>
uint32_t TruncatedMean(const std::array<T, N>& values, size_t first, size_t count) {
    if (count == 0) {
        return 0;
    }
    const double sum = std::accumulate(values.begin() + first, values.begin() + first + count, 0.0);
    return static_cast<uint32_t>(sum / static_cast<double>(count));
}

TraceSlot& CurrentSlot() {
    return TraceSamples[CurrentTrace < kTraceSlots ? CurrentTrace : 0];
}

// Mean level of the head sums converted like the trace.
int32_t HeadFloorLevel(std::span<const uint32_t> head, const ConversionSettings& settings) {
    if (head.empty()) {
        return 0;
    }
    // `settings.baseline` already arrives doubled when `doubleSums` is set, so the head sums must
    // be doubled too or the two would be on different scales.
    const uint64_t factor = settings.doubleSums ? 2 : 1;
    int64_t total = 0;
    for (uint32_t sum : head) {
        total += LevelOfSum(factor * sum, settings.baseline, settings.divisor);
    }
    return static_cast<int32_t>(total / static_cast<int64_t>(head.size()));
}

// Same condition as in `StartAcquisition`: a board started in raw mode must also have its samples
// shown unconverted, so the two must change together.
bool RawDisplay() {
    return TestParameters.EngineeringMode != 0 && TestParameters.RawTraceMode == 1;
}

} // namespace

// Returns at once if the flag is already up, otherwise polls every millisecond until the bound.
// The flag is tested before the deadline, so a completion during the last sleep still counts.
uint16_t WaitAcquisitionDone() {
    if (AcquisitionDone != 0) {
        return AcquisitionDone;
    }
    const uint64_t deadline = ce::Clock::NowUs() + uint64_t{kDoneWaitBoundMs} * 1000;
    for (;;) {
        ce::Sleep(kDonePollMs);
        // One copy serves both test and return, as the interrupt thread may change the flag in
        // between.
        const uint16_t done = AcquisitionDone;
        if (done != 0) {
            return done;
        }
        if (ce::Clock::NowUs() >= deadline) {
            AcquisitionTimedOut = 1;
            return 0;
        }
    }
}

double AcquisitionEngine::LaunchOffset() const {
    const uint16_t w = ClampWavelength(TestParameters.WavelengthCode);
    const uint16_t r = ClampRange(TestParameters.RangeIndex);
    const uint16_t p = ClampPulse(TestParameters.PulseIndex);
    return LengthTable[w][r][p] + WholeLengthTable[w][r];
}

// Fills `RefRaw`, `HeadRaw` and `RawSamples` from the last shot; the trace samples begin at the
// word derived from the launch offset. It sums nothing, so the arrays must be consumed before the
// next read-out overwrites them.
void AcquisitionEngine::ReadSampleMemory() {
    TestParameters.RangeIndex = ClampRange(TestParameters.RangeIndex);
    const uint16_t range = TestParameters.RangeIndex;
    const RangeSampling& plan = SamplingOf(range);
    // A previous read-out of the longest range leaves bank 1 selected, so bank 0 has to be chosen
    // again.
    SelectBank(0);
    for (uint32_t v = 0; v < plan.refRead; ++v) {
        RefRaw[v] = ReadWord(plan.refFirst + v);
    }
    for (uint32_t v = 0; v < kHeadRawSize; ++v) {
        HeadRaw[v] = ReadWord(kHeadFirstWord + v);
    }
    const uint32_t start = LaunchStartWord(LaunchOffset());
    if (range != kTwoBankRange) {
        for (uint32_t i = 0; i < plan.rawPerPhase; ++i) {
            RawSamples[i] = ReadWord(start + i);
        }
        return;
    }
    // The longest range takes every second word of both banks.
    for (uint16_t bank = 0; bank < 2; ++bank) {
        SelectBank(bank);
        for (uint32_t i = 0; i < kWordsPerBankRead; ++i) {
            // Bank 0 fills the first half and bank 1 the second: `i` = 3 in bank 1 reads word
            // `start + 6` into `kWordsPerBankRead + 3`.
            RawSamples[bank * kWordsPerBankRead + i] = ReadWord(start + 2 * i);
        }
    }
}

// Sample `i` of a phase lands at `stride * i + phase`: with a stride of 4, phase 1 fills points 1,
// 5, 9 and so on. Successive phases fill the gaps, and the last one returns 1 and resets the phase
// state for the next cycle.
uint16_t AcquisitionEngine::AddPhase(int set) {
    CycleComplete = 0;
    SumSet& sums = Set(set);
    // Ranges 8 and 9 are summed alike, both with the sampling plan of range 8.
    const uint16_t range = std::min<uint16_t>(TestParameters.RangeIndex, 8);
    const RangeSampling& plan = SamplingOf(range);
    if (range < 8) {
        const uint32_t stride = plan.stride;
        const uint32_t phase = PhaseIndex;
        // Past the limit the sums stay as they are while the phase state keeps stepping. The count
        // rises only after a cycle's last phase, so all phases of one cycle pass or fail this test
        // together.
        if (AccumulationCount <= kAccumulationLimit) {
            for (uint32_t i = 0; i < plan.rawPerPhase; ++i) {
                sums.Sums[stride * i + phase] += RawSamples[i];
            }
            for (uint32_t v = 0; v < plan.refUsed; ++v) {
                sums.RefSums[stride * v + phase] += RefRaw[v];
            }
            // All sets share the one `HeadSums` array; adding the head words of other sets would
            // mix them into the test trace's dark level.
            if (set == 0) {
                for (uint32_t v = 0; v < kHeadWordsSummed; ++v) {
                    HeadSums[stride * v + phase] += HeadRaw[v];
                }
            }
        }
        ++PhaseIndex;
        PhaseDelay = static_cast<uint16_t>(PhaseDelay - plan.delayStep);
        if (PhaseIndex >= plan.phases) {
            PhaseIndex = 0;
            PhaseDelay = kPhaseDelayStart;
            CycleComplete = 1;
            if (set == 0) {
                AccumulationCount += kShotsPerCycle;
            }
        }
    } else {
        // One shot is the whole cycle here, so the delay stays at its start value and the count
        // rises before the limit is tested. No reference words are summed in this branch.
        PhaseDelay = kPhaseDelayStart;
        if (set == 0) {
            AccumulationCount += kShotsPerCycle;
        }
        if (AccumulationCount <= kAccumulationLimit) {
            for (int i = 0; i < kTracePoints; ++i) {
                sums.Sums[i] += RawSamples[i];
            }
            if (set == 0) {
                for (uint32_t v = 0; v < kHeadWordsSummed; ++v) {
                    HeadSums[v] += HeadRaw[v];
                }
            }
        }
        CycleComplete = 1;
    }
    return CycleComplete;
}

uint16_t AcquisitionEngine::AccumulatePhase(int set) {
    ReadSampleMemory();
    AddPhase(set);
    // The stepped delay goes to the board now so that the next shot samples between the points
    // already taken.
    SetPhaseDelay(PhaseDelay);
    return CycleComplete;
}

// Assigns where `AddPhase` adds, so each new cycle replaces the previous one without clearing, and
// `AccumulationCount` stays untouched. Only set 0 is used.
uint16_t AcquisitionEngine::StorePhase() {
    CycleComplete = 0;
    SumSet& sums = Set(0);
    const uint16_t range = std::min<uint16_t>(TestParameters.RangeIndex, 8);
    const RangeSampling& plan = SamplingOf(range);
    const uint32_t stride = plan.stride;
    const uint32_t phase = range < 8 ? PhaseIndex : 0;
    for (uint32_t i = 0; i < plan.rawPerPhase; ++i) {
        sums.Sums[stride * i + phase] = RawSamples[i];
    }
    for (uint32_t v = 0; v < plan.refUsed; ++v) {
        sums.RefSums[stride * v + phase] = RefRaw[v];
    }
    for (uint32_t v = 0; v < kHeadWordsSummed; ++v) {
        HeadSums[stride * v + phase] = HeadRaw[v];
    }
    if (range < 8) {
        ++PhaseIndex;
        PhaseDelay = static_cast<uint16_t>(PhaseDelay - plan.delayStep);
        if (PhaseIndex >= plan.phases) {
            PhaseIndex = 0;
            PhaseDelay = kPhaseDelayStart;
            CycleComplete = 1;
        }
    } else {
        PhaseDelay = kPhaseDelayStart;
        CycleComplete = 1;
    }
    return CycleComplete;
}

uint32_t AcquisitionEngine::InterleavePhase() {
    ReadSampleMemory();
    StorePhase();
    SetPhaseDelay(PhaseDelay);
    // Until the last phase is in, the sums mix old and new cycles, so the slot keeps the previous
    // trace.
    if (CycleComplete == 0) {
        return 0;
    }
    BuildTraceFromSums(0);
    return 1;
}

void AcquisitionEngine::AccumulateAndBuild(int set) {
    AccumulatePhase(set);
    if (CycleComplete == 1 && AccumulationCount % kShotsPerCycle == 0) {
        BuildTraceFromSums(set);
    }
}

// Finds the dark level to subtract, from the reference sums where the range has them and otherwise
// from the end of the trace. It also refreshes `HeadLevel` and may overwrite the start of
// `WorkSums`.
uint32_t AcquisitionEngine::ConversionBaseline(int set) {
    const uint16_t range = TestParameters.RangeIndex;
    const RangeSampling& plan = SamplingOf(range);
    SumSet& sums = Set(set);
    uint32_t b = 0;
    if (plan.refSumsUsed > 0) {
        b = TruncatedMean(sums.RefSums, 0, plan.refSumsUsed);
    } else {
        // The window ends just before point 16200: a `tailBaseline` of 500 would cover 15700 to
        // 16199.
        std::copy_n(sums.Sums.begin() + (kBaselineWindowEnd - plan.tailBaseline), plan.tailBaseline,
                    WorkSums.begin());
        b = TruncatedMean(WorkSums, 0, plan.tailBaseline);
    }
    HeadLevel = TruncatedMean(HeadSums, 0, plan.headSumsUsed);
    if (set == 0) {
        // A baseline far above what dark samples can give means light reached the reference
        // window; the quietest stretch of the trace's end, or the head before the launch,
        // then tells the dark level better.
        const uint64_t darkLimit = uint64_t{AccumulationCount} * kRawMeanLimitPerShot / 64;
        // The limit grows with the count: 5000 at a count of 64, 10000 at 128. After a single shot
        // the count is 0, so any baseline above 0 goes on to the floor windows.
        if (b > darkLimit) {
            for (int first : kFloorWindows) {
                const uint64_t total =
                    std::accumulate(sums.Sums.begin() + first,
                                    sums.Sums.begin() + first + kFloorWindowLength, uint64_t{0});
                // Taking the minimum means these windows can lower the baseline but never raise
                // it.
                b = std::min(b, static_cast<uint32_t>(total / kFloorWindowLength));
            }
        }
        // With a head level of 1000, a baseline of 1050 is kept and 1051 is replaced by 1000.
        if (b > HeadLevel + kHeadMargin && range < kFirstUnheadedRange) {
            b = HeadLevel;
        }
    }
    return b;
}

// Converts a set into the current slot and refreshes `BaselineLevel`, the slot's makeup and
// `ConversionFloor` with it, so that later noise and splice decisions match the trace.
void AcquisitionEngine::BuildTraceFromSums(int set) {
    TestParameters.RangeIndex = ClampRange(TestParameters.RangeIndex);
    TraceSlot& slot = CurrentSlot();
    const SumSet& sums = Set(set);
    // Raw display copies the low 16 bits of set 0 whatever `set` says (70000 shows as 4464) and
    // leaves baseline, makeup and floor unchanged.
    if (RawDisplay()) {
        for (int i = 0; i < kTracePoints; ++i) {
            slot[i] = static_cast<uint16_t>(Set(0).Sums[i] & 0xFFFF);
        }
        return;
    }
    const uint16_t range = TestParameters.RangeIndex;
    uint64_t baseline = ConversionBaseline(set);
    BaselineLevel = static_cast<uint32_t>(baseline);
    // Only the widest pulse at range 8 or above doubles its sums. The baseline follows in 64 bits
    // so it cannot wrap; just the published `BaselineLevel` is capped.
    const bool doubled = range >= 8 && ClampPulse(TestParameters.PulseIndex) == kMaxPulseIndex;
    if (doubled) {
        baseline *= 2;
        BaselineLevel = static_cast<uint32_t>(std::min<uint64_t>(baseline, UINT32_MAX));
    }
    const ConversionSettings settings{.range = range,
                                      .baseline = baseline,
                                      .divisor = ConversionDivisor(AccumulationCount),
                                      .doubleSums = doubled,
                                      .launchOffset = LaunchOffset()};
    ConvertSumsToTrace(sums.Sums, settings, slot);
    // Every point holds one word per cycle, so a word clipped in every cycle converts to this.
    const uint64_t clipped = uint64_t{settings.divisor} * kFullScaleWord * (doubled ? 2 : 1);
    TraceMakeups[CurrentTrace < kTraceSlots ? CurrentTrace : 0] = WholeMakeup(
        PulseWidthNs[ClampPulse(TestParameters.PulseIndex)], TestParameters.AttenuationIndex,
        LevelOfSum(clipped, settings.baseline, settings.divisor));
    ConversionFloor =
        HeadFloorLevel(std::span(HeadSums).first(SamplingOf(range).headSumsUsed), settings);
}

void AcquisitionEngine::ClearSet(int set) {
    SumSet& sums = Set(set);
    sums.Sums.fill(0);
    sums.RefSums.fill(0);
}

// Resets only the values in memory. The board keeps its old delay until `SetPhaseDelay` runs,
// which is why each acquisition calls that after clearing.
void AcquisitionEngine::ClearPhaseState() {
    PhaseIndex = 0;
    PhaseDelay = kPhaseDelayStart;
    PhaseDelayValue = kPhaseDelayStart;
    AccumulationCount = 0;
    CycleComplete = 0;
}

void AcquisitionEngine::ClearCapture() {
    HeadSums.fill(0);
    RefRaw.fill(0);
    HeadRaw.fill(0);
    RawSamples.fill(0);
    ClearPhaseState();
}

void AcquisitionEngine::ClearForTest() {
    for (int set = 0; set < kSumSetCount - 1; ++set) {
        ClearSet(set);
    }
    ClearSet(kAuxiliarySet);
    NearEndFrontPulse = 0;
    ClearCapture();
}

// The flag must be exactly 1; any other non-zero value ends the wait but counts as a failure.
bool AcquisitionEngine::AcquisitionSucceeded() const {
    return AcquisitionTimedOut == 0 && AcquisitionDone == 1;
}

// With `flag` 1 it measures the dark level into `BaselineLevel` and puts the settings back.
// Otherwise it clears everything, programs the board and takes the first shot, but leaves the
// samples in board memory for the caller to read out. Both paths wipe all sum sets.
uint16_t AcquisitionEngine::RunTestAcquisition(int flag) {
    // Saved before the clamp, so `restore` brings back the index exactly as the caller had it.
    const uint16_t savedRange = TestParameters.RangeIndex;
    const uint16_t savedAttenuation = TestParameters.AttenuationIndex;
    TestParameters.RangeIndex = ClampRange(TestParameters.RangeIndex);
    ClearForTest();
    auto restore = [&] {
        TestParameters.RangeIndex = savedRange;
        TestParameters.AttenuationIndex = savedAttenuation;
    };
    if (flag == 1) {
        TestParameters.RangeIndex = 8;
        SetRangeCode();
        API_SRAM_Write(reg::kLaser, kDarkLaser);
        ce::Sleep(kSettleMs);
        TestParameters.AttenuationIndex = kMaxAttenuationIndex;
        ReceiverPathBit = 0;
        SetReceiverGain();
        ce::Sleep(kSettleMs);
        SetOffsetCodeDac();
        ce::Sleep(kOffsetExtraMs);
        SetPhaseDelay(kPhaseDelayStart);
        StartAcquisition();
        WaitAcquisitionDone();
        const bool ok = AcquisitionSucceeded();
        if (ok) {
            ReadSampleMemory();
            std::copy(RawSamples.begin(), RawSamples.end(), Set(0).Sums.begin());
            std::copy_n(Set(0).Sums.begin() + kDarkWindowFirst, kDarkWindowLength,
                        WorkSums.begin());
            const uint64_t total = std::accumulate(
                WorkSums.begin(), WorkSums.begin() + kDarkWindowLength, uint64_t{0});
            BaselineLevel = static_cast<uint32_t>(total / kDarkWindowLength);
        }
        // The saved attenuation and the path bit must be back before `SetReceiverGain`, which
        // programs the receiver from them. Range and laser registers keep their dark settings, so
        // the next measurement has to program both.
        restore();
        ReceiverPathBit = 1;
        SetReceiverGain();
        return ok ? 1 : 0;
    }
    AccumulationCount = 0;
    CurrentSlot().fill(0);
    SetRangeCode();
    SetLaserAndPulse();
    SetReceiverGain();
    ce::Sleep(kSettleMs);
    SetOffsetCodeDac();
    ce::Sleep(kOffsetExtraMs);
    SetPhaseDelay(kPhaseDelayStart);
    StartAcquisition();
    WaitAcquisitionDone();
    // On success nothing is restored: the clamped range stays in force for the read-out that
    // follows.
    if (AcquisitionSucceeded()) {
        return 1;
    }
    restore();
    return 0;
}

uint32_t AcquisitionEngine::RunSingleTest() {
    return RunTestAcquisition(1) == 1 ? BaselineLevel : 0;
}

// Programs only offset and delay; range, laser and gain must already be on the board. The samples
// go straight into set 0 as a complete trace, without interleaving.
uint16_t AcquisitionEngine::AcquireSingle() {
    ClearSet(0);
    ClearCapture();
    SetOffsetCodeDac();
    SetPhaseDelay(kPhaseDelayStart);
    ce::Sleep(kSettleMs);
    StartAcquisition();
    WaitAcquisitionDone();
    if (!AcquisitionSucceeded()) {
        return 0; // the slot keeps what it showed
    }
    ReadSampleMemory();
    std::copy(RawSamples.begin(), RawSamples.end(), Set(0).Sums.begin());
    AccumulationCount = 0;
    CurrentSlot().fill(0);
    BuildTraceFromSums(0);
    return 1;
}

// Averages `n` cycles: `count`, at least 1, or 5 when `flag` is 1 and the attenuation is not 0.
// `count` 3 with `flag` 1 and attenuation 2 therefore runs 5 cycles. A result below `n *
// kShotsPerCycle` tells the caller that a shot failed.
uint32_t AcquisitionEngine::AcquireAveraged(uint32_t count, int flag) {
    const uint16_t savedAutoCount = TestParameters.AutoAverageCount;
    uint32_t n = flag == 1 && TestParameters.AttenuationIndex != 0 ? 5 : count;
    n = std::max<uint32_t>(n, 1);
    // Holds the number of cycles really taken while the loop runs. A failed shot leaves the loop
    // by `break`, so the restore at the end is reached in that case too.
    TestParameters.AutoAverageCount = static_cast<uint16_t>(std::min<uint32_t>(n, UINT16_MAX));
    ClearSet(0);
    ClearCapture();
    SetOffsetCodeDac();
    ce::Sleep(kSettleMs);
    SetPhaseDelay(kPhaseDelayStart);
    ce::Sleep(kSettleMs);
    const uint32_t target = n * kShotsPerCycle;
    bool cleared = false;
    do {
        StartAcquisition();
        WaitAcquisitionDone();
        if (!AcquisitionSucceeded()) {
            break; // the slot keeps what it showed
        }
        AccumulatePhase(0);
        // The slot is cleared and rebuilt only once the target is reached, so a failure part way
        // leaves the old trace on show.
        if (AccumulationCount >= target) {
            if (!cleared) {
                CurrentSlot().fill(0);
                cleared = true;
            }
            BuildTraceFromSums(0);
        }
    } while (AccumulationCount < target);
    TestParameters.AutoAverageCount = savedAutoCount;
    return AccumulationCount;
}

void AcquisitionEngine::TraceMaximum() {
    const TraceSlot& slot = CurrentSlot();
    TraceMax = *std::max_element(slot.begin(), slot.begin() + kMaximumScanEnd);
}

// Works in place, so points already smoothed feed the next ones: a lone 50 at point 3 among zeros
// gives 10, 10, 12, 14 for points 0 to 3. Each further pass starts from that result, and `passes`
// of 0 or less changes nothing.
void AcquisitionEngine::SmoothTrace(int passes) {
    TraceSlot& slot = CurrentSlot();
    for (int pass = 0; pass < passes; ++pass) {
        for (int j = 0; j < kTracePoints; ++j) {
            const int m = std::clamp(j, kSmoothFirstCentre, kSmoothLastCentre);
            uint32_t sum = 0;
            for (int k = m - 2; k <= m + 2; ++k) {
                sum += slot[k];
            }
            slot[j] = static_cast<uint16_t>(sum / kSmoothWindow);
        }
    }
}
