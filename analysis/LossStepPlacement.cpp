#include "analysis/LossStepPlacement.h"

#include "analysis/SectionLines.h"
#include "analysis/TraceWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double kNarrowestFilterNs = 5.0;
constexpr double kWidestFilterNs = 20.0;
constexpr double kFilterShareOfPulse = 0.25;

// The detection fires at most this many pulses after the step's start (plus the slack), and
// the fall has settled five filter time constants after the pulse.
constexpr double kSearchPulses = 1.25;
constexpr double kLeadPulses = 0.25;
constexpr int kSearchSlack = 20;
constexpr double kSettleFilters = 5.0;
constexpr int kMinFit = 20;        // samples a fibre line needs at least
constexpr int kBehindPulses = 3;   // the search reaches this many pulses further behind at most
constexpr int kFitPulses = 3;      // a line spans this many pulses,
constexpr int kMinFitLength = 200; // and this many samples at least
constexpr int kMinStep = 20;       // 0.02 dB: a smaller step has no fall to fit
constexpr int kCoarseSteps = 60;   // candidates of the first pass over the search range
constexpr double kFineStep = 0.1;  // samples
// The filter's exponential has died out this many time constants after the pulse.
constexpr double kSettledFilters = 15.0;
constexpr double kNoFilter = 1e-3; // samples: a filter this fast passes the ramp as it is
// The fibre's power falls by less than this share over the pulse: the ramp bends by a quarter of
// it at most, and is taken as linear.
constexpr double kNoDecay = 1e-3;
constexpr int kClearOfFloor = 3000;  // 3 dB: the light is twice the noise
constexpr int kNearTheNoise = 10000; // 10 dB: the noise fires the detection well ahead of a step

using Line = TraceLine;

// The line of `slope` through the mean of first..last.
Line ThroughMean(const TraceSlot& t, int first, int last, double slope) {
    double sum = 0;
    for (int x = first; x <= last; ++x) {
        sum += t[x];
    }
    Line line;
    line.slope = slope;
    line.intercept = sum / (last - first + 1) - slope * (first + last) / 2.0;
    return line;
}

// The variance of a fitted line's slope over n points, from the spread about it; no spread below
// the conversion's own step of one level.
double SlopeVariance(const Line& line, int n) {
    if (n < 3) {
        return 1e18;
    }
    const double spread = std::max(line.residual / (n - 2), 1.0 / 12.0);
    const double sxx = n * (static_cast<double>(n) * n - 1.0) / 12.0;
    return spread / sxx;
}

// Noise of zero mean and a spread in power, clipped below at the trace's lowest level: the mean
// power the trace shows for light of a given power.
struct ClippedNoise {
    double clip = 0;
    double spread = 0; // 0: no noise model, the light is the power

    double MeanOf(double light) const {
        const double a = (clip - light) / spread;
        const double below = 0.5 * std::erfc(-a / std::sqrt(2.0));
        const double density = std::exp(-0.5 * a * a) / std::sqrt(2.0 * std::numbers::pi);
        return clip * below + light * (1.0 - below) + spread * density;
    }
};

// The clipped noise of the stretch first..last of a trace past its end: the clip at its lowest
// level, the spread that makes the clipped noise's mean power the stretch's own.
ClippedNoise NoiseFloorOf(const TraceSlot& t, int first, int last) {
    ClippedNoise noise;
    if (last < first) {
        return noise;
    }
    double sum = 0;
    int lowest = t[first];
    for (int x = first; x <= last; ++x) {
        sum += PowerOfLevel(t[x]);
        lowest = std::min<int>(lowest, t[x]);
    }
    noise.clip = PowerOfLevel(lowest);
    const double mean = sum / (last - first + 1);
    if (mean <= noise.clip) {
        return noise;
    }
    // The clipped mean grows with the spread: halve the interval until it is pinned down.
    double lo = 1e-6 * noise.clip;
    double hi = 1e3 * mean;
    for (int k = 0; k < 60; ++k) {
        noise.spread = std::sqrt(lo * hi);
        (noise.MeanOf(0.0) < mean ? lo : hi) = noise.spread;
    }
    return noise;
}

// One fall to fit: the window's trace and the powers of the two lines, none of which depend on
// where the step starts. The residuals are taken in power: the receiver's noise adds to the
// power alike everywhere, while in levels it swells where the light is weak, and a weight that
// followed the model would pull the fit towards whatever it predicts dark. A reflection at the
// step adds a rectangle of light over the pulse, of any height but never below nothing.
struct Fall {
    int first = 0;
    std::vector<double> observed;
    std::vector<bool> clipped; // the observation only says the power was at least that
    // Each residual's weight: the inverse of its measurement's noise in power. A joined trace's
    // narrow front is far noisier than its averaged wide back, and unweighted the front's noise
    // would hide what the back shows of the fall.
    std::vector<double> weight;
    size_t scaledFrom = SIZE_MAX; // see AtScaled
    std::vector<double> before;
    std::vector<double> after;
    double d = 1;
    double tau = 0;
    // The fibre's own decay of power per sample along the pulse: the light that leaves the
    // backscatter first, from the near end of the pulse, is the strongest, so the power does not
    // pass from one line to the other linearly over a wide pulse.
    double decay = 0;
    ClippedNoise floor; // where the fall ends in the noise
    // Running sums of the squared residuals where the model is either line alone: before the
    // step starts, and once its fall has settled. Only the fall itself is evaluated per start.
    std::vector<double> beforeSquares;
    std::vector<double> afterSquares;

