#include "analysis/AnalysisDriver.h"

#include "analysis/EventTable.h"
#include "analysis/LossStepPlacement.h"
#include "analysis/MissedSteps.h"
#include "analysis/ReflectionPeaks.h"
#include "analysis/SectionLines.h"
#include "analysis/StepsInTheNoise.h"
#include "analysis/TraceWindow.h"
#include "analysis/TypicalAttenuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>

namespace {

constexpr int kMergeLimit = 100;
constexpr int kEndSearchStep = 40;
constexpr int kEndSearchFirst = 1040; // on the grid of kEndSearchStep
constexpr int kSignalEndMargin = 200;
constexpr int kFadeIntoNoise = 1000;

// Event list access by 1-based event number k, as the merge rules count.
struct ListView {
    TraceAnalyzer& e;
    int Count() const { return e.EventList[0]; }
    int Pos(int k) const { return ListedPosition(e.EventList[k]); }
    bool Marked(int k) const { return k >= 1 && k <= Count() && e.ManualMarks[k - 1] != 0; }
    void Mark(int k) const {
        if (k >= 1 && k <= Count()) {
            e.ManualMarks[k - 1] = 1;
        }
    }
    // Replaces event k whole, provided the list stays ascending.
    bool Replace(int k, uint16_t entry) const {
        const int p = ListedPosition(entry);
        if (k < 1 || k > Count() || (k > 1 && Pos(k - 1) >= p) ||
            (k < Count() && Pos(k + 1) <= p)) {
            return false;
        }
        e.EventList[k] = entry;
        e.EventKinds[k - 1] = IsReflectiveEntry(entry) ? KindModerateRise : KindLossStep;
        return true;
    }
    // Inserts in order with its mark set; refused when full or already listed.
    int Insert(uint16_t entry) const {
        const int index =
            e.InsertEvent(entry, IsReflectiveEntry(entry) ? KindModerateRise : KindLossStep, 1);
        return index < 0 ? -1 : index + 1;
    }
    int FirstAtOrAfter(int g) const {
        int k = 1;
        while (k <= Count() && Pos(k) < g) {
            ++k;
        }
        return k;
    }
};

void MergeStrongReflection(const ListView& list, uint16_t c) {
    const int g = ListedPosition(c);
    const int count = list.Count();
    const int k = list.FirstAtOrAfter(g);
    if (k > count) {
        if (count == 0) {
            if (g > 30) {
                list.Insert(c);
            }
            return;
        }
        const int last = count;
        if (g > list.Pos(last) + 200 || list.Marked(last)) {
            list.Insert(c);
        } else if (g < list.Pos(last) + 200) {
            list.Replace(last, c);
        }
        list.Mark(list.Count());
        return;
    }
    const int o = list.Pos(k);
    const int prev = k - 1;
    if ((g < o - 100 || list.Marked(k)) && g > 30) {
        if (k == 1 || g > list.Pos(prev) + 200 || list.Marked(k)) {
            list.Insert(c);
        } else if (g < list.Pos(prev) + 200) {
            if (list.Marked(prev) && g > list.Pos(prev) + 10) {
                list.Insert(c);
            } else if (list.Replace(prev, c)) {
                list.Mark(prev);
            }
        }
        return;
    }
    if (o - 100 < g && g < o + 100) {
        if (k == 1 || g >= o || list.Marked(prev) || g - list.Pos(prev) >= o - g) {
            if (list.Replace(k, c)) {
                list.Mark(k);
            }
        } else if (list.Replace(prev, c)) {
            list.Mark(prev);
        }
    }
}

void MoveToWeakReflections(const ListView& list, const TraceAnalyzer& engine) {
    if (engine.CandidateCountB <= 0) {
        return;
    }
    for (int k = 1; k <= list.Count(); ++k) {
        if (list.Marked(k)) {
            continue;
        }
        int best = 0;
        int distance = 1 << 30;
        for (int i = 0; i < engine.CandidateCountB; ++i) {
            const int d = std::abs(ListedPosition(engine.CandidateListB[i]) - list.Pos(k));
            if (d < distance) {
                distance = d;
                best = i;
            }
        }
        const uint16_t b = engine.CandidateListB[best];
        const bool nearest =
            k == list.Count() || distance < std::abs(list.Pos(k + 1) - ListedPosition(b));
        if (distance < 100 && nearest) {
            list.Replace(k, b);
        }
    }
}

void MergeLossSteps(const ListView& list, const TraceAnalyzer& engine) {
    for (int i = 0; i < engine.CandidateCountC; ++i) {
        const uint16_t c = engine.CandidateListC[i];
        const int g = ListedPosition(c);
        const int count = list.Count();
        const int k = list.FirstAtOrAfter(g);
        const bool empty = count == 0;
        const bool beyond = k > count && count > 0 && g >= list.Pos(count) + 500;
        const bool between =
            k <= count && list.Pos(k) >= g + 500 && (k == 1 || g >= list.Pos(k - 1) + 500);
        if (empty || beyond || between) {
            list.Insert(c);
        }
    }
}

// Past the end of a long, wide-pulse trace the noise can hold spurious events; drop them while
// the last one does not stand out of the tail's noise band.
// The tail's noise band: the largest of the minima (F) and the smallest of the maxima (C, at most
// 30000) of three 1000-sample windows near the end; B is half their gap, at most 5000.
struct NoiseBand {
    int floor = 0;
    int ceiling = 0;
    int band = 0;
};

NoiseBand TailNoiseBand(const TraceSlot& raw) {
    constexpr int kWindows[3] = {15301, 14301, 13301};
    NoiseBand n;
    n.ceiling = 65535;
    for (int first : kWindows) {
        const auto [lo, hi] = std::minmax_element(raw.begin() + first, raw.begin() + first + 1000);
        n.floor = std::max<int>(n.floor, *lo);
        n.ceiling = std::min<int>(n.ceiling, *hi);
    }
    n.ceiling = std::min(n.ceiling, 30000);
    n.band = std::min((n.ceiling - n.floor) / 2, 5000);
    return n;
}

// A reflection whose peak (within 100 samples of it) rises above the noise band by half its width.
bool PeakStandsOut(const TraceSlot& raw, int p, const NoiseBand& n) {
    const int end = std::min(p + 99, kLastSample - 4);
    const int top = *std::max_element(raw.begin() + p, raw.begin() + std::max(end, p) + 1);
    return top >= n.ceiling + n.band;
}

// A loss is found somewhere on its fall, up to a pulse and a quarter after it starts (the bottom
// of a fall into the noise is where a wide pulse's detection fires): the light it is judged by is
// the light in front of that fall.
void RemoveEventsInNoise(const ListView& list, const TraceSlot& raw, int fallPoints) {
    const NoiseBand noise = TailNoiseBand(raw);
    const int ceiling = noise.ceiling;
    while (list.Count() > 0) {
        const int last = list.Count();
        const uint16_t v = list.e.EventList[last];
        const int p = ListedPosition(v);
        if (v > kReflectiveFlag) {
            if (PeakStandsOut(raw, p, noise)) {
                return;
            }
        } else if (v == kReflectiveFlag || v <= 120) {
            return;
        } else {
            bool below = false;
            for (int b = 0; b < 20 && !below; ++b) {
                const int first = std::max(p - fallPoints, 0) - 5 * b - 4;
                below = (4 * (BlockMean(raw, first, 5))) / 5 < ceiling;
            }
            if (!below) {
                return;
            }
        }
        list.e.DeleteEvent(last - 1);
    }
}

// A reflection that clips the receiver falls back into the dark only after the receiver has
// recovered, well past its pulse, and the passes may take that fall for an event of its own (list
// A's strong rises carry a merge mark that would keep it). What falls from a reflection straight
// into the noise is that reflection's tail.
// The fall may be found more than once on its way down: each found one goes, and the next is
// tried against the same reflection.
void DropFallsOfReflections(TraceAnalyzer& engine) {
    for (int k = 2; k <= engine.EventList[0];) {
        const uint16_t entry = engine.EventList[k];
        const uint16_t before = engine.EventList[k - 1];
        if (!IsReflectiveEntry(entry) && IsReflectiveEntry(before) &&
            engine.IsFallOfReflection(ListedPosition(before), ListedPosition(entry)) != 0) {
            engine.DeleteEvent(k - 1);
        } else {
            ++k;
        }
    }
}

} // namespace

