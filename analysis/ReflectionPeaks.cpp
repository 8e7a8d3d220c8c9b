#include "analysis/ReflectionPeaks.h"

#include "analysis/LossStepPlacement.h"
#include "analysis/SectionLines.h"
#include "analysis/TraceWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kMinPeak = 100; // 0.1 dB
constexpr int kNoiseSpan = 40;
constexpr int kRiseSpan = 3;
constexpr int kRiseLead = 5; // the passes place a reflection at its rise or just after it
constexpr double kSpreadOfSteps = 0.886; // sigma from the mean step of Gaussian noise
constexpr int kFallBackSpan = 10;
constexpr int kFallBackReach = 4; // pulses
constexpr double kPeakSpreads = 6.0;
constexpr int kMinMeanPulse = 4; // a pulse this many points long averages its noise down
constexpr int kMaxEdgeHalf = 20;
constexpr double kEndFallPulses = 1.25;

struct Neighbourhood {
    int p = 0;
    int lo = 0;      // first point the rise may start at
    int clearOf = 0; // first point past the pulse of the event before
    int previous = 0;
    int hi = 0;   // last point it may start at
    int next = 0; // last point before the next event
    int reach = 0;
    int lag = 0; // how far behind its foot the event may lie
    int pulse = 1;
    double filter = 0; // the receiver's time constant, in points
    // The noise is read about the line of the backscatter too, and the larger spread holds.
    bool spreadAboutLine = false;
};

// The neighbourhood of event k (1-based); `behindFoot` lets the event lie that many points
// further behind the foot of its rise than the pulse.
Neighbourhood Around(const TraceAnalyzer& engine, int k, const PeakContext& c, int behindFoot = 0) {
    const int count = engine.EventList[0];
    Neighbourhood n;
    n.p = ListedPosition(engine.EventList[k]);
    n.pulse = std::max(1, static_cast<int>(c.pulseNsAt(n.p) * kMetresPerPulseNs / c.spacing));
    n.reach = std::clamp(n.pulse + 10, 10, 2000);
    n.filter = ReceiverTimeConstantNs(c.pulseNsAt(n.p)) * kPulseMetresPerNs / c.spacing;
    const int previous = k > 1 ? ListedPosition(engine.EventList[k - 1]) : 0;
    n.lag = n.reach + behindFoot;
    n.lo = std::max(previous + 1, n.p - n.lag);
    // A clipped top lasts past the pulse while the receiver recovers, and the passes may find the
    // reflection at the end of it: the rise lies in front of the whole clipped stretch.
    if (c.fullScaleAt) {
        int clipped = n.lo;
        while (clipped > previous + 1 &&
               IsClippedLevel(SampleAt(*c.raw, clipped), c.fullScaleAt(clipped))) {
            --clipped;
        }
        if (clipped < n.lo) {
            n.lo = std::max(previous + 1, clipped - n.reach);
        }
    }
    n.previous = previous;
    n.clearOf = k > 1 ? previous + n.reach : 1;
    n.next = k < count ? ListedPosition(engine.EventList[k + 1]) - 1 : kLastSample;
    n.hi = std::min(n.next, n.p + kRiseLead);
    return n;
}

// The spread of one independent sample over the points before `at`.
double SpreadBefore(const TraceSlot& raw, int at, int step) {
    int64_t steps = 0;
    for (int i = at - kNoiseSpan * step; i < at; ++i) {
        steps += std::abs(SampleAt(raw, i) - SampleAt(raw, i - step));
    }
    return kSpreadOfSteps * static_cast<double>(steps) / (kNoiseSpan * step);
}

// The spread of the points before `at` about their line. The receiver's filter ties
// neighbouring samples together where its time constant spans several of them, and their steps
// then understate the noise of one sample.
double SpreadAboutLineBefore(const TraceSlot& raw, int at, int step) {
    const int first = at - kNoiseSpan * step;
    const int last = at - 1;
    const TraceLine line = FitTraceLine(raw, first, last);
    return std::sqrt(line.residual / std::max(1, last - first - 1));
}