    double Model(size_t i, double y) const {
        const double light = before[i] * (1.0 - y) + after[i] * y;
        return floor.spread > 0 ? floor.MeanOf(light) : light;
    }

    double Residual(size_t i, double model) const {
        return clipped[i] ? std::max(0.0, observed[i] - model) : observed[i] - model;
    }

    void Prepare() {
        const size_t n = observed.size();
        beforeSquares.assign(n + 1, 0.0);
        afterSquares.assign(n + 1, 0.0);
        for (size_t i = 0; i < n; ++i) {
            const double rb = Residual(i, Model(i, 0.0));
            const double ra = Residual(i, Model(i, 1.0));
            beforeSquares[i + 1] = beforeSquares[i] + weight[i] * rb * rb;
            afterSquares[i + 1] = afterSquares[i] + weight[i] * ra * ra;
        }
    }

    struct Fit {
        double cost = 0;
        double height = 0; // of the reflection, in power
        double shapeSquares = 0;
    };

    // Over the fall the power passes from one line to the other as a linear ramp over the
    // pulse's d samples through the receiver's first-order filter of tau samples; a reflection's
    // rectangle passes the same filter. Calls each(i, y, g) for the points i0..i1 of a step
    // starting at t0 with the ramp's share y and the reflection's shape g there. The filter's
    // exponentials are carried from sample to sample.
    template <class Each>
    void Shape(double t0, size_t i0, size_t i1, Each each) const {
        const double step = tau > kNoFilter ? std::exp(-1.0 / tau) : 0.0;
        const double pulseDecay =
            tau > kNoFilter && d < kSettledFilters * tau ? std::exp(-d / tau) : 0.0;
        double sinceStart = tau > kNoFilter ? std::exp(-(first + i0 - t0) / tau) : 0.0;
        double sinceEnd = -1; // exp(-(s - d) / tau), set once the pulse has passed
        const double warp = decay * d > kNoDecay ? std::expm1(decay * d) : 0.0;
        for (size_t i = i0; i < i1; ++i) {
            const double s = first + static_cast<double>(i) - t0;
            double y = 0;
            double g = 0;
            if (s <= d) {
                y = (s - tau * (1.0 - sinceStart)) / d;
                g = tau > kNoFilter ? 1.0 - sinceStart : 1.0;
            } else {
                if (sinceEnd < 0) {
                    sinceEnd = tau > kNoFilter ? std::exp(-(s - d) / tau) : 0.0;
                }
                y = 1.0 - (tau / d) * (sinceEnd - sinceStart);
                g = (1.0 - pulseDecay) * sinceEnd;
                sinceEnd *= step;
            }
            sinceStart *= step;
            y = std::clamp(y, 0.0, 1.0);
            if (warp != 0) {
                y = std::expm1(decay * d * y) / warp;
            }
            each(i, y, g);
        }
    }

    // The points the fall of a step at t0 spans: from its start until it has settled.
    std::pair<size_t, size_t> Span(double t0) const {
        const auto n = static_cast<double>(observed.size());
        const double settled = d + kSettledFilters * tau;
        const auto i0 = static_cast<size_t>(std::clamp(std::ceil(t0 - first), 0.0, n));
        const auto i1 = static_cast<size_t>(
            std::clamp(std::floor(t0 + settled - first) + 1.0, static_cast<double>(i0), n));
        return {i0, i1};
    }

    // The fit with the step starting at t0; with a reflection on it when `reflection` is set.
    Fit At(double t0, bool reflection) const {
        if (scaledFrom < observed.size()) {
            return AtScaled(t0, reflection);
        }
        const auto [i0, i1] = Span(t0);
        double rr = beforeSquares[i0] + (afterSquares.back() - afterSquares[i1]);
        double rg = 0;
        double gg = 0;
        Shape(t0, i0, i1, [&](size_t i, double y, double g) {
            const double r = Residual(i, Model(i, y));
            rr += weight[i] * r * r;
            rg += weight[i] * r * g;
            gg += weight[i] * g * g;
        });
        Fit fit;
        fit.shapeSquares = gg;
        fit.height = reflection && gg > 0 ? std::max(0.0, rg / gg) : 0.0;
        fit.cost = rr - fit.height * (2 * rg - fit.height * gg);
        return fit;
    }

    // The points from scaledFrom on belong to a measurement that starts clipped: the trace holds
    // no level of its own to match it to the line before, and the join's level shift carries an
    // error of its own. Its ramp starts from the line before scaled by a share the fit finds with
    // the reflection's height, from the unclipped points; the clipped ones only bound the fit from
    // below.
    void Each(double t0, const std::function<void(size_t, double, double)>& each) const {
        const auto [i0, i1] = Span(t0);
        for (size_t i = 0; i < i0; ++i) {
            each(i, 0.0, 0.0);
        }
        Shape(t0, i0, i1, each);
        for (size_t i = i1; i < observed.size(); ++i) {
            each(i, 1.0, 0.0);
        }
    }

