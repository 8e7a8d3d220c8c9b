/*
 * Turns a long trace into a list of events in position order. PrepareLongTrace first measures
 * where the signal ends and the noise begins, then BuildDropTrace converts the samples into the
 * loss over a fixed lag, and SearchEventsLong runs a PassBSearch that sorts those drops into loss,
 * rise or neither and reads events from the steps between classes. The search holds references
 * into the analyzer, so each stage works in place on what the one before it left and the order of
 * calls matters. SmoothedTrace serves twice: as the running mean while the noise is measured, then
 * as the class map.
 */
#include "analysis/TraceAnalyzer.h"
#include "analysis/TraceWindow.h"
#include "analysis/TypicalAttenuation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDropLast = 15999; // drop values exist for 1..15999
constexpr int kNormaliseLast = 16000;
constexpr int kDropLag = 80;    // samples between the two means of a drop
// The far mean of a drop at b covers b + 80 to b + 89, so a level change at sample s first shows
// in the drop at s - 89.
constexpr int kEdgeOffset = 89; // from a class step to the event it belongs to
constexpr int kClassLoss = 400;
constexpr int kClassRise = 50;
// Compared with normalised drops, which are scaled by 20: 480 is 24 level units, or 0.024 dB, over
// the typical drop.
constexpr int kFixedClassThreshold = 480;
// In normalised units as well: a rise of at least 500 level units (0.5 dB) relative to the typical
// drop.
constexpr int kStrongRise = -10000;
constexpr int kReflectiveDrop = 90000;
constexpr int kMaxPassBEvents = 198;
constexpr int kMaxEdges = 50;
constexpr int kReflectionRise = 500; // 0.5 dB above the backscatter before

} // namespace

