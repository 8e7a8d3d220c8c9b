#pragma once

#include "RoadLinks.h"
#include "RoadRun.h"
#include "acquisition/TraceData.h"

#include <functional>
#include <string>
#include <vector>

// Scores one analysed trace against the fibre it came from, with the bounds a good hand-held
// OTDR's datasheet meets. The bounds are fixed (metres, dB); none of them grows with the pulse
// beyond the 2 % of its length the datasheet allows a non-reflective event.
namespace road {

inline constexpr double kPositionSamples = 2.0;          // reflective and non-reflective
inline constexpr double kNonReflectivePulseShare = 0.02; // of the pulse length, non-reflective
inline constexpr double kLossBoundDb = 0.03;
inline constexpr double kJoinedLossBoundDb = 0.05; // traces joined from several measurements
inline constexpr double kReflectanceBoundDb = 1.0; // unclipped reflections
inline constexpr double kSlopeBoundDbPerKm = 0.01;

struct Totals {
    int tests = 0;
    int unfinished = 0;
    int expected = 0; // events the trace shows, which must be found
    int found = 0;
    int positionOk = 0;
    int positionNotJudged = 0; // non-reflective events on levels too noisy for the bound
    int lossChecked = 0;
    int lossOk = 0;
    int reflectanceChecked = 0;
    int reflectanceOk = 0;
    int clippedChecked = 0;
    int clippedOk = 0; // shown as a bound that holds
    int slopeChecked = 0;
    int slopeOk = 0;
    int slopeDashed = 0; // shown as dashes where the section is too short or noisy
    int endsChecked = 0;
    int endsOk = 0;
    int falseEvents = 0;
    int notJudged = 0;
    std::vector<double> rangeRatios; // trace length over fibre length, automatic tests
    int rangeNotShortest = 0;

    void Add(const Totals& o);
    bool MeetsEveryBound() const;
};

// What the report knows of one test besides the analysis: the truth of the fibre and whether a
// reflection clipped the receiver (1), stayed clear of full scale (0) or came too close to tell
// (-1).
struct Case {
    std::string title;
    const TraceSlot* trace = nullptr;
    double spacing = 1.0;
    // Points per independent sample: the zoomed short ranges interpolate between samples.
    int sampleStep = 1;
    int pulseNs = 0; // of the whole trace when the makeup is unknown
    TraceMakeup makeup;
    std::vector<Truth> truth;
    std::function<double(double fromM, double toM)> attenuation;
    std::function<int(const Truth&)> clipped;
    std::vector<Found> found;
};

// Judges the case, prints one line per event and returns its totals.
Totals JudgeCase(const Case& c);

// The automatic test's choice of range for a fibre of `lengthM`: the trace length over the
// fibre, and whether it is the shortest range holding one and a half times the fibre.
void JudgeRange(const RoadTest& t, double lengthM, Totals& totals);

void PrintSummary(const char* what, const Totals& t);

} // namespace road