    Fit AtScaled(double t0, bool reflection) const {
        double uu = 0, ug = 0, gg = 0, ru = 0, rg = 0;
        auto share = [&](size_t i, double y) {
            return i >= scaledFrom ? before[i] * (1.0 - y) : 0.0;
        };
        Each(t0, [&](size_t i, double y, double g) {
            if (clipped[i]) {
                return;
            }
            const double r = observed[i] - Model(i, y);
            const double u = share(i, y);
            uu += weight[i] * u * u;
            ug += weight[i] * u * g;
            gg += weight[i] * g * g;
            ru += weight[i] * r * u;
            rg += weight[i] * r * g;
        });
        double scale = uu > 0 ? ru / uu : 0.0;
        double height = 0;
        const double det = uu * gg - ug * ug;
        if (reflection && det > 0) {
            height = (uu * rg - ug * ru) / det;
            scale = (gg * ru - ug * rg) / det;
            if (height < 0) {
                height = 0;
                scale = uu > 0 ? ru / uu : 0.0;
            }
        }
        Fit fit;
        fit.shapeSquares = gg;
        fit.height = height;
        Each(t0, [&](size_t i, double y, double g) {
            const double r = Residual(i, Model(i, y) + scale * share(i, y) + height * g);
            fit.cost += weight[i] * r * r;
        });
        return fit;
    }
};

struct Neighbours {
    int previous = 0;     // position of the event before, 0 for the launch
    int previousDead = 0; // samples it blinds behind it
    int next = kTracePoints;
    int nextLead = 0; // samples its own fall may start before its position
    bool last = false;
};

int PulsePoints(const StepPlacementInput& in, int position) {
    return static_cast<int>(std::ceil(in.pulseNsAt(position) * kPulseMetresPerNs / in.spacing));
}

double FilterPoints(const StepPlacementInput& in, int position) {
    return ReceiverTimeConstantNs(in.pulseNsAt(position)) * kPulseMetresPerNs / in.spacing;
}

int DeadPoints(const StepPlacementInput& in, int position) {
    return PulsePoints(in, position) +
           static_cast<int>(std::ceil(kSettleFilters * FilterPoints(in, position))) + kMinFit / 2;
}

// The start between tLo and tHi whose fit at(t0) costs least: a coarse scan, then tenths of a
// point around the best.
template <class FitAt>
std::pair<double, Fall::Fit> SearchStart(const FitAt& at, int tLo, int tHi) {
    const int step = std::max(1, (tHi - tLo) / kCoarseSteps);
    double best = tLo;
    Fall::Fit bestFit = at(best);
    for (int c = tLo + step; c <= tHi; c += step) {
        const Fall::Fit fit = at(c);
        if (fit.cost < bestFit.cost) {
            bestFit = fit;
            best = c;
        }
    }
    // Around the best of the scan the cost is smooth: a golden-section search to a tenth of a
    // point.
    constexpr double kGolden = 0.6180339887498949;
    double lo = std::max<double>(tLo, best - step);
    double hi = std::min<double>(tHi, best + step);
    double x1 = hi - kGolden * (hi - lo);
    double x2 = lo + kGolden * (hi - lo);
    Fall::Fit f1 = at(x1);
    Fall::Fit f2 = at(x2);
    while (hi - lo > kFineStep) {
        if (f1.cost < f2.cost) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = at(x2);
        }
    }
    for (const auto& [x, fit] : {std::pair{x1, f1}, std::pair{x2, f2}}) {
        if (fit.cost < bestFit.cost) {
            bestFit = fit;
            best = x;
        }
    }
    return {best, bestFit};
}

// The start of the fall that fits best between tLo and tHi.
std::pair<double, Fall::Fit> BestStart(const Fall& fall, int tLo, int tHi, bool reflection) {
    return SearchStart([&](double t0) { return fall.At(t0, reflection); }, tLo, tHi);
}

struct Placement {
    double at = 0;
    bool reflection = false;       // a reflection stands out of the noise at the step
    bool cutByNextLead = false;    // the search stopped short for the fall the next one may lead
    bool shortOfDetection = false; // ... and of the detection itself
};

// Whether the reflection fitted at a step is one: the fit with it explains the trace better than
// the best fit without it by six standard errors (the square of the residual's drop against the
// noise left, where both fits chose their own start), and it lifts the backscatter there by 0.02
// dB at least.
bool IsReflection(const Fall& fall, const Fall::Fit& lit, const Fall::Fit& plain, double t0) {
    constexpr double kSpreads = 6.0;
    constexpr double kMinLift = 20.0; // levels
    const double freedom = static_cast<double>(fall.observed.size()) - 3.0;
    if (lit.height <= 0 || freedom <= 0) {
        return false;
    }
    const double variance = std::max(lit.cost, 0.0) / freedom;
    const size_t at =
        std::min(fall.before.size() - 1, static_cast<size_t>(std::max(0.0, t0 - fall.first)));
    const double reference = fall.before[at];
    return plain.cost - lit.cost > kSpreads * kSpreads * variance && reference > 0 &&
           kLevelsPerDecade * std::log10(1.0 + lit.height / reference) >= kMinLift;
}

// Whether one measurement acquired the whole fall: the pieces of a joined trace follow one
// another along it, so the same one at both ends holds every point between.
bool OneMeasurement(const StepPlacementInput& in, const Fall& fall) {
    const int n = static_cast<int>(fall.observed.size());
    return !in.pieceAt || n == 0 || in.pieceAt(fall.first) == in.pieceAt(fall.first + n - 1);
}

