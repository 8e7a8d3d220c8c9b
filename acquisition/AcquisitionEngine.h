#pragma once

#include "acquisition/SamplingPlan.h"
#include "acquisition/TraceData.h"

#include <array>
#include <cstdint>
#include <memory>

// The one object that owns the acquisition state: the board register layer, the read-out of
// the sample memory, the accumulation of phases into sum sets and their conversion into the
// trace slot `TraceSamples[CurrentTrace]`. Plain class, created by the main window at start-up;
// all of it runs on the UI thread except the interrupt thread's store into `AcquisitionDone`.
//
// Sum sets are chosen by number: 0 (the test trace; only it advances `AccumulationCount`),
// 1, 2, 3 and -1 (the auxiliary set of the near-end passes).

struct SumSet {
    std::array<uint32_t, kTracePoints> Sums;
    std::array<uint32_t, kRefSumsSize> RefSums;
};

inline constexpr int kAuxiliarySet = -1;
inline constexpr int kSumSetCount = 5;

// How a cycle is taken: accumulated into a sum set and converted (average mode), or stored into
// set 0 and converted at once (real-time mode).
enum class CycleMode { Averaged, Interleaved };

class AcquisitionEngine;
using LongRangePass = uint16_t (*)(AcquisitionEngine& engine, CycleMode mode);

class AcquisitionEngine {
    struct Storage;
    std::unique_ptr<Storage> storage_; // the large arrays live on the heap

public:
    AcquisitionEngine();
    ~AcquisitionEngine();
    AcquisitionEngine(const AcquisitionEngine&) = delete;
    AcquisitionEngine& operator=(const AcquisitionEngine&) = delete;

    // ---- Register layer (every write settles as the board needs) ----
    void SetRangeCode(); // clamps `RangeIndex` to 9 and stores it back
    void SetLaserAndPulse();
    void SetSourceLaser(uint16_t wavelengthCode);
    void LaserOff();
    void SetFrontEndMode();
    void SetSourceMode();
    void FrontEndOff();
    void WriteControlRegister(int16_t value);
    void WriteRegister(uint32_t address, uint16_t value); // any register, 2 ms settle
    void SetBacklightLevel(int level);                    // clamped to 1..10
    void SetReceiverGain();
    void SetPhaseDelay(uint16_t value);
    void SetBiasVoltageDac();
    void SetOffsetCodeDac();
    void StartAcquisition();
    void InitBoardRegisters();
    uint16_t ReadBatteryAdc();
    uint8_t ReadGpioInput2();
    uint8_t ReadGpioInput5();

    // ---- Acquisition sequence ----
    void ReadSampleMemory();
    uint16_t AccumulatePhase(int set); // returns CycleComplete
    uint32_t InterleavePhase();        // 1 when the phase completed a cycle and was converted
    void AccumulateAndBuild(int set);
    void BuildTraceFromSums(int set);
    uint16_t RunTestAcquisition(int flag); // 0: first shot of a test, 1: dark level
    uint32_t RunSingleTest();              // dark level, 0 when the acquisition failed
    uint16_t AcquireSingle();              // 1 converted, 0 failed (slot unchanged)
    uint32_t AcquireAveraged(uint32_t count, int flag);
    void TraceMaximum();
    void SmoothTrace(int passes);

    // Adds (or, for an interleaved trace, stores) the phase held in RawSamples, RefRaw and
    // HeadRaw into a set and steps the phase state; the part of AccumulatePhase and
    // InterleavePhase after the read-out.
    uint16_t AddPhase(int set);
    uint16_t StorePhase();

    SumSet& Set(int set);
    void ClearSet(int set);

    // ---- State (named as the instrument names it) ----
    int32_t PrePulseLevel = 0;
    // The fibre the automatic test's medium trial saw (metres, 0: none): the short trials' narrow
    // pulses may sink into their noise behind a splitter that wider light went on past.
    uint32_t AutoSeenLengthM = 0;
    // The near-end front an averaged test measures into the auxiliary sum set (pulse index 0:
    // not chosen yet): every cycle that set sums takes the one its first cycle took.
    uint16_t NearEndFrontPulse = 0;
    uint16_t NearEndFrontAttenuation = 0;
    uint16_t TraceMax = 0;
    uint16_t PhaseDelayValue = kPhaseDelayStart;
    uint16_t CycleComplete = 0;
    uint16_t PhaseIndex = 0;
    uint16_t PhaseDelay = kPhaseDelayStart;

    std::array<uint16_t, kTracePoints>& RawSamples;
    std::array<uint32_t, kWorkSumsSize>& WorkSums;
    std::array<uint16_t, kRefRawSize>& RefRaw;
    std::array<uint16_t, kHeadRawSize>& HeadRaw;
    std::array<uint32_t, kHeadSumsSize>& HeadSums;
    TraceSlot& SavedTrace;
    TraceSlot& SavedTrace2;
    TraceMakeup SavedMakeup;  // how SavedTrace was acquired
    TraceMakeup SavedMakeup2; // and SavedTrace2

    // The long-range near-end pass the test steps run after their 1000 ns cycle at ranges 8
    // and 9 with pulses of 3000 ns and wider (SpliceLongRange); null shows the 1000 ns trace.
    LongRangePass LongRangeNearEnd;

private:
    void ClearForTest();
    // The raw read-outs, the head sums and the phase state; the sum sets are left as they are.
    void ClearCapture();
    void ClearPhaseState();
    bool AcquisitionSucceeded() const;
    double LaunchOffset() const;
    uint32_t ConversionBaseline(int set);

    // Consecutive battery readings rejected as a drop.
    int batteryDropReadings_ = 0;
};

// The bounded wait for the done flag: polls `AcquisitionDone` on the clock and returns its
// value; sets `AcquisitionTimedOut` only when the bound ran out without it.
uint16_t WaitAcquisitionDone();

// How long WaitAcquisitionDone waits past the start wait, in ms.
inline constexpr uint32_t kDoneWaitBoundMs = 500;
