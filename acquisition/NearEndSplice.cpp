#include "acquisition/NearEndSplice.h"

#include "acquisition/FibreEndScan.h"
#include "acquisition/SamplingPlan.h"
#include "acquisition/TestSteps.h"
#include "acquisition/TraceConversion.h"
#include "app/Globals.h"
#include "settings/ModuleTypes.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr int kLastPoint = kTracePoints - 1;
constexpr int kMatchHalfWindow = 30; // the two traces are matched over 60 points
constexpr int kMatchWindow = 2 * kMatchHalfWindow;

// Below this start the edge finder trusts the plateau scan as it is.
constexpr int kEdgeFinderMinStart = 200;
constexpr int kLevelJump = 500; // 0.5 dB between two 10-point means
constexpr double kPlainSlopeLimit = 0.4;
constexpr double kTailSlopeLimit = 0.35;
constexpr int kTailStep = 160;
constexpr int kResidueLevel = 215;

constexpr int kPlateauScanFirst = 100;
constexpr int kPlateauScanEnd = 10000;
constexpr int kHalfScanEnd = 14000;
constexpr int kScanStep = 3;
constexpr int kSpliceDistance = 2000;
constexpr int kPlateauCountFirst = 20;
constexpr int kPlateauCountEnd = 800;
constexpr int kPlateauCountMin = 100;
constexpr int kMinSpliceEdge = 31;

constexpr uint16_t kMinSplicePulse = 5;
constexpr uint16_t kNarrowPulse = 6;  // 160 ns
constexpr uint16_t kMediumPulse = 10; // 1000 ns
constexpr uint16_t kCode1625 = 8;
constexpr uint16_t kCode1650 = 9;

TraceSlot& CurrentSlot() {
    return TraceSamples[CurrentTrace < kTraceSlots ? CurrentTrace : 0];
}

int ClampIndex(int i) {
    return std::clamp(i, 0, kLastPoint);
}

int MaxBefore(const TraceSlot& slot, int end) {
    end = std::clamp(end, 0, kTracePoints);
    return end == 0 ? 0 : *std::max_element(slot.begin(), slot.begin() + end);
}

int CountAtLeast(const TraceSlot& slot, int level) {
    return static_cast<int>(std::count_if(slot.begin() + kPlateauCountFirst,
                                          slot.begin() + kPlateauCountEnd,
                                          [level](uint16_t v) { return v >= level; }));
}

// First index of the scan from `first` in steps of 3 below `end` where the 3-point mean falls
// to `level`; `end` when it never does.
int FirstFall(const TraceSlot& slot, int first, int end, int level) {
    for (int i = first; i < end; i += kScanStep) {
        if (SlotWindowMean(slot, i, 3) <= level) {
            return i;
        }
    }
    return end;
}

double Slope(int upper, int lower, double metres) {
    return (upper - lower) / metres;
}

} // namespace

int SlotWindowMean(const TraceSlot& slot, int first, int count) {
    const int from = std::max(first, 0);
    const int to = std::min(first + count, kTracePoints);
    if (to <= from) {
        return 0;
    }
    int64_t sum = 0;
    for (int i = from; i < to; ++i) {
        sum += slot[i];
    }
    return static_cast<int>(sum / (to - from));
}