// Weighs each point of the fall by the noise of the measurement that acquired it, read from the
// differences of neighbouring unclipped points of that measurement within the fall (the fall
// itself moves little from one point to the next). One measurement over the whole fall weighs
// all alike.
void WeighByPiece(const StepPlacementInput& in, Fall& fall) {
    const size_t n = fall.observed.size();
    fall.weight.assign(n, 1.0);
    if (OneMeasurement(in, fall)) {
        return;
    }
    std::vector<int> piece(n);
    int lowest = kTracePoints;
    int highest = -1;
    for (size_t i = 0; i < n; ++i) {
        piece[i] = in.pieceAt(fall.first + static_cast<int>(i));
        lowest = std::min(lowest, piece[i]);
        highest = std::max(highest, piece[i]);
    }
    if (lowest == highest) {
        return;
    }
    for (int k = lowest; k <= highest; ++k) {
        double squares = 0;
        double power = 0;
        int pairs = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (piece[i] == k && piece[i + 1] == k && !fall.clipped[i] && !fall.clipped[i + 1]) {
                const double diff = fall.observed[i + 1] - fall.observed[i];
                squares += diff * diff;
                power += fall.observed[i];
                ++pairs;
            }
        }
        // No noise below the conversion's own step of one level.
        const double level = pairs > 0 ? power / pairs * std::numbers::ln10 / kLevelsPerDecade : 0;
        const double variance =
            std::max(pairs > 0 ? squares / (2.0 * pairs) : 0.0, level * level / 12.0);
        for (size_t i = 0; i < n; ++i) {
            if (piece[i] == k && variance > 0) {
                fall.weight[i] = 1.0 / variance;
            }
        }
    }
}

// The first point of a measurement joined inside the fall that starts clipped, or SIZE_MAX.
size_t ClippedJoinIn(const StepPlacementInput& in, const Fall& fall) {
    constexpr size_t kClippedPoints = 3;
    if (OneMeasurement(in, fall)) {
        return SIZE_MAX;
    }
    const int front = in.pieceAt(fall.first);
    for (size_t i = 1; i + kClippedPoints <= fall.observed.size(); ++i) {
        if (in.pieceAt(fall.first + static_cast<int>(i)) != front) {
            const auto clipped = fall.clipped.begin() + static_cast<std::ptrdiff_t>(i);
            return std::all_of(clipped, clipped + kClippedPoints, [](bool c) { return c; })
                       ? i
                       : SIZE_MAX;
        }
    }
    return SIZE_MAX;
}

// A line on one measurement of a joined trace: the two meet with a level shift known only so
// well, and a line across the edge takes it for slope (a bend 300 points behind a join read 7
// points late). The stretch first..last keeps only the measurement of its end (or of its start),
// where that holds enough points for a line.
int OnePieceFrom(const StepPlacementInput& in, int first, int last) {
    if (!in.pieceAt) {
        return first;
    }
    const int piece = in.pieceAt(last);
    int x = last;
    while (x > first && in.pieceAt(x - 1) == piece) {
        --x;
    }
    return last - x >= kMinFit ? x : first;
}

int OnePieceTo(const StepPlacementInput& in, int first, int last) {
    if (!in.pieceAt) {
        return last;
    }
    const int piece = in.pieceAt(first);
    int x = first;
    while (x < last && in.pieceAt(x + 1) == piece) {
        ++x;
    }
    return x - first >= kMinFit ? x : last;
}

// The fall fitted with the levels of both lines free: the lines from the plain fibre either side
// reach the fall only by their slopes, carried over the search's whole width, and the start of a
// small step under a wide pulse moves by points for the few levels their ends miss by. With each
// line scaled by the share that fits the trace best, the points between the lines and the fall's
// own tell where each line lies at the step, and the start is read from the whole fall. The lines
// keep their slopes, the trace spans first..last on one measurement, unclipped.
struct FreeLevelFall {
    Fall fall;
    // Running weighted sums of the line before squared and times the trace, the same for the
    // line after, and of the trace squared.
    std::vector<double> bb, bo, aa, ao;
    double oo = 0;

    void Prepare() {
        const size_t n = fall.observed.size();
        bb.assign(n + 1, 0.0);
        bo.assign(n + 1, 0.0);
        aa.assign(n + 1, 0.0);
        ao.assign(n + 1, 0.0);
        oo = 0;
        for (size_t i = 0; i < n; ++i) {
            const double w = fall.weight[i];
            const double o = fall.observed[i];
            bb[i + 1] = bb[i] + w * fall.before[i] * fall.before[i];
            bo[i + 1] = bo[i] + w * fall.before[i] * o;
            aa[i + 1] = aa[i] + w * fall.after[i] * fall.after[i];
            ao[i + 1] = ao[i] + w * fall.after[i] * o;
            oo += w * o * o;
        }
    }

    Fall::Fit At(double t0) const {
        const auto [i0, i1] = fall.Span(t0);
        double uu = bb[i0];
        double ru = bo[i0];
        double vv = aa.back() - aa[i1];
        double rv = ao.back() - ao[i1];
        double uv = 0;
        fall.Shape(t0, i0, i1, [&](size_t i, double y, double) {
            const double w = fall.weight[i];
            const double u = fall.before[i] * (1.0 - y);
            const double v = fall.after[i] * y;
            uu += w * u * u;
            vv += w * v * v;
            uv += w * u * v;
            ru += w * u * fall.observed[i];
            rv += w * v * fall.observed[i];
        });
        Fall::Fit fit;
        const double det = uu * vv - uv * uv;
        if (det <= 0) {
            fit.cost = 1e300;
            return fit;
        }
        const double a = (vv * ru - uv * rv) / det;
        const double b = (uu * rv - uv * ru) / det;
        fit.cost = oo - a * ru - b * rv;
        return fit;
    }
};