// Returns 0 when the trace cannot be loaded and 1 after the search has run. The lists are emptied
// before loading, so a failed load leaves no events of an earlier trace behind.
int TraceAnalyzer::PrepareLongTrace(const uint16_t* samples, double spacing, int rangeIndex,
                                    int pulseNs) {
    TraceRangeIndex = static_cast<int16_t>(std::clamp(rangeIndex, 0, 9));
    TracePulseNs = static_cast<int16_t>(std::clamp(pulseNs, 0, 20000));
    ClearEvents();
    NearEndPeaks.fill(0);
    TrailingEventCount = 0;
    if (!LoadTrace(samples, spacing)) {
        return 0;
    }
    std::copy(WorkTrace.begin(), WorkTrace.end(), TraceCopyB.begin());
    TraceMaximum();

    SmoothedTrace[0] = WorkTrace[0];
    for (int i = 1; i < kTracePoints; ++i) {
        // Near both ends the nine-point window stops moving instead of leaving the trace: samples
        // 1 to 5 all get the mean of 1 to 9.
        const int c = std::clamp(i, 5, 16350);
        int sum = 0;
        for (int k = c - 4; k <= c + 4; ++k) {
            sum += TraceCopyB[k];
        }
        SmoothedTrace[i] = static_cast<int>(sum / 9.0);
    }

    int64_t tail = 0;
    for (int i = 15301; i <= 16000; ++i) {
        tail += SmoothedTrace[i];
    }
    const int noiseMean = static_cast<int>(tail / 700.0);
    const int margin = TraceRangeIndex < 8 ? 6500 : 3000;
    // Stays at 20 when no sample in the scan stands far enough over the noise mean.
    SignalEndIndex = 20;
    for (int j = 16000; j >= 21; --j) {
        if (WorkTrace[j] - noiseMean > margin) {
            SignalEndIndex = static_cast<uint16_t>(j);
            break;
        }
    }

    auto tailMaximum = [&] {
        return static_cast<uint32_t>(
            *std::max_element(WorkTrace.begin() + 15600, WorkTrace.begin() + 16300));
    };
    NoiseLevel = tailMaximum();
    // The blocks of five samples lie side by side without overlap, since k advances by their
    // width.
    auto largestMean = [&](int first, int last) {
        int best = 0;
        for (int k = first; k <= last; k += 5) {
            best = std::max(best, ClippedMean(WorkTrace, k - 2, k + 2));
        }
        return static_cast<uint32_t>(best);
    };
    const uint32_t ma = largestMean(13000, 14295);
    const uint32_t mb = largestMean(14300, 15595);
    // A single maximum can lie above every mean of the noise. When either stretch stays below it,
    // the lower of the two means becomes the level, so that the search for the noise reach
    // compares means with a mean.
    if (ma < NoiseLevel || mb < NoiseLevel) {
        NoiseLevel = std::min(ma, mb);
    }
    NoiseReachIndex = 15500;
    for (int m = 100; m < 15500; ++m) {
        if (static_cast<uint32_t>(ClippedMean(WorkTrace, m - 4, m + 4)) <= NoiseLevel) {
            NoiseReachIndex = static_cast<uint16_t>(m);
            break;
        }
    }
    // The level may have been lowered for the reach search only. The edge search below and
    // SearchNoiseStretch scale the tail maximum, so it is restored here.
    NoiseLevel = tailMaximum();

    // 105 doubles as "not found": the last sample scanned is 101, so a real hit gives at least
    // 106.
    NoiseEdgeIndex = 105;
    int above = 0;
    for (int w = 15700; w > 100; --w) {
        // The count is never reset, so the five samples need not be neighbours. If they are, w + 5
        // is the first sample behind them.
        if (WorkTrace[w] > 1.3 * NoiseLevel && ++above == 5) {
            NoiseEdgeIndex = static_cast<uint16_t>(w + 5);
            break;
        }
    }
    // The fixed margin of 6.5 (3) dB over the noise mean misses backscatter that is clearly out
    // of the noise but not that far above it (a fibre behind a splitter at a narrow pulse): the
    // signal then seemed to end at the splitter and the measurement dropped the real end. The
    // end of the signal found from the tail, five samples above 1.3 times the noise maximum,
    // is clearly above the noise as well; the signal ends at the later of the two.
    if (NoiseEdgeIndex > 105) {
        SignalEndIndex = std::max(SignalEndIndex, NoiseEdgeIndex);
    }

    if (TraceRangeIndex <= 2 && TracePulseNs <= 10) {
        const int limit = std::min<int>(NoiseReachIndex, 150);
        int run = 0;
        for (int c = 20; c < limit; ++c) {
            const int e = WorkTrace[c];
            const int d = WorkTrace[c + 1];
            if (d <= e) {
                run = 0;
                continue;
            }
            // A rise too small to count leaves the run as it is; only a level or falling step
            // resets it.
            if ((d - e > 200 && d < 6000) || (d - e > 100 && d >= 6000)) {
                ++run;
            }
            if (run >= 5) {
                if ((e > 6000 || d > 6000) && NearEndPeaks[0] < kMaxPassBEvents) {
                    // Element 0 holds the count and the positions follow from 1. Five steep steps
                    // in a row at c = 40 to 44 store 41, the first raised sample.
                    NearEndPeaks[++NearEndPeaks[0]] = static_cast<uint16_t>(c - 3);
                    run = 0;
                }
                c += 20;
            }
        }
    }
    BuildDropTrace();
    SearchEventsLong();
    return 1;
}

// Each value is the mean of ten samples minus the mean of ten samples 80 further on, so a loss is
// positive and a rise negative: a step from 20000 down to 19000 gives 1000 wherever the two
// windows lie wholly on either side of it. Near the end of the trace the far window repeats the
// last sample.
void TraceAnalyzer::BuildDropTrace() {
    DropTrace.fill(0);
    SmoothedTrace.fill(0);
    for (int b = 1; b <= kDropLast; ++b) {
        int near = 0;
        int far = 0;
        for (int k = 0; k < 10; ++k) {
            near += TraceCopyB[b + k];
            far += TraceCopyB[std::min(b + kDropLag + k, kLastSample)];
        }
        DropTrace[b] = near / 10 - far / 10;
    }
}