int FindSaturationEdgeOn(const TraceSlot& slot, int start, double pulseNs, double metresPerSample) {
    int i = start;
    if (i < kEdgeFinderMinStart) {
        return i;
    }
    if (!(metresPerSample > 0.0)) {
        return ClampIndex(i);
    }
    // The pulse length in points: a fall within it is the pulse's own trailing edge.
    const auto pulsePoints = static_cast<int>(pulseNs / metresPerSample * 0.1 + 0.5);
    bool fell = false;
    int lastFall = 0;
    for (int k = -10; k < pulsePoints && i + k < kTracePoints; k += 10) {
        const int a = SlotWindowMean(slot, i + k, 10);
        const int b = SlotWindowMean(slot, i + k + 20, 10);
        if (a > b + kLevelJump) {
            fell = true;
            lastFall = k;
        } else if (b > a + kLevelJump) {
            return ClampIndex(k >= 30 ? i : i + k - 30);
        }
    }
    if (fell) {
        i += lastFall + 35;
    }
    i = ClampIndex(i);

    // Plain fibre before the edge: nothing more to refine.
    const int p = SlotWindowMean(slot, i - 192, 16);
    const int q = SlotWindowMean(slot, i - 96, 16);
    const int r = SlotWindowMean(slot, i, 16);
    const int m = MaxBefore(slot, i);
    if (p < m - kLevelJump && q < m - kLevelJump && r < m - kLevelJump &&
        Slope(p, q, 96 * metresPerSample) < kPlainSlopeLimit &&
        Slope(q, r, 96 * metresPerSample) < kPlainSlopeLimit &&
        Slope(p, r, 192 * metresPerSample) < kPlainSlopeLimit) {
        return i;
    }

    // A tail that still falls faster than fibre: move past it.
    const double span = kTailStep * metresPerSample;
    const int t0 = SlotWindowMean(slot, i, 32);
    const int t1 = SlotWindowMean(slot, i + kTailStep, 32);
    const int t2 = SlotWindowMean(slot, i + 2 * kTailStep, 32);
    const int t3 = SlotWindowMean(slot, i + 3 * kTailStep, 32);
    if (Slope(t0, t1, span) > kTailSlopeLimit) {
        if (Slope(t1, t2, span) < kTailSlopeLimit) {
            i += kTailStep;
        } else if (Slope(t2, t3, span) < kTailSlopeLimit) {
            i += 2 * kTailStep;
        } else {
            i += 3 * kTailStep;
        }
    }
    if (SlotWindowMean(slot, i - 30, 15) > kResidueLevel) {
        i += 30;
    }
    return ClampIndex(i);
}

int FindSaturationEdge(AcquisitionEngine&, int start) {
    return FindSaturationEdgeOn(
        CurrentSlot(), start, PulseWidthNs[ClampPulse(TestParameters.PulseIndex)], MetresPerSample);
}

namespace {

// The shift that moves `front` to the level of `back`, matched over the 60 points around edge.
int WindowShift(const TraceSlot& front, const TraceSlot& back, int edge) {
    return SlotWindowMean(back, edge - kMatchHalfWindow, kMatchWindow) -
           SlotWindowMean(front, edge - kMatchHalfWindow, kMatchWindow);
}

void ShiftFront(TraceSlot& out, const TraceSlot& front, int edge, int shift) {
    for (int i = 0; i < edge; ++i) {
        out[i] = static_cast<uint16_t>(std::clamp(front[i] + shift, 0, 0xFFFF));
    }
}

} // namespace

int SpliceNearEndAt(TraceSlot& slot, const TraceSlot& saved, int edge) {
    edge = std::clamp(edge, 0, kTracePoints);
    const int shift = WindowShift(slot, saved, edge);
    ShiftFront(slot, slot, edge, shift);
    std::copy(saved.begin() + edge, saved.end(), slot.begin() + edge);
    return shift;
}

int SpliceFarEndAt(TraceSlot& slot, const TraceSlot& saved, int edge) {
    edge = std::clamp(edge, 0, kTracePoints);
    const int shift = WindowShift(saved, slot, edge);
    ShiftFront(slot, saved, edge, shift);
    return shift;
}