// Under a pulse this many points wide the fall holds enough of its own points to tell where the
// lines meet it; under a narrower one the lines' ends tell it as well.
constexpr double kWideFallPoints = 16.0;

// The start of a plain step's fall between tLo and tHi, the lines before (on first..b1) and after
// (on a0..last) free in level; `fallback` where the trace cannot support that fit.
double FreeLevelStart(const StepPlacementInput& in, const Line& before, const Line& after,
                      int first, int last, int tLo, int tHi, const Fall& shape, double fallback) {
    if (shape.d < kWideFallPoints || last >= kTracePoints || first >= tLo ||
        (in.pieceAt && in.pieceAt(first) != in.pieceAt(last))) {
        return fallback;
    }
    const TraceSlot& t = *in.trace;
    FreeLevelFall f;
    f.fall.d = shape.d;
    f.fall.tau = shape.tau;
    f.fall.decay = shape.decay;
    f.fall.first = first;
    // In units of the line before at the fall, to keep the sums well scaled; the lines' powers
    // are geometric along them.
    constexpr double kPerLevel = std::numbers::ln10 / kLevelsPerDecade;
    const double unit = before.At(tLo);
    double beforePower = std::exp(kPerLevel * (before.At(first) - unit));
    double afterPower = std::exp(kPerLevel * (after.At(first) - unit));
    const double beforeRatio = std::exp(kPerLevel * before.slope);
    const double afterRatio = std::exp(kPerLevel * after.slope);
    const size_t n = static_cast<size_t>(last - first + 1);
    f.fall.observed.reserve(n);
    f.fall.before.reserve(n);
    f.fall.after.reserve(n);
    for (int x = first; x <= last; ++x) {
        const int full = in.fullScaleAt ? in.fullScaleAt(x) : 0;
        if (IsClippedLevel(t[x], full)) {
            return fallback;
        }
        f.fall.observed.push_back(std::exp(kPerLevel * (t[x] - unit)));
        f.fall.before.push_back(beforePower);
        f.fall.after.push_back(afterPower);
        beforePower *= beforeRatio;
        afterPower *= afterRatio;
    }
    f.fall.clipped.assign(n, false);
    f.fall.weight.assign(f.fall.observed.size(), 1.0);
    f.Prepare();
    return SearchStart([&](double t0) { return f.At(t0); }, tLo, tHi).first;
}

// Whether the clipped stretch of a fall starts where the reflection fitted at t0 rises, on the
// measurement of the fibre in front of it: it is that reflection's own top, however long the
// receiver stays clipped (a -47 dB connector under 1000 ns clips for its whole pulse), and not
// the clipped start of a measurement joined there.
bool OwnClippedTop(const StepPlacementInput& in, const Fall& fall, double t0, int rise) {
    const auto firstClipped = std::find(fall.clipped.begin(), fall.clipped.end(), true);
    if (firstClipped == fall.clipped.begin() || firstClipped == fall.clipped.end()) {
        return false;
    }
    const int from = fall.first + static_cast<int>(firstClipped - fall.clipped.begin());
    return from >= t0 - 1 && from <= t0 + rise &&
           (!in.pieceAt || in.pieceAt(from) == in.pieceAt(from - 1));
}

// The line of levels through noisy light reads below the light's mean power (the mean of a
// log lies below the log of the mean), by more the fainter the light. The fall into the noise is
// fitted in power: the line is lifted until the model's mean power over its own stretch is the
// trace's.
Line PowerMeanLine(const TraceSlot& t, Line line, int first, int last, const ClippedNoise& noise) {
    constexpr int kRounds = 4;
    double observed = 0;
    for (int x = first; x <= last; ++x) {
        observed += PowerOfLevel(t[x]);
    }
    for (int k = 0; k < kRounds; ++k) {
        double model = 0;
        for (int x = first; x <= last; ++x) {
            const double light = PowerOfLevel(line.At(x));
            model += noise.spread > 0 ? noise.MeanOf(light) : light;
        }
        if (model <= 0 || observed <= 0) {
            break;
        }
        line.intercept += kLevelsPerDecade * std::log10(observed / model);
    }
    return line;
}

// The stretches around a fall into the noise: the line's first point and last possible one
// (behind the event before), the search for its start, and the first point past the fall.
struct EndStretch {
    int limit = 0; // the line starts no earlier
    int lineFirst = 0;
    int lineLast = 0;
    int tLo = 0;
    int tHi = 0;
    int a0 = 0;
    double d = 1;   // the pulse, in points
    double tau = 0; // the receiver's filter, in points
};