double AnalysisSpacing(uint16_t dataSource, int32_t loadedFileIsStandard, uint32_t fileSpacing,
                       double pointSpacing) {
    if (dataSource == kDataSourceFile && loadedFileIsStandard == 1) {
        return fileSpacing * 0.000001;
    }
    return pointSpacing;
}

float UsableLossFactor(double factor) {
    if (!(factor >= 0.5 && factor <= 1.5)) {
        return 1.0F;
    }
    return static_cast<float>(factor);
}

void MergeEventCandidates(TraceAnalyzer& engine, const TraceSlot& raw,
                          const AnalysisRequest& request) {
    const ListView list{engine};
    engine.ManualMarks.fill(0);
    for (int i = 0; i < engine.CandidateCountA && list.Count() <= kMergeLimit; ++i) {
        MergeStrongReflection(list, engine.CandidateListA[i]);
    }
    MoveToWeakReflections(list, engine);
    MergeLossSteps(list, engine);
    if (engine.FibreEndCut == 1 && engine.CandidateCountA > 0) {
        const int end = ListedPosition(engine.CandidateListA[engine.CandidateCountA - 1]) + 10;
        while (list.Count() > 0 && list.Pos(list.Count()) >= end) {
            engine.DeleteEvent(list.Count() - 1);
        }
    }
    FindSaturatedReflections(engine, raw, request.RangeIndex, request.WavelengthCode,
                             request.Spacing);
    if (request.RangeIndex > 7 && request.PulseIndex > 10 && list.Count() > 0) {
        constexpr double kDetectionPulses = 1.25;
        const double pulse = request.PulseNs * kMetresPerPulseNs /
                             std::max(request.Spacing, TraceAnalyzer::kMinSpacing);
        RemoveEventsInNoise(list, raw, static_cast<int>(std::ceil(kDetectionPulses * pulse)));
    }
}