// Takes the medians of ten groups of 300 drops, samples 1001 to 4000, and keeps the fourth
// smallest. Events within a group hardly move its median, and groups lifted by a long loss sort to
// the top, so up to six of them leave the result to the others. It must run before Run rescales
// DropTrace, as it reads raw drops.
void TraceAnalyzer::TypicalDrop() {
    std::array<int32_t, 10> medians{};
    for (int g = 0; g < 10; ++g) {
        std::array<int32_t, 300> group{};
        std::copy_n(DropTrace.begin() + 1001 + 300 * g, 300, group.begin());
        std::nth_element(group.begin(), group.begin() + 149, group.end());
        medians[g] = group[149];
    }
    std::sort(medians.begin(), medians.end());
    TypicalDropLevel = medians[3];
}

namespace {

// The search of pass B over the class maps, with its working lists of reflections.
class PassBSearch {
public:
    // An unknown wavelength code falls back to entry 1 of the attenuation table, which keeps the
    // index in range.
    explicit PassBSearch(TraceAnalyzer& engine)
        : a_(engine), cls_(engine.SmoothedTrace), drop_(engine.DropTrace), w_(engine.WorkTrace),
          b_(engine.TraceCopyB),
          typ_(TypicalAttenuation[IsWavelengthCode(engine.TraceWavelengthCode)
                                      ? engine.TraceWavelengthCode
                                      : 1]) {}

    void Run() {
        a_.TypicalDrop();
        // From here on a drop is its excess over the typical one times 20, and all later
        // thresholds are in that unit. With a typical drop of 16, a raw drop of 116 becomes 2000.
        for (int w = 0; w <= kNormaliseLast; ++w) {
            drop_[w] = (drop_[w] - a_.TypicalDropLevel) * 20;
        }
        const double wide = typ_ * a_.SampleSpacing * 3200.0;
        const int threshold = static_cast<int>(std::clamp(wide, -32768.0, 32767.0));
        BuildClasses(threshold);
        // ClassHolds looks 50 samples ahead, so stopping at 15949 keeps its reads within the
        // normalised drops.
        const int reach = std::min<int>(a_.NoiseReachIndex, kNormaliseLast - 51);
        // The edges of the wide threshold are set aside, because the next BuildClasses overwrites
        // the map they come from. GhostCheck and TrailingTrim later read the map of the fixed
        // threshold.
        const int edgesA = FindEdges(10, reach, edgesA_, kMaxEdges);
        BuildClasses(kFixedClassThreshold);
        const int start = StartSample();
        FindStrongRises(start, reach);
        std::array<int, kMaxPassBEvents> edgesB{};
        const int countB = FindEdges(std::max(start, 10), reach, edgesB, kMaxPassBEvents);
        for (int i = 0; i < countB; ++i) {
            Insert(static_cast<uint16_t>(edgesB[i]));
        }
        for (int i = 0; i < edgesA; ++i) {
            // Edges of the fixed threshold go in first; one of the wide threshold is added only
            // where no listed event lies within 500 samples.
            if (!HasEventWithin(edgesA_[i], 500)) {
                Insert(static_cast<uint16_t>(edgesA_[i]));
            }
        }
        MergeNearEndPeaks();
        GhostCheck();
        TrailingTrim();
        CutInNoise();
        FlagReflections();
        // Runs last, so that the trims above do not judge the reflections it appends from the
        // noise.
        SearchNoiseStretch();
    }

private:
    int Count() const { return a_.EventList[0]; }
    // An entry may carry kReflectiveFlag besides its position, so positions are compared through
    // this and not read from the list directly.
    int Pos(int k) const { return ListedPosition(a_.EventList[k]); } // k is 1-based