// The start of the light's fall into the noise, between s.tLo and s.tHi, from the line on
// s.lineFirst..s.lineLast: the fall is fitted on s.tLo..s.a0-1 as the mean of the clipped light
// and noise, whose spread is read past the fall.
double FallIntoNoise(const StepPlacementInput& in, const EndStretch& s, const ClippedNoise& floor) {
    const TraceSlot& t = *in.trace;
    const Line before =
        PowerMeanLine(t, FitTraceLine(t, s.lineFirst, s.lineLast), s.lineFirst, s.lineLast, floor);
    Fall fall;
    fall.d = s.d;
    fall.tau = s.tau;
    fall.floor = floor;
    fall.decay = std::max(0.0, -before.slope * std::numbers::ln10 / kLevelsPerDecade);
    fall.first = s.tLo;
    for (int x = s.tLo; x < std::min(s.a0, kTracePoints); ++x) {
        fall.observed.push_back(PowerOfLevel(t[x]));
        const int full = in.fullScaleAt ? in.fullScaleAt(x) : 0;
        fall.clipped.push_back(IsClippedLevel(t[x], full));
        fall.before.push_back(PowerOfLevel(before.At(x)));
        fall.after.push_back(0.0);
    }
    WeighByPiece(in, fall);
    fall.Prepare();
    return BestStart(fall, s.tLo, s.tHi, false).first;
}

// Where the light sinks into the noise at the end. The search for the start of the fall spans
// more than a pulse, and a line ending in front of all of it reads the light's level where the
// fall starts only by its slope, carried that far: on light a few dB over the noise that slope
// is so noisy that ends under wide pulses were placed four to seven points off. So the fall is
// fitted twice: once from the line in front of the whole search, then again from a longer line
// (its slope known better) that reaches to within a quarter pulse of the first estimate.
double PlaceFallIntoNoise(const StepPlacementInput& in, const EndStretch& s, int lead,
                          int lineLength) {
    constexpr int kNearLines = 2; // the second line is this many times as long
    const ClippedNoise floor =
        NoiseFloorOf(*in.trace, s.a0, std::min(s.a0 + lineLength, kTracePoints - 1));
    const double first = FallIntoNoise(in, s, floor);
    const int margin = std::max(kSearchSlack, static_cast<int>(std::ceil(kLeadPulses * s.d)));
    EndStretch near = s;
    near.tLo = std::max(s.tLo, static_cast<int>(std::floor(first)) - margin);
    near.tHi = std::min(s.tHi, static_cast<int>(std::ceil(first)) + margin);
    near.lineLast = near.tLo - lead;
    near.lineFirst = std::max(s.limit, near.lineLast - kNearLines * lineLength);
    if (in.plainBefore) {
        near.lineFirst = in.plainBefore(near.lineFirst, near.lineLast);
    }
    near.lineFirst = OnePieceFrom(in, near.lineFirst, near.lineLast);
    if (near.lineLast - near.lineFirst < kMinFit || near.tHi <= near.tLo) {
        return first;
    }
    return FallIntoNoise(in, near, floor);
}

// The start of a plain step's fall under a wide pulse, between tLo and tHi: the lines either side
// reach over the search's width of two pulses and more, and a slope read on a few pulses of fibre
// misses the level at the fall by more than the fall's own points tell it. Over the plain fibre
// either side, kLongLinePulses of it where there is that much, the slopes are known well enough.
double WideFallStart(const StepPlacementInput& in, int b0, int b1, int a0, int afterLimit, int tLo,
                     int tHi, const Fall& shape, double fallback) {
    constexpr double kLongLinePulses = 8.0;
    if (shape.d < kWideFallPoints) {
        return fallback;
    }
    const TraceSlot& t = *in.trace;
    const int length = std::max(kMinFitLength, static_cast<int>(kLongLinePulses * shape.d));
    int first = std::max(b0, b1 - length);
    if (in.plainBefore) {
        first = in.plainBefore(first, b1);
    }
    first = OnePieceFrom(in, first, b1);
    const int last = OnePieceTo(in, a0, std::min({afterLimit, a0 + length, kTracePoints - 1}));
    // Without that much plain fibre either side the fit on the lines at hand stands.
    if (b1 - first + 1 < kMinFitLength || last - a0 + 1 < kMinFitLength) {
        return fallback;
    }
    // Light within 10 dB of the noise bends the log of light and noise over so long a line.
    const Line after = FitTraceLine(t, a0, last);
    if (in.floorShows && after.At(last) < in.noiseFloor + kNearTheNoise) {
        return fallback;
    }
    const double start = FreeLevelStart(in, FitTraceLine(t, first, b1), after, first, last, tLo,
                                        tHi, shape, fallback);
    // A best fit at the search's edge is no minimum of the fall's own.
    return start <= tLo + kFineStep || start >= tHi - kFineStep ? fallback : start;
}