void FindSaturatedReflections(TraceAnalyzer& engine, const TraceSlot& raw, int rangeIndex,
                              int wavelengthCode, double spacing) {
    const ListView list{engine};
    const int top = *std::max_element(raw.begin(), raw.begin() + 16300);
    const double typ = TypicalAttenuation[IsWavelengthCode(wavelengthCode) ? wavelengthCode : 1];
    const int block = rangeIndex == 0 ? 320 : rangeIndex == 1 ? 160 : rangeIndex == 2 ? 80 : 40;
    int j = 10;
    while (j < 15000) {
        const int h = raw[j];
        bool flat = j > 200 && h > 15000;
        for (int i = 1; i <= 5 && flat; ++i) {
            flat = raw[j + i] == h;
        }
        if (h != top && !flat) {
            j += 5;
            continue;
        }
        int length = 1;
        while (j + length <= 15999 && raw[j + length] == h) {
            ++length;
        }
        bool accepted = h == top;
        if (!accepted) {
            const int a = ClippedMean(raw, j - 39, j - 10);
            const int b = ClippedMean(raw, j - 59, j - 30);
            const int c = ClippedMean(raw, j - 79, j - 50);
            const int d = ClippedMean(raw, j - 129, j - 100);
            accepted =
                h > a + 3000 ||
                (h > a && (h > b + 3000 || (a > b && (h > c + 3000 || (b > c && h > d + 3000)))));
        }
        if (length < 8 || !accepted) {
            j += 5;
            continue;
        }
        const int end = j + length;
        int tail = 20;
        if (end + 20 < 15000) {
            const double step = block * typ * spacing * 2.0;
            while (end + tail < 15000) {
                const int near = BlockMean(raw, end + tail, block);
                const int far = BlockMean(raw, end + tail + 40, block);
                if (near - far < step) {
                    break;
                }
                tail += block;
            }
        }
        for (int k = list.Count(); k >= 1; --k) {
            const int p = list.Pos(k);
            if (p > j && p + 70 < end + tail && !list.Marked(k)) {
                engine.DeleteEvent(k - 1);
            }
        }
        j = end + tail + 10;
    }
}

// A reflection at twice the distance of an earlier reflection is its echo (light reflected back
// by the front connector and a second time by that reflection), whatever its height: whether one
// at p is the echo of a reflection listed before event k.
bool IsEchoOfListedReflection(const ListView& list, int p, int k) {
    constexpr int kEchoSlack = 20;
    const int pulse = static_cast<int>(list.e.TracePulseNs * kMetresPerPulseNs /
                                       std::max(list.e.SampleSpacing, TraceAnalyzer::kMinSpacing));
    const int tolerance = std::max(kEchoSlack, pulse / 4);
    for (int j = 1; j < k; ++j) {
        if (IsReflectiveEntry(list.e.EventList[j]) && std::abs(2 * list.Pos(j) - p) <= tolerance) {
            return true;
        }
    }
    return false;
}

bool IsEchoOfEarlierReflection(const ListView& list, int k) {
    return IsEchoOfListedReflection(list, list.Pos(k), k);
}

// The fibre-end search levels: above t1 the fibre still shines, at or below t2 (the tail's noise
// plus the end-loss threshold less 6 dB) it is dark. A block stands above the noise (`lit`) when
// its mean clears the tail's mean by six spreads of the tail's block means: the light behind a
// splitter may lie below t2 and still be plain fibre, far out of the noise.
struct EndLevels {
    int t1 = 0;
    int t2 = 0;
    int noise = 0;
    int lit = 0;
};

EndLevels EndSearchLevels(const TraceSlot& raw, int rangeIndex, float endLossThreshold) {
    constexpr int kTailBlocks = 67;
    constexpr int kTailFirst = 14000;
    constexpr int kTailBlock = 30;
    constexpr int kMinLitMargin = 300; // 0.3 dB
    constexpr int kLitSpreads = 6;
    std::array<int, kTailBlocks> means{};
    int sum = 0;
    int quiet = 0;
    for (int b = 0; b < kTailBlocks; ++b) {
        const int mean = BlockMean(raw, kTailFirst + kTailBlock * b, kTailBlock);
        if (mean < 10000) {
            sum += mean;
            means[quiet++] = mean;
        }
    }
    int noise = quiet >= 10 ? sum / quiet : 6000;
    if (rangeIndex == 0) {
        noise = std::min(noise, 5000);
    }
    int spread = 0;
    for (int b = 0; b < quiet; ++b) {
        spread += std::abs(means[b] - noise);
    }
    spread = quiet >= 10 ? spread / quiet : 0;
    EndLevels levels;
    levels.t1 = static_cast<int>(endLossThreshold * 1000);
    levels.t2 = static_cast<int>(static_cast<float>(noise * 0.001 + endLossThreshold - 6.0) * 1000);
    levels.noise = noise;
    levels.lit = quiet >= 10 ? noise + std::max(kMinLitMargin, kLitSpreads * spread) : levels.t2;
    return levels;
}

// Whether most of the ten blocks from `first` still stand out of the noise: the light has not
// sunk into it there, it only stepped down (a splitter) and goes on.
bool StillLit(const TraceSlot& raw, int first, const EndLevels& levels) {
    constexpr int kBlocks = 10;
    int lit = 0;
    for (int b = 0; b < kBlocks; ++b) {
        int64_t blockSum = 0;
        for (int i = first + kEndSearchStep * b; i < first + kEndSearchStep * (b + 1); ++i) {
            blockSum += SampleAt(raw, i);
        }
        lit += blockSum / kEndSearchStep > levels.lit ? 1 : 0;
    }
    return 2 * lit > kBlocks;
}

// How far past `first` the last of those ten blocks that still stands out of the noise ends: the
// light's own fall into it, 0 when none does.
int LastLitBlockEnd(const TraceSlot& raw, int first, const EndLevels& levels) {
    constexpr int kBlocks = 10;
    int end = 0;
    for (int b = 0; b < kBlocks; ++b) {
        if (BlockMean(raw, first + kEndSearchStep * b, kEndSearchStep) > levels.lit) {
            end = kEndSearchStep * (b + 1);
        }
    }
    return end;
}

