#include "analysis/SectionLines.h"

#include "analysis/LossStepPlacement.h"
#include "analysis/TraceAnalyzer.h"
#include "analysis/TypicalAttenuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>

namespace {

constexpr int kClearOfNoise = 2000; // over the signal margin: clearly above the noise
constexpr int kClearOfFloor = 3000; // 3 dB: the light is twice the noise
constexpr int kFlatTopSamples = 3;  // a clipped stretch converts to one exact level
constexpr int kClearBlock = 20;
// The settling test compares the mean of a block with that of the block a few receiver time
// constants later: while the trace falls faster than fibre between them, the receiver is still
// settling from the event (a reflection, or a large step, leaves a tail of a few time constants
// that is large against the backscatter behind it).
constexpr double kSettleLagFilters = 3.0;
constexpr int kMinSettleLag = 3;
constexpr int kMinSettleBlock = 4;
constexpr int kNoisePoints = 64;
constexpr double kSettleNoiseSpreads = 3.0;
constexpr int kMinSettleAllowance = 2;             // 0.002 dB
constexpr double kSpreadOfSteps = 1.4826 / 1.4142; // median step to one sample's spread
constexpr int kMinBaseline = 20;
constexpr double kLevelsPerDecade = 5000.0;
constexpr double kTailShare = 2.3e-4; // of the backscatter: 0.0005 dB
// An event placed at the start of its fall may lie a little late: the line before it stops
// short by a few points and a share of the pulse.
constexpr int kGuardPoints = 2;
constexpr double kGuardPulseShare = 0.05;
// A step inside a stretch of fibre: the lines on either side leave out its fall, the pulse and
// five receiver time constants; a stretch is cut at one that stands four standard errors out.
constexpr double kStepSettleFilters = 5.0;
constexpr double kBreakSpreads = 5.0;
constexpr int kScanPerDeadZone = 2;
constexpr int kMaxStepDepth = 4;

} // namespace

double Moments::Residual() const {
    return sxx > 0 ? std::max(syy - sxy * sxy / sxx, 0.0) : std::max(syy, 0.0);
}

int IndependentSampleStep(const TraceSlot& trace) {
    return IndependentSampleStep(trace, 0, kTracePoints - 1);
}

int IndependentSampleStep(const TraceSlot& trace, int from, int to) {
    constexpr int kBlock = 256;
    constexpr int kLags = 4; // 1, 2, 4, 8
    constexpr int kLongestLag = 1 << (kLags - 1);
    constexpr double kGrowth = 1.2; // a step that grows by more with the lag is still correlated
    constexpr int kQuantum = 2;     // steps this small are rounding, not noise
    from = std::max(from, 0);
    to = std::min(to, kTracePoints - 1);
    const int blocks = std::max(0, (to - from + 1 - kLongestLag) / kBlock);
    // The mean step at each lag, block by block, about the block's own mean step (the fibre's
    // slope): a block over an event or in the dark says little, the middle of all blocks tells.
    std::array<std::array<double, kLags>, kTracePoints / kBlock> sums{};
    for (int b = 0; b < blocks; ++b) {
        const int first = from + b * kBlock;
        for (int l = 0; l < kLags; ++l) {
            const int lag = 1 << l;
            int64_t sum = 0;
            for (int i = first; i < first + kBlock; ++i) {
                sum += trace[i + lag] - trace[i];
            }
            const double mean = static_cast<double>(sum) / kBlock;
            double total = 0;
            for (int i = first; i < first + kBlock; ++i) {
                total += std::fabs(trace[i + lag] - trace[i] - mean);
            }
            sums[b][l] = total;
        }
    }
    int lag = 0;
    for (; lag + 1 < kLags; ++lag) {
        std::vector<double> growth;
        for (const auto& block : std::span(sums).first(static_cast<size_t>(blocks))) {
            if (block[lag] > kQuantum * kBlock) {
                growth.push_back(static_cast<double>(block[lag + 1]) / block[lag]);
            }
        }
        // Too few blocks above the rounding: the trace is too quiet to tell, and its points are
        // taken as they come.
        if (4 * static_cast<int>(growth.size()) < blocks) {
            break;
        }
        std::nth_element(growth.begin(), growth.begin() + growth.size() / 2, growth.end());
        if (growth[growth.size() / 2] <= kGrowth) {
            break;
        }
    }
    return 1 << lag;
}