// The start of the step whose detection lies at p, or p when the trace cannot tell it.
Placement PlaceOne(const StepPlacementInput& in, int p, const Neighbours& nb) {
    const TraceSlot& t = *in.trace;
    const double d = in.pulseNsAt(p) * kPulseMetresPerNs / in.spacing;
    const double tau = FilterPoints(in, p);
    const int settle = static_cast<int>(std::ceil(kSettleFilters * tau));
    const int fitLength = std::max(kMinFitLength, static_cast<int>(kFitPulses * d));
    const int b0 = nb.previous + nb.previousDead;
    const int lead = static_cast<int>(std::ceil(2 * tau)) + 1; // the filter's head start
    const int tLo = std::max(p - static_cast<int>(std::ceil(kSearchPulses * d)) - kSearchSlack,
                             b0 + kMinFit + lead);
    // The end of the light is found where it has sunk into the noise, which may lie anywhere
    // on its fall.
    // Elsewhere a detection may fire a little before it too: at a join of two measurements the
    // back one's clipped start steps down ahead of its fall.
    const int reachAhead = static_cast<int>(std::ceil((nb.last ? kSearchPulses : kLeadPulses) * d));
    int tHi = std::min(p + kSearchSlack + reachAhead, nb.next - 1);
    // The line after the fall needs its points short of the next event: close behind it, the
    // search stops where the latest fall still leaves them (the start lies before the detection
    // at most a little after it).
    const int afterLimit = nb.next - nb.nextLead - kSearchSlack - kMinFit / 2;
    bool cut = false;
    if (!nb.last) {
        const int reach =
            afterLimit - kMinFit - static_cast<int>(std::ceil(d)) - settle - kMinFit / 2;
        cut = nb.nextLead > 0 && reach < tHi;
        tHi = std::min(tHi, reach);
    }
    const int b1 = tLo - lead;
    // A detection in the dead zone of the event before it has no fibre in front to fit.
    if (tLo > p || tHi <= tLo || b1 - std::max(b0, b1 - fitLength) < kMinFit) {
        return {static_cast<double>(p), false, cut};
    }
    // The fibre in front may still hold a fall the list does not know yet: the line starts
    // behind it.
    int beforeFirst = std::max(b0, b1 - fitLength);
    if (in.plainBefore) {
        beforeFirst = in.plainBefore(beforeFirst, b1);
        if (b1 - beforeFirst < kMinFit) {
            return {static_cast<double>(p), false, cut};
        }
    }
    beforeFirst = OnePieceFrom(in, beforeFirst, b1);
    Line before = FitTraceLine(t, beforeFirst, b1);
    // A detection fired on the noise, in light near it, may lead the fall by more than its reach:
    // where the light behind the search still falls faster than fibre, the step's loss is not yet
    // all in front of the line after it, and the search reaches on, a pulse at a time.
    if (!nb.last && in.plainBefore && in.floorShows &&
        before.At(p) < in.noiseFloor + kNearTheNoise) {
        const int pulse = static_cast<int>(std::ceil(d));
        int reach = tHi;
        bool plain = false;
        for (int more = 0; more < kBehindPulses && !plain; ++more) {
            const int from = reach + pulse + settle + kMinFit / 2;
            const int to = std::min({afterLimit, from + fitLength, kTracePoints - 1});
            const int further =
                std::min(reach + pulse, afterLimit - kMinFit - pulse - settle - kMinFit / 2 - 1);
            if (to - from < kMinFit || further <= reach) {
                break;
            }
            plain = in.plainBefore(from, to) <= from;
            if (!plain) {
                reach = further;
            }
        }
        // A fall still under way past the furthest reach is no step's the search can place.
        if (plain) {
            tHi = reach;
        }
    }
    const int a0 = tHi + static_cast<int>(std::ceil(d)) + settle + kMinFit / 2;
    if (nb.last) {
        return {
            PlaceFallIntoNoise(in, {b0, beforeFirst, b1, tLo, tHi, a0, d, tau}, lead, fitLength),
            false, cut};
    }
    Fall fall;
    fall.d = d;
    fall.tau = tau;
    const int a1 = OnePieceTo(in, a0, std::min({afterLimit, a0 + fitLength, kTracePoints - 1}));
    if (a1 - a0 < kMinFit) {
        return {static_cast<double>(p), false, cut};
    }
    Line after = FitTraceLine(t, a0, a1);
    // A short line's slope is mostly noise: the fibre being the same, both lines take the
    // slope both show, each weighed by its own precision (a short clean line in front of a
    // splitter knows the slope better than a long one in the noisy light behind it).
    const int beforeLength = b1 - beforeFirst + 1;
    const int afterLength = a1 - a0 + 1;
    if ((2 * beforeLength < fitLength && afterLength > beforeLength) ||
        (2 * afterLength < fitLength && beforeLength > afterLength)) {
        const double wb = 1.0 / SlopeVariance(before, beforeLength);
        const double wa = 1.0 / SlopeVariance(after, afterLength);
        const double slope = (wb * before.slope + wa * after.slope) / (wb + wa);
        before = ThroughMean(t, beforeFirst, b1, slope);
        after = ThroughMean(t, a0, a1, slope);
    }
    if (std::fabs(before.At(p) - after.At(p)) < kMinStep) {
        return {static_cast<double>(p), false, cut};
    }
    fall.decay = std::max(0.0, -before.slope * std::numbers::ln10 / kLevelsPerDecade);
    fall.first = tLo;
    for (int x = tLo; x < std::min(a0, kTracePoints); ++x) {
        fall.observed.push_back(PowerOfLevel(t[x]));
        const int full = in.fullScaleAt ? in.fullScaleAt(x) : 0;
        fall.clipped.push_back(IsClippedLevel(t[x], full));
        fall.before.push_back(PowerOfLevel(before.At(x)));
        fall.after.push_back(PowerOfLevel(after.At(x)));
    }
    WeighByPiece(in, fall);
    fall.scaledFrom = ClippedJoinIn(in, fall);
    fall.Prepare();
    const auto [fixedPlain, plainFit] = BestStart(fall, tLo, tHi, false);
    const double plain =
        fall.scaledFrom < fall.observed.size()
            ? fixedPlain
            : WideFallStart(in, b0, b1, a0, afterLimit, tLo, tHi, fall, fixedPlain);
    // Under a clipped stretch the light may be anything above full scale: a reflection there can
    // be told from the backscatter only by the rest of its pulse, which must reach half a pulse
    // past the clipped stretch (a weak connector just behind a join whose back starts clipped).
    const auto lastClipped = std::find(fall.clipped.rbegin(), fall.clipped.rend(), true);
    const double clippedTo = lastClipped == fall.clipped.rend()
                                 ? -1.0
                                 : static_cast<double>(fall.first) +
                                       static_cast<double>(fall.clipped.rend() - lastClipped - 1);
    // A weak reflection shows only in the fit of the fall, which needs the light clear of the
    // noise: on the last few dB over the floor the log of light and noise bends the fall itself.
    // Nor is a fall into the noise one the model can add a reflection to (as at the end).
    if (in.floorShows && (before.At(tLo) < in.noiseFloor + kClearOfFloor ||
                          after.At(tHi) < in.noiseFloor + kClearOfFloor)) {
        return {plain, false, cut};
    }
    // A search stopped short of the detection itself, for the fall the next event may lead by,
    // cannot reach the whole fall: a reflection fitted there would stand in for the part of the
    // fall it missed (a 12.7 dB splitter read as a -53 dB reflection).
    if (cut && tHi < p) {
        return {plain, false, cut, true};
    }
    const auto [lit, litFit] = BestStart(fall, tLo, tHi, true);
    if ((clippedTo < 0 || clippedTo < lit + d / 2 || OwnClippedTop(in, fall, lit, lead)) &&
        IsReflection(fall, litFit, plainFit, lit)) {
        return {lit, true, cut};
    }
    return {plain, false, cut};
}

} // namespace

