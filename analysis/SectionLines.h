#pragma once

#include "acquisition/TraceData.h"

#include <cstdint>
#include <functional>
#include <vector>

// The backscatter lines of the fibre sections between events, fitted by least squares over the
// stretch of each section that shows plain fibre: past the dead zone of the event before it
// (its pulse and the receiver settling from its fall or reflection), short of the event after
// it, clear of the noise and of full scale, and on one measurement of a joined trace. A step
// inside that stretch too small to be an event (a 0.08 dB splice) still bends a line across it:
// the stretch is cut there, the pieces share one slope and the line is anchored on the piece at
// the end it is read at. Loss, attenuation and their precision come from these lines; fits over
// the pulse-wide tails of the events, or over noise, bend them.

// Centred sums of a stretch of trace points.
struct Moments {
    double n = 0;
    double mean = 0;   // of the levels
    double centre = 0; // of the points
    double sxx = 0;    // sum of (x - centre)^2
    double sxy = 0;    // sum of (x - centre)(y - mean)
    double syy = 0;    // sum of (y - mean)^2

    double Slope() const { return sxx > 0 ? sxy / sxx : 0.0; }
    double Residual() const; // sum of squares about the stretch's own line
};

// A least-squares line over trace points first..last; levels per sample.
struct SectionLine {
    int first = 0;
    int last = -1;
    double slope = 0;     // level per sample
    double intercept = 0; // level at sample 0
    double sigma = 0;     // spread of the trace about the line, one sample
    // What the level and slope are known from: the points the level is anchored on, their
    // centre, and the spread of all points the slope was fitted over.
    double anchorCount = 0;
    double anchorCentre = 0;
    double slopeSxx = 0;
    // Points per independent sample: interpolated points carry no noise of their own.
    double sampleStep = 1;

    int Count() const { return last - first + 1; }
    bool Valid() const;
    double At(double x) const { return intercept + slope * x; }
    // One standard error of the line's level at x, and of its slope.
    double LevelError(double x) const;
    double SlopeError() const;
};

// Running sums of a trace: any stretch is fitted, or averaged, in constant time.
class TraceSums {
public:
    TraceSums();
    void Load(const TraceSlot& trace);
    Moments Over(int first, int last) const;
    SectionLine Fit(int first, int last) const;
    double Mean(int first, int last) const;

private:
    std::vector<int64_t> y_, xy_, yy_; // prefix sums, kTracePoints + 1 each
};

// Points between independent samples of a trace: a zoomed short range fills the points between
// its samples by interpolation (a file may hold a trace of another make that does not), and the
// noise of interpolated points is no noise of their own. The smallest lag of 1, 2, 4 or 8 points
// past which the typical step between points no longer grows.
int IndependentSampleStep(const TraceSlot& trace);
// The same, read over the points from..to alone.
int IndependentSampleStep(const TraceSlot& trace, int from, int to);

// What the span of a section depends on besides the trace.
struct SectionContext {
    const TraceSlot* trace = nullptr;
    const TraceSums* sums = nullptr;
    double spacing = 1.0;
    int floor = 0;                 // the noise floor's level
    int clearLevel = 0;            // a line is fitted only where the trace stands this high
    int stepLevel = 0;             // steps are searched for where it stands this high
    double fibreDropPerSample = 0; // the steepest plain fibre, in levels per sample
    int sampleStep = 1;            // points between independent samples
    std::function<int(int point)> pulseNsAt;
    std::function<int(int point)> fullScaleAt; // level of a clipped word, 0 when unknown
    TraceMakeup makeup;
};

// A step inside a stretch of fibre: where it starts, its size (levels, positive for a loss), its
// standard error (levels), how many of them it stands out, and the points its two lines span.
struct SectionStep {
    int at = 0;
    double size = 0;
    double spreads = 0;
    double error = 0;
    int beforeFirst = 0;
    int beforeLast = 0;
    int afterFirst = 0;
    int afterLast = 0;
};

class TraceAnalyzer;
struct TraceTraits;