bool SectionLine::Valid() const {
    return Count() >= SectionLines::kMinPoints && std::isfinite(slope) &&
           std::isfinite(intercept) && std::isfinite(sigma) && slopeSxx > 0 && anchorCount > 0;
}

double SectionLine::LevelError(double x) const {
    if (anchorCount <= 0 || slopeSxx <= 0) {
        return 1e9;
    }
    const double d = x - anchorCentre;
    return sigma * std::sqrt(sampleStep * (1.0 / anchorCount + d * d / slopeSxx));
}

double SectionLine::SlopeError() const {
    return slopeSxx > 0 ? sigma * std::sqrt(sampleStep / slopeSxx) : 1e9;
}

TraceSums::TraceSums() : y_(kTracePoints + 1), xy_(kTracePoints + 1), yy_(kTracePoints + 1) {}

void TraceSums::Load(const TraceSlot& trace) {
    for (int i = 0; i < kTracePoints; ++i) {
        const int64_t y = trace[i];
        y_[i + 1] = y_[i] + y;
        xy_[i + 1] = xy_[i] + i * y;
        yy_[i + 1] = yy_[i] + y * y;
    }
}

Moments TraceSums::Over(int first, int last) const {
    Moments m;
    first = std::clamp(first, 0, kTracePoints - 1);
    last = std::clamp(last, 0, kTracePoints - 1);
    const int64_t n = last - first + 1;
    if (n < 1) {
        return m;
    }
    // Exact integer sums over u = x - first; the differences that cancel are taken in integers.
    const int64_t sy = y_[last + 1] - y_[first];
    const int64_t suy = (xy_[last + 1] - xy_[first]) - first * sy;
    const int64_t syy = yy_[last + 1] - yy_[first];
    const int64_t su = n * (n - 1) / 2;
    const auto nl = static_cast<long double>(n);
    m.n = static_cast<double>(n);
    m.mean = static_cast<double>(static_cast<long double>(sy) / nl);
    m.centre = first + (m.n - 1) / 2;
    m.sxx = static_cast<double>(nl * (nl * nl - 1) / 12);
    m.sxy = static_cast<double>(static_cast<long double>(n * suy - su * sy) / nl);
    m.syy = static_cast<double>(static_cast<long double>(n * syy - sy * sy) / nl);
    return m;
}

SectionLine TraceSums::Fit(int first, int last) const {
    SectionLine line;
    const Moments m = Over(first, last);
    line.first = std::clamp(first, 0, kTracePoints - 1);
    line.last = line.first + static_cast<int>(m.n) - 1;
    if (m.n < 3) {
        return line;
    }
    line.slope = m.Slope();
    line.intercept = m.mean - line.slope * m.centre;
    line.sigma = std::sqrt(m.Residual() / (m.n - 2));
    line.anchorCount = m.n;
    line.anchorCentre = m.centre;
    line.slopeSxx = m.sxx;
    return line;
}

double TraceSums::Mean(int first, int last) const {
    if (first > last) {
        std::swap(first, last);
    }
    first = std::clamp(first, 0, kTracePoints - 1);
    last = std::clamp(last, 0, kTracePoints - 1);
    return static_cast<double>(y_[last + 1] - y_[first]) / (last - first + 1);
}

const TraceTraits& TraitsOf(TraceAnalyzer& engine, const TraceSlot& trace) {
    TraceTraits& t = engine.Traits;
    if (!t.known || t.trace != trace) {
        t.trace = trace;
        t.known = true;
        t.sampleStep = IndependentSampleStep(trace);
        t.flatTop = FlatTopOf(trace);
        t.sumsLoaded = false;
    }
    return t;
}

const TraceSums& SumsOf(TraceAnalyzer& engine, const TraceSlot& trace) {
    TraitsOf(engine, trace);
    TraceTraits& t = engine.Traits;
    if (!t.sumsLoaded) {
        if (!t.sums) {
            t.sums = std::make_shared<TraceSums>();
        }
        t.sums->Load(trace);
        t.sumsLoaded = true;
    }
    return *t.sums;
}

