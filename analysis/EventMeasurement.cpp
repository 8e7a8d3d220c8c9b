#include "analysis/EventRows.h"
#include "analysis/LossStepPlacement.h"
#include "analysis/SectionLines.h"
#include "analysis/TraceAnalyzer.h"
#include "analysis/TraceWindow.h"
#include "analysis/TypicalAttenuation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

constexpr int kClearBlock = 20;
constexpr int kClearOfFloor = 3000; // 3 dB: the light is twice the noise
constexpr int kMinClearFit = 20;
constexpr int kNoiseSpan = 300; // samples before an event its noise is measured over
// The least dead zone at either end of the trace, in samples (the first line of the trace
// needs as many before an event).
constexpr int kEdgeSamples = 11;
// A peak within this of the full-scale level clipped on some of its shots at least.
constexpr int kFlatTopSamples = 3;
constexpr int kFootPoints = 8; // a reflection's height is read over their mean
constexpr int kMinSlopeSamples = 10;
constexpr double kSlopePrecision = 0.01 / 3; // dB/km: a shown slope holds to 0.01 at 3 sigma
constexpr double kLossOverNoise = 5.0;       // a loss five times the noise of its measurement
constexpr double kReadsAgree = 3.0;          // two reads of one step agree within these errors
constexpr double kThresholdErrors = 2.0;     // a loss this many errors short of the threshold
constexpr double kThresholdShare = 0.1;      // and no more than this share of it

constexpr std::array<float, 5> SplitterThresholdTable = {1.0F, 2.0F, 3.0F, 5.0F, 7.0F};

// PulseSamples factors by pulse class (rows) and range 0-4, 5, 6, 7, 8, 9 (columns).
constexpr int kPulseClassLimits[] = {20, 50, 200, 400, 800, 1600, 3200, 6400};
constexpr double kPulseFactors[9][6] = {
    {50, 200, 35, 25, 7, 4},  {25, 100, 28, 12, 4, 2},      {14, 13, 13, 9, 7, 4},
    {7, 7, 10, 8, 4, 2},      {4, 5, 5, 7, 7, 4},           {1.8, 4, 3, 4, 7, 4},
    {1.3, 1.3, 1.3, 2, 2, 2}, {2.6, 2.6, 2.6, 2.6, 2.6, 3}, {1.15, 1.15, 1.15, 1.15, 1.15, 1.15},
};

int PulseSamplesFor(int pulseNs, int rangeIndex, double spacing) {
    const int w = (rangeIndex >= 9 && pulseNs >= 1280) ? 1280 : pulseNs;
    const double base = std::max(std::trunc(w / (spacing * 10.0)), 1.0);
    int row = 8;
    for (int i = 0; i < 8; ++i) {
        if (w <= kPulseClassLimits[i]) {
            row = i;
            break;
        }
    }
    const int column = std::clamp(rangeIndex - 4, 0, 5);
    const double wide = std::trunc(base * kPulseFactors[row][column]);
    return static_cast<int>(std::clamp(wide, 1.0, static_cast<double>(kLastSample)));
}