    // With a threshold of 480, a drop of 500 is a loss (400), -500 a rise (50), and anything from
    // -480 to 480 is 0.
    void BuildClasses(int threshold) {
        cls_[0] = 0;
        for (int w = 1; w <= kNormaliseLast; ++w) {
            cls_[w] =
                drop_[w] > threshold ? kClassLoss : (threshold + drop_[w] < 0 ? kClassRise : 0);
        }
        for (int w = kNormaliseLast + 1; w < kTracePoints; ++w) {
            cls_[w] = 0;
        }
    }

    int StartSample() const {
        const int pulseIndexAtLeast6 = a_.TracePulseNs >= 160;
        if (a_.TraceRangeIndex == 3 && pulseIndexAtLeast6) {
            return static_cast<int>(30.0 / a_.SampleSpacing);
        }
        return 20;
    }

    bool ClassHolds(int w) const {
        for (int k = w + 1; k <= w + 50; ++k) {
            // Only a fall of the class breaks the hold; a change from rise to loss within the
            // stretch is a step up and passes.
            if (cls_[k] < cls_[k - 1]) {
                return false;
            }
        }
        return true;
    }

    // Class steps up whose class holds for 51 samples, each reported once per run of positive
    // classes; positions are where the event itself lies, 89 samples on.
    template <typename List>
    int FindEdges(int from, int to, List& out, int capacity) {
        // Steps whose event would reach 95 % of the trace maximum are refused.
        const int guard = a_.TraceMax - static_cast<int>(0.05 * a_.TraceMax);
        int found = 0;
        int w = std::max(from, 1);
        while (w <= to && found < capacity) {
            if (cls_[w] - cls_[w - 1] > 1 && ClassHolds(w) && b_[w + kEdgeOffset] < guard) {
                // Early steps are not reported, but their run is still skipped below, so its later
                // part cannot be taken for a new edge.
                if (w > 100) {
                    out[found++] = w + kEdgeOffset;
                }
                int end = w;
                // The step up makes the class at w positive, so end moves at least one sample on
                // and the outer loop always advances.
                while (end <= kNormaliseLast && cls_[end] > 0) {
                    ++end;
                }
                const bool riseRun = cls_[end - 1] == kClassRise && end - w < 2000;
                w = end + (riseRun ? 10 : 0);
                continue;
            }
            // A step that fails the tests is passed by one sample; the rest of its run can only be
            // reported if the class steps up again.
            ++w;
        }
        return found;
    }

    void FindStrongRises(int start, int reach) {
        auto& peaks = a_.NearEndPeaks;
        const int guard = a_.TraceMax - static_cast<int>(0.08 * a_.TraceMax);
        for (int c = std::max(start, 1); c <= reach && peaks[0] < kMaxPassBEvents; ++c) {
            // Only the first sample of a strong rise is a candidate, so the sample before it must
            // lie above the limit.
            if (drop_[c - 1] <= kStrongRise) {
                continue;
            }
            bool rising = true;
            for (int k = c; k <= c + 20 && rising; ++k) {
                rising = drop_[k] <= kStrongRise;
            }
            if (!rising) {
                continue;
            }
            int n = c;
            // Walks back from a position near the trace maximum (above 92 %) to one lower on the
            // flank, though no further than n = 20.
            while (n > 20 && b_[n + kEdgeOffset] > guard) {
                --n;
            }
            const int position = n + kEdgeOffset;
            const int count = peaks[0];
            // Appends behind any peaks PrepareLongTrace has already stored. A distance of at least
            // 51 from the last one keeps the list ascending and reports one rise once; the first
            // peak needs n above 20 instead.
            if ((count > 0 && position >= peaks[count] + 51) || (count == 0 && n > 20)) {
                peaks[++peaks[0]] = static_cast<uint16_t>(position);
            }
            c += 20;
        }
    }

