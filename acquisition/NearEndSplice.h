#pragma once

#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AutoTestSettings.h"
#include "acquisition/TraceData.h"

#include <cstdint>

// The near-end re-measurement: a wide pulse saturates the receiver on the first stretch of
// fibre, so that stretch is measured again with a narrower pulse (or lower gain) and joined to
// the trace where the wide trace leaves its plateau, after matching the two levels over 60
// points. Windows that would reach outside the slot are cut at its ends.

// Integer mean of the points first .. first + count - 1 that lie inside the slot (0 when none
// does).
int SlotWindowMean(const TraceSlot& slot, int first, int count);

// Refines the end of the saturated near-end region found from `start`, on the current slot
// with `MetresPerSample` and the current pulse width.
int FindSaturationEdge(AcquisitionEngine& engine, int start);

// The edge finder on a given trace, pulse width and point spacing.
int FindSaturationEdgeOn(const TraceSlot& slot, int start, double pulseNs, double metresPerSample);

// Joins at `edge`: the slot (the new, narrow-pulse trace) keeps points 0 .. edge - 1 moved to
// the level of `saved`; points from `edge` on are taken from `saved`. Returns the level shift
// given to the points before the edge.
int SpliceNearEndAt(TraceSlot& slot, const TraceSlot& saved, int edge);
// Joins at `edge`: the slot (the new trace) keeps points from `edge` on; points 0 .. edge - 1
// are taken from `saved`, moved to the level of the slot. Returns that shift.
int SpliceFarEndAt(TraceSlot& slot, const TraceSlot& saved, int edge);

// Where and how a front trace (the near end's narrow pulse or lower gain) is joined to a back
// trace (the test's own): the edge proposed, unless the front holds no light there or shows a
// fall the back spreads across it; the shift that brings the front to the back's level: matched
// over the 60 points around the edge where both hold light there and no such fall lies, else
// over the blocks before the edge where both do, else the ratio of the two settings.
struct JoinPlan {
    int edge = 0;
    int shift = 0; // added to the front's levels
};
JoinPlan PlanJoin(const TraceSlot& front, const TracePiece& frontPiece, const TraceSlot& back,
                  const TracePiece& backPiece, int edge, double metresPerSample);

// The makeup of the current slot (how each stretch of it was acquired).
TraceMakeup& CurrentMakeup();
// The current slot with its makeup kept aside before a new measurement, and put back.
void KeepCurrentSlot(TraceSlot& saved, TraceMakeup& savedMakeup);
void RestoreCurrentSlot(const TraceSlot& saved, const TraceMakeup& savedMakeup);
// The joins on the current slot, its makeup following them.
void JoinNearEnd(const TraceSlot& saved, const TraceMakeup& savedMakeup, int edge);
void JoinFarEnd(const TraceSlot& saved, const TraceMakeup& savedMakeup, int edge);

// The pulse and attenuation indices of the narrow-pulse pass.
struct NearEndSettings {
    uint16_t pulseIndex;
    uint16_t attenuationIndex;
};
NearEndSettings NarrowPulseSettings(uint16_t rangeClass, uint16_t modelCode,
                                    uint16_t wavelengthCode, uint16_t pulseIndex,
                                    uint16_t attenuationIndex);

// The front for a join, by the automatic test's rules where the module's own front leaves the
// fibre at the join short of the end margin over the noise the finished trace (`finalCycles`)
// will have: the narrowest pulse from the module's up to `widest` that meets it, at the module's
// gain or as much less as keeps the near end below full scale. `back` is the test's own trace
// read as a trial whose end level is its level at the join. The module's front when it meets
// the margin or no pulse does.
NearEndSettings FrontMeetingMargin(const TrialReading& back, NearEndSettings module,
                                   uint16_t widest, uint32_t finalCycles);

// The general near-end pass after a normal cycle; leaves the pulse and attenuation indices as
// it found them.
void SpliceNearEnd(AcquisitionEngine& engine, CycleMode mode);

// The multimode pass after the 500 ns cycle: the slot holds the narrow trace; the test's own
// pulse is measured at attenuation index 2 and joined behind it. Returns 1.
uint16_t MultimodeNearEnd(AcquisitionEngine& engine, CycleMode mode);
