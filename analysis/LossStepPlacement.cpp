#include "analysis/LossStepPlacement.h"

#include "analysis/TraceWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kLevelPerDecade = 5000.0; // trace levels are 5000 log10 of the power
constexpr double kNarrowestFilterNs = 5.0;
constexpr double kWidestFilterNs = 20.0;
constexpr double kFilterShareOfPulse = 0.25;

// The detection fires at most this many pulses after the step's start (plus the slack), and
// the fall has settled five filter time constants after the pulse.
constexpr double kSearchPulses = 1.25;
constexpr int kSearchSlack = 20;
constexpr double kSettleFilters = 5.0;
constexpr int kMinFit = 20;        // samples a fibre line needs at least
constexpr int kFitPulses = 3;      // a line spans this many pulses,
constexpr int kMinFitLength = 200; // and this many samples at least
constexpr int kMinStep = 20;       // 0.02 dB: a smaller step has no fall to fit
constexpr int kCoarseSteps = 60;   // candidates of the first pass over the search range
constexpr double kFineStep = 0.1;  // samples

struct Line {
    double slope = 0;
    double intercept = 0;
    double At(double x) const { return intercept + slope * x; }
};

Line FitOver(const TraceSlot& t, int first, int last) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = last - first + 1;
    for (int x = first; x <= last; ++x) {
        const double y = t[x];
        sx += x;
        sy += y;
        sxx += double{1.0} * x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    Line line;
    if (d != 0) {
        line.slope = (n * sxy - sx * sy) / d;
        line.intercept = (sy - line.slope * sx) / n;
    }
    return line;
}

double Power(double level) {
    return std::pow(10.0, level / kLevelPerDecade);
}

// How far the power has passed from the line before a step to the line after it, s samples
// after the step's start: a linear ramp over the pulse's d samples through the receiver's
// first-order filter of tau samples.
double FallFraction(double s, double d, double tau) {
    if (s <= 0) {
        return 0;
    }
    d = std::max(d, 1e-3);
    if (tau < 1e-3) {
        return std::min(s / d, 1.0);
    }
    if (s <= d) {
        return (s - tau * (1.0 - std::exp(-s / tau))) / d;
    }
    return 1.0 - (tau / d) * (std::exp((d - s) / tau) - std::exp(-s / tau));
}

// One fall to fit: the window's trace and the powers of the two lines, none of which depend on
// where the step starts. The residuals are taken in power: the receiver's noise adds to the
// power alike everywhere, while in levels it swells where the light is weak, and a weight that
// followed the model would pull the fit towards whatever it predicts dark.
struct Fall {
    int first = 0;
    std::vector<double> observed;
    std::vector<double> before;
    std::vector<double> after;
    double d = 1;
    double tau = 0;

    double Cost(double t0) const {
        double sum = 0;
        for (size_t i = 0; i < observed.size(); ++i) {
            const double x = first + static_cast<double>(i);
            const double y = FallFraction(x - t0, d, tau);
            const double r = observed[i] - (before[i] * (1.0 - y) + after[i] * y);
            sum += r * r;
        }
        return sum;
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

// The start of the step whose detection lies at p, or p when the trace cannot tell it.
double PlaceOne(const StepPlacementInput& in, int p, const Neighbours& nb) {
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
    const int reachAhead = nb.last ? static_cast<int>(std::ceil(kSearchPulses * d)) : 0;
    const int tHi = std::min(p + kSearchSlack + reachAhead, nb.next - 1);
    const int b1 = tLo - lead;
    // A detection in the dead zone of the event before it has no fibre in front to fit.
    if (tLo > p || tHi <= tLo || b1 - std::max(b0, b1 - fitLength) < kMinFit) {
        return p;
    }
    const Line before = FitOver(t, std::max(b0, b1 - fitLength), b1);
    const int a0 = tHi + static_cast<int>(std::ceil(d)) + settle + kMinFit / 2;
    Fall fall;
    fall.d = d;
    fall.tau = tau;
    Line after;
    if (nb.last) {
        // The light falls into the noise, whose level the trace keeps there: the fall ends on
        // the floor.
        after.intercept = in.noiseFloor;
    } else {
        const int a1 = std::min(
            {nb.next - nb.nextLead - kSearchSlack - kMinFit / 2, a0 + fitLength, kTracePoints - 1});
        if (a1 - a0 < kMinFit) {
            return p;
        }
        after = FitOver(t, a0, a1);
        if (std::fabs(before.At(p) - after.At(p)) < kMinStep) {
            return p;
        }
    }
    fall.first = tLo;
    for (int x = tLo; x < std::min(a0, kTracePoints); ++x) {
        fall.observed.push_back(t[x] > 0 ? Power(t[x]) : 0.0);
        fall.before.push_back(Power(before.At(x)));
        fall.after.push_back(Power(after.At(x)));
    }
    const int step = std::max(1, (tHi - tLo) / kCoarseSteps);
    double best = tLo;
    double bestCost = fall.Cost(best);
    for (int c = tLo + step; c <= tHi; c += step) {
        const double cost = fall.Cost(c);
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    const double centre = best;
    for (double c = std::max<double>(tLo, centre - step); c <= std::min<double>(tHi, centre + step);
         c += kFineStep) {
        const double cost = fall.Cost(c);
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    return best;
}

} // namespace

double ReceiverTimeConstantNs(int pulseNs) {
    return std::clamp(kFilterShareOfPulse * pulseNs, kNarrowestFilterNs, kWidestFilterNs);
}

void PlaceLossSteps(TraceAnalyzer& engine, const StepPlacementInput& in) {
    const int count = engine.EventList[0];
    for (int k = 0; k < count; ++k) {
        if (in.reflective(k)) {
            continue;
        }
        const uint16_t entry = engine.EventList[k + 1];
        const int p = ListedPosition(entry);
        Neighbours nb;
        if (k > 0) {
            nb.previous = ListedPosition(engine.EventList[k]);
            nb.previousDead = DeadPoints(in, nb.previous);
        } else {
            // The launch: the front reflection and the receiver's recovery from it.
            nb.previousDead = 2 * DeadPoints(in, 0);
        }
        nb.last = k + 1 == count;
        if (!nb.last) {
            nb.next = ListedPosition(engine.EventList[k + 2]);
            nb.nextLead =
                in.reflective(k + 1)
                    ? 0
                    : static_cast<int>(std::ceil(kSearchPulses * PulsePoints(in, nb.next)));
        }
        const int placed = static_cast<int>(std::lround(PlaceOne(in, p, nb)));
        const int low = nb.previous + 1;
        const int high = nb.last ? kLastSample : nb.next - 1;
        const int at = std::clamp(placed, std::min(low, p), std::max(high, p));
        engine.EventList[k + 1] = static_cast<uint16_t>((entry & kReflectiveFlag) | at);
    }
}