// The passes may miss a Fresnel end standing out of the noise past where the backscatter sank
// into it (behind a splitter, say) when nothing is listed there: the first stretch of half a
// pulse (three points at least) standing above the tail's noise band by half its width, rising
// out of the dark (the points before it in the band on the mean; not the last of a fall into
// it), no echo of a listed reflection, is that end, listed at the foot of its rise.
void AddReflectionInTheDark(TraceAnalyzer& engine, const TraceSlot& raw, int cut,
                            const NoiseBand& noise) {
    constexpr int kMinRun = 3;
    constexpr int kMinDark = 10;
    // The noise band is read from the last windows of the trace: they must lie in the dark.
    constexpr int kFirstNoiseWindow = 13301;
    const ListView list{engine};
    if (cut >= kFirstNoiseWindow || (list.Count() > 0 && list.Pos(list.Count()) > cut)) {
        return;
    }
    const int pulse = static_cast<int>(engine.TracePulseNs * kMetresPerPulseNs /
                                       std::max(engine.SampleSpacing, TraceAnalyzer::kMinSpacing));
    const int run = std::max(kMinRun, pulse / 2);
    const int level = noise.ceiling + noise.band;
    int above = 0;
    for (int x = std::max(cut + 1, 1); x < kTracePoints; ++x) {
        above = raw[x] >= level ? above + 1 : 0;
        if (above < run) {
            continue;
        }
        int foot = x - run;
        while (foot > cut && raw[foot - 1] < raw[foot]) {
            --foot;
        }
        const int dark = std::max(kMinDark, pulse);
        if (foot - dark <= cut || ClippedMean(raw, foot - dark, foot - 1) >= noise.ceiling) {
            above = 0;
            continue;
        }
        if (IsEchoOfListedReflection(list, foot, list.Count() + 1)) {
            return;
        }
        engine.InsertEvent(static_cast<uint16_t>(foot | kReflectiveFlag), KindModerateRise, 1);
        return;
    }
}

int FindFibreEnd(TraceAnalyzer& engine, const TraceSlot& raw, int rangeIndex,
                 float endLossThreshold) {
    const EndLevels levels = EndSearchLevels(raw, rangeIndex, endLossThreshold);
    const int t1 = levels.t1;
    const int t2 = levels.t2;
    int end = kNoFibreEnd;
    // A trace that ends in lit fibre has no end inside it: its tail is no noise to sink into.
    // Blocks reaching past the last sample read it repeated: the tail level carries on.
    const int searchTo = engine.TraceEndsLit() ? 0 : 16324;
    for (int t = kEndSearchFirst; t < searchTo; t += kEndSearchStep) {
        if (ClippedMean(raw, t - 40, t - 1) > t1) {
            continue;
        }
        bool dark = true;
        for (int b = 0; b < 10 && dark; ++b) {
            const int first = t + 40 * b;
            int64_t blockSum = 0;
            for (int i = first; i < first + 40; ++i) {
                blockSum += SampleAt(raw, i);
            }
            dark = blockSum / 40 <= t2;
        }
        if (dark && !StillLit(raw, t, levels)) {
            end = t - 5 + LastLitBlockEnd(raw, t, levels);
            break;
        }
    }
    // The end is found on a 40-sample grid, so t - 5 can lie up to a block before the fall that
    // takes the level into the noise; an event placed at that fall (the fibre end itself) lies
    // inside the first dark block and stays.
    const int cut = end == kNoFibreEnd ? end : end + kEndSearchStep;
    // A reflection beyond the point where the backscatter sinks into the noise is the fibre end
    // when it stands out of the noise there (a Fresnel end past the dynamic range of a long
    // fibre), or was confirmed by the merge, and is no echo of an earlier reflection; every
    // other event past the end goes.
    const ListView list{engine};
    const NoiseBand noise = TailNoiseBand(raw);
    for (int k = list.Count(); k >= 1; --k) {
        if (list.Pos(k) <= cut) {
            continue;
        }
        const bool standsOut =
            IsReflectiveEntry(engine.EventList[k]) && PeakStandsOut(raw, list.Pos(k), noise);
        if (!(list.Marked(k) || standsOut) || IsEchoOfEarlierReflection(list, k)) {
            engine.DeleteEvent(k - 1);
        }
    }
    if (end != kNoFibreEnd) {
        AddReflectionInTheDark(engine, raw, cut, noise);
    }
    return end;
}