// The lowest level the trace falls back to after a reflection at foot: a clipped one stays at
// full scale past its pulse while the receiver recovers, so it is looked for over a few pulses.
int FallBack(const TraceSlot& raw, int foot, int reach) {
    int after = ClippedMean(raw, foot + reach + 1, foot + 2 * reach);
    for (int first = foot + 2 * reach + 1; first + kFallBackSpan <= foot + kFallBackReach * reach;
         first += kFallBackSpan) {
        after = std::min(after, ClippedMean(raw, first, first + kFallBackSpan - 1));
    }
    return after;
}

// Where the trace rises most: over kRiseSpan points, or, for a pulse long enough to average
// over, between the means of two stretches of half a pulse on either side (a single noise spike
// would pass for the steepest rise of a few points). Returns the rise and its height.
std::pair<int, int> SteepestRise(const TraceSlot& raw, const Neighbourhood& n, int sampleStep) {
    int rise = n.p;
    int steepest = 0;
    if (n.pulse < kMinMeanPulse * sampleStep) {
        for (int i = n.lo; i + kRiseSpan <= n.hi; ++i) {
            const int up = SampleAt(raw, i + kRiseSpan) - SampleAt(raw, i);
            if (up > steepest) {
                steepest = up;
                rise = i;
            }
        }
        return {rise, steepest};
    }
    const int half = std::clamp(n.pulse / 2, 2, kMaxEdgeHalf);
    // The stretch before the rise stays past the event before.
    const int lo = std::max(n.lo, n.previous + 1 + half);
    int64_t before = 0;
    int64_t after = 0;
    for (int i = 0; i < half; ++i) {
        before += SampleAt(raw, lo - half + i);
        after += SampleAt(raw, lo + i);
    }
    for (int x = lo; x <= n.hi; ++x) {
        const auto up = static_cast<int>((after - before) / half);
        if (up > steepest) {
            steepest = up;
            rise = x;
        }
        before += SampleAt(raw, x) - SampleAt(raw, x - half);
        after += SampleAt(raw, x + half) - SampleAt(raw, x);
    }
    return {rise, steepest};
}

// Where a rise found there would start: its foot, walked down the rise from its steepest part
// while the points below stand clearly lower; with the noise of one sample before it.
struct Rise {
    int foot = 0;
    int height = 0; // of the steepest part
    double spread = 0;
    bool pastStart = false; // the rise climbs on in front of where the search starts
};

// The receiver's filter rounds the rise off: the steps between single points near its top, and
// on a noisy trace near its foot too, are no larger than the noise, and the walk down the steps
// stops on the rise. The rise starts where the trace leaves the backscatter: from the foot found
// so, the foot moves down while the point below still stands clearly over the line of the
// backscatter before the rise (fitted clear of the few filter time constants the rise may span).
int FootOnTheLine(const TraceSlot& raw, const Neighbourhood& n, int foot, int sampleStep) {
    constexpr double kOverLine = 2.0; // spreads of one sample
    constexpr double kShareOfRise = 0.1;
    constexpr double kRiseFilters = 4.0;
    const int last =
        foot - std::max(kRiseSpan, static_cast<int>(std::ceil(kRiseFilters * n.filter))) - 1;
    const int first = std::max({last - kNoiseSpan * sampleStep + 1, n.lo, n.clearOf});
    if (last - first + 1 < kNoiseSpan / 2) {
        return foot;
    }
    const TraceLine line = FitTraceLine(raw, first, last);
    const double residual = line.residual / std::max(1.0, last - first - 1.0);
    // A strong reflection's rise has a skirt of its own well over the noise: the foot is where
    // the rise has climbed a tenth of its height at least.
    int top = SampleAt(raw, foot);
    for (int x = foot; x <= std::min(foot + n.reach, n.next); ++x) {
        top = std::max(top, SampleAt(raw, x));
    }
    const double margin =
        std::max(kOverLine * std::sqrt(residual), kShareOfRise * (top - line.At(foot)));
    int at = foot;
    while (at - 1 > last && SampleAt(raw, at - 1) > line.At(at - 1) + margin) {
        --at;
    }
    // The last point before the rise: the first one on it stands over the line.
    return at < foot ? at - 1 : foot;
}