// The traits of `trace`, read off it once and kept in the engine while the trace stays the same.
const TraceTraits& TraitsOf(TraceAnalyzer& engine, const TraceSlot& trace);
// The running sums of `trace`, loaded once and kept in the engine while the trace stays the same.
const TraceSums& SumsOf(TraceAnalyzer& engine, const TraceSlot& trace);

// The level a clipped word takes at each point: the full scale of the stretch's measurement, or
// for a trace from a file (makeup unknown) its flat top; 0 when unknown.
std::function<int(int point)> FullScaleOf(const TraceMakeup& makeup, int flatTop);
std::function<int(int point)> FullScaleOf(const TraceMakeup& makeup, const TraceSlot& trace);

// A clipped word converts to its stretch's full-scale level: a level this close to it was clipped.
inline constexpr int kClipTolerance = 20;
inline bool IsClippedLevel(int level, int fullScale) {
    return fullScale > 0 && level >= fullScale - kClipTolerance;
}

// Whether a stretch of a joined trace starts clipped: its first points from `edge` hold full scale.
bool StartsClipped(const TraceSlot& trace, int edge, int fullScale);

// The trace's maximum where three points at least hold it (a clipped trace from a file), else 0.
int FlatTopOf(const TraceSlot& trace);

// The context of the engine's trace (its WorkTrace, noise floor and makeup): a line is fitted
// only where the level stands clear of the noise by the signal margin and 2 dB, a fibre falls at
// most twice its typical attenuation; `pulseNsAt` gives the pulse of each stretch.
SectionContext EngineSectionContext(TraceAnalyzer& engine, const TraceSums& sums,
                                    std::function<int(int point)> pulseNsAt);

class SectionLines {
public:
    explicit SectionLines(SectionContext context) : c_(std::move(context)) {}

    // The line of plain fibre between the event at q (0: the launch) and the event at p; invalid
    // when the section has too little of it. `nearP` tells which end the line will be read at:
    // on a joined trace only the measurement holding that end is fitted, and the level is
    // anchored on the piece of the stretch at that end.
    SectionLine Between(int q, int p, bool nearP) const;

    // The steps inside the plain fibre between the events at q and p that stand out of the
    // noise by `spreads` standard errors, in order of distance.
    std::vector<SectionStep> StepsBetween(int q, int p, double spreads) const;

    // The step at `at` between a line over first..at and one over the plain fibre past the
    // step's dead zone up to last, each with its own slope, and how many standard errors (over
    // the independent samples the lines span) it stands out.
    SectionStep StepBetweenLines(int first, int at, int last) const;

    // The stretch of plain fibre between the events at q and p that the steps are searched on
    // and that holds `at` (one measurement of a joined trace); false when none does.
    bool StepStretch(int q, int p, int at, int& first, int& last) const;

    // The first point past the dead zone of an event at q: its pulse, then where the trace no
    // longer falls faster than fibre (the receiver settling from a reflection or a large step).
    int SettledAfter(int q, int limit) const;

    // The first point of the stretch first..last, cut from its front in eighths, whose line falls
    // no faster than fibre: a line fitted from there holds no fall of an event the list does not
    // yet know (a splitter found again only once the steps behind it are placed). Past
    // last - kMinPoints when no such stretch is left.
    int PlainBefore(int first, int last) const;

    // The last point of the section before an event at p whose own fall or rise does not
    // reach.
    int LastBefore(int p) const;

    int PulsePoints(int point) const;
    double FilterPoints(int point) const;

    static constexpr int kMinPoints = 20; // a line needs this many points at least

private:
    struct Span {
        int first = 0;
        int last = -1;
    };
    // The stretch of plain fibre a line is fitted over; the other measurements' stretches of
    // the same section go to `others`.
    Span PlainSpan(int q, int p, bool nearP, int level, std::vector<Span>* others = nullptr) const;
    int ClearEnd(int first, int last, int level) const;
    int PastFullScale(int first, int limit) const;
    int StepDeadPoints(int at) const;
    bool BestStep(Span span, SectionStep& best) const;
    void FindSteps(Span span, double spreads, int depth, std::vector<SectionStep>& out) const;

    SectionContext c_;
};
