#include "acquisition/AutoTest.h"

#include "acquisition/AutoTestSettings.h"
#include "acquisition/FibreEndScan.h"
#include "acquisition/NearEndSplice.h"
#include "acquisition/TestSteps.h"
#include "acquisition/TraceConversion.h"
#include "analysis/TraceAnalyzer.h"
#include "app/Globals.h"
#include "settings/ModuleTypes.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>

namespace {

constexpr uint16_t kCode850 = 10;
constexpr uint16_t kCode1300 = 11;

// Stage numbers.
constexpr int32_t kLongestRange = 0;
constexpr int32_t kLongFibre = 2;
constexpr int32_t kMediumFibre = 4;
constexpr int32_t kMiddleRanges = 6;
constexpr int32_t kLongRanges = 8;
constexpr int32_t kShortReach = 12;
constexpr int32_t kShortLength = 13;
constexpr int32_t kShortDetail = 14;
constexpr int32_t kShortAnalysis = 15;
constexpr int32_t kFinalTrace = 16;
constexpr int32_t kWideBehindNearEnd = 17;
constexpr int32_t kLongestBehindNearEnd = 36;

// Fibre lengths that route the stages, in metres.
constexpr uint32_t kBeyond95Km = 94999;
constexpr uint32_t kBelow56Km = 56000;
constexpr uint32_t kBeyond80Km = 80000;
constexpr uint32_t kMedium28Km = 28000;
constexpr uint32_t kMedium12Km = 12000;
constexpr uint32_t kMedium6Km = 6000;
constexpr uint16_t kFirstMediumRange = 5;
constexpr uint32_t kShortAnalysisBelow = 3800;
constexpr uint32_t kLaterWavelengthWideM = 12000;
constexpr uint32_t kStrongGainUpToM = 70000;

constexpr int32_t kLongTrialCeiling = 8000; // stage 2: a block this bright is still fibre
constexpr uint32_t kTrialCycles2 = 2;
constexpr uint32_t kTrialCycles3 = 3;
constexpr uint32_t kTrialCycles4 = 4;
constexpr int kFlagTrial = 0;
constexpr int kFlagFinal = 1;

// The trial's end seen this close to the end of the trace may be where the range ends, not
// where the fibre does.
constexpr int kTrustedEndBefore = 14000;
constexpr int kGhostBlock = 30;
// Consecutive scan blocks over the fibre level that count as fibre: the level lies close enough
// to the noise that one block may stray over it.
constexpr int kFibreBlocks = 2;
constexpr int kLeadUpWindow = 30;
constexpr int kLeadUpGap = 10;

// Length bands of the short-fibre stages: below `belowM` the range.
struct LengthBand {
    uint32_t belowM;
    uint16_t range;
};
constexpr std::array<LengthBand, 6> kShortBands = {
    {{1600, 2}, {3200, 3}, {7000, 4}, {14000, 5}, {25000, 6}, {50000, 7}}};
constexpr std::array<LengthBand, 3> kAnalysedBands = {{{480, 0}, {900, 1}, {1600, 2}}};
constexpr uint16_t kAnalysedBandsElse = 3;

// Splice of a wide pulse behind the near-end trace.
constexpr int kPlateauFirst = 200;
constexpr int kPlateauCount = 600;
constexpr int kPlateauFallFirst = 800;
constexpr int kFallScanEnd = 16000;
constexpr double kPlateauFall = 0.9;
constexpr double kKeptAbove = 0.75;
constexpr int kKeptWindow = 60;
constexpr int kLaterFallMeanFirst = 200;
constexpr int kLaterFallMeanCount = 400;
constexpr int kLaterFallFirst = 601;
constexpr double kLaterFall = 0.97;
constexpr double kWideMustReach = 0.9;

bool Engineering() {
    return TestParameters.EngineeringMode != 0;
}

bool HighClass() {
    return DynamicRangeClass == 3 || DynamicRangeClass == 4;
}

TraceSlot& CurrentSlot() {
    return TraceSamples[CurrentTrace < kTraceSlots ? CurrentTrace : 0];
}

uint16_t ModuleSteps() {
    return ModuleAttenuationSteps(ModelCode, DynamicRangeClass, TestParameters.WavelengthMask);
}

uint16_t TrialAttenuation(uint16_t base) {
    return static_cast<uint16_t>(std::min<int>(base + ModuleSteps(), kMaxAttenuationIndex));
}

void SetRange(uint16_t range) {
    TestParameters.RangeIndex = std::min(range, MaxAutoRange());
    MetresPerSample = MetresPerPoint();
}

void Apply(const AutoSetting& s) {
    SetRange(s.range);
    TestParameters.PulseIndex = s.pulse;
    TestParameters.AttenuationIndex = std::min<uint16_t>(s.attenuation, kMaxAttenuationIndex);
}

enum class Taken { Ok, Failed, Light };

// Stage results of a measurement that did not give a trace.
int32_t EndCodeOf(Taken taken) {
    return taken == Taken::Light ? kAutoLightInFibre : kAutoNoResult;
}

// The common measuring pattern: settings, point spacing, board programming, acquisition,
// maximum and light check. `cycles` 0 is one single shot.
Taken Measure(AcquisitionEngine& engine, uint16_t range, uint16_t pulse, uint16_t attenuation,
              uint32_t cycles, int flag) {
    TestParameters.PulseIndex = pulse;
    TestParameters.AttenuationIndex = std::min<uint16_t>(attenuation, kMaxAttenuationIndex);
    SetRange(range);
    engine.SetRangeCode();
    engine.SetLaserAndPulse();
    engine.SetReceiverGain();
    bool ok = false;
    if (cycles == 0) {
        ok = engine.AcquireSingle() == 1;
    } else {
        const uint32_t wanted =
            flag == kFlagFinal && TestParameters.AttenuationIndex != 0 ? 5 : cycles;
        ok = engine.AcquireAveraged(cycles, flag) >= std::max<uint32_t>(wanted, 1) * 64;
    }
    engine.TraceMaximum();
    if (!ok) {
        return Taken::Failed;
    }
    if (!Engineering()) {
        engine.PrePulseLevel = PrePulseLevel(engine);
        if (engine.PrePulseLevel > kLightLevel) {
            return Taken::Light;
        }
    }
    return Taken::Ok;
}

// Cycles a measurement of `cycles` (0 = single) leaves in the trace.
uint32_t CyclesOf(uint32_t cycles) {
    return std::max<uint32_t>(cycles, 1);
}

struct Look {
    int endIndex = 0;
    uint32_t lengthM = 0;
    int32_t floor = 0;
    int32_t level = 0;  // floor plus margin: what counts as fibre
    int fibreEnd = 0;   // where the fibre in front of endIndex ends
    bool fades = false; // the light goes on past endIndex, below the fibre level
};

enum class Scan { Backward, Forward };

// The evaluating half of a stage: noise floor, margin, end scan and fibre length.
Look LookForEnd(AcquisitionEngine&, EndMargin table, Scan scan, int32_t ceiling = INT32_MAX) {
    Look look;
    const NoiseEstimate noise =
        EstimateNoiseFloorOf(CurrentSlot(), TestParameters.RangeIndex, ConversionFloor);
    look.floor = noise.floor;
    const bool trialAt850 = TestParameters.WavelengthCode == kCode850 &&
                            (table == EndMargin::Trial || table == EndMargin::LongTrial);
    look.level =
        FibreLevel(noise, EndMarginFor(trialAt850 ? EndMargin::Multimode : table, noise.amplitude));
    const int32_t level = look.level;
    look.endIndex = scan == Scan::Backward
                        ? ScanEndBackward(CurrentSlot(), level, kTracePoints, kFibreBlocks)
                        : ScanEndForward(CurrentSlot(), level, ceiling);
    look.lengthM = EndDistance(look.endIndex, MetresPerSample);
    return look;
}

// The ghost of a reflection (light sent back by the front connector and reflected there again)
// lies at twice its distance: the end's own, or a connector's just past the end. A backward scan
// that stops on one sees only noise in front of it and a reflection at half its distance; the
// scan goes on inside, as often as ghosts stand in the noise. A ghost takes its pulse, the
// receiver's fall and the scan's block in front of where the scan stopped; its source stands out
// of the backscatter in front of it at half the ghost's distance.
bool ReflectionAround(const TraceSlot& slot, int source, int pulse, int slack, int32_t level) {
    constexpr int32_t kStandsOut = 1000; // 1 dB over the backscatter before it
    const int first = std::max(0, source - slack);
    const int last = std::min(kTracePoints - 1, source + pulse + slack);
    // Over a block at least: a single point in the noise strays by more than a dB. The source of
    // a ghost that stands out of the noise is far out of it itself.
    const int width = std::max(pulse, kGhostBlock);
    int32_t top = 0;
    for (int i = first; i + width <= last + 1; ++i) {
        top = std::max<int32_t>(top, SlotWindowMean(slot, i, width));
    }
    const int32_t base = SlotWindowMean(slot, source - slack - kGhostBlock, kGhostBlock);
    if (top > std::max(base, level) + kStandsOut) {
        return true;
    }
    // In a clipped stretch no reflection stands out: there the lit fibre must end on the source,
    // clipped up to it and in the noise within its pulse and the receiver's fall.
    const uint16_t clipped = *std::max_element(slot.begin(), slot.begin() + kFallScanEnd);
    if (source < 0 || source >= kTracePoints || slot[source] != clipped) {
        return false;
    }
    for (int i = source; i <= std::min(kFallScanEnd, last + pulse); i += kGhostBlock) {
        if (SlotWindowMean(slot, i, kGhostBlock) < level) {
            return true;
        }
    }
    return false;
}

// The first block from `first`, at most `reach` points on, whose mean lies in the noise below
// `level`; -1 when none does. Light a ghost's pulse in front of where the scan stopped may still
// be the fall of its source when the source lies little more than a pulse from the front: the
// ghost stands in the noise where the dark gap between them lies.
int DarkBlockFrom(const TraceSlot& slot, int first, int reach, int32_t level) {
    for (int i = first; i <= first + reach && i + kGhostBlock <= kTracePoints; ++i) {
        if (SlotWindowMean(slot, i, kGhostBlock) <= level) {
            return i;
        }
    }
    return -1;
}

Look PastEndGhost(const Look& found) {
    constexpr int kMostGhosts = 4;
    const TraceSlot& slot = CurrentSlot();
    const TestParameterSet& p = TestParameters;
    const int pulse = static_cast<int>(PulsePoints(p.RangeIndex, p.PulseIndex));
    const int ghost = FrontDeadZonePoints(p.RangeIndex, p.PulseIndex) + kGhostBlock;
    Look look = found;
    for (int n = 0; n < kMostGhosts; ++n) {
        const int before = look.endIndex - ghost;
        const int dark = before > kGhostBlock
                             ? DarkBlockFrom(slot, before - kGhostBlock, ghost / 2, look.level)
                             : -1;
        if (dark < 0 ||
            !ReflectionAround(slot, (before + kGhostBlock / 2) / 2, pulse, ghost / 2, look.level)) {
            break; // fibre leads up to it, or nothing to be the ghost of
        }
        look.endIndex = ScanEndBackward(slot, look.level, dark + kGhostBlock - 1, kFibreBlocks);
        look.lengthM = EndDistance(look.endIndex, MetresPerSample);
    }
    return look;
}

// The length of fibre in front of the end the scan found: its pulse's fall or its end reflection
// taken back.
Look WithFibreLength(const Look& found) {
    const TestParameterSet& p = TestParameters;
    Look look = found;
    const int end =
        FibreEndIndex(CurrentSlot(), found.endIndex, found.level, p.RangeIndex, p.PulseIndex);
    look.fibreEnd = end;
    look.lengthM = EndDistance(end, MetresPerSample);
    return look;
}

// Stages 0 and 2 look at 1310 nm fibres through the module's 1550 nm laser, which reaches
// further; the test's wavelength is back when the stage returns.
class LongWavelengthLook {
public:
    LongWavelengthLook() : code_(TestParameters.WavelengthCode) {
        const auto& m = ModuleWavelengths;
        if (code_ == kWavelengthCode1310 &&
            (m[0] == kWavelengthCode1550 || m[1] == kWavelengthCode1550)) {
            TestParameters.WavelengthCode = kWavelengthCode1550;
        }
    }
    ~LongWavelengthLook() {
        TestParameters.WavelengthCode = code_;
        MetresPerSample = MetresPerPoint();
    }
    LongWavelengthLook(const LongWavelengthLook&) = delete;
    LongWavelengthLook& operator=(const LongWavelengthLook&) = delete;

private:
    uint16_t code_;
};

uint16_t BandRange(uint32_t lengthM, std::span<const LengthBand> bands, uint16_t otherwise) {
    for (const LengthBand& b : bands) {
        if (lengthM < b.belowM) {
            return b.range;
        }
    }
    return otherwise;
}

// Settles pulse and gain for `range` from the trial in the slot and goes on to the final trace.
int32_t Settle(const Look& look, uint16_t range, uint32_t trialCycles) {
    const TestParameterSet& p = TestParameters;
    TrialReading trial = ReadTrial(CurrentSlot(), look.endIndex, look.floor, p.RangeIndex,
                                   p.PulseIndex, p.AttenuationIndex, trialCycles);
    if (look.fades) {
        // The light went on past where the scan found the end, below the fibre level: the
        // backscatter just before the real end is no brighter than that level, whatever the
        // fibre in front of a splitter it sank at shows.
        trial.endLevel =
            std::min(trial.endLevel, look.level - ConversionBoost(p.RangeIndex, p.PulseIndex));
    }
    const uint16_t r = std::min(range, MaxAutoRange());
    const AutoSetting s = ChooseFinalSetting(trial, r, AutoPulseLimits(r), p.AutoAverageCount);
    Apply(s);
    if (s.spliceNearEnd) {
        // The near-end trace at 1000 ns takes the gain that keeps it unclipped; the wide pulse
        // is measured at full gain behind it.
        TestParameters.AttenuationIndex =
            std::min<uint16_t>(NearEndGain(trial, kNearEndSplicePulse), kMaxAttenuationIndex);
    }
    return kFinalTrace;
}

// The stage that measures the range now set: from range 7 the long ranges have their own.
int32_t StageOfRange() {
    return TestParameters.RangeIndex >= 7 ? kLongRanges : kMiddleRanges;
}

// The fibre the trace in the slot shows: the end the scan found, taken back over its fall, or
// further where the light fades into the noise behind it. `endIndex` stays where the scan found
// the end: a level in the noise tells nothing of what a wider pulse would show there.
Look SeenFibre(AcquisitionEngine& engine) {
    Look look = WithFibreLength(PastEndGhost(LookForEnd(engine, EndMargin::Trial, Scan::Backward)));
    const TestParameterSet& p = TestParameters;
    const int faded =
        FadeEndIndex(CurrentSlot(), look.fibreEnd, EndReflectionPoints(p.RangeIndex, p.PulseIndex));
    if (faded > look.fibreEnd) {
        look.fibreEnd = faded;
        look.lengthM = EndDistance(FadeLightEnd(CurrentSlot(), faded), MetresPerSample);
        look.fades = true;
    }
    return look;
}

// A trial of the middle and long ranges: when a longer range would cover the fibre seen, that
// range's stage measures again; otherwise the final setting is settled on this one. A long
// fibre's light fades into the trial's noise: the final pulse, wider or averaged longer, shows it
// as far as the trial's light reaches over the floor.
int32_t WidenOrSettle(AcquisitionEngine& engine, uint32_t trialCycles) {
    const Look look = SeenFibre(engine);
    const uint16_t cover = CoveringRange(look.lengthM, MaxAutoRange());
    if (cover > TestParameters.RangeIndex) {
        SetRange(cover);
        return StageOfRange();
    }
    return Settle(look, TestParameters.RangeIndex, trialCycles);
}

// A short trial's narrow pulse may sink into its noise at a splitter the medium trial's light
// went on past: the range holds the fibre that trial saw as well.
uint16_t HoldingWhatWasSeen(const AcquisitionEngine& engine, uint16_t range) {
    return engine.AutoSeenLengthM > 0
               ? std::max(range, CoveringRange(engine.AutoSeenLengthM, MaxAutoRange()))
               : range;
}

// A trial that saw its end in the last stretch of a short range may have seen only the range's
// end: a longer range is measured again by its own stage.
int32_t RemeasureOrSettle(const Look& look, uint16_t range, uint32_t trialCycles) {
    if (range >= 5 && look.endIndex >= kTrustedEndBefore) {
        SetRange(range);
        return StageOfRange();
    }
    return Settle(look, range, trialCycles);
}

// The final trace's wider or longer averaged light may show fibre past what the trials saw (a
// narrow trial pulse sinking behind a splitter, a long fibre fading into a trial's noise): when
// the range does not hold that fibre 1.5 times, the covering range is measured again by its own
// stage, which keeps at least that range. Ranges only grow, so the test ends.
int32_t EndOrWiden(AcquisitionEngine& engine) {
    const uint32_t seen = SeenFibre(engine).lengthM;
    const uint16_t cover = CoveringRange(seen, MaxAutoRange());
    if (cover <= TestParameters.RangeIndex) {
        return kAutoStageEnd;
    }
    engine.AutoSeenLengthM = std::max(engine.AutoSeenLengthM, seen);
    SetRange(cover);
    return cover >= kFirstMediumRange ? StageOfRange() : kShortReach;
}

// ---- The stages ----

uint16_t LongestTrialGain() {
    if (IsModelAmong(ModelCode, {1308, 1309})) {
        return 3;
    }
    return DynamicRangeClass > 2 || ModelCode == 1004 ? 2 : 0;
}

int32_t StageLongestRange(AcquisitionEngine& engine) {
    engine.AutoSeenLengthM = 0;
    Look look;
    {
        LongWavelengthLook wavelength;
        const uint16_t code = TestParameters.WavelengthCode;
        const uint16_t range = code == kCode850 ? 6 : code == kCode1300 ? 8 : 9;
        const uint16_t pulse = code == kCode850 ? 10 : code == kCode1300 ? 14 : 15;
        const Taken taken = Measure(engine, range, pulse, LongestTrialGain(),
                                    code == kCode850 ? kTrialCycles2 : 0, kFlagTrial);
        if (taken != Taken::Ok) {
            return EndCodeOf(taken);
        }
        look = PastEndGhost(LookForEnd(engine, EndMargin::Trial, Scan::Backward));
    }
    const uint16_t strong = DynamicRangeClass > 2 || ModelCode == 1004 ? 2 : 0;
    if (look.lengthM > kBeyond95Km) {
        Apply({8, 14, strong, false});
        return kLongFibre;
    }
    if (look.lengthM < kBelow56Km) {
        // The medium stage measures at range 7 with far less reach: behind a splitter its light
        // may sink into the noise long before the end this trial saw. The range that trial's
        // fibre needs (its end less the wide pulse's fade) is left for that stage to keep.
        const auto smear = static_cast<uint32_t>(
            (PulsePoints(TestParameters.RangeIndex, TestParameters.PulseIndex) + kGhostBlock) *
            MetresPerSample);
        const uint32_t reach = look.lengthM > smear ? look.lengthM - smear : 0;
        SetRange(std::min<uint16_t>(7, CoveringRange(reach, MaxAutoRange())));
        return kMediumFibre;
    }
    Apply({7, 10, static_cast<uint16_t>(DynamicRangeClass > 2 ? 3 : strong), false});
    return kLongFibre;
}

int32_t StageLongFibre(AcquisitionEngine& engine) {
    Look look;
    {
        LongWavelengthLook wavelength;
        const TestParameterSet& p = TestParameters;
        const Taken taken = Measure(engine, p.RangeIndex, p.PulseIndex, p.AttenuationIndex,
                                    kTrialCycles2, kFlagTrial);
        if (taken != Taken::Ok) {
            return EndCodeOf(taken);
        }
        look = LookForEnd(engine, EndMargin::LongTrial, Scan::Forward, kLongTrialCeiling);
    }
    const uint32_t l = look.lengthM;
    const uint16_t range = l > kBeyond95Km ? 9 : l < kBelow56Km ? 7 : l > kBeyond80Km ? 9 : 8;
    SetRange(range);
    return TestParameters.RangeIndex > 7 ? kLongRanges : kMediumFibre;
}

int32_t StageMediumFibre(AcquisitionEngine& engine) {
    // The range the longest-range trial's fibre needs: never less, whatever this trial sees.
    const uint16_t reached = TestParameters.RangeIndex;
    const uint16_t pulse = HighClass() || IsModelAmong(ModelCode, {1308, 1309}) ? 9 : 10;
    const Taken taken =
        Measure(engine, 7, pulse, TrialAttenuation(2), TestParameters.AutoAverageCount, kFlagTrial);
    if (taken != Taken::Ok) {
        return EndCodeOf(taken);
    }
    const Look look = LookForEnd(engine, EndMargin::Trial, Scan::Backward);
    const uint32_t l = look.lengthM;
    engine.AutoSeenLengthM = WithFibreLength(PastEndGhost(look)).lengthM;
    if (l < kMedium6Km && reached < kFirstMediumRange) {
        SetRange(4);
        return kShortReach;
    }
    const uint16_t seen = l >= kMedium28Km ? 7 : l >= kMedium12Km ? 6 : 5;
    SetRange(std::clamp<uint16_t>(std::max(seen, reached), kFirstMediumRange, 7));
    return StageOfRange();
}

int32_t StageMiddleRanges(AcquisitionEngine& engine) {
    const auto range = std::clamp<uint16_t>(TestParameters.RangeIndex, 5, 6);
    const Taken taken = Measure(engine, range, 8, TrialAttenuation(2), kTrialCycles3, kFlagTrial);
    if (taken != Taken::Ok) {
        return EndCodeOf(taken);
    }
    return WidenOrSettle(engine, kTrialCycles3);
}

// The widest trial pulse each long range allows, at full gain: the far end must show clearly
// even when the near end clips.
uint16_t LongTrialPulse(uint16_t range) {
    return range >= 9 ? 15 : range == 8 ? 13 : 11;
}

int32_t StageLongRanges(AcquisitionEngine& engine) {
    const auto range = std::max<uint16_t>(TestParameters.RangeIndex, 7);
    const uint32_t cycles = TestParameters.AutoAverageCount;
    const Taken taken = Measure(engine, range, LongTrialPulse(std::min(range, MaxAutoRange())),
                                TrialAttenuation(0), cycles, kFlagTrial);
    if (taken != Taken::Ok) {
        return EndCodeOf(taken);
    }
    return WidenOrSettle(engine, CyclesOf(cycles));
}

int32_t StageShortReach(AcquisitionEngine& engine) {
    const Taken taken = Measure(engine, 4, 6, TrialAttenuation(1), kTrialCycles4, kFlagTrial);
    return taken == Taken::Ok ? kShortLength : EndCodeOf(taken);
}

int32_t StageShortLength(AcquisitionEngine& engine) {
    const Scan scan = TestParameters.PonMode == 1 ? Scan::Backward : Scan::Forward;
    const Look found = LookForEnd(engine, EndMargin::Short, scan);
    const Look look = WithFibreLength(PastEndGhost(found));
    if (look.lengthM < kShortAnalysisBelow) {
        return kShortDetail;
    }
    const uint16_t range = std::max(BandRange(look.lengthM, kShortBands, TestParameters.RangeIndex),
                                    CoveringRange(look.lengthM, MaxAutoRange()));
    return RemeasureOrSettle(look, HoldingWhatWasSeen(engine, range), kTrialCycles4);
}

int32_t StageShortDetail(AcquisitionEngine& engine) {
    const uint16_t pulse = HighClass() || IsModelAmong(ModelCode, {1308, 1309}) ? 3 : 4;
    const Taken taken = Measure(engine, 4, pulse, TrialAttenuation(0), kTrialCycles4, kFlagTrial);
    return taken == Taken::Ok ? kShortAnalysis : EndCodeOf(taken);
}

// The fibre end the analysis sees on the trial: the last event's position, without its
// reflective flag; -1 when the analysis found nothing. Pass A alone does not cut its list at
// the fibre end, so an event with only noise in front of it is no end.
int AnalysedEndIndex(int32_t fibreLevel) {
    auto analyzer = std::make_unique<TraceAnalyzer>();
    const TestParameterSet& p = TestParameters;
    analyzer->AnalyzeTrace(CurrentSlot().data(), MetresPerSample, p.RangeIndex,
                           PulseWidthNs[ClampPulse(p.PulseIndex)], p.WavelengthCode, 0);
    EventPositionList& list = analyzer->EventList;
    const int count = std::min<int>(list[0], kMaxListedEvents);
    for (int i = 1; i <= count; ++i) {
        list[i] &= kPositionMask;
    }
    for (int i = count; i >= 1; --i) {
        const int at = list[i];
        if (SlotWindowMean(CurrentSlot(), at - kLeadUpWindow - kLeadUpGap, kLeadUpWindow) >
            fibreLevel) {
            return at;
        }
    }
    return -1;
}

int32_t StageShortAnalysis(AcquisitionEngine& engine) {
    Look look = WithFibreLength(PastEndGhost(LookForEnd(engine, EndMargin::Fine, Scan::Backward)));
    // The analysis places the end finely, but only the end the scan saw: an event further in
    // front, with the trace out of the noise behind it up to that end (a splitter the trace
    // recovers from), is no end. Nor is one behind where the end's fall starts: that detection
    // fired on the fall, late by part of it.
    const int analysed = AnalysedEndIndex(look.level);
    const TestParameterSet& p = TestParameters;
    const int slack =
        static_cast<int>(PulsePoints(p.RangeIndex, p.PulseIndex)) + kFibreBlocks * kGhostBlock;
    if (analysed >= 0 && analysed >= look.fibreEnd - slack && analysed <= look.fibreEnd) {
        look.lengthM = EndDistance(analysed, MetresPerSample);
        look.endIndex = analysed;
    }
    const uint16_t cover = CoveringRange(look.lengthM, MaxAutoRange());
    const uint16_t band = look.lengthM < kShortAnalysisBelow
                              ? BandRange(look.lengthM, kAnalysedBands, kAnalysedBandsElse)
                              : BandRange(look.lengthM, kShortBands, TestParameters.RangeIndex);
    return RemeasureOrSettle(look, HoldingWhatWasSeen(engine, std::max(band, cover)),
                             kTrialCycles4);
}

bool NeedsNearEndSplice() {
    return TestParameters.RangeIndex >= kFirstSplicedRange &&
           TestParameters.PulseIndex >= kFirstSplicedPulse;
}

// One attenuation step more and the same stage again while the near end clips.
bool StepGainDownIfClipped(uint16_t pulse) {
    if (TestParameters.AttenuationIndex >= kMaxAttenuationIndex ||
        !NearEndSaturated(CurrentSlot(), TestParameters.RangeIndex, pulse)) {
        return false;
    }
    ++TestParameters.AttenuationIndex;
    return true;
}

int32_t StageFinalTrace(AcquisitionEngine& engine) {
    const TestParameterSet& p = TestParameters;
    const uint32_t cycles = p.AutoAverageCount;
    if (!NeedsNearEndSplice()) {
        const Taken taken =
            Measure(engine, p.RangeIndex, p.PulseIndex, p.AttenuationIndex, cycles, kFlagFinal);
        if (taken != Taken::Ok) {
            return EndCodeOf(taken);
        }
        return StepGainDownIfClipped(p.PulseIndex) ? kFinalTrace : EndOrWiden(engine);
    }
    const uint16_t widePulse = p.PulseIndex;
    const Taken taken =
        Measure(engine, p.RangeIndex, kNearEndSplicePulse, p.AttenuationIndex, cycles, kFlagFinal);
    TestParameters.PulseIndex = widePulse;
    if (taken != Taken::Ok) {
        return EndCodeOf(taken);
    }
    if (StepGainDownIfClipped(kNearEndSplicePulse)) {
        return kFinalTrace;
    }
    return widePulse >= 14 ? kLongestBehindNearEnd : kWideBehindNearEnd;
}

int FirstPointBelow(const TraceSlot& slot, int first, int level) {
    for (int i = first; i < kFallScanEnd; ++i) {
        if (slot[i] < level) {
            return i;
        }
    }
    return kFallScanEnd;
}

// The wide pulse at full gain joined behind the near-end trace the slot holds, or the near-end
// trace alone when the wide one shows nothing after its plateau.
Taken WideBehindNearEnd(AcquisitionEngine& engine) {
    TraceSlot& slot = CurrentSlot();
    KeepCurrentSlot(engine.SavedTrace2, engine.SavedMakeup2);
    const TestParameterSet& p = TestParameters;
    const Taken taken =
        Measure(engine, p.RangeIndex, p.PulseIndex, 0, p.AutoAverageCount, kFlagFinal);
    if (taken != Taken::Ok) {
        return taken;
    }
    const int plateau = SlotWindowMean(slot, kPlateauFirst, kPlateauCount);
    const int fall =
        FirstPointBelow(slot, kPlateauFallFirst, static_cast<int>(kPlateauFall * plateau));
    const int edge = FindSaturationEdge(engine, fall);
    // Behind a splitter the wide trace falls far below its plateau and still shows fibre the
    // near-end trace cannot: it is kept whenever it reaches further.
    const bool reachesFurther =
        EndEstimateE2(slot, MetresPerSample) > EndEstimateE2(engine.SavedTrace2, MetresPerSample);
    if (kKeptAbove * plateau < SlotWindowMean(slot, edge, kKeptWindow) || reachesFurther) {
        JoinFarEnd(engine.SavedTrace2, engine.SavedMakeup2, edge);
    } else {
        RestoreCurrentSlot(engine.SavedTrace2, engine.SavedMakeup2);
        TestParameters.PulseIndex = kNearEndSplicePulse;
    }
    return Taken::Ok;
}

int32_t StageWideBehindNearEnd(AcquisitionEngine& engine) {
    const Taken taken = WideBehindNearEnd(engine);
    return taken == Taken::Ok ? EndOrWiden(engine) : EndCodeOf(taken);
}

} // namespace