namespace {

constexpr double kLevelsPerDecadeOfPower = 5000.0;
constexpr double kPulseMetresPerNs = 0.1499 / 1.468; // one way, at the usual group index

double PulsePoints(const TracePiece& piece, double metresPerSample) {
    return piece.pulseNs * kPulseMetresPerNs / std::max(metresPerSample, 1e-6);
}

// How fast the front falls (levels per point) over the 200 points before the edge, from the means
// of their two halves; 0 when too little of it shows.
double FrontFall(const TraceSlot& front, int edge) {
    constexpr int kHalf = 100;
    const int first = std::max(kMinSpliceEdge, edge - 2 * kHalf);
    const int half = (edge - first) / 2;
    if (half < kHalf / 4) {
        return 0.0;
    }
    const double drop =
        SlotWindowMean(front, first, half) - SlotWindowMean(front, first + half, half);
    return std::max(0.0, drop / half);
}

// Level drops from each block of 25 points to the next between `first` and `edge`, and their
// middle: a step lies in one or two of them, the fibre's fall in all.
struct BlockDrops {
    static constexpr int kBlock = 25;
    std::vector<int> drops;
    int middle = 0;
};

BlockDrops DropsBetween(const TraceSlot& front, int first, int edge) {
    BlockDrops d;
    first = std::max(kMinSpliceEdge, first);
    const int blocks = (edge - first) / BlockDrops::kBlock;
    for (int b = 0; b + 1 < blocks; ++b) {
        d.drops.push_back(
            SlotWindowMean(front, first + b * BlockDrops::kBlock, BlockDrops::kBlock) -
            SlotWindowMean(front, first + (b + 1) * BlockDrops::kBlock, BlockDrops::kBlock));
    }
    if (!d.drops.empty()) {
        std::vector<int> sorted = d.drops;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        d.middle = sorted[sorted.size() / 2];
    }
    return d;
}

// The same read on the middle of the drops from block to block over those 200 points: a step the
// edge lies behind (a splitter the front still shows light past) lies in one or two of them, and
// taken whole it reads as fibre falling many times as steeply.
double FibreFall(const TraceSlot& front, int edge) {
    constexpr int kSpan = 200;
    const BlockDrops d = DropsBetween(front, edge - kSpan, edge);
    return d.drops.empty() ? 0.0
                           : std::max(0.0, static_cast<double>(d.middle) / BlockDrops::kBlock);
}

// A pulse w points long gathers the backscatter of the w points in front of where its end lies,
// the nearer of them brighter by the fibre's fall s: its level stands above that of the point
// itself by 5000 log10((e^(kw) - 1) / kw), k = s ln10 / 5000.
double PulseGathering(double fall, double points) {
    const double kw = fall * std::numbers::ln10 / kLevelsPerDecadeOfPower * points;
    return kw > 1e-9 ? kLevelsPerDecadeOfPower * std::log10(std::expm1(kw) / kw) : 0.0;
}

// The spread of the difference of two block means of `count` points from `first` on, from the
// points' deviation from their mean (which the fibre's fall across the block only adds to).
double BlockMeanNoise(const TraceSlot& slot, int first, int count) {
    const int mean = SlotWindowMean(slot, first, count);
    double square = 0;
    for (int i = first; i < first + count; ++i) {
        square += (slot[i] - mean) * static_cast<double>(slot[i] - mean);
    }
    return std::sqrt(2.0 * square) / count;
}

// The end of the last step the front shows between `first` and `edge`: a drop from one block to
// the next by more than the fibre's fall (their middle drop), 0.08 dB and four spreads of the
// blocks' noise; -1 when none does.
int LastStepEnd(const TraceSlot& front, int first, int edge) {
    constexpr int32_t kStep = 80;
    constexpr double kSpreads = 4;
    constexpr int kBlock = BlockDrops::kBlock;
    first = std::max(kMinSpliceEdge, first);
    const BlockDrops d = DropsBetween(front, first, edge);
    if (d.drops.size() < 2) {
        return -1;
    }
    const int fibre = std::max(0, d.middle);
    for (int b = static_cast<int>(d.drops.size()) - 1; b >= 0; --b) {
        const double noise = BlockMeanNoise(front, first + (b + 1) * kBlock, kBlock);
        if (d.drops[b] > fibre + std::max<double>(kStep, kSpreads * noise)) {
            return first + (b + 2) * kBlock;
        }
    }
    return -1;
}

// Where the front shows an event whose fall the back's wider pulse spreads over the edge: the
// point from which its level falls, across the front's own pulse, by more than the fibre does
// and than four spreads of its noise could, on light clear of that noise, within `reach` points
// in front of the edge; -1 when none does. A narrow front chosen to just meet the end margin
// stands about 10 dB over its noise there, and the fall of a 0.1 dB splice still stands out.
int FallAcrossEdge(const TraceSlot& front, int edge, int reach, int frontPulse,
                   int32_t clearLevel) {
    constexpr double kNoiseSpreads = 4;
    constexpr int kEventFall = 80; // 0.08 dB
    constexpr int kGap = 2;
    const int block = std::max(50, frontPulse);
    const int span = block + frontPulse + 2 * kGap;
    const double fibre = FrontFall(front, std::max(kMinSpliceEdge, edge - reach));
    const int first = std::max(kMinSpliceEdge + block + kGap, edge - reach);
    const int last = std::min(edge, kTracePoints - span);
    int best = -1;
    int bestDrop = kEventFall;
    for (int x = first; x < last; ++x) {
        const int before = SlotWindowMean(front, x - kGap - block, block);
        if (before < clearLevel) {
            break;
        }
        const int drop = before - SlotWindowMean(front, x + frontPulse + kGap, block) -
                         static_cast<int>(fibre * span);
        if (drop > bestDrop &&
            drop > kNoiseSpreads * BlockMeanNoise(front, x - kGap - block, block)) {
            best = x;
            bestDrop = drop;
        }
    }
    // A drop that is largest at the first point searched belongs to a fall further in front, one
    // largest at the last to a fall further behind.
    return best > first && best < last - 1 ? best : -1;
}

} // namespace