namespace {

// Whether the level over [from, to) falls as fibre does: the median fall over spans of ten blocks
// no more than three times the fibre's (`fibrePerPoint` already holds the three) and three of its
// own standard errors. Steps the passes missed fall within a block or two and move the median
// little; the decaying tail of a reflection or of the front falls in every span.
bool FallsAsFibre(const TraceSlot& raw, int from, int to, double fibrePerPoint) {
    constexpr int kSpan = 10;
    constexpr int kMaxBlocks = 400;
    std::array<int, kMaxBlocks> levels{};
    int blocks = 0;
    for (int first = from; first + kEndSearchStep <= to && blocks < kMaxBlocks;
         first += kEndSearchStep) {
        levels[static_cast<size_t>(blocks++)] = BlockMean(raw, first, kEndSearchStep);
    }
    const int count = blocks - kSpan;
    if (count < 2 * kSpan) {
        return false;
    }
    std::array<int, kMaxBlocks> falls{};
    for (int i = 0; i < count; ++i) {
        falls[static_cast<size_t>(i)] =
            levels[static_cast<size_t>(i)] - levels[static_cast<size_t>(i + kSpan)];
    }
    const auto used = std::span(falls).first(static_cast<size_t>(count));
    std::nth_element(used.begin(), used.begin() + count / 2, used.end());
    const int median = used[static_cast<size_t>(count / 2)];
    for (int& fall : used) {
        fall = std::abs(fall - median);
    }
    std::nth_element(used.begin(), used.begin() + count / 2, used.end());
    // 1.4826 MAD for the spread of one span's fall, 1.25 / sqrt(n) for the median of n spans that
    // share no block.
    const double independent = static_cast<double>(count) / kSpan;
    const double error =
        1.4826 * used[static_cast<size_t>(count / 2)] * 1.25 / std::sqrt(independent);
    return median <= fibrePerPoint * kEndSearchStep * kSpan + 3.0 * error;
}

} // namespace

void AppendSignalEnd(TraceAnalyzer& engine, const TraceSlot& raw, int end, int rangeIndex,
                     float endLossThreshold, int pulseNs, double spacing) {
    if (end >= kNoFibreEnd || end <= 0) {
        return;
    }
    const int count = engine.EventList[0];
    const int last = count > 0 ? ListedPosition(engine.EventList[count]) : 0;
    const int pulse = static_cast<int>(pulseNs * kMetresPerPulseNs / spacing);
    const int litFrom = last + pulse + 10;
    const int litTo = end - kEndSearchStep;
    if (end - last <= 2 * pulse + kSignalEndMargin || litTo <= litFrom) {
        return;
    }
    // Fibre all the way: every block of the stretch stands above the dark level, or most of
    // the ten blocks from it still do as the end search asks (the fading level touches it on
    // its long way into the noise), and the level falls no faster than three times the fibre's
    // attenuation, with 1 dB for the last of it sinking into the noise, or, where steps the
    // passes missed take it lower, falls so between them. The decaying tail of a reflection, or
    // of the front, is neither.
    // The blocks are read on the end search's own grid: light fading near the dark level falls
    // on either side of it from one block to the next, and a block read off that grid can count
    // as sunk where the end search, a few points on, still saw the light go on.
    const EndLevels levels = EndSearchLevels(raw, rangeIndex, endLossThreshold);
    const int litBlocksTo = std::max(litFrom + kEndSearchStep, litTo - 10 * kEndSearchStep);
    const int onGrid = (litFrom + kEndSearchStep - 1) / kEndSearchStep * kEndSearchStep;
    for (int first = onGrid; first + kEndSearchStep <= litBlocksTo; first += kEndSearchStep) {
        if (BlockMean(raw, first, kEndSearchStep) <= std::min(levels.t2, levels.lit) &&
            !StillLit(raw, first, levels)) {
            return;
        }
    }
    const int firstLevel = BlockMean(raw, litFrom, kEndSearchStep);
    const int lastLevel = BlockMean(raw, litTo - kEndSearchStep, kEndSearchStep);
    const int code = IsWavelengthCode(engine.TraceWavelengthCode) ? engine.TraceWavelengthCode : 1;
    const double fibreFall = 3.0 * TypicalAttenuation[code] * (litTo - litFrom) * spacing;
    if (firstLevel - lastLevel <= fibreFall + kFadeIntoNoise ||
        FallsAsFibre(raw, litFrom, litBlocksTo, fibreFall / (litTo - litFrom))) {
        engine.InsertEvent(static_cast<uint16_t>(end), KindLossStep, 0);
    }
}