Rise RiseOf(const TraceSlot& raw, const Neighbourhood& around, int sampleStep) {
    // The passes may find a reflection of a pulse a few points long well behind its top, past
    // its fall, and the search then starts on its rise: the steepest part found at the search's
    // start is no rise's own, and the rise is looked for again from further in front, up to the
    // event in front.
    Neighbourhood n = around;
    auto [rise, steepest] = SteepestRise(raw, n, sampleStep);
    if (rise < around.lo + kRiseSpan && around.lo > around.previous + 1) {
        n.lo = std::max(around.previous + 1, around.lo - 2 * around.reach);
        std::tie(rise, steepest) = SteepestRise(raw, n, sampleStep);
    }
    Rise r;
    r.height = steepest;
    // The noise before the rise, clear of the points the filter spreads it over.
    r.spread = SpreadBefore(raw, rise - kRiseSpan, sampleStep);
    if (n.spreadAboutLine) {
        r.spread = std::max(r.spread, SpreadAboutLineBefore(raw, rise - kRiseSpan, sampleStep));
    }
    const int step = std::max(kMinPeak / 5, static_cast<int>(3 * r.spread));
    int foot = rise;
    for (int j = rise + 1; j <= std::min(rise + kRiseSpan, n.hi); ++j) {
        if (SampleAt(raw, j) - SampleAt(raw, j - 1) >
            SampleAt(raw, foot + 1) - SampleAt(raw, foot)) {
            foot = j - 1;
        }
    }
    while (foot > n.lo && SampleAt(raw, foot - 1) + step < SampleAt(raw, foot)) {
        --foot;
    }
    r.foot = FootOnTheLine(raw, n, foot, sampleStep);
    r.pastStart = r.foot < around.lo;
    return r;
}

// The first point of the highest level from `from` to `to`.
int TopAfter(const TraceSlot& raw, int from, int to) {
    int top = from;
    for (int i = from + 1; i <= to; ++i) {
        if (SampleAt(raw, i) > SampleAt(raw, top)) {
            top = i;
        }
    }
    return top;
}

// The single-point test: the top after the foot over the backscatter before it and the level it
// falls back to.
bool PointPeak(const TraceSlot& raw, const Neighbourhood& n, const Rise& r) {
    const int margin = std::max(kMinPeak, static_cast<int>(kPeakSpreads * r.spread));
    int top = 0;
    for (int i = r.foot; i <= r.foot + n.reach; ++i) {
        top = std::max(top, SampleAt(raw, i));
    }
    const int before = ClippedMean(raw, r.foot - 10, r.foot - 1);
    const int after = FallBack(raw, r.foot, n.reach);
    return top > before + margin && top > after + margin;
}

// The mean power over first..last.
double MeanPower(const TraceSlot& raw, int first, int last) {
    double sum = 0;
    for (int i = first; i <= last; ++i) {
        sum += PowerOfLevel(SampleAt(raw, i));
    }
    return sum / std::max(1, last - first + 1);
}