JoinPlan PlanJoin(const TraceSlot& front, const TracePiece& frontPiece, const TraceSlot& back,
                  const TracePiece& backPiece, int edge, double metresPerSample) {
    constexpr int kLitMargin = 6000; // the front holds light to join 6 dB over its noise
    constexpr int kLitWindow = 20;
    constexpr int kPullStep = 5;
    constexpr int kFallSettle = 10;    // points past the front's own fall
    constexpr int kClipTolerance = 20; // a clipped word converts to the full-scale level
    constexpr int kMatchSpan = 400;
    constexpr int kMatchBlock = 10;
    constexpr int kMinMatchBlocks = 3;
    constexpr int kLevelsPerDecade = 5000;
    constexpr int kLevelsPerAttenuationStep = 2500; // a gain step of 10^-0.5
    JoinPlan plan;
    plan.edge = std::clamp(edge, 0, kTracePoints);
    if (plan.edge < kMinSpliceEdge) {
        plan.shift = WindowShift(front, back, plan.edge);
        return plan;
    }
    int floor = INT32_MAX;
    for (int first : {13380, 14380, 15380}) {
        floor = std::min(floor, SlotWindowMean(front, first, 1000));
    }
    auto frontLit = [&](int x, int margin, int count) {
        return SlotWindowMean(front, x - count, count) >= floor + margin;
    };
    const int frontPulse = static_cast<int>(frontPiece.pulseNs * 0.1 / metresPerSample);
    const auto backPulse = static_cast<int>(PulsePoints(backPiece, metresPerSample));
    // An event the front shows just in front of the edge, or behind it within the window the two
    // are matched over, lies, through the back's wider pulse, on both traces: its fall there
    // stays whole on the front, the edge past where the back still holds any of it, where the
    // front still shows light there. Where the front sinks into its noise past that fall, the
    // edge comes in front of the fall, which the back keeps whole, and the two are matched on
    // the fibre before it: a window across the fall reads the front's sharp fall against the
    // back's spread one.
    bool beforeFall = false;
    if (backPiece.pulseNs > frontPiece.pulseNs) {
        const int at = FallAcrossEdge(front, plan.edge + kMatchHalfWindow,
                                      backPulse + kMatchHalfWindow, frontPulse, floor + kLitMargin);
        const int past = at + backPulse + frontPulse + kFallSettle;
        if (at >= 0 && past + kMatchWindow < kTracePoints &&
            frontLit(past + kMatchHalfWindow, kLitMargin, kMatchWindow)) {
            plan.edge = past;
        } else if (at >= 0) {
            plan.edge =
                std::max(kMinSpliceEdge, std::min(plan.edge, at - frontPulse - kFallSettle));
            beforeFall = true;
        }
    }
    // Past where the front sinks into its noise (behind a splitter, say) it holds nothing to
    // join: the edge comes back to where it still shows light, and before the fall that took it
    // there, whose wide-pulse twin in the back trace is the one to keep.
    int lit = plan.edge;
    while (lit > kMinSpliceEdge && !frontLit(lit, kLitMargin, kLitWindow)) {
        lit -= kPullStep;
    }
    const int full =
        backPiece.fullScaleLevel > 0 ? backPiece.fullScaleLevel - kClipTolerance : INT32_MAX;
    auto backClear = [&](int first, int count) {
        const int last = std::min(first + count, kTracePoints);
        return std::all_of(back.begin() + std::max(first, 0), back.begin() + last,
                           [full](uint16_t v) { return v < full; });
    };
    const bool moved = lit < plan.edge;
    bool hidden = false;
    if (moved) {
        // Where the back stays clipped over most of its own fall it shows too little of where
        // that fall starts: the front keeps the fall, the join just past it.
        const int past = std::min(lit + frontPulse + kFallSettle, kLastPoint);
        const int hiddenTo = std::min(past + backPulse / 2, kTracePoints);
        hidden = std::none_of(back.begin() + past, back.begin() + hiddenTo,
                              [full](uint16_t v) { return v < full; });
        plan.edge =
            hidden ? past : std::max(kMinSpliceEdge, lit - kLitWindow - frontPulse - kFallSettle);
        // The back spreads a step the front shows over its own pulse, clipped or on its fall: the
        // edge lies past that spread, as far as the front still shows light.
        const int step =
            hidden ? -1 : LastStepEnd(front, plan.edge - kMatchSpan - backPulse, plan.edge);
        if (step >= 0) {
            plan.edge = std::max(plan.edge, std::min(lit, step + backPulse + kFallSettle));
        }
    }
    if (!moved && !beforeFall && frontLit(plan.edge + kMatchHalfWindow, kLitMargin, kMatchWindow) &&
        backClear(plan.edge - kMatchHalfWindow, kMatchWindow)) {
        plan.shift = WindowShift(front, back, plan.edge);
        return plan;
    }
    // The shift is one ratio of gains along the whole overlap: the middle of the block
    // differences where both hold light below full scale, which an event's fall, seen
    // differently through the two pulses, cannot move.
    // Behind a step the front shows, the back spreads it over its own pulse: its blocks there
    // read that fall, not the ratio.
    const int step = LastStepEnd(front, plan.edge - kMatchSpan - backPulse, plan.edge);
    const int spreadTo = step < 0 ? 0 : step + backPulse + kFallSettle;
    std::vector<int> differences;
    for (int x = std::max(kMinSpliceEdge, plan.edge - kMatchSpan); x + kMatchBlock <= plan.edge;
         x += kMatchBlock) {
        if (x >= spreadTo && frontLit(x + kMatchBlock, kLitMargin, kMatchBlock) &&
            backClear(x, kMatchBlock)) {
            differences.push_back(SlotWindowMean(back, x, kMatchBlock) -
                                  SlotWindowMean(front, x, kMatchBlock));
        }
    }
    if (static_cast<int>(differences.size()) >= kMinMatchBlocks) {
        std::nth_element(differences.begin(), differences.begin() + differences.size() / 2,
                         differences.end());
        plan.shift = differences[differences.size() / 2];
        return plan;
    }
    // No stretch holds light in both (the back saturated up to a splitter the front cannot see
    // past): the shift is the ratio of the two settings, pulse energy and gain steps, with what
    // either trace was moved by before (a piece's full scale carries its shifts) and the light a
    // wide pulse gathers from the brighter fibre in front of its end.
    // The two halves' read of the fibre's fall holds all its points; where the front shows a step
    // there, the blocks' middle drop. Where the back hides the front's sinking fall under its
    // clipping, the join keeps the read it was placed on.
    constexpr int kFallSpan = 200;
    const bool stepInFall = !hidden && LastStepEnd(front, plan.edge - kFallSpan, plan.edge) >= 0;
    const double fall = stepInFall ? FibreFall(front, plan.edge) : FrontFall(front, plan.edge);
    const double moves = frontPiece.fullScaleLevel > 0 && backPiece.fullScaleLevel > 0
                             ? backPiece.fullScaleLevel - frontPiece.fullScaleLevel
                             : 0.0;
    plan.shift = static_cast<int>(std::lround(
        kLevelsPerDecade * std::log10(std::max<double>(backPiece.pulseNs, 1) /
                                      std::max<double>(frontPiece.pulseNs, 1)) +
        kLevelsPerAttenuationStep * (frontPiece.attenuationIndex - backPiece.attenuationIndex) +
        moves + PulseGathering(fall, PulsePoints(backPiece, metresPerSample)) -
        PulseGathering(fall, PulsePoints(frontPiece, metresPerSample))));
    return plan;
}