bool StartsClipped(const TraceSlot& trace, int edge, int fullScale) {
    constexpr int kClippedPoints = 3;
    const int last = std::min(edge + kClippedPoints, kTracePoints) - 1;
    if (fullScale <= 0 || edge < 0 || edge > last) {
        return false;
    }
    for (int x = edge; x <= last; ++x) {
        if (!IsClippedLevel(trace[static_cast<size_t>(x)], fullScale)) {
            return false;
        }
    }
    return true;
}

int FlatTopOf(const TraceSlot& trace) {
    const int top = *std::max_element(trace.begin(), trace.end());
    return std::count(trace.begin(), trace.end(), top) >= kFlatTopSamples ? top : 0;
}

std::function<int(int point)> FullScaleOf(const TraceMakeup& makeup, const TraceSlot& trace) {
    return FullScaleOf(makeup, FlatTopOf(trace));
}

std::function<int(int point)> FullScaleOf(const TraceMakeup& makeup, int flatTop) {
    return [makeup, flatTop](int p) {
        const TracePiece* piece = makeup.PieceAt(p);
        return piece != nullptr ? piece->fullScaleLevel : flatTop;
    };
}

SectionContext EngineSectionContext(TraceAnalyzer& engine, const TraceSums& sums,
                                    std::function<int(int point)> pulseNsAt) {
    SectionContext c;
    c.trace = &engine.WorkTrace;
    c.sums = &sums;
    c.spacing = engine.SampleSpacing;
    int32_t floor = 0;
    const int amplitude = engine.EstimateNoise(&floor);
    c.floor = floor;
    c.clearLevel = floor + LevelThresholdFor(amplitude) + kClearOfNoise;
    c.stepLevel =
        std::min(c.clearLevel, std::max(floor + kClearOfFloor, engine.LitLevel(kClearBlock)));
    const int code = IsWavelengthCode(engine.TraceWavelengthCode) ? engine.TraceWavelengthCode : 1;
    c.fibreDropPerSample = 2 * TypicalAttenuation[code] * engine.SampleSpacing;
    const TraceTraits& traits = TraitsOf(engine, engine.WorkTrace);
    c.sampleStep = traits.sampleStep;
    c.pulseNsAt = std::move(pulseNsAt);
    c.makeup = engine.Makeup;
    c.fullScaleAt = FullScaleOf(engine.Makeup, traits.flatTop);
    return c;
}

int SectionLines::PulsePoints(int point) const {
    return static_cast<int>(std::ceil(c_.pulseNsAt(point) * kPulseMetresPerNs / c_.spacing));
}

double SectionLines::FilterPoints(int point) const {
    return ReceiverTimeConstantNs(c_.pulseNsAt(point)) * kPulseMetresPerNs / c_.spacing;
}

int SectionLines::PastFullScale(int first, int limit) const {
    const TraceSlot& t = *c_.trace;
    int x = std::max(first, 0);
    while (x < limit && x < kTracePoints) {
        const int full = c_.fullScaleAt(x);
        if (!IsClippedLevel(t[x], full)) {
            break;
        }
        ++x;
    }
    return x;
}