double RoundHalfAway(double v) {
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// One measurement call; withRows selects the variant that runs after pass B.
class Measurement {
public:
    Measurement(TraceAnalyzer& engine, bool withRows, float lossFactor, int slot)
        : a_(engine), w_(engine.WorkTrace), rows_(withRows), factor_(lossFactor), slot_(slot),
          s_(engine.Settings) {}

    void Run(int pulseNs) {
        spacing_ = a_.SampleSpacing;
        typ_ = TypicalAttenuation[a_.TraceWavelengthCode];
        tracePulseNs_ = pulseNs;
        UsePulseAt(0);
        a_.PulseSamples = ps_;
        a_.TraceMaximum();
        SectionContext context =
            EngineSectionContext(a_, SumsOf(a_, w_), [this](int p) { return PulseNsAt(p); });
        floor_ = context.floor;
        clearLevel_ = context.clearLevel;
        litLevel_ = std::min(clearLevel_, a_.LitLevel(kClearBlock));
        lines_ = std::make_unique<SectionLines>(std::move(context));
        FindSaturationEnd();
        if (a_.AutoAnalysis == 0) {
            SetAsideEdgeEvents();
        }
        FindLaunchLevel();
        RefineLaunchLevel();
        if (!rows_) {
            EventTable.EventCount[slot_] = a_.EventList[0];
        }
        MeasureAll();
        AssignTypes();
        PutBackEdgeEvents();
    }

private:
    struct Line {
        float slope = 0.0F;
        float intercept = 0.0F;
        int start = 0;
        int end = 0;
    };

    int W(int i) const { return SampleAt(w_, i); }
    int Mean(int first, int last) const { return ClippedMean(w_, first, last); }
    int Block(int first, int count) const { return BlockMean(w_, first, count); }
    int Count() const { return a_.EventList[0]; }
    int Pos(int n) const { return ListedPosition(a_.EventList[n + 1]); }
    bool Reflective(int n) const {
        return rows_ ? IsReflectiveEntry(a_.EventList[n + 1]) : IsReflectiveKind(a_.EventKinds[n]);
    }
    bool MayDelete(int n) const { return rows_ && a_.AutoAnalysis == 1 && a_.ManualMarks[n] == 0; }
    double Metres(int p) const { return p * spacing_ * s_.HelixFactor; }

    // The pulse that acquired the points at p: a joined trace holds a narrower pulse in front
    // of the test's own, and an event there is as wide, and reflects as much, as that pulse
    // makes it.
    int PulseNsAt(int p) const {
        const TracePiece* piece = a_.Makeup.PieceAt(p);
        return piece != nullptr && piece->pulseNs > 0 ? piece->pulseNs : tracePulseNs_;
    }
    int PulseSamplesAt(int p) const {
        return PulseSamplesFor(PulseNsAt(p), a_.TraceRangeIndex, spacing_);
    }
    void UsePulseAt(int p) {
        pulseNs_ = PulseNsAt(p);
        ps_ = PulseSamplesAt(p);
    }

    // The line of the plain fibre of the section between the events at q and p, in the units of
    // the fitted lines; `nearP`: read at p.
    bool CleanLine(int q, int p, bool nearP, Line& line, SectionLine& fit) const {
        fit = lines_->Between(q, p, nearP);
        if (!fit.Valid()) {
            return false;
        }
        line = Line{static_cast<float>(fit.slope / spacing_), static_cast<float>(fit.intercept),
                    fit.first, fit.last};
        return true;
    }

    int Clean(int endPos, int startPos, double* estimate) {
        const int clean = a_.IsCleanSection(endPos, startPos, &lastEstimate_);
        *estimate = lastEstimate_;
        return clean;
    }

    void FindSaturationEnd() {
        int i = std::min(ps_, kLastSample);
        while (i < 10000 && w_[i] >= a_.TraceMax) {
            ++i;
        }
        satEnd_ = i + 100;
        // The light may go on past pass B's signal end at a few dB over the floor (behind a
        // splitter); the end the driver found where it sinks into the noise keeps those events.
        endDistance_ =
            std::max<int>(a_.SignalEndIndex, a_.FibreEndIndex) * s_.HelixFactor * spacing_;
        const bool shortSetting =
            a_.TraceRangeIndex == 0 || (a_.TraceRangeIndex < 4 && pulseNs_ < 11);
        endMargin_ = shortSetting ? 10.0 : 200.0;
    }

    int StartOffset() const {
        return a_.TraceRangeIndex == 0 ? 150 : a_.TraceRangeIndex == 1 ? 500 : 600;
    }

    void FindLaunchLevel() {
        int s = 0;
        if (rows_) {
            const int high = static_cast<int>(a_.TraceMax * 0.95);
            const int low = static_cast<int>(a_.TraceMax * 0.9);
            int first = 501;
            for (int i = 0; i < 500; i += 3) {
                if (Mean(i, i + 2) >= high) {
                    first = i;
                    break;
                }
            }
            for (int i = first; i < 1000; i += 5) {
                if (Mean(i, i + 4) <= low) {
                    s = i;
                    break;
                }
            }
        } else {
            const int high = static_cast<int>(a_.TraceMax * 0.92);
            for (int i = 30; i < 1000; i += 5) {
                if (Mean(i, i + 4) >= high) {
                    s = i;
                }
            }
        }
        s += StartOffset();
        // A start still inside the saturated front reads the clip level, not the backscatter:
        // the launch level would come out low by the clipped part. Start past the saturation.
        bool saturated = false;
        for (int i = s; i < s + 20; ++i) {
            saturated = saturated || W(i) >= a_.TraceMax;
        }
        if (saturated) {
            s = std::max(s, satEnd_);
        }
        if (s < 10000) {
            const int t = static_cast<int>(typ_ * spacing_ * 48);
            while (s < 10000 && Mean(s - 16, s + 15) - Mean(s + 16, s + 47) > t) {
                s += 32;
            }
        }
        int m = Mean(s, s + 19);
        s += 10;
        if (s > 100) {
            for (int k = 0; k < 5; ++k) {
                const int end = s - 20 * k;
                const int candidate = Mean(end - 19, end);
                if (candidate < m) {
                    m = candidate;
                    s = s - 20 * k - 10;
                }
            }
        }
        launch_ = m + static_cast<int>(typ_ * s * spacing_);
    }

    void RefineLaunchLevel() {
        for (int n = 0; n < Count(); ++n) {
            const int p = Pos(n);
            const int q = n > 0 ? Pos(n - 1) : 0;
            double e = 0.0;
            // A section whose test stopped before its estimate (too short, or saturated at the
            // front) has no attenuation of its own: the estimate carried over (0 before the
            // first) would pass for a plausible one and take the fibre loss out of the launch
            // level, putting it several dB low.
            double own = std::numeric_limits<double>::quiet_NaN();
            const bool clean = a_.IsCleanSection(p, q, &own) != 0;
            Clean(p, q, &e);
            const bool estimated = std::isfinite(own);
            const bool qualifies =
                clean || (estimated && e > -0.5 * typ_ && e < 2 * typ_ && p > 500);
            const int g = p - q;
            if (g <= 20) {
                continue;
            }
            // Only the first fibre section tells the launch level: a later one would carry the
            // losses of the events before it into the extrapolation.
            if (!qualifies) {
                return;
            }
            const int k = g > 40 ? 40 : g / 2;
            const int c = Mean(p - k + 1, p) + static_cast<int>((p + k / 2.0) * e * spacing_);
            launch_ = std::min(launch_, c);
            return;
        }
    }

    void Delete(int n) { a_.DeleteEvent(n); }

    // An event the user put where no window of the measurement fits: inside the launch dead
    // zone (the first pulse of the trace, or the first samples) or as close to its last sample.
    bool AtAnEdge(int p) const {
        const int zone = std::max(PulsePoints(), kEdgeSamples);
        return p < zone || p > kLastSample - zone;
    }

    // The edge events are taken out of the list while the others are measured, so the others
    // come out as they would without them; the first and last of the others then stay the
    // fibre's start and end, with no line fitted across the dead zone or past the trace.
    void SetAsideEdgeEvents() {
        const int count = Count();
        int front = 0;
        while (front < count && AtAnEdge(Pos(front)) && Pos(front) < kTracePoints / 2) {
            ++front;
        }
        int back = count;
        while (back > front && AtAnEdge(Pos(back - 1))) {
            --back;
        }
        if (front == 0 && back == count) {
            return;
        }
        aside_ = Aside{a_.EventList, a_.EventKinds, a_.ManualMarks, front, count - back};
        a_.EventList[0] = static_cast<uint16_t>(back - front);
        for (int k = 0; k < back - front; ++k) {
            a_.EventList[k + 1] = aside_.list[front + k + 1];
            a_.EventKinds[k] = aside_.kinds[front + k];
            a_.ManualMarks[k] = aside_.marks[front + k];
        }
    }

    void MoveRow(int from, int to) {
        auto& t = EventTable;
        const int s = slot_;
        t.EventPosition[s][to] = t.EventPosition[s][from];
        t.EventType[s][to] = t.EventType[s][from];
        t.EventDistance[s][to] = t.EventDistance[s][from];
        t.EventAvgLoss[s][to] = t.EventAvgLoss[s][from];
        t.EventLoss[s][to] = t.EventLoss[s][from];
        t.EventReflectance[s][to] = t.EventReflectance[s][from];
        t.EventCumulativeLoss[s][to] = t.EventCumulativeLoss[s][from];
        t.EventFitRanges[s][to] = t.EventFitRanges[s][from];
        t.EventFlags[s][to] = t.EventFlags[s][from];
        a_.EventRows[to] = a_.EventRows[from];
    }

    // An edge event has no section of its own and no loss that can be measured: neither adds to
    // the cumulative loss; its reflectance is read from what the trace holds around it.
    void MeasureEdgeEvent(int n, float cumulative) {
        auto& t = EventTable;
        const int p = Pos(n);
        UsePulseAt(p);
        t.EventPosition[slot_][n] = static_cast<uint16_t>(p);
        t.EventDistance[slot_][n] = static_cast<float>(Metres(p) / 1000.0);
        t.EventAvgLoss[slot_][n] = 0.0F;
        t.EventLoss[slot_][n] = 0.0F;
        bool bound = false;
        const bool reflective = Reflective(n);
        const bool hasReflectance = rows_ ? reflective : p != 0;
        t.EventReflectance[slot_][n] = hasReflectance ? Reflectance(p, bound) : 0.0F;
        t.EventFlags[slot_][n] =
            static_cast<uint8_t>(AttenuationNotMeasured | (bound ? ReflectanceIsBound : 0));
        t.EventCumulativeLoss[slot_][n] = cumulative;
        t.EventType[slot_][n] = reflective ? EventTypeCode::Reflect : EventTypeCode::Down;
        t.EventFitRanges[slot_][n].fill(static_cast<uint32_t>(p));
        std::string& row = a_.EventRows[n];
        row.clear();
        if (rows_) {
            EventRowText::AppendNumberAndDistance(row, n, Metres(p) / 1000.0);
            EventRowText::AppendAttenuation(row, 0.0F);
            EventRowText::AppendLoss(row, 0.0F, n == Count() - 1, s_);
            EventRowText::AppendReflectance(row, t.EventReflectance[slot_][n], reflective, bound,
                                            s_);
            EventRowText::AppendCumulative(row, cumulative);
        }
    }

    void PutBackEdgeEvents() {
        if (aside_.front == 0 && aside_.tail == 0) {
            return;
        }
        const int core = Count();
        for (int k = core - 1; k >= 0; --k) {
            MoveRow(k, k + aside_.front);
        }
        const auto measuredKinds = a_.EventKinds;
        a_.EventList = aside_.list;
        a_.EventKinds = aside_.kinds;
        a_.ManualMarks = aside_.marks;
        for (int k = 0; k < core; ++k) {
            a_.EventKinds[k + aside_.front] = measuredKinds[k];
        }
        const float reached =
            core > 0 ? EventTable.EventCumulativeLoss[slot_][aside_.front + core - 1] : 0.0F;
        for (int n = 0; n < aside_.front; ++n) {
            MeasureEdgeEvent(n, 0.0F);
        }
        for (int n = aside_.front + core; n < Count(); ++n) {
            MeasureEdgeEvent(n, reached);
        }
        EventTable.EventCount[slot_] = static_cast<uint16_t>(Count());
    }

    // A wide pulse spreads a loss step over its own length, and a detection may fire anywhere on
    // that spread: a loss found within a pulse and a half behind a loss step in front, with no
    // plain fibre between the two (the trace falls faster than fibre from the end of the front
    // step's pulse up to it), is the far part of that step. The step in front is then read across
    // the whole spread, up to the fibre past it.
    bool OnTheSpreadOfTheStepBefore(int n) const {
        if (n == 0 || n + 1 >= Count() || Reflective(n) || Reflective(n - 1)) {
            return false;
        }
        const int q = Pos(n - 1);
        const int p = Pos(n);
        const int pulse = lines_->PulsePoints(q);
        if (p - q > pulse + pulse / 2) {
            return false;
        }
        const int last = lines_->LastBefore(p);
        return lines_->SettledAfter(q, last) > last - SectionLines::kMinPoints;
    }

    // Returns false when the event was deleted (and where the loop resumes).
    bool PassesDistanceTests(int n, int& resume) {
        const int p = Pos(n);
        const double d = Metres(p);
        if (MayDelete(n) && (d < 0 || d > endDistance_ + endMargin_)) {
            Delete(n);
            resume = n;
            return false;
        }
        if (n == 0 || !MayDelete(n)) {
            return true;
        }
        const int q = Pos(n - 1);
        const auto gap = static_cast<float>(d - Metres(q));
        bool remove = gap < spacing_ * 8;
        if (!remove && gap < spacing_ * 100) {
            const int b = gap < 10 * spacing_   ? 4
                          : gap < 20 * spacing_ ? 6
                          : gap < 30 * spacing_ ? 8
                          : gap < 40 * spacing_ ? 10
                                                : 12;
            const int m0 = BlockMean(w_, q, b);
            const int m1 = BlockMean(w_, q + b, b);
            const int m2 = BlockMean(w_, q + 2 * b, b);
            const int step = (m2 - m0) / 2;
            const int diff = m1 - m0;
            const bool keep = (step > 0 && (diff < step * 0.5 || diff > 2 * step)) ||
                              (step < 0 && (diff > step * 0.5 || diff < 2 * step));
            remove = !keep;
        }
        remove = remove || OnTheSpreadOfTheStepBefore(n);
        if (!remove && Reflective(n - 1) && !Reflective(n) && gap < 0.18 * pulseNs_) {
            remove = true;
        }
        if (!remove && n == Count() - 1 && Reflective(n - 1) && !Reflective(n) &&
            a_.IsFallOfReflection(q, p) != 0) {
            remove = true;
        }
        if (remove) {
            Delete(n);
            resume = std::max(n - 1, 0);
            return false;
        }
        return true;
    }

    Line Fit(int start, int end) {
        a_.FitLine(start, end);
        return Line{a_.FitSlope, a_.FitIntercept, start, end};
    }

    // What is left of a section that fades into the noise is short and noisy: its own slope
    // would carry that noise to the event. The line goes through its mean level with the slope
    // of the line before (the same fibre), when that one is a plausible fibre slope.
    Line ThroughMeanWithSlopeOf(const Line& before, const Line& after) const {
        if (std::fabs(before.slope) > 2 * typ_) {
            return after;
        }
        Line line = after;
        const double centre = (after.start + after.end) / 2.0;
        const double mean = ClippedMean(w_, after.start, after.end);
        line.slope = before.slope;
        line.intercept = static_cast<float>(mean - before.slope * centre * spacing_);
        return line;
    }

    int PulsePoints() const { return static_cast<int>(pulseNs_ * kMetresPerPulseNs / spacing_); }

    // The last sample of start..end before the level fades into the noise (a 20-sample mean
    // no longer clear of the noise floor by the signal margin and 2 dB); end when it never does.
    int ClearEnd(int start, int end) const { return EndAbove(start, end, clearLevel_); }

    // The last sample of start..end before a 20-sample mean no longer stands above `level`; end
    // when it never does.
    int EndAbove(int start, int end, int level) const {
        for (int x = start; x + kClearBlock - 1 <= end; x += kClearBlock) {
            if (Block(x, kClearBlock) <= level) {
                return x - 1;
            }
        }
        return end;
    }

    // A line fitted over backscatter only: a section that runs into the noise before the next
    // event (a fibre whose far end lies beyond the dynamic range) is fitted up to where its level
    // fades, as the log of noise would bend the line and the loss read from it. Returns false
    // when nothing was cut.
    bool FitClear(int start, int end, Line& line) {
        if (start >= end) {
            return false;
        }
        const int clear = ClearEnd(start, end);
        if (clear >= end || clear - start < kMinClearFit) {
            return false;
        }
        line = Fit(start, clear);
        return true;
    }

    Line LineBefore(int n, int p) {
        if (!rows_) {
            if (n == 0) {
                return p < 11 ? Fit(0, p) : Fit(p / 3, p);
            }
            const int q = Pos(n - 1);
            const int psq = PulseSamplesAt(q);
            int start = q + 4;
            if (q + 3 * psq < p) {
                start = q + 2 * psq;
            } else if (q + 2 * psq < p) {
                start = q + psq;
            } else if (q + psq < p) {
                start = q + psq / 2;
            }
            if (start >= p - 4) {
                start = p - 8;
            }
            return Fit(start, p - 4);
        }
        if (n == 0) {
            if (p < 11) {
                return Fit(p, satEnd_ + 20);
            }
            if (satEnd_ < p && p - satEnd_ > 3500) {
                return Fit(p - 3500, p - 10);
            }
            if (satEnd_ + 250 < p - 10) {
                return Fit(satEnd_ + 250, p - 10);
            }
            int start = satEnd_ + 100;
            int end = p - 10;
            if (start == end) {
                end = p - 5;
            }
            if (end < start) {
                if (p - 10 > 10) {
                    start = p - 20;
                    end = p - 10;
                } else {
                    std::swap(start, end);
                }
            }
            return Fit(start, end);
        }
        const int q = Pos(n - 1);
        const int psq = PulseSamplesAt(q);
        const int limit = p > 20 ? p - 20 : p;
        int start = q;
        if (!Reflective(n - 1)) {
            while (start < limit && a_.SmoothedTrace[start] != 0) {
                ++start;
            }
            start += 10;
        } else {
            start = q + 2 * psq;
            while (start < limit && a_.DropTrace[std::min(start, kLastSample)] > 499) {
                ++start;
            }
            if (limit < q + 2 * psq && p > 10) {
                start = p - 10;
            }
        }
        if (start >= p - 15 && p > 15) {
            start = p - 15;
        }
        if (start > p) {
            start = p < 16 ? 0 : p - 15;
        }
        const int end = p < 11 ? p : p - 10;
        Line clear;
        return FitClear(start, end, clear) ? clear : Fit(start, end);
    }

    Line LineAfter(int n, int p, int r, Line& before) {
        const int refit = rows_ ? 50 : 40;
        if (std::fabs(before.slope) > 2.5F && p > refit) {
            const Line shorter = Fit(p - refit, p);
            if (std::fabs(shorter.slope) < 2.5F) {
                before = shorter;
            }
        }
        const int g = r - p;
        int start = p + g / 5;
        const int end = r - g / 5;
        const int d = (rows_ && Reflective(n)) ? 2 * ps_ : ps_;
        if (3 * g / 5 < d) {
            start = p + 3 * g / 5;
        } else if (start < p + d) {
            start = p + d;
        }
        // The event's own fall lasts a pulse: the line after starts past it when the section
        // leaves room (the pulse length behind d is capped on the longest range, where a 20 us
        // pulse spans four times it).
        const int pulseEnd = p + PulsePoints() + kClearBlock / 2;
        if (start < pulseEnd && pulseEnd + kMinClearFit < end) {
            start = pulseEnd;
        }
        // Past the dead zone the section may fade into the noise before the line's start:
        // then the line starts right after the event's dead zone, and at least one pulse after
        // the event (the pulse length used for the dead zone is capped on the longest range).
        Line after;
        const int deadZone = std::max(d, PulsePoints() + kClearBlock);
        if (FitClear(start, end, after) || (ClearEnd(p + deadZone, end) < start + kMinClearFit &&
                                            FitClear(p + deadZone, end, after))) {
            return ThroughMeanWithSlopeOf(before, after);
        }
        after = Fit(start, end);
        if (std::fabs(after.slope) > 2.5F) {
            if (r > refit) {
                after = Fit(r - refit, r - 5);
            }
            if (std::fabs(after.slope) > 2.5F && r > 10 && start + 20 < r) {
                after = Fit(start, r - 10);
            }
        }
        return after;
    }

    void StoreRanges(int n, const Line& before, int afterStart, int afterEnd, int p) {
        auto& ranges = EventTable.EventFitRanges[slot_][n];
        auto field = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, kLastSample)); };
        ranges[FitBeforeStart] = field(before.start);
        ranges[FitBeforeEnd] = field(before.end);
        ranges[FitAfterStart] = field(afterStart);
        ranges[FitAfterEnd] = field(afterEnd);
        ranges[FitEventPosition] = field(p);
    }

    float LineLoss(int n, int p, int q, Line& before, Line& after) {
        float loss = static_cast<float>(
            ((before.slope - after.slope) * p * spacing_ + (before.intercept - after.intercept)) *
            0.001);
        const bool steep = std::fabs(before.slope) > 2 * typ_ ||
                           std::fabs(after.slope) > 2 * typ_ ||
                           std::fabs(before.slope - after.slope) > 0.4 * typ_;
        if (!steep) {
            return loss;
        }
        const int prev = n > 0 ? q : 0;
        if (before.end < before.start + 30 && prev + 30 < before.end) {
            before.start = before.end - 30;
        }
        int s0 = before.start;
        const int e0 = before.end;
        const int s1 = after.start;
        int e1 = after.end;
        if (s0 + 2 < e0 && s1 + 2 < e1 && s0 > 0 && s1 > 0 && e0 < 16000 && e1 < 16000) {
            s0 = std::max(s0, e0 - 300);
            e1 = std::min(e1, s1 + 300);
            const int m0 = Mean(s0, e0 - 1);
            const int m1 = Mean(s1, e1 - 1);
            const double span = (e1 + s1) / 2 - (s0 + e0) / 2;
            loss = static_cast<float>(((m0 - m1) - span * typ_ * spacing_) * 0.001);
        }
        return loss;
    }

    float LevelLoss(int n, int p, int q, int r, bool prevClean, bool nextClean, double xb,
                    double xa) {
        const int g = r - p;
        const bool plausibleBefore = 0.5 * typ_ < xb && xb < 1.5 * typ_;
        int before = 0;
        if (prevClean) {
            before = Mean(p - 9, p);
        } else if (n == 0) {
            before = launch_ - static_cast<int>(p * (plausibleBefore ? xb : typ_) * spacing_);
        } else if (plausibleBefore) {
            before = running_ - static_cast<int>((p - q) * xb * spacing_);
        } else {
            before = Mean(p - 9, p);
            if (Mean(p - 2, p) + 2000 < Mean(p - 9, p - 7)) {
                before = W(p);
            }
        }
        int after = Mean(r - 9, r);
        if (!nextClean && g < 1000) {
            after += static_cast<int>(typ_ * g * spacing_);
        } else if (xa > 2 * typ_) {
            after += static_cast<int>(2 * typ_ * g * spacing_);
        } else if (xa < 0.5 * typ_) {
            after += static_cast<int>(0.5 * typ_ * g * spacing_);
        } else {
            after += static_cast<int>(xa * g * spacing_);
        }
        float loss = static_cast<float>((before - after) * 0.001);
        if (!nextClean && (loss < 0 || (n == 0 && loss > 0.3F && !lineFlag_))) {
            loss = 0.0F;
            after = before;
        }
        if (prevClean || nextClean) {
            lineFlag_ = true;
        }
        running_ = after;
        return loss;
    }

    // A loss event (not the last) with no backscatter clear of the noise after its pulse, where
    // a fibre fades into the noise towards an end past the dynamic range: the fall of that fade
    // is no event and its "loss" only measures the noise.
    bool InTheNoise(int n, int p) const {
        if (n + 1 >= Count()) {
            return false;
        }
        const int from = p + PulsePoints() + kClearBlock;
        const int to = Pos(n + 1) - 1;
        // Where the driver found the light to sink into the noise tells it best: a fibre that
        // fills the trace to its end leaves no noise floor for the level test to go by.
        // An event before that point whose next lies well past it (a reflection standing out of
        // the noise further on) and in front of which the light stands clear of the noise is
        // the light's own fall into it: a splitter, say, not a wiggle of the fading backscatter.
        if (a_.FibreEndIndex > 0) {
            const bool fallIntoNoise = p < a_.FibreEndIndex &&
                                       to > a_.FibreEndIndex + PulsePoints() + kClearBlock &&
                                       Mean(p - kClearBlock, p - 1) >= clearLevel_;
            return from >= a_.FibreEndIndex && !fallIntoNoise;
        }
        return from < to && EndAbove(from, to, litLevel_) - from < kMinClearFit;
    }

    // One standard deviation (dB) of the loss of event n, from the deviation scale of the trace
    // before it (three mean absolute deviations) and the lengths of its two lines.
    double LossNoise(int n, double deviationScale) const {
        constexpr double kSigmaOfMeanDeviation = 1.2533; // sqrt(pi / 2), Gaussian noise
        const auto& r = EventTable.EventFitRanges[slot_][n];
        const double before =
            std::fabs(static_cast<double>(r[FitBeforeEnd]) - r[FitBeforeStart]) + 1.0;
        const double after =
            std::fabs(static_cast<double>(r[FitAfterEnd]) - r[FitAfterStart]) + 1.0;
        const double sigma = kSigmaOfMeanDeviation * deviationScale / 3.0;
        // The level at the end of a fitted line is known to twice the spread over its root.
        return sigma * std::sqrt(4.0 / before + 4.0 / after) * 0.001;
    }

    // The step at event n between lines of plain fibre either side of it, each over the stretch
    // of its section clear of the events' dead zones; no error where the sections hold none.
    SectionStep PlainStep(int n, int p) const {
        const int q = n > 0 ? Pos(n - 1) : 0;
        int first = 0;
        int last = 0;
        if (n + 1 >= Count() || !lines_->StepStretch(q, Pos(n + 1), p, first, last)) {
            return {};
        }
        return lines_->StepBetweenLines(first, p, last);
    }

    // The level at the end of the line the loss of event n is read on past it, where its light
    // is faintest.
    int AfterLineEndLevel(int n) const {
        const auto& r = EventTable.EventFitRanges[slot_][n];
        const int last = static_cast<int>(r[FitAfterEnd]);
        const int first = std::max(static_cast<int>(r[FitAfterStart]), last - kClearBlock + 1);
        return Mean(first, std::max(first, last));
    }

    // Whether the first points of the line past event n lie below the line before it,
    // carried on to them, by half the loss at least: the step shows where the light settles.
    bool DropsPastPulse(int n, const Line& before, float loss) const {
        constexpr int kPoints = 50;
        const auto& r = EventTable.EventFitRanges[slot_][n];
        const int first = static_cast<int>(r[FitAfterStart]);
        const int last = std::min(static_cast<int>(r[FitAfterEnd]), first + kPoints - 1);
        if (last <= first) {
            return true;
        }
        const double centre = (first + last) / 2.0;
        const double drop = before.intercept + before.slope * centre * spacing_ - Mean(first, last);
        return drop * 0.001 >= 0.5 * std::fabs(loss);
    }

    // One standard deviation (dB) of the loss of event n as its lines read it: the noise of the
    // trace before it over the lines' lengths, or the clean lines' own errors.
    double LossReadNoise(int n, int p) const {
        if (cleanLossNoise_ >= 0) {
            return cleanLossNoise_;
        }
        double noise = p > 100 ? a_.DeviationScale(p - 100, p) : 0.0;
        if (noise > 100 && p > 300) {
            noise = std::min(
                {noise, a_.DeviationScale(p - 200, p - 100), a_.DeviationScale(p - 300, p - 200)});
        }
        // The loss must stand out of the noise of its own measurement: the levels of the two
        // lines at the event, each known to the spread of the trace over the square root of its
        // length. A noisy trace measured over long lines still shows a small step plainly (a
        // 0.15 dB splice among 0.07 dB of noise per point), which a threshold grown with the noise
        // of single points would drop. The disturbed tail of a reflection close before doubles
        // the noise.
        const bool nearReflection = n > 0 && Reflective(n - 1) && p - Pos(n - 1) <= kNoiseSpan;
        return LossNoise(n, noise) * (nearReflection ? 2.0 : 1.0);
    }

    // The lines of plain fibre either side of a loss step may tell it more precisely than the
    // lines its loss was read on (a bend far behind a deep splitter, read on short or bent
    // lines). Where they read a loss, more precisely, and the two reads agree within their errors
    // (lines that cross another step of the fibre read that one), the loss is the mean of the two
    // reads each weighed by its precision, read on the plain lines' fit ranges; the error kept is
    // the plain lines' own, since the two reads share samples. Where they disagree because the
    // event's own line past it lies on the end of a wide pulse's spread, the plain read alone is
    // kept. Returns the standard deviation (dB) of the loss kept.
    double ReadOnPlainLines(int n, int p, float& loss) {
        const double lossNoise = LossReadNoise(n, p);
        if (Reflective(n)) {
            return lossNoise;
        }
        const SectionStep plain = PlainStep(n, p);
        const double plainLoss = plain.size * 0.001;
        const double plainError = plain.error * 0.001;
        if (!(plainError > 0 && plainError < lossNoise && plainLoss > 0)) {
            return lossNoise;
        }
        const bool agree =
            std::fabs(plainLoss - loss) <= kReadsAgree * std::hypot(plainError, lossNoise);
        if (!agree && !OwnLineAfterOnTheSpread(n, p, plain, loss)) {
            return lossNoise;
        }
        const double ownWeight = agree ? 1.0 / (lossNoise * lossNoise) : 0.0;
        const double plainWeight = 1.0 / (plainError * plainError);
        loss = static_cast<float>((loss * ownWeight + plainLoss * plainWeight) /
                                  (ownWeight + plainWeight));
        Line before;
        before.start = plain.beforeFirst;
        before.end = plain.beforeLast;
        StoreRanges(n, before, plain.afterFirst, plain.afterLast, p);
        return plainError;
    }

    // Whether the line event n's own loss was read on past it is shorter than a pulse and lies
    // above the plain line past the step by at least half of what the two reads part by: a wide
    // pulse spreads a step over its own length, and a line cut that short (by the noise or the
    // next event) lies on the end of the spread, where the trace has not yet come down to the
    // fibre behind the step. Its read is short of the step, not merely noisy. The end of a spread
    // already lies below most of the step (its fall in dB steepens to the end): an own read short
    // of half the plain one reads no such spread, but a plain line crossing a step of its own.
    bool OwnLineAfterOnTheSpread(int n, int p, const SectionStep& plain, float loss) const {
        const auto& r = EventTable.EventFitRanges[slot_][n];
        const int first = static_cast<int>(r[FitAfterStart]);
        const int last = static_cast<int>(r[FitAfterEnd]);
        const int pulse = std::max(lines_->PulsePoints(p), lines_->PulsePoints(plain.afterFirst));
        const double parted = plain.size - loss * 1000.0;
        if (last - first + 1 >= pulse || parted <= 0 || 2 * parted > plain.size ||
            plain.afterLast - plain.afterFirst + 1 < pulse) {
            return false;
        }
        const double above =
            Mean(first, last) - LineAt(plain.afterFirst, plain.afterLast, (first + last) / 2.0);
        return above >= 0.5 * parted;
    }

    // Low-loss and near-start deletions, the loss known to `lossNoise`; false when the event
    // went.
    bool PassesLossTests(int n, int p, float loss, double lossNoise, const Line& before,
                         int& resume) {
        if (!MayDelete(n) || n >= Count() - a_.TrailingEventCount) {
            return true;
        }
        const double judged = std::fabs(loss);
        // A loss at the threshold reads a little under it half the time: one within two of its
        // errors of the threshold (and within a tenth of it) may be the threshold's and stays.
        const double allowance =
            std::min(kThresholdErrors * lossNoise, kThresholdShare * s_.EventLossThreshold);
        const bool reflective = Reflective(n);
        const bool tooSmall =
            (judged <= kLossOverNoise * lossNoise || judged + allowance < s_.EventLossThreshold) &&
            !reflective;
        const bool nearStart =
            (std::fabs(loss) > 2.0F || (!reflective && p < 180)) && Metres(p) < 70 && pulseNs_ > 10;
        // Within 3 dB of the floor the light is no more than the noise, and the log of the two
        // bends the trace where it fades into it: a step found there is the noise's.
        // (Only where the floor is the noise's: a fibre filling the trace leaves none to go by.)
        // A step is found up to a pulse into its own fall, so the light it stands in is also
        // read in front of that fall (a 1 dB bend under 20 us, found on its fall, the light in
        // front of it 3.4 dB over the floor).
        // The light the loss is read on past the event may sink that close too, anywhere along
        // the line (its far end, where the light is faintest: a line starting just over 3 dB
        // above the floor behind a 20 us bend runs on far below it): the trace flattens there, a
        // line fitted over it tilts, and the two lines part at the event with no step between
        // them. A loss read so is a step only where the trace past the pulse already lies below
        // the line before by half of it.
        const int inFront = std::max(Mean(p - kClearBlock, p - 1),
                                     Mean(p - PulsePoints() - kClearBlock, p - PulsePoints() - 1));
        const bool onTheNoise =
            !reflective && FloorIsTheNoise(a_.FibreEndIndex) &&
            (inFront < floor_ + kClearOfFloor ||
             (std::fabs(loss) * 1000 < kClearOfFloor &&
              AfterLineEndLevel(n) < floor_ + kClearOfFloor && !DropsPastPulse(n, before, loss)));
        if (tooSmall || nearStart || onTheNoise || (!reflective && InTheNoise(n, p))) {
            Delete(n);
            resume = std::max(n - 1, 0);
            return false;
        }
        return true;
    }

    // Whether the top of the reflection holds the receiver's full scale: where the makeup tells
    // the level a clipped word takes on the stretch, that level; for a trace from a file, a flat
    // top at the trace's own maximum (a clipped stretch converts to one exact level).
    bool Clipped(int p, int high, int last) const {
        const TracePiece* piece = a_.Makeup.PieceAt(p);
        if (piece != nullptr && piece->fullScaleLevel > 0) {
            return IsClippedLevel(high, piece->fullScaleLevel);
        }
        int flat = 0;
        for (int i = p - 2; i <= last; ++i) {
            flat += W(i) == high ? 1 : 0;
        }
        return high >= a_.TraceMax && flat >= kFlatTopSamples;
    }

    // Whether the backscatter at the foot of a reflection at p holds its stretch's full scale (a
    // reflection on the clipped start of a joined trace's back): no height can be read over it.
    bool FootClipped(int p) const {
        const TracePiece* piece = a_.Makeup.PieceAt(p);
        if (piece == nullptr || piece->fullScaleLevel <= 0 || p < kFootPoints) {
            return false;
        }
        for (int i = p - kFootPoints + 1; i <= p; ++i) {
            if (!IsClippedLevel(W(i), piece->fullScaleLevel)) {
                return false;
            }
        }
        return true;
    }

    // The level at x of the least-squares line over first..last.
    double LineAt(int first, int last, double x) const {
        return FitTraceLine(w_, first, last).At(x);
    }

    // A reflection lifts the backscatter by a rectangle a pulse long: where its foot and top are
    // clipped, its height shows where the rectangle ends, the step down from the line of its fall
    // to the line of the fibre behind it. Read in power against the backscatter at the foot (the
    // fibre's line behind the pulse taken back to p, raised by the event's loss). Negative when
    // the trace does not show that edge clear of full scale.
    double TrailingEdgeRatio(int p, float lossDb) const {
        constexpr int kGuard = 3;
        constexpr int kSearch = 8;
        const int d = static_cast<int>(std::lround(PulseNsAt(p) * kPulseMetresPerNs / spacing_));
        const int m = std::max(10, d / 8);
        if (d < 4 * kGuard + 2 * m || p + d + kSearch + kGuard + m >= kLastSample) {
            return -1.0;
        }
        const TracePiece* piece = a_.Makeup.PieceAt(p);
        const int full = piece != nullptr ? piece->fullScaleLevel : 0;
        // The edge: the largest step down between the three points before and after it.
        int edge = p + d;
        int drop = 0;
        for (int x = p + d - kSearch; x <= p + d + kSearch; ++x) {
            const int step = W(x - 3) + W(x - 2) + W(x - 1) - W(x) - W(x + 1) - W(x + 2);
            if (step > drop) {
                drop = step;
                edge = x;
            }
        }
        for (int x = edge - kGuard - m; x <= edge + kGuard + m; ++x) {
            if (IsClippedLevel(W(x), full)) {
                return -1.0;
            }
        }
        const double lit = LineAt(edge - kGuard - m, edge - kGuard, edge - 0.5);
        const double fibre = LineAt(edge + kGuard, edge + kGuard + m, edge - 0.5);
        const double foot = LineAt(edge + kGuard, edge + kGuard + m, p) + lossDb * 1000.0;
        const double height = std::pow(10.0, lit * 0.0002) - std::pow(10.0, fibre * 0.0002);
        return height > 0 ? height / std::pow(10.0, foot * 0.0002) : -1.0;
    }

    // The reflectance magnitude; `bound` is set when the peak clipped, the value then being
    // only the largest magnitude the true reflection can have.
    float Reflectance(int p, bool& bound, float lossDb = 0.0F) const {
        const double k = a_.TraceWavelengthCode == 1 ? 81.7 : 80.3;
        const int last = p + ps_ / 2 - 1;
        int high = rows_ ? W(p) : W(p - 2);
        int low = W(p - 2);
        for (int i = p - 2; i <= last; ++i) {
            high = std::max(high, W(i));
            low = std::min(low, W(i));
        }
        // Over the backscatter at the foot: the mean of the few points up to it, which a single
        // point's noise on a noisy trace would move by as much as the height of a weak peak.
        const int height = rows_ ? high - Mean(p - kFootPoints + 1, p) : high - low;
        const double ratio = std::pow(10.0, height * 0.0002) - 1.0;
        double rho = 10.0 * std::log10(std::max(pulseNs_, 1));
        if (ratio > (rows_ ? 0.0 : 1.0)) {
            rho += 10.0 * std::log10(ratio);
        }
        bound = height > 0 && Clipped(p, high, last);
        if (rows_ && Clipped(p, high, last) && FootClipped(p)) {
            const double edgeRatio = TrailingEdgeRatio(p, lossDb);
            if (edgeRatio > 0) {
                bound = true;
                rho = 10.0 * std::log10(std::max(pulseNs_, 1)) + 10.0 * std::log10(edgeRatio);
            }
        }
        return static_cast<float>(k - rho);
    }

    float RowCumulative(int n, int p, float att) {
        const double d = Metres(p);
        const bool inSaturatedStart =
            a_.TraceRangeIndex < 4 && pulseNs_ < 81 && s_.AttenuationIndex == 4 && p < satEnd_;
        double value = 0.0;
        if (n == 0) {
            value = d * att * 0.001;
            firstValue_ = value;
        } else {
            const int p1 = Pos(0);
            const int ref = satEnd_ < p1 ? Mean(p1 - 1, p1 + 1) : Mean(satEnd_ + 40, satEnd_ + 44);
            value = std::abs(ref - (W(p) + W(p - 1)) / 2) * 0.001 + firstValue_;
        }
        if (inSaturatedStart || d < 50 || value == 0.0) {
            return 0.0F;
        }
        return static_cast<float>(factor_ * value);
    }

    float EditCumulative(int n, int p, float att) {
        const int level = (W(p) + W(p - 1)) / 2;
        if (typ_ * 0.5 < att && att < typ_ * 2 && !reanchored_) {
            double c = EventTable.EventDistance[slot_][n] * att;
            if (n > 0) {
                c += n - 0.5;
            }
            if (level + c * 1000 <= launch_) {
                launch_ = static_cast<int>(level + c * 1000);
                reanchored_ = true;
                return static_cast<float>(c);
            }
        }
        return static_cast<float>(factor_ * std::max(0.0, (launch_ - level) * 0.001));
    }

    float CorrectAttenuation(int n, float att) {
        const double low = rows_ ? 0.7 : 0.5;
        const double high = rows_ ? 1.3 : 1.5;
        if (att >= low * typ_ && att <= high * typ_) {
            return att;
        }
        const auto& table = EventTable;
        double section = 0.0;
        double length = 0.0;
        if (n == 0) {
            section = table.EventCumulativeLoss[slot_][0];
            length = table.EventDistance[slot_][0];
        } else {
            section = table.EventCumulativeLoss[slot_][n] - table.EventCumulativeLoss[slot_][n - 1];
            if (rows_) {
                section -= table.EventLoss[slot_][n];
            }
            length = table.EventDistance[slot_][n] - table.EventDistance[slot_][n - 1];
        }
        double value = att;
        if (rows_) {
            if (length > 0 && section / length > -1.0 && section / length < 5.0) {
                value = section / length;
            }
            if (!(value >= 0 && value >= typ_ * 0.6 && value <= typ_ * 3)) {
                const double k = std::trunc(value / typ_);
                value = std::fabs(value - typ_ * k) * 0.3 + typ_;
            }
            return static_cast<float>(value);
        }
        if (length > 0) {
            value = section / length;
        }
        const int gapSamples = n > 0 ? Pos(n) - Pos(n - 1) : Pos(n);
        if ((a_.TraceRangeIndex < 2 && table.EventDistance[slot_][n] < 150) || gapSamples < 200) {
            const auto typMilli = static_cast<int64_t>(typ_ * 1000);
            const auto milli = static_cast<int64_t>(value * 1000);
            value = (milli % typMilli) * 0.0002 + typ_ * 0.95;
        } else if (value < 0 || value > 3.0) {
            value = (static_cast<int64_t>(value * 100) % 30) * 0.01 + 0.3;
        }
        return static_cast<float>(value);
    }

    double Round(double v) const { return rows_ ? RoundHalfAway(v) : std::trunc(v + 0.0005); }

    void FinalCumulative(int n, bool last) {
        auto& table = EventTable;
        const double a = Round(table.EventAvgLoss[slot_][n] * 1000.0);
        const double l = Round(table.EventLoss[slot_][n] * 1000.0);
        const double length =
            n == 0 ? table.EventDistance[slot_][0]
                   : table.EventDistance[slot_][n] - table.EventDistance[slot_][n - 1];
        const double previous = n == 0 ? 0.0 : table.EventCumulativeLoss[slot_][n - 1];
        const double section = last ? a * length : a * length + l;
        table.EventCumulativeLoss[slot_][n] = static_cast<float>(previous + section * 0.001);
    }

    void MeasureAll() {
        int n = 0;
        while (n < Count()) {
            n = MeasureOne(n);
        }
    }

    // Measures event n; returns the index to measure next.
    int MeasureOne(int n) {
        UsePulseAt(Pos(n));
        int resume = n;
        if (!PassesDistanceTests(n, resume)) {
            return resume;
        }
        auto& table = EventTable;
        const int p = Pos(n);
        const int q = n > 0 ? Pos(n - 1) : 0;
        const bool last = n == Count() - 1;
        std::string& row = a_.EventRows[n];
        table.EventPosition[slot_][n] = static_cast<uint16_t>(p);
        table.EventDistance[slot_][n] = static_cast<float>(Metres(p) / 1000.0);
        if (rows_) {
            row.clear();
            EventRowText::AppendNumberAndDistance(row, n, Metres(p) / 1000.0);
        }
        SectionLine fitBefore;
        Line before;
        const bool cleanBefore = CleanLine(q, p, true, before, fitBefore);
        if (!cleanBefore) {
            before = LineBefore(n, p);
        }
        if (rows_ && n == 0 && MayDelete(0) && std::fabs(before.slope) > 5.0F && Metres(p) > 800 &&
            W(p) < 8000) {
            a_.EventList[0] = 0;
            return 0;
        }
        const float att = std::fabs(before.slope * factor_);
        const bool measured = cleanBefore ? fitBefore.SlopeError() / spacing_ <= kSlopePrecision
                                          : SlopeMeasured(before);
        table.EventAvgLoss[slot_][n] = att;
        if (rows_) {
            EventRowText::AppendAttenuation(row, att, measured);
        }
        double xb = 0.0;
        const bool prevClean = Clean(p, q, &xb) != 0;
        float loss = 0.0F;
        if (last) {
            StoreRanges(n, before, std::min(p + ps_, kLastSample),
                        std::min(p + 2 * ps_, kLastSample), p);
        } else {
            const int r = Pos(n + 1);
            SectionLine fitAfter;
            Line after;
            const bool cleanAfter = CleanLine(p, r, false, after, fitAfter);
            const bool cleanLines = cleanBefore && cleanAfter;
            if (!cleanAfter) {
                after = LineAfter(n, p, r, before);
            }
            double xa = 0.0;
            const bool nextClean = Clean(r, p, &xa) != 0;
            const bool lineMethod =
                rows_ ? !Reflective(n)
                      : (a_.EventKinds[n] == KindLossStep || a_.EventKinds[n] == KindGainStep);
            // Both lines over plain fibre: the loss is their difference at the event, known to
            // the errors of their levels there.
            cleanLossNoise_ =
                cleanLines ? std::hypot(fitBefore.LevelError(p), fitAfter.LevelError(p)) * 0.001
                           : -1.0;
            if (cleanLines) {
                loss = static_cast<float>((fitBefore.At(p) - fitAfter.At(p)) * 0.001);
            }
            if (cleanLines || lineMethod || (prevClean && nextClean)) {
                if (!cleanLines) {
                    loss = LineLoss(n, p, q, before, after);
                }
                lineFlag_ = true;
                running_ = Mean(r - 9, r) + static_cast<int>((r - p) * xa * spacing_);
                if (running_ > launch_) {
                    running_ = (n == 0 ? launch_ : running_) - static_cast<int>(loss * 1000) -
                               static_cast<int>((p - q) * spacing_ * xb);
                }
            } else {
                loss = LevelLoss(n, p, q, r, prevClean, nextClean, xb, xa);
            }
            StoreRanges(n, before, after.start, after.end, p);
            const double lossNoise = ReadOnPlainLines(n, p, loss);
            if (!PassesLossTests(n, p, loss, lossNoise, before, resume)) {
                return resume;
            }
        }
        table.EventLoss[slot_][n] = loss;
        if (rows_) {
            EventRowText::AppendLoss(row, loss, last, s_);
        }
        const bool hasReflectance = rows_ ? Reflective(n) : p != 0;
        bool bound = false;
        table.EventReflectance[slot_][n] = hasReflectance ? Reflectance(p, bound, loss) : 0.0F;
        table.EventFlags[slot_][n] = bound ? ReflectanceIsBound : 0;
        if (rows_) {
            EventRowText::AppendReflectance(row, table.EventReflectance[slot_][n], Reflective(n),
                                            bound, s_);
        }
        const float cumulative = rows_ ? RowCumulative(n, p, att) : EditCumulative(n, p, att);
        table.EventCumulativeLoss[slot_][n] = cumulative;
        if (rows_) {
            EventRowText::AppendCumulative(row, cumulative);
        }
        // A slope measured over plain fibre is the section's own; the corrections stand in for
        // one read off a line that was not.
        table.EventAvgLoss[slot_][n] = cleanBefore && measured ? att : CorrectAttenuation(n, att);
        FinalCumulative(n, last);
        if (!measured) {
            // The cumulative loss keeps the section's estimate; what is shown is no number.
            table.EventAvgLoss[slot_][n] = 0.0F;
            table.EventFlags[slot_][n] |= AttenuationNotMeasured;
        }
        return n + 1;
    }

    // Whether the line before an event gives the section's attenuation to within
    // kSlopePrecision (one standard error, from the spread of the trace about it): a short or
    // noisy stretch gives a number that may be twice the truth, and is shown as dashes instead.
    bool SlopeMeasured(const Line& line) const {
        const int first = std::min(line.start, line.end);
        const int last = std::max(line.start, line.end);
        const int count = last - first + 1;
        if (count < kMinSlopeSamples) {
            return false;
        }
        const double centre = (first + last) / 2.0;
        double residuals = 0;
        double spread = 0;
        for (int x = first; x <= last; ++x) {
            const double r = W(x) - (line.intercept + line.slope * x * spacing_);
            residuals += r * r;
            spread += (x - centre) * (x - centre);
        }
        const double sigma = std::sqrt(residuals / (count - 2));
        return sigma / (std::sqrt(spread) * spacing_) <= kSlopePrecision;
    }

    void AssignTypes() {
        auto& table = EventTable;
        const float splitter = SplitterThresholdTable[std::min<int>(s_.SplitterLossIndex, 4)];
        for (int n = 0; n < Count(); ++n) {
            const float loss = table.EventLoss[slot_][n];
            const int kind = a_.EventKinds[n];
            EventTypeCode type = EventTypeCode::Down;
            const bool splitterAllowed = rows_ || kind != KindGainStep;
            if (s_.SplitterTyping == 1 && loss > splitter && splitterAllowed) {
                type = EventTypeCode::Splitter;
            } else if (Reflective(n)) {
                type = EventTypeCode::Reflect;
            } else if (rows_ ? loss < 0 : kind == KindGainStep) {
                type = EventTypeCode::Up;
            }
            table.EventType[slot_][n] = type;
        }
        if (rows_) {
            if (Count() != 0) {
                table.EventCount[slot_] = static_cast<uint16_t>(Count());
            }
            // The kinds now follow the measured list, so a later edit re-measures each event
            // with its own nature instead of pass A's candidate order.
            for (int n = 0; n < Count(); ++n) {
                a_.EventKinds[n] = Reflective(n)                   ? KindModerateRise
                                   : table.EventLoss[slot_][n] < 0 ? KindGainStep
                                                                   : KindLossStep;
            }
        }
    }

    TraceAnalyzer& a_;
    const TraceSlot& w_;
    const bool rows_;
    const float factor_;
    const int slot_;
    const AnalysisSettings& s_;
    double spacing_ = 1.0;
    double typ_ = 0.35;
    int tracePulseNs_ = 0; // the test's own pulse
    int pulseNs_ = 0;      // the pulse at the event being measured
    int ps_ = 1;
    int satEnd_ = 0;
    double endDistance_ = 0.0;
    double endMargin_ = 0.0;
    int launch_ = 0;
    int running_ = 0;
    double lastEstimate_ = 0.0;
    int clearLevel_ = 0; // where a section's line is fitted: well clear of the noise
    int litLevel_ = 0;   // where light still stands out of the noise at all
    int floor_ = 0;      // the noise floor's level
    double firstValue_ = 0.0;
    bool lineFlag_ = false;
    double cleanLossNoise_ = -1.0; // dB, of the event being measured; negative: not known
    std::unique_ptr<SectionLines> lines_;
    bool reanchored_ = false;
    // The edge events set aside during a re-measurement after an edit, with what they carried.
    struct Aside {
        EventPositionList list{};
        std::array<int32_t, kEventListSize> kinds{};
        std::array<int32_t, kEventListSize> marks{};
        int front = 0;
        int tail = 0;
    };
    Aside aside_;
};