int32_t AutoTestStep(AcquisitionEngine& engine, int32_t stage) {
    switch (stage) {
    case kLongestRange:
        return StageLongestRange(engine);
    case kLongFibre:
        return StageLongFibre(engine);
    case kMediumFibre:
        return StageMediumFibre(engine);
    case kMiddleRanges:
        return StageMiddleRanges(engine);
    case kLongRanges:
        return StageLongRanges(engine);
    case kShortReach:
        return StageShortReach(engine);
    case kShortLength:
        return StageShortLength(engine);
    case kShortDetail:
        return StageShortDetail(engine);
    case kShortAnalysis:
        return StageShortAnalysis(engine);
    case kFinalTrace:
        return StageFinalTrace(engine);
    case kWideBehindNearEnd:
    case kLongestBehindNearEnd:
        return StageWideBehindNearEnd(engine);
    case 18:
    case 22:
    case 26:
        return kAutoStageEnd;
    default:
        return kAutoNoResult;
    }
}

namespace {

uint16_t LaterNearGain() {
    return FirstSlotOn3202(ModelCode, TestParameters.WavelengthMask) ? 4 : 2;
}

uint16_t LaterWideGain(uint32_t reachM) {
    if (FirstSlotOn3202(ModelCode, TestParameters.WavelengthMask)) {
        return 4;
    }
    if (IsModelAmong(ModelCode, {1308, 1309})) {
        return reachM <= kStrongGainUpToM ? 4 : 2;
    }
    return 2;
}

bool LaterLongRange(AcquisitionEngine& engine) {
    const uint16_t range = TestParameters.RangeIndex;
    const uint32_t cycles = TestParameters.AutoAverageCount;
    if (Measure(engine, range, kNearEndSplicePulse, LaterNearGain(), cycles, kFlagFinal) ==
        Taken::Failed) {
        return false;
    }
    const uint32_t reach = LookForEnd(engine, EndMargin::Fine, Scan::Backward).lengthM;
    if (reach <= kLaterWavelengthWideM) {
        return true;
    }
    TraceSlot& slot = CurrentSlot();
    KeepCurrentSlot(engine.SavedTrace2, engine.SavedMakeup2);
    if (Measure(engine, range, kMaxPulseIndex, LaterWideGain(reach), cycles, kFlagFinal) ==
        Taken::Failed) {
        RestoreCurrentSlot(engine.SavedTrace2, engine.SavedMakeup2);
        TestParameters.PulseIndex = kNearEndSplicePulse;
        return false;
    }
    const int level = static_cast<int>(
        kLaterFall * SlotWindowMean(slot, kLaterFallMeanFirst, kLaterFallMeanCount));
    int fall = kFallScanEnd;
    for (int i = kLaterFallFirst; i < kFallScanEnd; ++i) {
        if (slot[i] < level) {
            fall = i;
            break;
        }
    }
    JoinFarEnd(engine.SavedTrace2, engine.SavedMakeup2, FindSaturationEdge(engine, fall));
    // The wide pulse is kept only when it reaches at least about as far as 1000 ns did.
    if (EndEstimateE2(slot, MetresPerSample) < kWideMustReach * reach) {
        RestoreCurrentSlot(engine.SavedTrace2, engine.SavedMakeup2);
        TestParameters.PulseIndex = kNearEndSplicePulse;
    }
    return true;
}

// The trace at `pulse` with the current gain, one attenuation step more each time its near end
// clips. False when the board did not signal.
bool MeasureUnclipped(AcquisitionEngine& engine, uint16_t pulse) {
    const TestParameterSet& p = TestParameters;
    do {
        if (Measure(engine, p.RangeIndex, pulse, p.AttenuationIndex, p.AutoAverageCount,
                    kFlagFinal) == Taken::Failed) {
            return false;
        }
    } while (StepGainDownIfClipped(pulse));
    return true;
}

// Range 7 with a wide pulse: as for the first wavelength, the 1000 ns near end with the wide
// pulse at full gain behind it.
bool LaterSpliced(AcquisitionEngine& engine) {
    const uint16_t widePulse = TestParameters.PulseIndex;
    TestParameters.AttenuationIndex = LaterNearGain();
    const bool nearEnd = MeasureUnclipped(engine, kNearEndSplicePulse);
    TestParameters.PulseIndex = widePulse;
    return nearEnd && WideBehindNearEnd(engine) != Taken::Failed;
}

} // namespace

bool AutoTestLongRange(AcquisitionEngine& engine) {
    MetresPerSample = MetresPerPoint();
    if (TestParameters.RangeIndex > 7) {
        return LaterLongRange(engine);
    }
    if (NeedsNearEndSplice()) {
        return LaterSpliced(engine);
    }
    return MeasureUnclipped(engine, TestParameters.PulseIndex);
}