int SectionLines::SettledAfter(int q, int limit) const {
    const TraceSlot& t = *c_.trace;
    limit = std::min(limit, kTracePoints - 1);
    const double tau = FilterPoints(q);
    const int start =
        PastFullScale(q + PulsePoints(q) + static_cast<int>(std::ceil(2 * tau)), limit);
    const int lag = std::max(kMinSettleLag, static_cast<int>(std::ceil(kSettleLagFilters * tau)));
    const int block = std::max(kMinSettleBlock, static_cast<int>(std::ceil(tau)));
    // The noise of one sample, from the steps between samples a little further on.
    const int step = std::max(1, c_.sampleStep);
    std::vector<int> steps;
    const int from = std::min(start + 2 * lag, limit);
    for (int i = from + step; i < std::min(from + kNoisePoints * step, limit); ++i) {
        steps.push_back(std::abs(t[i] - t[i - step]));
    }
    double spread = 0;
    if (!steps.empty()) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        spread = kSpreadOfSteps * steps[steps.size() / 2];
    }
    const double allowance =
        std::max<double>(kMinSettleAllowance,
                         kSettleNoiseSpreads * spread * std::sqrt(2.0 * step / block)) +
        c_.fibreDropPerSample * lag;
    int x = start;
    while (x + lag + block - 1 <= limit) {
        const double drop =
            c_.sums->Mean(x, x + block - 1) - c_.sums->Mean(x + lag, x + lag + block - 1);
        if (drop <= allowance) {
            break;
        }
        x += std::max(1, block / 2);
    }
    // Below the noise the tail goes on: the receiver's exponential, from the light over the
    // backscatter where it starts, takes ln(excess / share) time constants to sink to a share of
    // it that no line fitted after it would notice.
    const int baseLast = std::min(limit, x + std::max(kMinBaseline, 4 * lag));
    if (tau > 0 && baseLast - x + 1 >= kMinBaseline) {
        const double centre = (x + baseLast) / 2.0;
        const double base =
            c_.sums->Mean(x, baseLast) + 0.5 * c_.fibreDropPerSample * (centre - start);
        const double lift = c_.sums->Mean(start, start + 1) - base;
        const double excess = std::pow(10.0, lift / kLevelsPerDecade) - 1.0;
        // A short section keeps the points a line needs: the tail then bends it a little, which
        // beats no line at all.
        if (excess > kTailShare) {
            const int tailEnd =
                start + static_cast<int>(std::ceil(tau * std::log(excess / kTailShare)));
            x = std::max(x, std::min(tailEnd, limit - kMinPoints + 1));
        }
    }
    return std::min(x, limit);
}

int SectionLines::PlainBefore(int first, int last) const {
    constexpr int kCuts = 8;
    constexpr double kFallSpreads = 5.0;
    const int step = std::max(1, (last - first + 1) / kCuts);
    int x = first;
    while (last - x + 1 >= kMinPoints) {
        const SectionLine line = c_.sums->Fit(x, last);
        if (line.slope >= -c_.fibreDropPerSample - kFallSpreads * line.SlopeError()) {
            return x;
        }
        x += step;
    }
    return x;
}

int SectionLines::LastBefore(int p) const {
    return p - kGuardPoints -
           static_cast<int>(std::ceil(kGuardPulseShare * PulsePoints(std::max(p, 0))));
}

// The light fades there for good where two blocks in a row sink to the clear level: one alone
// may be the noise.
int SectionLines::ClearEnd(int first, int last, int level) const {
    for (int x = first; x + 2 * kClearBlock - 1 <= last; x += kClearBlock) {
        if (c_.sums->Mean(x, x + kClearBlock - 1) <= level &&
            c_.sums->Mean(x + kClearBlock, x + 2 * kClearBlock - 1) <= level) {
            return x - 1;
        }
    }
    return last;
}

SectionLines::Span SectionLines::PlainSpan(int q, int p, bool nearP, int level,
                                           std::vector<Span>* others) const {
    const int last0 = LastBefore(p);
    const Span span{SettledAfter(q, last0), last0};
    if (span.last - span.first + 1 < kMinPoints) {
        return {};
    }
    // A joined trace: the two measurements meet with a level shift known only so well, and a
    // line across the edge would take it for slope. The piece nearest the end the line is read
    // at is fitted, without the points its receiver clipped (a stretch where neither
    // measurement holds light below full scale).
    std::vector<Span> pieces{span};
    for (int k = 1; k < c_.makeup.count; ++k) {
        const int edge = c_.makeup.pieces[k].firstPoint;
        if (edge > pieces.back().first && edge <= pieces.back().last) {
            const int end = pieces.back().last;
            pieces.back().last = edge - 1;
            pieces.push_back({edge, end});
        }
    }
    if (nearP) {
        std::reverse(pieces.begin(), pieces.end());
    }
    const TraceSlot& t = *c_.trace;
    Span chosen;
    for (Span piece : pieces) {
        // A measurement starting behind the event sees it through its own pulse: a wider one
        // is still on the event's fall where the stretch starts.
        if (piece.first > span.first) {
            piece.first = std::max(piece.first,
                                   q + PulsePoints(piece.first) +
                                       static_cast<int>(std::ceil(2 * FilterPoints(piece.first))));
        }
        // One measurement's stretch: one full scale over it.
        const int full = piece.last >= piece.first ? c_.fullScaleAt(piece.first) : 0;
        auto clipped = [&](int x) { return IsClippedLevel(t[x], full); };
        if (nearP) {
            for (int x = piece.last; x >= piece.first; --x) {
                if (clipped(x)) {
                    piece.first = x + 1;
                    break;
                }
            }
        } else {
            for (int x = piece.first; x <= piece.last; ++x) {
                if (clipped(x)) {
                    piece.last = x - 1;
                    break;
                }
            }
        }
        piece.last = ClearEnd(piece.first, piece.last, level);
        if (piece.last - piece.first + 1 < kMinPoints) {
            continue;
        }
        if (chosen.last < chosen.first) {
            chosen = piece;
            if (others == nullptr) {
                break;
            }
        } else {
            others->push_back(piece);
        }
    }
    return chosen;
}

