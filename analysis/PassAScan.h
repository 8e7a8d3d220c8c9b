#pragma once

#include "analysis/TraceAnalyzer.h"
#include "analysis/TraceWindow.h"

#include <array>
#include <cstdint>

// One run of detection pass A over the engine's working trace: noise and signal end, the scan
// for reflective rises and loss steps with the candidate tests, the cut at the fibre end and the
// hand-over as EventList or as the three candidate lists. Internal to the engine.
class PassAScan {
public:
    explicit PassAScan(TraceAnalyzer& engine);
    void Run();

private:
    int W(int i) const { return SampleAt(w_, i); }
    int Mean(int first, int last) const { return ClippedMean(w_, first, last); }
    int Block(int first, int count) const { return BlockMean(w_, first, count); }
    int LastPos() const { return count_ > 0 ? pos_[count_ - 1] : 0; }
    bool IsFarEnough(int e) const { return e * spacing_ > minDistance_; }
    int PulsePoints() const;

    // Stage 1 and 2 (PassA.cpp).
    void Prepare();
    int NoiseAt(int p) const;
    void FindSignalEnd();
    int StepBackOverBurst(int p) const;
    void CheckLastStrongFall();
    void CheckShortRangeEnd();
    int ShortRangePoint() const;
    int CountFailingPairs(int point) const;
    bool IsFlatRegion(int point) const;

    // Stage 3 (PassA.cpp).
    void SetScanParameters();

    // Stage 4 (PassAScanSteps.cpp); each returns the next cursor.
    void Scan();
    int Step(int c);
    int StrongRise(int c);
    bool IsSteadyRise(int e) const;
    bool OnRisingSlope(int e) const;
    int ModerateRise(int c);
    int FallTests(int c);
    int ConfirmLossStep(int c);
    bool StepShowsInMeans(int c, int step) const;
    bool ContinuesStraight(int c) const;
    int SkipAfterLossStep(int c, int e) const;
    int LowRise(int c);
    int SlopeTests(int c);
    int LongRise(int c, int before, double expected);
    int WideLoss(int c);
    int FirstRise(int from, int to) const;
    int CandidatePath(int c, int e, int kind);
    bool IsInsidePreviousPulse(int e) const;
    bool Add(int position, int kind);
    void DropLast();
    void CheckLastPair();

    // Stage 5 (PassAFibreEnd.cpp).
    void CutAtEndAndEchoes();
    bool IsShortReflection(int p) const;
    void SearchEcho(int last);
    double AllowedEchoError(int last, double tolerance) const;
    bool CutsAsEcho(int best, int last);
    void CheckStraightFall(int source, int sourceIndex);
    void Cut(int first);

    // Stage 6 (PassA.cpp).
    void Output();
    bool IsStrongReflection(int p) const;
    void ListReflection(int k);
    void ListLossStep(int p);

    TraceAnalyzer& a_;
    const TraceSlot& w_;
    const double spacing_;
    const int range_;
    const double typ_;
    std::array<int32_t, kCandidateCapacity> pos_{};
    int count_ = 0;
    int peak_ = 0;
    int32_t floor_ = 0;
    int amplitude_ = 0;
    int levelThreshold_ = 2000;
    int tailSlope_ = 0;
    int signalEnd_ = 1000;
    int window_ = 10;
    double minDistance_ = 1.0;
    int scanStart_ = 30;
    double expectedDrop_ = 0.0;
    int endNoise_ = 0;
    int tailLevel_ = 0;
    std::array<int, 4> m_{};
};