    bool HasEventWithin(int position, int distance) const {
        for (int k = 1; k <= Count(); ++k) {
            if (std::abs(Pos(k) - position) < distance) {
                return true;
            }
        }
        return false;
    }

    // Inserts in position order; a full list or a listed position refuses the entry.
    bool Insert(uint16_t entry) {
        return a_.InsertEvent(entry, IsReflectiveEntry(entry) ? KindModerateRise : KindLossStep,
                              0) >= 0 &&
               Count() <= kMaxPassBEvents;
    }

    void MergeNearEndPeaks() {
        const auto& peaks = a_.NearEndPeaks;
        for (int i = 1; i <= peaks[0]; ++i) {
            int p = peaks[i];
            // Goes down to the foot of the rise while the samples fall strictly, for 40 samples at
            // most.
            for (int back = 0; back < 40 && p > 0 && w_[p - 1] < w_[p]; ++back) {
                --p;
            }
            const auto entry = static_cast<uint16_t>(p | kReflectiveFlag);
            // An event within 15 samples of the peak, on either side, is found on the same rise:
            // the peak's foot is the better position. Farther off it is an event of its own.
            int nearest = 0;
            for (int k = 1; k <= Count(); ++k) {
                if (nearest == 0 || std::abs(Pos(k) - p) < std::abs(Pos(nearest) - p)) {
                    nearest = k;
                }
            }
            if (nearest > 0 && std::abs(Pos(nearest) - p) <= 15) {
                // The foot replaces the event only if it stays strictly between the neighbours,
                // since the other steps rely on the list being in order.
                const bool ordered = (nearest == 1 || Pos(nearest - 1) < p) &&
                                     (nearest == Count() || Pos(nearest + 1) > p);
                if (ordered) {
                    a_.EventList[nearest] = entry;
                }
                continue;
            }
            if (Count() < kMaxPassBEvents) {
                a_.InsertEvent(entry, KindModerateRise, 0);
            }
        }
    }

    int Mean20(int first) const { return BlockMean(w_, first, 20); }

    // Judges only the last event p, against the one before it, q. It goes if the level at p stands
    // more than 0.4 dB over one of the two nearer or farther means in front and more than 0.8 dB
    // over the mean behind or the one at p - 100. With 10000 at p, 9500 in front and 9000 behind,
    // p is removed; with 9300 behind and 9500 at p - 100 it stays.
    void GhostCheck() {
        const int n = Count();
        if (n < 2) {
            return;
        }
        const int p = Pos(n);
        const int q = Pos(n - 1);
        if (cls_[p] <= 0 || cls_[q] != kClassRise || p - q >= 1000 || drop_[p] <= kStrongRise ||
            p < 500 || p > 16000) {
            return;
        }
        const int o = Mean20(p - 10);
        const int after = Mean20(p + 50);
        const int nBefore = Mean20(p - 100);
        const int pBefore = Mean20(p - 60);
        const int qBefore = Mean20(p - 160);
        if ((pBefore + 400 < o || qBefore + 400 < o) && (after + 800 < o || nBefore + 800 < o)) {
            // DeleteEvent counts from 0 while Pos counts from 1, so n - 1 removes p and not q.
            a_.DeleteEvent(n - 1);
        }
    }

    // Removes events from the end while each is a loss on a steep stretch, and stops at the first
    // that is not or when three are left.
    void TrailingTrim() {
        while (Count() > 3) {
            const int p = Pos(Count());
            // Of the three class values only the loss class reaches 51. An edge at w is listed at
            // w + 89, so p - 80 lies nine samples into its class run.
            if (p <= 600 || p > 15999 || cls_[p - 80] < 51) {
                return;
            }
            a_.FitLine(p - 600, p);
            if (std::abs(a_.FitSlope) <= 4.0F) {
                return;
            }
            a_.DeleteEvent(Count() - 1);
        }
    }