TraceMakeup& CurrentMakeup() {
    return TraceMakeups[CurrentTrace < kTraceSlots ? CurrentTrace : 0];
}

void KeepCurrentSlot(TraceSlot& saved, TraceMakeup& savedMakeup) {
    saved = CurrentSlot();
    savedMakeup = CurrentMakeup();
}

void RestoreCurrentSlot(const TraceSlot& saved, const TraceMakeup& savedMakeup) {
    CurrentSlot() = saved;
    CurrentMakeup() = savedMakeup;
}

namespace {

TracePiece PieceOf(const TraceMakeup& makeup, int point) {
    const TracePiece* piece = makeup.PieceAt(point);
    return piece != nullptr ? *piece : TracePiece{};
}

} // namespace

void JoinNearEnd(const TraceSlot& saved, const TraceMakeup& savedMakeup, int edge) {
    TraceSlot& slot = CurrentSlot();
    const JoinPlan plan = PlanJoin(slot, PieceOf(CurrentMakeup(), edge), saved,
                                   PieceOf(savedMakeup, edge), edge, MetresPerPoint());
    ShiftFront(slot, slot, plan.edge, plan.shift);
    std::copy(saved.begin() + plan.edge, saved.end(), slot.begin() + plan.edge);
    CurrentMakeup() = JoinMakeups(CurrentMakeup(), plan.shift, savedMakeup, plan.edge);
}