// The spread in power of one independent sample over the points before `at`; with
// `aboutLine`, the spread of those powers about their line where that is larger (see
// SpreadAboutLineBefore).
double PowerSpreadBefore(const TraceSlot& raw, int at, int step, bool aboutLine) {
    const int first = at - kNoiseSpan * step;
    double steps = 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (int i = first; i < at; ++i) {
        const double y = PowerOfLevel(SampleAt(raw, i));
        steps += std::fabs(y - PowerOfLevel(SampleAt(raw, i - step)));
        const double x = i - first;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    const double spread = kSpreadOfSteps * steps / (kNoiseSpan * step);
    const double n = at - first;
    const double vx = sxx - sx * sx / n;
    const double cxy = sxy - sx * sy / n;
    const double vy = syy - sy * sy / n;
    if (!aboutLine || n < 3 || vx <= 0) {
        return spread;
    }
    return std::max(spread, std::sqrt(std::max(0.0, vy - cxy * cxy / vx) / (n - 2)));
}

// The pulse-mean test: the mean over the pulse from the foot against the means before and after
// it, for a pulse long enough to average the noise of single points down. The means are taken in
// power, which the reflection adds to and the receiver's noise spreads alike: in levels the noise
// of light a few dB over the floor swells and skews (a -42 dB end under 8 us at 44.7 km, 0.9 dB
// over the backscatter in front of it, stood only 4.6 spreads of level means out of it, and
// 8 in power). The foot keeps clear of the pulse of the event before: the fall from that
// reflection is not one of its own.
bool MeanPeak(const TraceSlot& raw, const Neighbourhood& n, const Rise& r, int sampleStep) {
    const int len = n.pulse;
    if (len < kMinMeanPulse * sampleStep || r.foot < n.clearOf) {
        return false;
    }
    const int side = std::max(len, kNoiseSpan);
    // Means over len and over side points, of independent samples every sampleStep points.
    const double spread = PowerSpreadBefore(raw, r.foot - kRiseSpan, sampleStep, n.spreadAboutLine);
    const double meanSpread = spread * std::sqrt(sampleStep * (1.0 / len + 1.0 / side));
    const double mean = MeanPower(raw, r.foot, r.foot + len - 1);
    const double before = MeanPower(raw, r.foot - side, r.foot - 1);
    const double after = MeanPower(raw, r.foot + len + n.reach, r.foot + len + n.reach + side - 1);
    const double margin =
        std::max(before * (PowerOfLevel(kMinPeak) - 1.0), kPeakSpreads * meanSpread);
    return mean > before + margin && mean > after + margin;
}

// Whether a rise at foot climbs from the front measurement of a joined trace onto the clipped
// start of the back one: the edge lies within the rise and the points from it hold full scale.
bool RiseOntoClippedJoin(const TraceSlot& raw, const Rise& r, const PeakContext& c) {
    if (!c.fullScaleAt) {
        return false;
    }
    for (int k = 1; k < c.makeup.count; ++k) {
        const int edge = c.makeup.pieces[k].firstPoint;
        if (edge < r.foot - kRiseSpan || edge > r.foot + kRiseSpan + 1) {
            continue;
        }
        if (StartsClipped(raw, edge, c.fullScaleAt(edge))) {
            return true;
        }
    }
    return false;
}

// A faint reflection (it stands out of the backscatter only in the mean over its pulse) rises
// by less than the noise of a single point, and no point on its rise tells where it starts. The
// trace there is the pulse's rectangle of light, through the receiver's filter, over the
// backscatter, whose loss step follows over the same pulse: the foot is where the start of that
// shape fits the trace best, in power, which uses every point of the rectangle and both its
// edges. The backscatter's lines are fitted in front of the search and past the latest fall.
int FaintFoot(const TraceSlot& raw, const Neighbourhood& n, double d, int foot, int step) {
    constexpr double kNoFilter = 1e-3; // points: a filter this fast passes the edges as they are
    constexpr double kSettled = 40.0;  // time constants
    const int reach = std::max(2, static_cast<int>(std::ceil(d / 2)));
    const int settle = static_cast<int>(std::ceil(5 * n.filter)) + 1;
    const int side = std::max(kNoiseSpan * step, static_cast<int>(std::ceil(d)));
    const int lo = std::max(foot - reach, n.clearOf);
    const int hi = std::min(foot + reach, n.p + kRiseLead);
    const int b1 = lo - settle;
    const int b0 = std::max(b1 - side, n.previous + 1);
    const int a0 = hi + static_cast<int>(std::ceil(d)) + settle;
    const int a1 = std::min(a0 + side, n.next);
    if (hi <= lo || b1 - b0 < kNoiseSpan / 2 || a1 - a0 < kNoiseSpan / 2) {
        return foot;
    }
    // The lines are fitted in power: past a fall into the noise the mean of the levels lies
    // below the log of the mean power.
    const auto powerLine = [&](int first, int last) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const double count = last - first + 1;
        for (int x = first; x <= last; ++x) {
            const double y = PowerOfLevel(SampleAt(raw, x));
            sx += x;
            sy += y;
            sxx += static_cast<double>(x) * x;
            sxy += x * y;
        }
        TraceLine line;
        const double vx = sxx - sx * sx / count;
        line.slope = vx > 0 ? (sxy - sx * sy / count) / vx : 0.0;
        line.intercept = (sy - line.slope * sx) / count;
        return line;
    };
    const TraceLine before = powerLine(b0, b1);
    const TraceLine after = powerLine(a0, a1);
    std::vector<double> observed;
    for (int x = b1 + 1; x < a0; ++x) {
        observed.push_back(PowerOfLevel(SampleAt(raw, x)));
    }
    const double tau = n.filter;
    // The filter's exponential of s points, gone past kSettled time constants.
    const auto decayed = [tau](double s) {
        return tau > kNoFilter && s < kSettled * tau ? std::exp(-s / tau) : 0.0;
    };
    const double pulseGone = 1.0 - decayed(d);
    // The misfit of the shape starting at t0, with the rectangle's height that fits it best.
    const auto cost = [&](double t0) {
        double rr = 0, rg = 0, gg = 0;
        for (int x = b1 + 1; x < a0; ++x) {
            const double s = x - t0;
            double y = 0;
            double g = 0;
            if (s > 0 && s <= d) {
                y = (s - tau * (1.0 - decayed(s))) / d;
                g = 1.0 - decayed(s);
            } else if (s > d) {
                y = 1.0 - (tau / d) * (decayed(s - d) - decayed(s));
                g = pulseGone * decayed(s - d);
            }
            y = std::clamp(y, 0.0, 1.0);
            const double r = observed[static_cast<size_t>(x - b1 - 1)] -
                             (before.At(x) * (1.0 - y) + after.At(x) * y);
            rr += r * r;
            rg += r * g;
            gg += g * g;
        }
        const double h = gg > 0 ? std::max(0.0, rg / gg) : 0.0;
        return rr - h * (2 * rg - h * gg);
    };
    // Whole points first, then a quarter point about the best of them.
    double best = 1e300;
    double bestStart = foot + 1;
    const auto tryStart = [&](double t0) {
        const double c = cost(t0);
        if (c < best) {
            best = c;
            bestStart = t0;
        }
    };
    for (int t0 = lo; t0 <= hi; ++t0) {
        tryStart(t0);
    }
    const double coarse = bestStart;
    for (const double t0 :
         {coarse - 0.75, coarse - 0.5, coarse - 0.25, coarse + 0.25, coarse + 0.5, coarse + 0.75}) {
        tryStart(t0);
    }
    // The last point before the rise.
    const int bestFoot = static_cast<int>(std::ceil(bestStart)) - 1;
    return bestFoot;
}

} // namespace