    // The first event already at noise level is kept as the last one, and everything behind it
    // goes.
    void CutInNoise() {
        for (int k = 1; k <= Count(); ++k) {
            const int p = Pos(k);
            if (p > 20 && w_[p] < 5000 && SampleAt(w_, p + 10) < 8500) {
                while (Count() > k) {
                    a_.DeleteEvent(Count() - 1);
                }
                return;
            }
        }
    }

    // A large drop at the event marks the fall after a reflection's peak, but a big loss step
    // (a splitter) shows the same drop without any peak; only a level that rises above the
    // backscatter before the event makes it reflective.
    bool RisesAt(int p) const {
        const int pulseSamples =
            static_cast<int>(a_.TracePulseNs * kMetresPerPulseNs / a_.SampleSpacing);
        // Looks ten samples past the pulse, within 10 to 80: a pulse of 25 samples gives 35, one
        // of 100 gives 80.
        const int reach = std::clamp(pulseSamples + 10, 10, kDropLag);
        const int before = ClippedMean(w_, p - 10, p - 1);
        int top = 0;
        for (int i = p; i <= p + reach; ++i) {
            top = std::max(top, SampleAt(w_, i));
        }
        return top > before + kReflectionRise;
    }

    void FlagReflections() {
        for (int k = 1; k <= Count(); ++k) {
            // The drop is read at the event itself, so it measures the fall behind it: 90000 is
            // 4.5 dB more than the typical drop.
            if (drop_[Pos(k)] > kReflectiveDrop && RisesAt(Pos(k))) {
                a_.EventList[k] |= kReflectiveFlag;
            }
        }
    }

    // Reflections standing out of the noise past the point where the backscatter sinks into it.
    void SearchNoiseStretch() {
        a_.TrailingEventCount = 0;
        const int from = a_.NoiseReachIndex;
        const int to = a_.NoiseEdgeIndex;
        // A start past 400 leaves room for the 300 samples averaged in front of a candidate.
        if (!(from > 400 && from < to && to < 16000)) {
            return;
        }
        const double noise = a_.NoiseLevel;
        int median = 0;
        int level = 0;
        int renewAt = from;
        int p = from;
        while (p < to && Count() < kMaxPassBEvents) {
            // The level follows the trace, renewed from a median around p once p has moved 71
            // samples on. With a median of 2000 and a noise level of 4000 it is the larger of 4000
            // and 5200.
            if (p >= renewAt) {
                median = MedianOf(&w_[std::max(p - 70, 0)], 100);
                level = std::max(2 * median, static_cast<int>(1.3 * noise));
                renewAt = p + 71;
            }
            if (w_[p] <= level) {
                ++p;
                continue;
            }
            int end = p;
            int top = 0;
            while (end < to && w_[end] > level) {
                top = std::max(top, static_cast<int>(w_[end]));
                ++end;
            }
            // A noise spike fails at least one of these tests: the peak must be tall, the 300
            // samples from it must average over 3 dB above the 300 before, and it must last 25
            // samples. It must also lie behind the last event, which keeps the list in order.
            const bool tall = top > 1.5 * noise && top > 2.5 * median;
            const bool steps = BlockMean(w_, p, 300) > BlockMean(w_, p - 300, 300) + 3000;
            if (end - p >= 25 && tall && steps && (Count() == 0 || p > Pos(Count()))) {
                a_.InsertEvent(static_cast<uint16_t>(p | kReflectiveFlag), KindModerateRise, 0);
                ++a_.TrailingEventCount;
            }
            p = end + 1;
        }
    }

    TraceAnalyzer& a_;
    std::array<int32_t, kTracePoints>& cls_;
    std::array<int32_t, kTracePoints>& drop_;
    const TraceSlot& w_;
    const TraceSlot& b_;
    const double typ_;
    // Filled from the wide-threshold map and read only after that map is gone.
    std::array<int, kMaxEdges> edgesA_{};
};

} // namespace

void TraceAnalyzer::SearchEventsLong() {
    PassBSearch(*this).Run();
}