namespace {

// The pulse of the stretch a position lies on; the test's own pulse when the makeup is unknown.
int StretchPulseNs(const TraceAnalyzer& engine, const AnalysisRequest& request, int position) {
    const TracePiece* piece = engine.Makeup.PieceAt(position);
    return std::max(1,
                    piece != nullptr && piece->pulseNs > 0 ? int{piece->pulseNs} : request.PulseNs);
}

PeakContext PeakContextOf(TraceAnalyzer& engine, const TraceSlot& raw,
                          const AnalysisRequest& request) {
    PeakContext c;
    c.raw = &raw;
    c.spacing = request.Spacing;
    const TraceTraits& traits = TraitsOf(engine, raw);
    c.sampleStep = traits.sampleStep;
    c.pulseNsAt = [&engine, &request](int p) { return StretchPulseNs(engine, request, p); };
    c.makeup = engine.Makeup;
    c.fullScaleAt = FullScaleOf(engine.Makeup, traits.flatTop);
    return c;
}

// The loss steps moved to where they start, with the pulse of the stretch each lies on.
StepPlacementInput PlacementInput(TraceAnalyzer& engine, const TraceSlot& raw,
                                  const AnalysisRequest& request, bool flagsFromList) {
    StepPlacementInput in;
    in.trace = &raw;
    in.spacing = request.Spacing;
    int32_t floor = 0;
    engine.EstimateNoise(&floor);
    in.noiseFloor = floor;
    in.floorShows = FloorIsTheNoise(engine.FibreEndIndex);
    in.pulseNsAt = [&engine, &request](int p) { return StretchPulseNs(engine, request, p); };
    in.fullScaleAt = FullScaleOf(engine.Makeup, TraitsOf(engine, raw).flatTop);
    in.pieceAt = [&engine](int p) {
        const TracePiece* piece = engine.Makeup.PieceAt(p);
        return piece != nullptr ? static_cast<int>(piece - engine.Makeup.pieces.data()) : 0;
    };
    // The section lines' own dead zones: a step's line before it starts where theirs does.
    SectionContext context =
        EngineSectionContext(engine, SumsOf(engine, raw), [&engine, &request](int p) {
            return StretchPulseNs(engine, request, p);
        });
    context.trace = &raw;
    auto lines = std::make_shared<const SectionLines>(std::move(context));
    in.settledAfter = [lines](int q, int limit) { return lines->SettledAfter(q, limit); };
    in.plainBefore = [lines](int first, int last) { return lines->PlainBefore(first, last); };
    in.reflective = [&engine, flagsFromList](int k) {
        return flagsFromList ? IsReflectiveEntry(engine.EventList[k + 1])
                             : IsReflectiveKind(engine.EventKinds[k]);
    };
    in.markReflective = [&engine, flagsFromList](int k) {
        if (flagsFromList) {
            engine.EventList[k + 1] |= kReflectiveFlag;
        } else {
            engine.EventKinds[k] = KindModerateRise;
        }
    };
    return in;
}

// Where the back measurement of a joined trace starts clipped, the front's levels stand off its
// full scale and the trace steps onto it at the edge: no light of the fibre's. An event the passes
// find at such an edge goes, and so does a step found on the clipped stretch behind it, where the
// trace says only that the light was at least full scale; the step it hides shows where the back's
// light comes below full scale, and is found and placed there, as one event with the whole fall.
// The front's noise can fire the detection up to its own pulse ahead of the edge.
// Nor is the fibre told where an edge lies within the back measurement's pulse behind the event
// before it: the front's narrow pulse has finished that event's fall, the back's wide one is
// still on it, and the trace steps where the two meet; an event from the edge to the end of that
// fall is the join's.
void DropStepsOntoClippedJoins(TraceAnalyzer& engine, const TraceSlot& raw, double spacing) {
    constexpr int kNearEdge = 5;
    const auto fullScaleAt = FullScaleOf(engine.Makeup, TraitsOf(engine, raw).flatTop);
    auto pulsePoints = [spacing](const TracePiece& piece) {
        return piece.pulseNs * kMetresPerPulseNs / spacing;
    };
    // The stretch an event at the clipped start of each piece would stand on: from the front's
    // pulse ahead of the edge to the back's last clipped point behind it. Empty when the back
    // starts below full scale.
    std::vector<std::pair<int, int>> clippedStarts(static_cast<size_t>(engine.Makeup.count),
                                                   {0, -1});
    for (int piece = 1; piece < engine.Makeup.count; ++piece) {
        const int edge = engine.Makeup.pieces[piece].firstPoint;
        if (!StartsClipped(raw, edge, fullScaleAt(edge))) {
            continue;
        }
        int last = edge;
        while (last + 1 < kTracePoints && IsClippedLevel(raw[last + 1], fullScaleAt(last + 1))) {
            ++last;
        }
        const int ahead = static_cast<int>(std::ceil(pulsePoints(engine.Makeup.pieces[piece - 1])));
        clippedStarts[static_cast<size_t>(piece)] = {edge - ahead - kNearEdge, last};
    }
    auto onClippedStart = [&](int k) {
        const int p = ListedPosition(engine.EventList[k]);
        const bool reflective = IsReflectiveEntry(engine.EventList[k]);
        for (int piece = 1; piece < engine.Makeup.count; ++piece) {
            const int edge = engine.Makeup.pieces[piece].firstPoint;
            const auto [first, last] = clippedStarts[static_cast<size_t>(piece)];
            if (first > last) {
                continue;
            }
            if (std::abs(p - edge) <= kNearEdge || (!reflective && p >= first && p <= last)) {
                return true;
            }
        }
        return false;
    };
    auto insideFall = [&](int k) {
        const int p = ListedPosition(engine.EventList[k]);
        for (int piece = 1; piece < engine.Makeup.count && k > 1; ++piece) {
            const TracePiece& back = engine.Makeup.pieces[piece];
            const double pulse = pulsePoints(back);
            const int edge = static_cast<int>(back.firstPoint);
            const int before = ListedPosition(engine.EventList[k - 1]);
            if (edge - before <= pulse && p >= edge - kNearEdge && p <= before + pulse) {
                return true;
            }
        }
        return false;
    };
    // The edges' own steps go first: the fall behind an edge is judged against the fibre's
    // events, not against the step onto the clipped top.
    for (int k = engine.EventList[0]; k >= 1; --k) {
        if (onClippedStart(k)) {
            engine.DeleteEvent(k - 1);
        }
    }
    for (int k = engine.EventList[0]; k >= 1; --k) {
        if (insideFall(k)) {
            engine.DeleteEvent(k - 1);
        }
    }
}

// Returns the positions of the steps whose search stopped short of their own detection.
std::vector<int> PlaceSteps(TraceAnalyzer& engine, const TraceSlot& raw,
                            const AnalysisRequest& request, bool flagsFromList) {
    DropStepsOntoClippedJoins(engine, raw, request.Spacing);
    return PlaceLossSteps(engine, PlacementInput(engine, raw, request, flagsFromList));
}

// A strong reflection leaves a tail: the receiver's exponential, from far above the backscatter,
// takes many time constants to sink back onto it, and the passes may take that fall for a loss of
// its own (a -36 dB connector under 160 ns reads as a 3 dB step some 30 m behind it, and itself
// as no loss at all). A non-reflective event inside a reflection's dead zone, before the trace
// has settled from it, is that tail: it goes, and the reflection is measured across it. The last
// event, the fibre's end, is the end search's; a trace ending in lit fibre has no end in it.
void DropStepsInReflectionTails(TraceAnalyzer& engine, const AnalysisRequest& request) {
    const SectionLines lines(
        EngineSectionContext(engine, SumsOf(engine, engine.WorkTrace), [&engine, &request](int p) {
            return StretchPulseNs(engine, request, p);
        }));
    const int beyondLast = engine.TraceEndsLit() ? 1 : 0;
    for (int k = 2; k < engine.EventList[0] + beyondLast;) {
        const uint16_t before = engine.EventList[k - 1];
        const int p = ListedPosition(engine.EventList[k]);
        const int limit =
            k < engine.EventList[0] ? ListedPosition(engine.EventList[k + 1]) : kTracePoints - 1;
        if (!IsReflectiveEntry(engine.EventList[k]) && IsReflectiveEntry(before) &&
            p < lines.SettledAfter(ListedPosition(before), limit)) {
            engine.DeleteEvent(k - 1);
        } else {
            ++k;
        }
    }
}

// The steps the passes missed, each a reflection at its foot or a loss placed where it starts.
// Returns whether any was added.
bool AddMissedSteps(TraceAnalyzer& engine, const TraceSlot& raw, const AnalysisRequest& request,
                    bool flagsFromList) {
    const std::vector<int> added =
        FindMissedSteps(engine, request.Settings.EventLossThreshold,
                        [&engine, &request](int p) { return StretchPulseNs(engine, request, p); });
    if (added.empty()) {
        return false;
    }
    const PeakContext peaks = PeakContextOf(engine, raw, request);
    const StepPlacementInput in = PlacementInput(engine, raw, request, flagsFromList);
    for (int k : added) {
        const uint16_t entry = ReflectionEntry(engine, k + 1, peaks);
        if (!IsReflectiveEntry(entry)) {
            PlaceLossStep(engine, in, k);
        } else if (flagsFromList) {
            engine.EventList[k + 1] = entry;
        } else {
            engine.EventList[k + 1] = static_cast<uint16_t>(ListedPosition(entry));
            engine.EventKinds[k] = KindModerateRise;
        }
    }
    return true;
}

// A step whose search stopped short of its own detection, for the fall of a next event that the
// measurement then drops, was placed where the fibre it was kept from ends: it is placed again,
// clear up to the event that now follows it (a 12.7 dB splitter read 9 m early for a detection
// on the noise behind it).
bool PlaceAgainWhereNextWentAway(TraceAnalyzer& engine, const TraceSlot& raw,
                                 const AnalysisRequest& request, const EventPositionList& before,
                                 const std::vector<int>& cutShort) {
    std::vector<int> again;
    const int count = engine.EventList[0];
    for (int k = 0; k + 1 < count; ++k) {
        const int p = ListedPosition(engine.EventList[k + 1]);
        if (IsReflectiveEntry(engine.EventList[k + 1]) ||
            std::find(cutShort.begin(), cutShort.end(), p) == cutShort.end()) {
            continue;
        }
        const int next = ListedPosition(engine.EventList[k + 2]);
        for (int j = 1; j < before[0]; ++j) {
            if (ListedPosition(before[j]) == p) {
                if (ListedPosition(before[j + 1]) != next) {
                    again.push_back(k);
                }
                break;
            }
        }
    }
    if (again.empty()) {
        return false;
    }
    const StepPlacementInput in = PlacementInput(engine, raw, request, true);
    for (int k : again) {
        PlaceLossStep(engine, in, k);
    }
    return true;
}

// The engine's EventList measured into the request's slot, as the path that found it measures.
void MeasureList(TraceAnalyzer& engine, const TraceSlot& raw, const AnalysisRequest& request,
                 float factor, bool longPath) {
    if (longPath) {
        engine.MeasureEventsWithRows(raw.data(), request.Spacing, factor, engine.EventList,
                                     request.WavelengthCode, request.RangeIndex, request.PulseNs,
                                     request.Slot);
    } else {
        engine.MeasureEvents(raw.data(), request.Spacing, factor, engine.EventList,
                             request.WavelengthCode, request.RangeIndex, request.PulseNs,
                             request.Slot);
    }
}

// The measurement drops an event whose loss its lines do not show: a detection fired on the
// noise a pulse or two ahead of a small step leaves that step inside the line after it. The
// section it leaves whole is searched again, and what is found there is measured with the rest.
void MeasureLongTrace(TraceAnalyzer& engine, const TraceSlot& raw, const AnalysisRequest& request,
                      float factor, const std::vector<int>& cutShort) {
    const int count = engine.EventList[0];
    const EventPositionList placed = engine.EventList;
    MeasureList(engine, raw, request, factor, true);
    if (engine.EventList[0] >= count) {
        return;
    }
    const bool moved = PlaceAgainWhereNextWentAway(engine, raw, request, placed, cutShort);
    if (AddMissedSteps(engine, raw, request, true) || moved) {
        MeasureList(engine, raw, request, factor, true);
    }
}

// The measurement keeps a loss by the noise in front of it; where that noise grows behind the
// event (a trace fading towards its floor) or the lines are read far from it, a step the noise
// made may pass. What does not stand clear of the noise there goes, and the rest is measured
// again without it.
void DropStepsInTheNoise(TraceAnalyzer& engine, const TraceSlot& raw,
                         const AnalysisRequest& request, float factor, bool longPath) {
    std::vector<int> noReflections;
    const std::vector<int> noise = StepsInTheNoise(
        engine, request.Slot,
        [&engine, &request](int p) { return StretchPulseNs(engine, request, p); }, &noReflections);
    if (noise.empty() && noReflections.empty()) {
        return;
    }
    if (!noReflections.empty()) {
        for (int k : noReflections) {
            engine.EventList[k + 1] =
                static_cast<uint16_t>(ListedPosition(engine.EventList[k + 1]));
            engine.EventKinds[k] = KindLossStep;
        }
        const StepPlacementInput in = PlacementInput(engine, raw, request, longPath);
        for (int k : noReflections) {
            PlaceLossStep(engine, in, k);
        }
    }
    for (auto it = noise.rbegin(); it != noise.rend(); ++it) {
        engine.DeleteEvent(*it);
    }
    MeasureList(engine, raw, request, factor, longPath);
}

} // namespace