// Takes the caller's list into the engine: positions masked (and for a re-measurement the flag
// cleared), entries that do not ascend dropped with their marks.
void AdoptList(TraceAnalyzer& engine, const EventPositionList& list, bool keepFlags) {
    if (&list != &engine.EventList) {
        engine.EventList = list;
    }
    engine.EventList[0] =
        static_cast<uint16_t>(std::min<int>(engine.EventList[0], kMaxListedEvents));
    int previous = -1;
    for (int k = 1; k <= engine.EventList[0];) {
        uint16_t& entry = engine.EventList[k];
        if (!keepFlags) {
            entry &= kPositionMask;
        }
        if (ListedPosition(entry) <= previous) {
            engine.DeleteEvent(k - 1);
            continue;
        }
        previous = ListedPosition(entry);
        ++k;
    }
}

bool PrepareMeasurement(TraceAnalyzer& engine, const uint16_t* samples, double spacing,
                        int wavelengthCode, int rangeIndex, int pulseNs, int slot) {
    if (samples == nullptr || !IsTraceSlot(slot) || !TraceAnalyzer::IsUsableSpacing(spacing)) {
        return false;
    }
    std::copy(samples, samples + kTracePoints, engine.WorkTrace.begin());
    engine.SampleSpacing = spacing;
    engine.TraceRangeIndex = static_cast<int16_t>(std::clamp(rangeIndex, 0, 9));
    engine.TracePulseNs = static_cast<int16_t>(std::clamp(pulseNs, 1, 20000));
    engine.TraceWavelengthCode =
        static_cast<int16_t>(IsWavelengthCode(wavelengthCode) ? wavelengthCode : 1);
    EventTable.AnalysedWavelengthCode[slot] = engine.TraceWavelengthCode;
    return true;
}

} // namespace

