/*
 * Scores the events an analysis found on a trace against the known events of the fibre. JudgeCase
 * sorts the truth into events and ghosts, then makes three passes over one Judge: JudgeEvent pairs
 * events with findings, and JudgeSlopes and CountFalseEvents read the pairs and verdicts it
 * leaves, so it has to run first for every event. What the trace cannot show is counted apart from
 * what the analysis missed. Trace levels are in thousandths of a dB while losses are in dB, hence
 * the factors of 1000. Each verdict is printed as it is reached, and the totals can be added up
 * over many cases.
 */
#include "AccuracyJudge.h"

#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace road {

namespace {

// About 0.102 m of fibre for each nanosecond, so a pulse of 500 ns covers some 51 m.
constexpr double kMetresPerPulseNs = 0.1499 / 1.468; // one way in the fibre
constexpr int kWindow = 1000;       // samples a level or a noise is measured over, at most
constexpr int kMinWindow = 20;      // samples a level needs at least
constexpr int kClearOfFloor = 3000; // 3 dB: the backscatter stands out of the noise floor
constexpr double kMinLossDb = 0.1;
constexpr double kNoiseShareOfLoss = 0.2; // the noise before an event below a fifth of its loss
constexpr double kPeakOverNoise = 6.0;
constexpr int kMinPeak = 100;          // 0.1 dB
constexpr double kLevelPrecision = 10; // 0.01 dB: a level the trace gives well enough
constexpr double kMeasurablePeak = 20; // noise spreads: a peak high enough to measure
constexpr int kMinMeasurablePeak = 50; // 0.05 dB
constexpr double kBoundSlack = 0.1;    // dB, the rounding of a shown bound
constexpr double kStartErrors = 3.0;   // standard errors of a step's start the bound must hold
// A slope that should have been shown: a long section that gives it to this (dB/km).
constexpr double kNeedlessDashPrecision = 0.0025;
// A section of fewer samples than this may be shown as dashes however precise its slope would be.
constexpr double kNeedlessDashSamples = 500;

// The kind's number is the index into the table, so the names must stay in the order of
// dev::EventKind.
const char* KindName(dev::EventKind k) {
    constexpr const char* kNames[] = {"front",    "connector", "splice", "bend",
                                      "splitter", "end",       "step",   "ghost"};
    return kNames[static_cast<int>(k)];
}

// An index outside the trace reads its first or last sample, so callers may let a window run over
// the edge.
int At(const TraceSlot& t, int i) {
    return t[std::clamp(i, 0, kTracePoints - 1)];
}

// Both ends are included; an empty stretch (b below a) gives 0 instead of a division by zero.
double Mean(const TraceSlot& t, int a, int b) {
    double sum = 0;
    for (int i = a; i <= b; ++i) {
        sum += At(t, i);
    }
    return b >= a ? sum / (b - a + 1) : 0.0;
}

// The noise of one sample: the spread of the samples about the straight line through them (a
// stretch of plain fibre is straight). On a zoomed range the points between two samples are
// interpolated: only the samples, `step` points apart, are taken.
double Sigma(const TraceSlot& t, int a, int b, int step) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (int i = a; i <= b; i += step) {
        const double x = i - a;
        const double y = At(t, i);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    // Two values are fitted, the line's height and slope, so fewer than three samples say nothing
    // about the spread. The huge result stands for "unknown" and fails the noise tests.
    if (n < 3) {
        return 1e9;
    }
    const double vxx = sxx - sx * sx / n;
    const double vxy = sxy - sx * sy / n;
    const double vyy = syy - sy * sy / n;
    const double residual = vxx > 0 ? vyy - vxy * vxy / vxx : vyy;
    // Rounding can leave the residual of a perfect line slightly negative, which the square root
    // could not take. Dividing by n - 2 allows for the two fitted values.
    return std::sqrt(std::max(residual, 0.0) / (n - 2));
}

// The lowest of three means of 1000 samples near the end of the trace, so that a reflection or
// remaining signal in one or two of the stretches does not raise the floor.
double FloorLevel(const TraceSlot& t) {
    return std::min({Mean(t, 15381, 16380), Mean(t, 14381, 15380), Mean(t, 13381, 14380)});
}

// The working state of one case. It refers to the Case, which must outlive it. matchOf and judged
// run parallel to events, and used runs parallel to c.found; JudgeCase sizes all three before the
// passes index them. JudgeCase also initialises the members by position, so their order matters.
struct Judge {
    const Case& c;
    Totals totals;
    double floor = 0;
    std::vector<Truth> events;  // the fibre's events past the front, ghosts aside
    std::vector<double> ghosts; // metres
    std::vector<int> matchOf;   // event -> found index, -1
    std::vector<int> judged;    // event -> 1 when the trace shows it
    std::vector<bool> used;