SectionLine SectionLines::Between(int q, int p, bool nearP) const {
    std::vector<Span> others;
    Span span = PlainSpan(q, p, nearP, c_.clearLevel, &others);
    if (span.last - span.first + 1 < kMinPoints) {
        return {};
    }
    // A line past an event shorter than the event's pulse may lie on the end of its spread (a
    // wide pulse's fall into the noise, where the settling test reads only the noise): it starts
    // where the trace falls no faster than fibre, or there is none.
    if (!nearP && span.last - span.first + 1 < PulsePoints(q)) {
        span.first = PlainBefore(span.first, span.last);
        if (span.last - span.first + 1 < kMinPoints) {
            return {};
        }
    }
    std::vector<SectionStep> steps;
    FindSteps(span, kBreakSpreads, 0, steps);
    std::sort(steps.begin(), steps.end(),
              [](const SectionStep& a, const SectionStep& b) { return a.at < b.at; });
    // The pieces between the steps, each with enough points to count.
    std::vector<Span> pieces;
    int from = span.first;
    for (const SectionStep& step : steps) {
        pieces.push_back({from, step.at - kGuardPoints});
        from = step.at + StepDeadPoints(step.at);
    }
    pieces.push_back({from, span.last});
    std::erase_if(pieces,
                  [](const Span& piece) { return piece.last - piece.first + 1 < kMinPoints; });
    if (pieces.empty()) {
        return {};
    }
    double sxy = 0;
    double sxx = 0;
    double points = 0;
    std::vector<Moments> moments;
    for (const Span& piece : pieces) {
        moments.push_back(c_.sums->Over(piece.first, piece.last));
        sxy += moments.back().sxy;
        sxx += moments.back().sxx;
        points += moments.back().n;
    }
    // The sum of squares of the pieces about their lines of one slope.
    auto residualAt = [&moments](double slope) {
        double sum = 0;
        for (const Moments& m : moments) {
            sum += std::max(m.syy - 2 * slope * m.sxy + slope * slope * m.sxx, 0.0);
        }
        return sum;
    };
    double slope = sxx > 0 ? sxy / sxx : 0.0;
    double residual = residualAt(slope);
    const double freedom = points - static_cast<double>(pieces.size()) - 1;
    // The other measurement of a joined trace over the same section sees the same fibre: its
    // level stands off by the join's shift, but its slope is the fibre's. Each slope counts by
    // its own precision, so a short stretch of a noisy narrow front reads the slope of the long
    // averaged back beside it, and the back is not disturbed by the front's noise.
    if (!others.empty() && freedom > 0 && residual > 0) {
        const double ownVariance = residual / freedom;
        double wsxy = sxy / ownVariance;
        double wsxx = sxx / ownVariance;
        for (const Span& other : others) {
            const Moments m = c_.sums->Over(other.first, other.last);
            const double variance = m.n > 2 ? m.Residual() / (m.n - 2) : 0.0;
            if (variance > 0) {
                wsxy += m.sxy / variance;
                wsxx += m.sxx / variance;
            }
        }
        if (wsxx > 0) {
            slope = wsxy / wsxx;
            sxx = wsxx * ownVariance;
            residual = residualAt(slope);
        }
    }
    const size_t anchor = nearP ? pieces.size() - 1 : 0;
    const Moments& a = moments[anchor];
    SectionLine line;
    line.first = pieces[anchor].first;
    line.last = pieces[anchor].last;
    line.slope = slope;
    line.intercept = a.mean - slope * a.centre;
    line.sigma = freedom > 0 ? std::sqrt(residual / freedom) : 0.0;
    line.anchorCount = a.n;
    line.anchorCentre = a.centre;
    line.slopeSxx = sxx;
    line.sampleStep = c_.sampleStep;
    return line;
}