double ReceiverTimeConstantNs(int pulseNs) {
    return std::clamp(kFilterShareOfPulse * pulseNs, kNarrowestFilterNs, kWidestFilterNs);
}

namespace {

// Places event k whose detection lies at p. Returns how its search was cut short.
Placement PlaceStepAt(TraceAnalyzer& engine, const StepPlacementInput& in, int k, int p) {
    const int count = engine.EventList[0];
    if (k < 0 || k >= count || in.reflective(k)) {
        return {};
    }
    const uint16_t entry = engine.EventList[k + 1];
    Neighbours nb;
    if (k > 0) {
        nb.previous = ListedPosition(engine.EventList[k]);
        nb.previousDead = DeadPoints(in, nb.previous);
        // A strong reflection's tail outlasts its pulse: the receiver sinks back from far above
        // full scale, and a line fitted on that tail tilts the fall behind it (a splitter 700
        // points behind a clipped connector placed 13 points early, with a reflection it lacks).
        if (in.settledAfter && p > nb.previous) {
            nb.previousDead =
                std::max(nb.previousDead, in.settledAfter(nb.previous, p) - nb.previous);
        }
    } else {
        // The launch: the front reflection and the receiver's recovery from it, to where the trace
        // has settled from it when that is known (a splitter 115 points out under 500 ns).
        nb.previousDead = 2 * DeadPoints(in, 0);
        if (in.settledAfter && p > 0) {
            nb.previousDead = std::max(DeadPoints(in, 0), in.settledAfter(0, p));
        }
    }
    nb.last = k + 1 == count;
    if (!nb.last) {
        nb.next = ListedPosition(engine.EventList[k + 2]);
        nb.nextLead = in.reflective(k + 1)
                          ? 0
                          : static_cast<int>(std::ceil(kSearchPulses * PulsePoints(in, nb.next)));
    }
    const Placement placement = PlaceOne(in, p, nb);
    // A reflection is listed at its foot, the last point before it rises: its height is read
    // over that point.
    const int placed = static_cast<int>(placement.reflection ? std::floor(placement.at)
                                                             : std::round(placement.at));
    const int low = nb.previous + 1;
    const int high = nb.last ? kLastSample : nb.next - 1;
    const int at = std::clamp(placed, std::min(low, p), std::max(high, p));
    engine.EventList[k + 1] = static_cast<uint16_t>((entry & kReflectiveFlag) | at);
    if (placement.reflection && in.markReflective) {
        in.markReflective(k);
    }
    return placement;
}

} // namespace

void PlaceLossStep(TraceAnalyzer& engine, const StepPlacementInput& in, int k) {
    if (k >= 0 && k < engine.EventList[0]) {
        PlaceStepAt(engine, in, k, ListedPosition(engine.EventList[k + 1]));
    }
}

std::vector<int> PlaceLossSteps(TraceAnalyzer& engine, const StepPlacementInput& in) {
    // A step whose search stopped short for the fall of the next event, which its own placement
    // then found to be a reflection, is placed again: the reflection's foot is where it starts.
    const int count = engine.EventList[0];
    std::vector<int> detections;
    std::vector<Placement> placements;
    for (int k = 0; k < count; ++k) {
        detections.push_back(ListedPosition(engine.EventList[k + 1]));
        placements.push_back(PlaceStepAt(engine, in, k, detections.back()));
    }
    for (int k = 0; k + 1 < count; ++k) {
        const auto at = static_cast<size_t>(k);
        if (placements[at].cutByNextLead && in.reflective(k + 1)) {
            placements[at] = PlaceStepAt(engine, in, k, detections[at]);
        }
    }
    std::vector<int> shortOfDetection;
    for (int k = 0; k < count; ++k) {
        if (placements[static_cast<size_t>(k)].shortOfDetection) {
            shortOfDetection.push_back(ListedPosition(engine.EventList[k + 1]));
        }
    }
    return shortOfDetection;
}