void JoinFarEnd(const TraceSlot& saved, const TraceMakeup& savedMakeup, int edge) {
    TraceSlot& slot = CurrentSlot();
    const JoinPlan plan = PlanJoin(saved, PieceOf(savedMakeup, edge), slot,
                                   PieceOf(CurrentMakeup(), edge), edge, MetresPerPoint());
    ShiftFront(slot, saved, plan.edge, plan.shift);
    CurrentMakeup() = JoinMakeups(savedMakeup, plan.shift, CurrentMakeup(), plan.edge);
}

NearEndSettings NarrowPulseSettings(uint16_t rangeClass, uint16_t modelCode,
                                    uint16_t wavelengthCode, uint16_t pulseIndex,
                                    uint16_t attenuationIndex) {
    const uint16_t upToMedium = std::min(pulseIndex, kMediumPulse);
    if (rangeClass >= 4) {
        return {std::min(pulseIndex, kNarrowPulse), 4};
    }
    if (rangeClass <= 2) {
        if (IsModelAmong(modelCode, {2208, 4208})) {
            return {kNarrowPulse, 3};
        }
        return {upToMedium, static_cast<uint16_t>(attenuationIndex <= 1 ? 2 : 3)};
    }
    if (IsModelAmong(modelCode, {1308, 1309})) {
        return {kNarrowPulse, 4};
    }
    if (wavelengthCode == kCode1625 || wavelengthCode == kCode1650) {
        return {upToMedium, 2};
    }
    if (pulseIndex > kNarrowPulse) {
        return {kNarrowPulse, 3};
    }
    return {pulseIndex, attenuationIndex};
}

