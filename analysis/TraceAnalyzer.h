#pragma once

#include "acquisition/TraceData.h"
#include "analysis/AnalysisSettings.h"
#include "analysis/EventTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Pass-A kind code of a candidate and, moved along with EventList, of every event.
enum CandidateKind : int32_t {
    KindModerateRise = 0,  // reflective, moderate rise that passed the ringing test
    KindNearSaturated = 1, // reflective, levels ahead close to saturation
    KindStrongRise = 2,    // reflective, strong rise two windows ahead
    KindSteepRise = 3,     // reflective, rise of more than 5000 from the window before
    KindLossStep = 4,      // non-reflective loss step
    KindGainStep = 5,      // gain found by the slope test
    KindEchoPeak = 9,      // secondary peak of a reflective group
};

inline constexpr bool IsReflectiveKind(int32_t kind) {
    return kind >= 0 && kind <= 3;
}

inline constexpr int kCandidateCapacity = 100;
inline constexpr int kLastSample = kTracePoints - 1;
// The fibre end search's answer where the light does not sink into the noise inside the trace.
inline constexpr int kNoFibreEnd = 16284;
// The noise floor is the quietest of the last 1000-point windows of the trace, the last of which
// starts here: it is the noise's only where the light has sunk into it before that.
inline constexpr int kLastNoiseWindow = 15125;
inline constexpr bool FloorIsTheNoise(int fibreEnd) {
    return fibreEnd > 0 && fibreEnd < kLastNoiseWindow;
}
// One-way length of 1 ns of pulse in the fibre, in metres.
inline constexpr double kMetresPerPulseNs = 0.1;

// Margin above the noise floor that counts as signal, chosen by the noise amplitude (pass A's
// level threshold).
int LevelThresholdFor(int noiseAmplitude);

// Median of up to 200 values (the upper one for an even count); 0 for no values.
int MedianOf(const uint16_t* values, int count);

class TraceSums;

// What the analysis reads off a whole trace more than once, kept with the trace it was read off:
// the points between its independent samples and the level of a flat top (the trace's maximum
// where three points at least hold it, a clipped trace from a file; 0 when none does).
struct TraceTraits {
    TraceSlot trace{};
    bool known = false;
    int sampleStep = 1;
    int flatTop = 0;
    // The trace's running sums, loaded on first use: every line of one analysis reads them.
    bool sumsLoaded = false;
    std::shared_ptr<TraceSums> sums;
};

// The trace analysis engine: a private copy of one trace, the working arrays of both detection
// passes, the candidate lists the driver merges, the final event list and the text rows of the
// event table. One instance analyses one trace at a time on the UI thread.
class TraceAnalyzer {
public:
    TraceAnalyzer();
    TraceAnalyzer(const TraceAnalyzer&) = delete;
    TraceAnalyzer& operator=(const TraceAnalyzer&) = delete;
    ~TraceAnalyzer();

    // Detection pass A. Returns 0 (and leaves no candidates) when the trace or spacing is unusable.
    int AnalyzeTrace(const uint16_t* samples, double spacing, int rangeIndex, int pulseNs,
                     int wavelengthCode, int collectCandidates);
    // Detection pass B: fills EventList. Returns 0 when the trace or spacing is unusable.
    int PrepareLongTrace(const uint16_t* samples, double spacing, int rangeIndex, int pulseNs);
    void BuildDropTrace();
    void TypicalDrop();
    void SearchEventsLong();

    // Event measurement into the EventTable row of slot; returns 0 when refused (bad slot,
    // trace or spacing). The list may be the engine's own EventList.
    int MeasureEventsWithRows(const uint16_t* samples, double spacing, float lossFactor,
                              const EventPositionList& list, int wavelengthCode, int rangeIndex,
                              int pulseNs, int slot);
    int MeasureEvents(const uint16_t* samples, double spacing, float lossFactor,
                      const EventPositionList& list, int wavelengthCode, int rangeIndex,
                      int pulseNs, int slot);

    // Shared numeric helpers over WorkTrace.
    void FitLine(int first, int last);
    void TraceMaximum();
    int IsCleanSection(int endPos, int startPos, double* attenuationOut);
    double DeviationScale(int startPos, int endPos);