int TraceAnalyzer::MeasureEventsWithRows(const uint16_t* samples, double spacing, float lossFactor,
                                         const EventPositionList& list, int wavelengthCode,
                                         int rangeIndex, int pulseNs, int slot) {
    for (std::string& row : EventRows) {
        row.clear();
    }
    if (!IsTraceSlot(slot)) {
        return 0;
    }
    AdoptList(*this, list, true);
    if (EventList[0] == 0) {
        return 1;
    }
    if (!PrepareMeasurement(*this, samples, spacing, wavelengthCode, rangeIndex, pulseNs, slot)) {
        return 0;
    }
    Measurement(*this, true, lossFactor, slot).Run(TracePulseNs);
    return 1;
}

int TraceAnalyzer::MeasureEvents(const uint16_t* samples, double spacing, float lossFactor,
                                 const EventPositionList& list, int wavelengthCode, int rangeIndex,
                                 int pulseNs, int slot) {
    if (!IsTraceSlot(slot)) {
        return 0;
    }
    AdoptList(*this, list, false);
    if (EventList[0] == 0) {
        EventTable.EventCount[slot] = 0;
        return 1;
    }
    if (!PrepareMeasurement(*this, samples, spacing, wavelengthCode, rangeIndex, pulseNs, slot)) {
        EventTable.EventCount[slot] = 0;
        return 0;
    }
    Measurement(*this, false, lossFactor, slot).Run(TracePulseNs);
    return 1;
}