NearEndSettings FrontMeetingMargin(const TrialReading& back, NearEndSettings module,
                                   uint16_t widest, uint32_t finalCycles) {
    const int32_t floor = PredictedFloor(back, finalCycles);
    auto clear = [&](uint16_t pulse, uint16_t attenuation) {
        return PredictedLevel(back.endLevel, back, pulse, attenuation) - floor >= kEndAboveFloor;
    };
    for (uint16_t p = module.pulseIndex; p <= std::max(widest, module.pulseIndex); ++p) {
        const uint16_t a = std::max(module.attenuationIndex, NearEndGain(back, p));
        if (a > kMaxAttenuationIndex) {
            break; // every wider pulse clips too
        }
        if (clear(p, a)) {
            return {p, a};
        }
    }
    return module;
}

namespace {

// The test's own trace in the slot read as a trial whose end is the join: the level where its
// plateau ends (the least it stands at there, were it not clipped) and, from the fibre's fall
// behind the join, the level it would show after the front connector.
TrialReading BackAtJoin(const TraceSlot& back, int plateauEnd, int edge, uint16_t pulse,
                        uint16_t attenuation) {
    constexpr int kFallSpan = 200;
    const uint16_t range = TestParameters.RangeIndex;
    const int32_t boost = ConversionBoost(range, pulse);
    const int32_t level = SlotWindowMean(back, plateauEnd - kMatchWindow, kMatchWindow);
    const int32_t behind = SlotWindowMean(back, edge, kMatchWindow);
    const double fall = std::max(0, behind - SlotWindowMean(back, edge + kFallSpan, kMatchWindow)) /
                        static_cast<double>(kFallSpan);
    TrialReading t;
    t.range = range;
    t.pulse = pulse;
    t.attenuation = attenuation;
    t.cycles = std::max<uint32_t>(AccumulationCount / kShotsPerCycle, 1);
    t.floor = std::max(0, EstimateNoiseFloorOf(back, range, ConversionFloor).floor - boost);
    t.endLevel = level - boost;
    t.nearLevel = t.endLevel + static_cast<int32_t>(fall * plateauEnd);
    return t;
}

// The front of this pass. An averaged test sums every cycle of it into one set, so all take the
// front its first cycle chose; a real-time trace keeps the module's.
NearEndSettings ChosenFront(AcquisitionEngine& engine, CycleMode mode, NearEndSettings module,
                            bool joined, int plateauEnd, int edge, uint16_t pulse,
                            uint16_t attenuation) {
    if (mode != CycleMode::Averaged) {
        return module;
    }
    if (engine.NearEndFrontPulse == 0) {
        const NearEndSettings front =
            joined ? FrontMeetingMargin(
                         BackAtJoin(CurrentSlot(), plateauEnd, edge, pulse, attenuation), module,
                         std::min(pulse, kMediumPulse), TestParameters.AverageCount)
                   : module;
        engine.NearEndFrontPulse = front.pulseIndex;
        engine.NearEndFrontAttenuation = front.attenuationIndex;
    }
    return {engine.NearEndFrontPulse, engine.NearEndFrontAttenuation};
}

bool SpliceSkipped(uint16_t pulse, uint16_t attenuation) {
    if (pulse < kMinSplicePulse) {
        return true;
    }
    if (DynamicRangeClass < 4) {
        if (attenuation >= 4 && !IsModelAmong(ModelCode, {1308, 1309})) {
            return true;
        }
        if (attenuation >= 3 && pulse <= kNarrowPulse) {
            return true;
        }
    }
    return false;
}

// Highest point of the narrow trace before the edge (from point 10, past the front connector).
int NarrowPlateauLevel(const TraceSlot& slot, int edge) {
    constexpr int kFirst = 10;
    if (edge <= kFirst) {
        return slot[kFirst];
    }
    return *std::max_element(slot.begin() + kFirst, slot.begin() + std::min(edge, kTracePoints));
}

// The second stage at 1625 / 1650 nm: the narrow trace may itself still be flat at the start.
void SpliceLongWavelengthStage(AcquisitionEngine& engine, CycleMode mode, int maximum, int edge,
                               uint16_t pulse) {
    TraceSlot& slot = CurrentSlot();
    if (CountAtLeast(slot, NarrowPlateauLevel(slot, edge)) <= kPlateauCountMin) {
        return;
    }
    const int fall =
        FirstFall(slot, kPlateauScanFirst, kPlateauScanEnd, static_cast<int>(0.98 * maximum));
    const int secondEdge = FindSaturationEdge(engine, fall);
    KeepCurrentSlot(engine.SavedTrace, engine.SavedMakeup);
    TestParameters.PulseIndex = std::min(pulse, kMediumPulse);
    TestParameters.AttenuationIndex = 3;
    if (RunCycle(engine, mode, 1)) {
        JoinNearEnd(engine.SavedTrace, engine.SavedMakeup, secondEdge);
    }
}

} // namespace