namespace {

// The entry of the event around n: reflective at the foot of its rise, or at its own position.
uint16_t ReflectionAround(const Neighbourhood& n, const PeakContext& c) {
    Rise r = RiseOf(*c.raw, n, c.sampleStep);
    // The event must lie on that reflection: at its foot, or within its pulse after it or after
    // its clipped top.
    int topEnd = r.foot;
    while (c.fullScaleAt && topEnd + 1 <= n.p &&
           IsClippedLevel(SampleAt(*c.raw, topEnd + 1), c.fullScaleAt(topEnd + 1))) {
        ++topEnd;
    }
    // A rise that climbs on in front of the search's start is the one the search lies on.
    const bool onIt = n.p <= std::max(topEnd, r.pastStart ? n.lo : 0) + n.lag && r.height > 0;
    const auto isPeak = [&](const Neighbourhood& at, const Rise& rise) {
        return !RiseOntoClippedJoin(*c.raw, rise, c) &&
               (PointPeak(*c.raw, at, rise) || MeanPeak(*c.raw, at, rise, c.sampleStep));
    };
    if (!onIt || !isPeak(n, r)) {
        return n.p;
    }
    // The passes fire on a smoothed trace: on a noisy one a reflection may be found well in
    // front of its rise, and the steepest rise near it is noise. The reflection's rise is the
    // steepest one up to its top.
    const int top = TopAfter(*c.raw, r.foot, std::min(n.next, r.foot + n.reach));
    if (top > n.hi) {
        Neighbourhood toTop = n;
        toTop.hi = top;
        const Rise rise = RiseOf(*c.raw, toTop, c.sampleStep);
        if (rise.height > r.height && isPeak(toTop, rise)) {
            r = rise;
        }
    }
    // An end's fall sinks into the noise, which no line past it stands for.
    if (n.next < kLastSample && !PointPeak(*c.raw, n, r)) {
        const double d = c.pulseNsAt(n.p) * kMetresPerPulseNs / c.spacing;
        r.foot = FaintFoot(*c.raw, n, d, r.foot, c.sampleStep);
    }
    return static_cast<uint16_t>(r.foot | kReflectiveFlag);
}

} // namespace