int AnalyseCurrentTrace(TraceAnalyzer& engine, const AnalysisRequest& request) {
    EventsFound = 0;
    if (!IsTraceSlot(request.Slot)) {
        return 0;
    }
    const int slot = request.Slot;
    ClearEventSlot(slot);
    if (request.Samples == nullptr || !TraceAnalyzer::IsUsableSpacing(request.Spacing)) {
        engine.ClearEvents();
        return 0;
    }
    const TraceSlot& raw = *request.Samples;
    MetresPerSample = request.Spacing;
    const float factor = UsableLossFactor(request.LossFactor);
    engine.Settings = request.Settings;
    engine.Makeup = request.Makeup;
    engine.FibreEndIndex = 0;
    engine.AutoAnalysis = 1;
    if (IsLongPath(request.RangeIndex, request.PulseIndex)) {
        engine.AnalyzeTrace(raw.data(), request.Spacing, request.RangeIndex, request.PulseNs,
                            request.WavelengthCode, 1);
        engine.PrepareLongTrace(raw.data(), request.Spacing, request.RangeIndex, request.PulseNs);
        MergeEventCandidates(engine, raw, request);
        const int end =
            FindFibreEnd(engine, raw, request.RangeIndex, request.Settings.EndLossThreshold);
        engine.FibreEndIndex = end;
        AppendSignalEnd(engine, raw, end, request.RangeIndex, request.Settings.EndLossThreshold,
                        request.PulseNs, request.Spacing);
        FlagReflectionPeaks(engine, PeakContextOf(engine, raw, request));
        DropFallsOfReflections(engine);
        DropStepsInReflectionTails(engine, request);
        const std::vector<int> cutShort = PlaceSteps(engine, raw, request, true);
        AddMissedSteps(engine, raw, request, true);
        MeasureLongTrace(engine, raw, request, factor, cutShort);
        DropStepsInTheNoise(engine, raw, request, factor, true);
    } else {
        engine.ManualMarks.fill(0);
        engine.AnalyzeTrace(raw.data(), request.Spacing, request.RangeIndex, request.PulseNs,
                            request.WavelengthCode, 0);
        const int end =
            FindFibreEnd(engine, raw, request.RangeIndex, request.Settings.EndLossThreshold);
        engine.FibreEndIndex = end;
        AppendSignalEnd(engine, raw, end, request.RangeIndex, request.Settings.EndLossThreshold,
                        request.PulseNs, request.Spacing);
        PlaceSteps(engine, raw, request, false);
        AddMissedSteps(engine, raw, request, false);
        MeasureList(engine, raw, request, factor, false);
        DropStepsInTheNoise(engine, raw, request, factor, false);
    }
    EventsFound = EventTable.EventCount[slot] > 0 ? 1 : 0;
    return 1;
}