    // A joined trace can have pieces taken with different pulses, so the pulse depends on the
    // point; where no piece covers it, the case's own pulse counts.
    double PulseNs(int point) const {
        const TracePiece* piece = c.makeup.PieceAt(point);
        return piece != nullptr ? piece->pulseNs : c.pulseNs;
    }
    double PulseM(int point) const { return PulseNs(point) * kMetresPerPulseNs; }
    int PulsePoints(int point) const {
        return static_cast<int>(std::ceil(PulseM(point) / c.spacing));
    }
    // The pulse and five receiver time constants: what an event blinds behind it.
    int DeadPoints(int point) const {
        // A pulse of 100 ns gives 25, limited to 20 ns. At 1 m between points the dead zone is
        // then 11 points of pulse, 10 of recovery and 5 spare: 26.
        const double tauNs = std::clamp(PulseNs(point) / 4.0, 5.0, 20.0);
        return PulsePoints(point) + static_cast<int>(5 * tauNs * kMetresPerPulseNs / c.spacing) + 5;
    }
    int Point(double metres) const { return static_cast<int>(std::lround(metres / c.spacing)); }
    // Never below 1, so that a step of 0 does not turn the errors computed from it into 0.
    double Step() const { return std::max(1, c.sampleStep); }
    // Twice the error of a mean of n points: the level a stretch gives.
    double LevelError(double sigma, int n) const { return 2 * sigma * std::sqrt(Step() / n); }
    // Findings nearer than this belong to the launch: JudgeSlopes lets them precede the first
    // event and CountFalseEvents does not count them as false.
    double FrontM() const { return (DeadPoints(0) + kMinWindow) * c.spacing; }
};

// What the trace gives around one event. The defaults stand for "not measured": a level of 0 with
// a sigma of 1e9. The levels mean something only where HasBefore or HasAfter holds.
struct Look {
    int sectionFrom = 0;           // first clean sample of the section before the event
    int before0 = 0, before1 = -1; // window before the event
    int after0 = 0, after1 = -1;   // window past its dead zone
    double levelBefore = 0, sigmaBefore = 1e9;
    double levelAfter = 0, sigmaAfter = 1e9;
    double peak = 0; // height of a reflection over the backscatter before it
};

Look LookAt(const Judge& j, size_t k) {
    const TraceSlot& t = *j.c.trace;
    const int p = j.Point(j.events[k].zM);
    const int previous = k == 0 ? 0 : j.Point(j.events[k - 1].zM);
    // The section starts where the previous event has stopped blinding the receiver. For the first
    // event the launch at point 0 takes that part, with kMinWindow points more, the same distance
    // as FrontM().
    const int from = previous + j.DeadPoints(previous) + (k == 0 ? kMinWindow : 0);
    Look l;
    l.sectionFrom = from;
    l.before0 = std::max(from, p - kWindow);
    // Stops three points short of the event, so that its first rise or fall does not leak into the
    // level.
    l.before1 = p - 3;
    if (l.before1 - l.before0 >= kMinWindow) {
        l.levelBefore = Mean(t, l.before0, l.before1);
        l.sigmaBefore = Sigma(t, l.before0, l.before1, j.c.sampleStep);
        // The peak is measured from the last 21 samples before the event. The mean of the whole
        // window would lie higher on a falling trace and make the peak look too small.
        const double last = Mean(t, l.before1 - kMinWindow, l.before1);
        int top = 0;
        for (int i = p - 2; i <= p + j.PulsePoints(p) + 2; ++i) {
            top = std::max(top, At(t, i));
        }
        l.peak = top - last;
    }
    // The last event has no neighbour behind it, so its window is limited by the end of the trace
    // instead.
    const int next = k + 1 < j.events.size() ? j.Point(j.events[k + 1].zM) : kTracePoints;
    l.after0 = p + j.DeadPoints(p);
    l.after1 = std::min({next - 3, l.after0 + kWindow, kTracePoints - 1});
    if (l.after1 - l.after0 >= kMinWindow) {
        l.levelAfter = Mean(t, l.after0, l.after1);
        l.sigmaAfter = Sigma(t, l.after0, l.after1, j.c.sampleStep);
    }
    return l;
}

// The same test LookAt applies before measuring, so it tells whether the level and noise were
// filled in. A difference of 20 means 21 samples, as both ends count.
bool HasBefore(const Look& l) {
    return l.before1 - l.before0 >= kMinWindow;
}
bool HasAfter(const Look& l) {
    return l.after1 - l.after0 >= kMinWindow;
}

// Whether the trace shows the event, and if not, why.
const char* Unseen(const Judge& j, size_t k, const Look& l) {
    const Truth& e = j.events[k];
    // Has to come first, because the tests after it read levels that exist only with this window.
    if (!HasBefore(l)) {
        return "in the dead zone of the event before it";
    }
    if (l.levelBefore - j.floor < kClearOfFloor) {
        return "backscatter before it in the noise";
    }
    // An end needs no loss or peak of its own: the backscatter standing clear of the floor before
    // it is enough.
    if (e.kind == dev::EventKind::End) {
        return nullptr;
    }
    const int p = j.Point(e.zM);
    // Averaging over the pulse lowers the noise a loss has to beat. A sigma of 90 over a pulse of
    // 25 samples becomes 18, below a fifth of a 0.1 dB loss (20), so that loss counts as visible;
    // a sigma of 100 gives 20 and does not.
    const double sigmaPulse = l.sigmaBefore / std::sqrt(std::max(1.0, j.PulsePoints(p) / j.Step()));
    const bool byLoss = std::fabs(e.lossDb) >= kMinLossDb &&
                        sigmaPulse < kNoiseShareOfLoss * std::fabs(e.lossDb) * 1000;
    // A peak is a single highest sample, so it is compared with the noise of one sample, not with
    // the averaged one.
    const bool byPeak =
        e.reflective && l.peak >= std::max<double>(kMinPeak, kPeakOverNoise * l.sigmaBefore);
    if (byLoss || byPeak) {
        return nullptr;
    }
    return std::fabs(e.lossDb) < kMinLossDb ? "below 0.1 dB" : "in the noise before it";
}

// Gives the index of the closest finding not yet taken, within two pulses and 20 points of the
// event, or -1. Events are judged in order, so where two compete for one finding the earlier event
// gets it.
int Nearest(Judge& j, size_t k) {
    const Truth& e = j.events[k];
    const int p = j.Point(e.zM);
    const double window = 2 * j.PulseM(p) + 20 * j.c.spacing;
    int best = -1;
    for (size_t i = 0; i < j.c.found.size(); ++i) {
        const double d = std::fabs(j.c.found[i].metres - e.zM);
        if (!j.used[i] && d <= window &&
            (best < 0 || d < std::fabs(j.c.found[best].metres - e.zM))) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::string Join(std::string a, const char* b) {
    return a.empty() ? b : a + ", " + b;
}

void JudgeEvent(Judge& j, size_t k) {
    const Truth& e = j.events[k];
    const Look l = LookAt(j, k);
    const int p = j.Point(e.zM);
    const bool isEnd = e.kind == dev::EventKind::End;
    const char* unseen = Unseen(j, k, l);
    const int best = Nearest(j, k);
    // The finding is claimed even when the event turns out not to be judged; otherwise
    // CountFalseEvents would report it as false.
    if (best >= 0) {
        j.used[best] = true;
        j.matchOf[k] = best;
    }
    // Reflectances are compared as positive magnitudes, and the minus sign is put back only for
    // printing.
    const double trueRefl = std::fabs(e.reflectanceDb);
    if (unseen != nullptr) {
        ++j.totals.notJudged;
        std::printf("  %-10s %9.1f %9s  not judged: %s\n", KindName(e.kind), e.zM,
                    best >= 0 ? std::to_string(j.c.found[best].metres).c_str() : "-", unseen);
        return;
    }
    j.judged[k] = 1;
    ++j.totals.expected;
    if (isEnd) {
        ++j.totals.endsChecked;
    }
    // The event has been added to expected but not to found, and that difference alone makes
    // MeetsEveryBound fail.
    if (best < 0) {
        std::printf("  %-10s %9.1f %9s  MISSED\n", KindName(e.kind), e.zM, "-");
        return;
    }
    ++j.totals.found;
    const Found& f = j.c.found[best];
    const double err = f.metres - e.zM;
    const double bound = kPositionSamples * j.c.spacing +
                         (e.reflective ? 0.0 : kNonReflectivePulseShare * j.PulseM(p));
    // Where a step starts is only as sharp as the trace allows: no estimate locates the start of
    // a step of D falling over a pulse of d points among noise s (samples every k points) better
    // than s sqrt(d k) / D points, the Cramer-Rao bound of the ramp's start. The position of a
    // non-reflective event is judged where that bound fits three times into the datasheet's.
    const double sigma =
        HasAfter(l) ? std::sqrt((l.sigmaBefore * l.sigmaBefore + l.sigmaAfter * l.sigmaAfter) / 2)
                    : l.sigmaBefore;
    // An end falls all the way to the noise floor, other events by their loss. A drop of 0 or less
    // has no start to locate and gets an error of 1e9 below.
    const double drop = isEnd ? l.levelBefore - j.floor : std::fabs(e.lossDb) * 1000;
    const double ramp = std::max<double>(j.PulsePoints(p), j.Step());
    const double startError =
        drop > 0 ? sigma * std::sqrt(ramp * j.Step()) / drop * j.c.spacing : 1e9;
    std::string note;
    // With a sigma of 10, a ramp of 25 points and a drop of 200 at step 1, the start is known to
    // 10 * 5 / 200 = 0.25 points. At 2 m between points that is 0.5 m, so the position is judged
    // only if the bound is at least 1.5 m.
    if (!e.reflective && kStartErrors * startError > bound) {
        ++j.totals.positionNotJudged;
        char text[96];
        std::snprintf(text, sizeof text,
                      "position not judged (the trace tells its start to %.1f m)", startError);
        note = text;
    } else if (std::fabs(err) <= bound) {
        ++j.totals.positionOk;
    } else {
        note = Join(note, "POSITION");
    }
    if (isEnd) {
        // Nothing may be found behind the fibre's end, so the match must also be the last finding.
        // This verdict is separate from the position one above, and an end can pass one and fail
        // the other.
        const bool last = best + 1 == static_cast<int>(j.c.found.size());
        const bool ok = last && std::fabs(err) <= j.PulseM(p);
        j.totals.endsOk += ok ? 1 : 0;
        if (!ok) {
            note = Join(note, last ? "END" : "END NOT LAST");
        }
    } else if (HasAfter(l) && l.levelAfter - j.floor >= kClearOfFloor &&
               j.LevelError(l.sigmaBefore, l.before1 - l.before0 + 1) <= kLevelPrecision &&
               j.LevelError(l.sigmaAfter, l.after1 - l.after0 + 1) <= kLevelPrecision) {
        // Reached only when both levels stand clear of the floor and are known to 0.01 dB, so an
        // error beyond the bound is not put down to noise.
        ++j.totals.lossChecked;
        const double lossBound = j.c.makeup.Joined() ? kJoinedLossBoundDb : kLossBoundDb;
        if (std::fabs(f.lossDb - e.lossDb) <= lossBound) {
            ++j.totals.lossOk;
        } else {
            note = Join(note, "LOSS");
        }
    } else {
        note = Join(note, "loss not judged");
    }
    const bool bound_ = (f.flags & ReflectanceIsBound) != 0;
    // Only the answers 1 and 0 are judged below; any other leaves the reflectance unchecked.
    const int clipped = e.reflective ? j.c.clipped(e) : 0;
    if (e.reflective && clipped == 1) {
        ++j.totals.clippedChecked;
        // Clipping cuts the peak, so the reflection looks weaker and its magnitude larger: 45 dB
        // shown for a true 40 dB is a valid bound. Only a magnitude too small by more than the
        // tolerance is wrong.
        if (bound_ && f.reflectanceDb >= trueRefl - kReflectanceBoundDb) {
            ++j.totals.clippedOk;
            note = Join(note, "clipped, a bound");
        } else {
            note = Join(note, bound_ ? "BOUND WRONG" : "CLIPPED SHOWN AS A VALUE");
        }
    } else if (e.reflective && clipped == 0 &&
               l.peak >= std::max(kMinMeasurablePeak * 1.0, kMeasurablePeak * l.sigmaBefore)) {
        ++j.totals.reflectanceChecked;
        if (!bound_ && std::fabs(f.reflectanceDb - trueRefl) <= kReflectanceBoundDb) {
            ++j.totals.reflectanceOk;
        } else {
            note = Join(note, bound_ ? "UNCLIPPED SHOWN AS A BOUND" : "REFLECTANCE");
        }
    }
    std::printf("  %-10s %9.1f %9.1f %8.1f %7.3f %7.3f %6.1f %6.1f%s  %s\n", KindName(e.kind), e.zM,
                f.metres, err, e.lossDb, f.lossDb, e.reflective ? -trueRefl : 0.0,
                f.reflectanceDb > 0 ? -f.reflectanceDb : 0.0, bound_ ? "b" : " ",
                note.empty() ? "ok" : note.c_str());
}

// The attenuation shown for each section whose two ends the trace shows and the analysis found,
// with nothing found between them.
void JudgeSlopes(Judge& j) {
    // Tracks the event at the start of the current section. Before the first event that start is
    // the launch, which counts as seen without having a finding.
    int previousFound = -1;
    double previousM = 0;
    bool anchored = true; // the launch
    for (size_t k = 0; k < j.events.size(); ++k) {
        const int found = j.matchOf[k];
        const bool seen = j.judged[k] == 1 && found >= 0;
        // Findings 3 and 4 bound a section with nothing between them, 3 and 5 do not. As long as
        // no finding has been matched, the loop below accepts earlier ones only inside the launch
        // zone.
        bool adjacent = previousFound >= 0 ? found == previousFound + 1 : true;
        for (int i = 0; i < found && previousFound < 0; ++i) {
            adjacent = adjacent && j.c.found[i].metres < j.FrontM();
        }
        if (seen && anchored && adjacent) {
            const Look l = LookAt(j, k);
            const double truth = j.c.attenuation(previousM, j.events[k].zM);
            // Counts the whole section back to its first clean sample, not just the window of at
            // most kWindow points that the noise was taken from.
            const double n = l.before1 - l.sectionFrom + 1;
            // The standard error of a line fitted through n points. A sigma of 10 over 1000 points
            // 1 m apart gives about 0.0011; thousandths of a dB per metre are the same as dB/km.
            const double precision =
                n > 3 ? l.sigmaBefore * std::sqrt(12.0 * j.Step() / (n * n * n)) / j.c.spacing
                      : 1e9;
            const Found& f = j.c.found[found];
            if ((f.flags & AttenuationNotMeasured) != 0) {
                if (precision <= kNeedlessDashPrecision && n >= kNeedlessDashSamples) {
                    // Counted as checked but not as right, so a needless dash makes
                    // MeetsEveryBound fail.
                    ++j.totals.slopeChecked;
                    std::printf("  slope of the section ending at %.1f m shown as dashes though "
                                "the trace gives it to +-%.4f dB/km NEEDLESS DASH\n",
                                j.events[k].zM, precision);
                } else {
                    ++j.totals.slopeDashed;
                }
            } else {
                ++j.totals.slopeChecked;
                if (std::fabs(f.attenuation - truth) <= kSlopeBoundDbPerKm) {
                    ++j.totals.slopeOk;
                } else {
                    std::printf("  slope of the section ending at %.1f m: %.3f dB/km (true "
                                "%.3f, the trace gives it to +-%.4f) SLOPE\n",
                                j.events[k].zM, f.attenuation, truth, precision);
                }
            }
        }
        // Moves the start of the section on even when this event was not seen or not found; the
        // next section is then skipped, as its start is not established.
        anchored = seen;
        previousFound = found;
        previousM = j.events[k].zM;
    }
}

// Uses the same reach as Nearest. It only chooses the printed label: a finding near a ghost is
// still counted as false.
bool NearGhost(const Judge& j, double metres) {
    for (double g : j.ghosts) {
        const int p = j.Point(g);
        if (std::fabs(metres - g) <= 2 * j.PulseM(p) + 20 * j.c.spacing) {
            return true;
        }
    }
    return false;
}

void CountFalseEvents(Judge& j) {
    // Without an end among the events this stays 0, so no finding at a positive distance can pass
    // as the signal's end.
    double endM = 0;
    bool endSeen = false;
    for (size_t k = 0; k < j.events.size(); ++k) {
        if (j.events[k].kind == dev::EventKind::End) {
            endM = j.events[k].zM;
            endSeen = j.judged[k] == 1;
        }
    }
    for (size_t i = 0; i < j.c.found.size(); ++i) {
        // A claimed finding already has its verdict from JudgeEvent.
        if (j.used[i]) {
            continue;
        }
        const Found& f = j.c.found[i];
        const bool front = f.metres < j.FrontM();
        // A fibre whose end lies in the noise ends where its signal does.
        const bool signalEnd = !endSeen && i + 1 == j.c.found.size() && f.metres <= endM;
        const bool isFalse = !front && !signalEnd;
        j.totals.falseEvents += isFalse ? 1 : 0;
        std::printf("  %-10s %9s %9.1f %8s %7s %7.3f %6s %6.1f   %s\n", "-", "", f.metres, "", "",
                    f.lossDb, "", f.reflectanceDb > 0 ? -f.reflectanceDb : 0.0,
                    front                    ? "front"
                    : signalEnd              ? "signal end (the fibre end lies in the noise)"
                    : NearGhost(j, f.metres) ? "FALSE (a ghost)"
                                             : "FALSE");
    }
}

} // namespace

// Adds field by field, so a new count has to be added here as well or it is lost when cases are
// summed. The range ratios are kept one by one, because the median needs them all.
void Totals::Add(const Totals& o) {
    tests += o.tests;
    unfinished += o.unfinished;
    expected += o.expected;
    found += o.found;
    positionOk += o.positionOk;
    positionNotJudged += o.positionNotJudged;
    lossChecked += o.lossChecked;
    lossOk += o.lossOk;
    reflectanceChecked += o.reflectanceChecked;
    reflectanceOk += o.reflectanceOk;
    clippedChecked += o.clippedChecked;
    clippedOk += o.clippedOk;
    slopeChecked += o.slopeChecked;
    slopeOk += o.slopeOk;
    slopeDashed += o.slopeDashed;
    endsChecked += o.endsChecked;
    endsOk += o.endsOk;
    falseEvents += o.falseEvents;
    notJudged += o.notJudged;
    rangeRatios.insert(rangeRatios.end(), o.rangeRatios.begin(), o.rangeRatios.end());
    rangeNotShortest += o.rangeNotShortest;
}

// Every checked count must equal its passed count. Events not judged, slopes shown as dashes for
// good reason and ranges longer than needed are reported but do not fail the result.
bool Totals::MeetsEveryBound() const {
    return unfinished == 0 && found == expected && positionOk + positionNotJudged == found &&
           lossOk == lossChecked && reflectanceOk == reflectanceChecked &&
           clippedOk == clippedChecked && slopeOk == slopeChecked && endsOk == endsChecked &&
           falseEvents == 0;
}

Totals JudgeCase(const Case& c) {
    Judge j{c, {}, FloorLevel(*c.trace), {}, {}, {}, {}, {}};
    j.totals.tests = 1;
    // Ghosts are set aside, the front is dropped, and the others must lie more than kWindow points
    // before the end of the trace to be judged. The truth has to come in order of distance,
    // because LookAt takes the entries before and after an event as its neighbours on the fibre.
    for (const Truth& t : c.truth) {
        if (t.kind == dev::EventKind::Ghost) {
            j.ghosts.push_back(t.zM);
        } else if (t.kind != dev::EventKind::Front && j.Point(t.zM) < kTracePoints - kWindow) {
            j.events.push_back(t);
        } else if (t.kind != dev::EventKind::Front) {
            // Only a range too short for the fibre leaves an event off the trace.
            ++j.totals.expected;
            std::printf("  %-10s %9.1f %9s  MISSED: past the end of the trace\n", KindName(t.kind),
                        t.zM, "-");
        }
    }
    j.matchOf.assign(j.events.size(), -1);
    j.judged.assign(j.events.size(), 0);
    j.used.assign(c.found.size(), false);
    std::printf("  %-10s %9s %9s %8s %7s %7s %6s %6s   %s\n", "true", "at m", "found m", "err m",
                "loss", "found", "refl", "found", "verdict");
    for (size_t k = 0; k < j.events.size(); ++k) {
        JudgeEvent(j, k);
    }
    JudgeSlopes(j);
    CountFalseEvents(j);
    return j.totals;
}

void JudgeRange(const RoadTest& t, double lengthM, Totals& totals) {
    const double traceM = kTracePoints * t.spacing;
    totals.rangeRatios.push_back(traceM / lengthM);
    // The search starts at range 1, so range 0 is never the expected choice.
    uint16_t shortest = 1;
    auto traceOf = [&](uint16_t r) {
        return kTracePoints *
               PointSpacingFor(t.nm == 1310 ? kWavelengthCode1310 : kWavelengthCode1550, r,
                               TestParameterSet{}.GroupIndexTable);
    };
    // Stops at the first range whose trace is at least 1.5 times the fibre, 30 km for a fibre of
    // 20 km, or at the last range if none is long enough.
    while (shortest + 1 < kRangeIndexCount && traceOf(shortest) < 1.5 * lengthM) {
        ++shortest;
    }
    if (t.range != shortest) {
        ++totals.rangeNotShortest;
        std::printf("  RANGE %u (%.1f km of trace) where range %u (%.1f km) holds the fibre one "
                    "and a half times\n",
                    t.range, traceM / 1000, shortest, traceOf(shortest) / 1000);
    }
}

void PrintSummary(const char* what, const Totals& t) {
    // Sorts a copy, as the totals are const. The median is the element at half the count: with
    // four ratios, the third smallest.
    std::vector<double> r = t.rangeRatios;
    std::sort(r.begin(), r.end());
    std::printf("\n%s: %d tests (%d without a result); %d/%d events found, %d/%d within the "
                "position bound (%d on noisy levels not judged), %d/%d losses within %.2f dB (%.2f "
                "joined), %d/%d reflectances "
                "within %.1f dB, %d/%d clipped reflections shown as a bound, %d/%d slopes within "
                "%.2f dB/km (%d too short or noisy, shown as dashes), %d/%d ends found within "
                "one pulse, %d false events, %d events the trace does not show",
                what, t.tests, t.unfinished, t.found, t.expected, t.positionOk,
                t.found - t.positionNotJudged, t.positionNotJudged, t.lossOk, t.lossChecked,
                kLossBoundDb, kJoinedLossBoundDb, t.reflectanceOk, t.reflectanceChecked,
                kReflectanceBoundDb, t.clippedOk, t.clippedChecked, t.slopeOk, t.slopeChecked,
                kSlopeBoundDbPerKm, t.slopeDashed, t.endsOk, t.endsChecked, t.falseEvents,
                t.notJudged);
    if (!r.empty()) {
        std::printf("; trace length over fibre length median %.2f, largest %.2f, %d ranges not "
                    "the shortest holding 1.5 x the fibre",
                    r[r.size() / 2], r.back(), t.rangeNotShortest);
    }
    std::printf("; %s\n", t.MeetsEveryBound() ? "every bound met" : "BOUNDS NOT MET");
}

} // namespace road