uint16_t ReflectionEntry(const TraceAnalyzer& engine, int k, const PeakContext& c) {
    const Neighbourhood n = Around(engine, k, c);
    const uint16_t entry = ReflectionAround(n, c);
    // The fibre's end is found where its light has sunk into the noise: behind a reflection
    // there, past its pulse and up to a pulse and a quarter down the fall that follows (a -28 dB
    // end under 1000 ns found 100 points behind its rise, its reflection then read as a gain).
    if (IsReflectiveEntry(entry) || k != engine.EventList[0] ||
        !FloorIsTheNoise(engine.FibreEndIndex)) {
        return entry;
    }
    // That search spans a long stretch of noisy light, and a noise peak there must not pass for
    // the end's reflection: the noise is read about the backscatter's line as well.
    const int fall = static_cast<int>(std::ceil(kEndFallPulses * n.pulse));
    Neighbourhood further = Around(engine, k, c, fall);
    further.spreadAboutLine = true;
    return ReflectionAround(further, c);
}

namespace {

// Whether event k (1-based) stands within the pulse in front of the next event, whose rise is
// the steeper one over both: on a noisy trace the passes may find one reflection twice, once a
// little early. The two cannot be told apart (a reflection hides what lies within its pulse) and
// are one event, the later one's.
bool InFrontOfTheNextRise(const TraceAnalyzer& engine, int k, const PeakContext& c) {
    if (k >= engine.EventList[0]) {
        return false;
    }
    const Neighbourhood own = Around(engine, k, c);
    const int next = ListedPosition(engine.EventList[k + 1]);
    if (next - own.p > own.pulse) {
        return false;
    }
    Neighbourhood both = own;
    both.hi = std::min(next + kRiseLead, kLastSample);
    const int rise = SteepestRise(*c.raw, both, c.sampleStep).first;
    return rise > own.hi;
}

} // namespace

void FlagReflectionPeaks(TraceAnalyzer& engine, const PeakContext& c) {
    for (int k = 1; k <= engine.EventList[0]; ++k) {
        if (InFrontOfTheNextRise(engine, k, c)) {
            engine.ManualMarks[k] |= engine.ManualMarks[k - 1];
            engine.DeleteEvent(k - 1);
            --k;
            continue;
        }
        engine.EventList[k] = ReflectionEntry(engine, k, c);
    }
}