void SpliceNearEnd(AcquisitionEngine& engine, CycleMode mode) {
    const uint16_t pulse = TestParameters.PulseIndex;
    const uint16_t attenuation = TestParameters.AttenuationIndex;
    if (SpliceSkipped(pulse, attenuation)) {
        return;
    }
    engine.TraceMaximum();
    const int maximum = engine.TraceMax;
    TraceSlot& slot = CurrentSlot();
    if (CountAtLeast(slot, maximum) < kPlateauCountMin) {
        return;
    }
    const int plateauEnd =
        FirstFall(slot, kPlateauScanFirst, kPlateauScanEnd, static_cast<int>(0.98 * maximum));
    const int edge = FindSaturationEdge(engine, plateauEnd);
    const int halfFall = plateauEnd < kHalfScanEnd ? FirstFall(slot, plateauEnd, kHalfScanEnd,
                                                               static_cast<int>(0.5 * maximum))
                                                   : plateauEnd;
    const bool wanted = halfFall > plateauEnd + kSpliceDistance;
    if (wanted) {
        KeepCurrentSlot(engine.SavedTrace, engine.SavedMakeup);
    }
    const NearEndSettings narrow =
        ChosenFront(engine, mode,
                    NarrowPulseSettings(DynamicRangeClass, ModelCode, TestParameters.WavelengthCode,
                                        pulse, attenuation),
                    wanted && edge >= kMinSpliceEdge, plateauEnd, edge, pulse, attenuation);
    TestParameters.PulseIndex = narrow.pulseIndex;
    TestParameters.AttenuationIndex = narrow.attenuationIndex;
    if (RunCycle(engine, mode, kAuxiliarySet)) {
        if (wanted && edge >= kMinSpliceEdge) {
            JoinNearEnd(engine.SavedTrace, engine.SavedMakeup, edge);
        }
        const uint16_t code = TestParameters.WavelengthCode;
        if (DynamicRangeClass >= 3 && (code == kCode1625 || code == kCode1650)) {
            SpliceLongWavelengthStage(engine, mode, maximum, edge, pulse);
        }
    }
    TestParameters.PulseIndex = pulse;
    TestParameters.AttenuationIndex = attenuation;
}

uint16_t MultimodeNearEnd(AcquisitionEngine& engine, CycleMode mode) {
    const uint16_t attenuation = TestParameters.AttenuationIndex;
    if (mode == CycleMode::Averaged) {
        engine.TraceMaximum();
    }
    TraceSlot& slot = CurrentSlot();
    KeepCurrentSlot(engine.SavedTrace, engine.SavedMakeup);
    TestParameters.AttenuationIndex = 2;
    if (!RunCycle(engine, mode, 1)) {
        TestParameters.AttenuationIndex = attenuation;
        return 1;
    }
    const int level = static_cast<int>(0.97 * SlotWindowMean(slot, 200, 400));
    int fall = 16000;
    for (int i = 600; i < 16000; ++i) {
        if (slot[i] <= level) {
            fall = i;
            break;
        }
    }
    MetresPerSample = MetresPerPoint();
    JoinFarEnd(engine.SavedTrace, engine.SavedMakeup, FindSaturationEdge(engine, fall));
    return 1;
}