    // Pass-A candidate tests over WorkTrace.
    // The noise floor and the mean deviation about it. Where the trace ends in lit fibre (it
    // never sinks into the noise) the floor lies below its last level and the deviation is the
    // light's scatter about its fall.
    int EstimateNoise(int32_t* floor);
    // Whether the trace's tail is lit fibre, falling at its attenuation, rather than the noise.
    bool TraceEndsLit() const;
    int PeakHeight(int pos, int32_t* peakPos);
    int IsMonotonicRise(int end, int start);
    int IsRingingFree(int pos);
    int ValidateReflection(int pos, int lowLevel, int highLevel);
    int CutAtFibreEnd(int first, int count, const int32_t* list, int noiseFloor);
    int LocateEventEdge(int pos, int mode, int prevPos);
    int CheckEchoCandidate(int32_t subPeaks[20], int32_t subCounts[2], int level, int window,
                           int windowStart, int pos);
    void SearchEventsGeneral();
    // 1 when the event at p, after the reflection at q, is that reflection's own fall into the
    // noise: it sits where the fall comes back down through the backscatter level before the
    // reflection, with only dark after it.
    int IsFallOfReflection(int q, int p) const;

    // Editing of EventList that keeps ManualMarks and EventKinds with their events. Insert
    // returns the 0-based index of the new event, or -1 when the list is full or the position
    // is already listed.
    int InsertEvent(uint16_t entry, int32_t kind, int32_t mark);
    bool DeleteEvent(int index);
    void ClearEvents();

    // The level above which a mean of `block` samples of WorkTrace stands out of the tail's
    // noise: the noise floor plus six spreads of such means there (at least 0.3 dB). Light behind
    // a splitter can lie a few dB over the floor, far below the margins that judge single
    // samples, and still be plain fibre.
    int LitLevel(int block);

    // Integer mean of WorkTrace over [first, last], clipped to the trace. Every window of the
    // passes that may reach past either end goes through it.
    int WindowMean(int first, int last) const;

private:
    static constexpr int kNoiseWindow = 1000;
    struct TailWindow {
        int first = 0;
        int level = 0;
        int scatter = 0;
        bool lit = false;
    };
    int QuietestNoiseWindow() const;
    TailWindow ReadTailWindow() const;
    bool LitToTheLastPoint(int first, double intercept, double slope, int offLine) const;
    static int LitTailFloor(int lastLevel, int scatter);

    std::unique_ptr<TraceSlot> workTraceStore_;
    std::unique_ptr<TraceSlot> traceCopyStore_;
    std::unique_ptr<std::array<int32_t, kTracePoints>> smoothedStore_;
    std::unique_ptr<std::array<int32_t, kTracePoints>> dropStore_;

public:
    std::array<int32_t, kCandidateCapacity> CandidateKinds{}; // kinds of pass A's own list
    double SampleSpacing = 1.0;
    std::array<std::string, kMaxEvents> EventRows;
    EventPositionList EventList{};
    int16_t TraceWavelengthCode = 1;
    int16_t TracePulseNs = 0;
    int16_t TraceRangeIndex = 0;
    int32_t PulseSamples = 1; // computed wide, kept within the trace
    uint16_t TraceMax = 0;
    int32_t TypicalDropLevel = 0;
    // Pass B: the 9-point average, later its class maps. Held wide: a u16 trace does not fit
    // a signed 16-bit average.
    std::array<int32_t, kTracePoints>& SmoothedTrace;
    std::array<int32_t, kTracePoints>& DropTrace;
    TraceSlot& WorkTrace;
    TraceSlot& TraceCopyB;
    float FitIntercept = 0.0F;
    float FitSlope = 0.0F;
    std::array<uint16_t, kEventListSize> NearEndPeaks{};
    uint16_t NoiseReachIndex = 0;
    uint16_t NoiseEdgeIndex = 0;
    uint32_t NoiseLevel = 0;
    int32_t TrailingEventCount = 0;
    uint16_t SignalEndIndex = 0;
    int32_t AutoAnalysis = 1;
    int32_t CollectCandidates = 0;
    int32_t CandidateCountA = 0;
    int32_t CandidateCountB = 0;
    int32_t CandidateCountC = 0;
    std::array<uint16_t, kEventListSize> CandidateListA{};
    std::array<uint16_t, kEventListSize> CandidateListB{};
    std::array<uint16_t, kEventListSize> CandidateListC{};
    std::array<int32_t, kEventListSize> ManualMarks{}; // mark k belongs to event k + 1
    std::array<int32_t, kEventListSize> EventKinds{};  // kind k belongs to event k + 1
    int32_t FibreEndCut = 0;
    // Where the driver found the light to sink into the noise (0: not searched); the measurement
    // keeps the events up to it.
    int32_t FibreEndIndex = 0;
    AnalysisSettings Settings;
    // How the trace was acquired stretch by stretch (unknown for a trace from a file); the
    // measurement takes each event's pulse and full-scale level from it.
    TraceMakeup Makeup;
    TraceTraits Traits;

    // Spacings outside this are refused: a loaded file may carry 0, NaN or nonsense.
    static constexpr double kMinSpacing = 1e-3;
    static constexpr double kMaxSpacing = 1000.0;
    static bool IsUsableSpacing(double spacing);

private:
    bool LoadTrace(const uint16_t* samples, double spacing);
};