int SectionLines::StepDeadPoints(int at) const {
    return PulsePoints(at) + static_cast<int>(std::ceil(kStepSettleFilters * FilterPoints(at))) +
           kGuardPoints;
}

SectionStep SectionLines::StepBetweenLines(int first, int at, int last) const {
    const int afterFirst = at + StepDeadPoints(first);
    const Moments l = c_.sums->Over(first, at - kGuardPoints);
    const Moments r = c_.sums->Over(afterFirst, last);
    if (l.n < kMinPoints || r.n < kMinPoints) {
        return {at, 0.0, 0.0};
    }
    const double size =
        (l.mean + l.Slope() * (at - l.centre)) - (r.mean + r.Slope() * (at - r.centre));
    const double vl = l.Residual() / (l.n - 2);
    const double vr = r.Residual() / (r.n - 2);
    const double dl = at - l.centre;
    const double dr = at - r.centre;
    const double variance =
        c_.sampleStep * (vl * (1 / l.n + dl * dl / l.sxx) + vr * (1 / r.n + dr * dr / r.sxx));
    const double error = variance > 0 ? std::sqrt(variance) : 0.0;
    const double spreads = error > 0 ? std::fabs(size) / error : 0.0;
    return {at, size, spreads, error, first, at - kGuardPoints, afterFirst, last};
}

// The step between two independent lines, each fitted up to a candidate start, that stands out
// most: a coarse scan over the span, then every point around the best.
bool SectionLines::BestStep(Span span, SectionStep& best) const {
    const int dead = StepDeadPoints(span.first);
    const int lo = span.first + kMinPoints + kGuardPoints;
    const int hi = span.last - dead - kMinPoints;
    if (hi < lo) {
        return false;
    }
    auto test = [&](int t, SectionStep& out) { out = StepBetweenLines(span.first, t, span.last); };
    // A step stands out over the stretch its own fall leaves out, so the scan steps half of it.
    const int stride = std::max(1, dead / kScanPerDeadZone);
    best = {};
    SectionStep candidate;
    for (int t = lo; t <= hi; t += stride) {
        test(t, candidate);
        if (candidate.spreads > best.spreads) {
            best = candidate;
        }
    }
    const int centre = best.at;
    for (int t = std::max(lo, centre - stride + 1); t <= std::min(hi, centre + stride - 1); ++t) {
        test(t, candidate);
        if (candidate.spreads > best.spreads) {
            best = candidate;
        }
    }
    return best.spreads > 0;
}

void SectionLines::FindSteps(Span span, double spreads, int depth,
                             std::vector<SectionStep>& out) const {
    SectionStep best;
    if (depth >= kMaxStepDepth || !BestStep(span, best) || best.spreads < spreads) {
        return;
    }
    out.push_back(best);
    FindSteps({span.first, best.at - kGuardPoints}, spreads, depth + 1, out);
    FindSteps({best.at + StepDeadPoints(best.at), span.last}, spreads, depth + 1, out);
}

bool SectionLines::StepStretch(int q, int p, int at, int& first, int& last) const {
    for (const bool nearP : {false, true}) {
        const Span span = PlainSpan(q, p, nearP, c_.stepLevel);
        if (span.last - span.first + 1 >= kMinPoints && at >= span.first && at <= span.last) {
            first = span.first;
            last = span.last;
            return true;
        }
    }
    return false;
}

std::vector<SectionStep> SectionLines::StepsBetween(int q, int p, double spreads) const {
    std::vector<SectionStep> out;
    // Each measurement of a joined trace on its own: its edge is no step of the fibre.
    // A step stands out of the noise's block means well before the light is clear of the
    // noise enough for a line to measure a slope on: the search goes down to that level.
    const Span far = PlainSpan(q, p, false, c_.stepLevel);
    const Span near = PlainSpan(q, p, true, c_.stepLevel);
    FindSteps(far, spreads, 0, out);
    if (near.first != far.first || near.last != far.last) {
        FindSteps(near, spreads, 0, out);
    }
    std::sort(out.begin(), out.end(),
              [](const SectionStep& a, const SectionStep& b) { return a.at < b.at; });
    return out;
}