int RemeasureEditedEvents(TraceAnalyzer& engine, const AnalysisRequest& request) {
    if (!IsTraceSlot(request.Slot) || request.Samples == nullptr ||
        !TraceAnalyzer::IsUsableSpacing(request.Spacing)) {
        return 0;
    }
    const TraceSlot& raw = *request.Samples;
    const float factor = UsableLossFactor(request.LossFactor);
    MetresPerSample = request.Spacing;
    engine.Settings = request.Settings;
    engine.Makeup = request.Makeup;
    engine.AutoAnalysis = 0;
    if (IsLongPath(request.RangeIndex, request.PulseIndex)) {
        // The long measurement reads the class maps of pass B, which belong to whichever trace
        // the engine saw last: pass B runs on this one again, and the user's list is put back.
        const EventPositionList list = engine.EventList;
        const auto kinds = engine.EventKinds;
        const auto marks = engine.ManualMarks;
        engine.PrepareLongTrace(raw.data(), request.Spacing, request.RangeIndex, request.PulseNs);
        engine.EventList = list;
        engine.EventKinds = kinds;
        engine.ManualMarks = marks;
        MeasureList(engine, raw, request, factor, true);
    } else {
        MeasureList(engine, raw, request, factor, false);
    }
    EventsFound = EventTable.EventCount[request.Slot] > 0 ? 1 : 0;
    return 1;
}
