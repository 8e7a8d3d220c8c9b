#pragma once

#include "acquisition/TraceData.h"
#include "analysis/TraceAnalyzer.h"

#include <functional>
#include <vector>

// Where a non-reflective event lies: at the start of its loss step, where the backscatter
// leaves the line of the fibre before it. The detection passes fire somewhere on the fall, which
// lasts a pulse length (a 20 us pulse falls over 2 km), so their position is late by up to that
// much; a technician digs where the instrument says.
//
// The fall of a step seen through a rectangular pulse and the receiver's first-order filter has a
// known shape once the lines of the fibre before and after it are known: the power passes
// linearly from one line to the other over the pulse, smoothed by the filter. The step's start is
// the one that makes that shape fit the trace best over the whole fall, which uses every point of
// it and not the noisy few where the trace first departs from the line.

// The receiver's filter time constant at a pulse width: the front end switches its bandwidth with
// the pulse, from 5 ns for the narrowest pulses to 20 ns for 80 ns and wider.
double ReceiverTimeConstantNs(int pulseNs);

// One-way length of the pulse in the fibre per ns, at the usual group index.
inline constexpr double kPulseMetresPerNs = 0.1499 / 1.468;

struct StepPlacementInput {
    const TraceSlot* trace = nullptr;
    double spacing = 1.0;
    int noiseFloor = 0; // level of the trace's noise floor
    // Whether the floor is the noise's: the light sinks into the noise before the trace's last
    // window (a fibre filling the trace leaves none, and the level there is the fibre's).
    bool floorShows = false;
    // The pulse (ns) that acquired the points at a position, and the level its clipped words
    // take (0 when unknown).
    std::function<int(int position)> pulseNsAt;
    std::function<int(int position)> fullScaleAt;
    // Which measurement of a joined trace acquired the points at a position (unset: one).
    std::function<int(int position)> pieceAt;
    // The first point past the dead zone of an event at q, short of `limit`: where the trace no
    // longer falls faster than fibre from its reflection or fall (unset: its pulse and filter).
    std::function<int(int q, int limit)> settledAfter;
    // The first point of first..last from which the trace falls no faster than fibre (unset:
    // first).
    std::function<int(int first, int last)> plainBefore;
    // Whether event k (0-based) of the engine's list is reflective, and how it is marked so: a
    // weak reflection on a loss step (a -58 dB connector under a 3 us pulse lifts the fall by
    // 0.05 dB) shows only in the fit of the fall.
    std::function<bool(int k)> reflective;
    std::function<void(int k)> markReflective;
};

// Moves every non-reflective event of the engine's EventList (the marks and kinds go with
// them) to the start of its loss step, keeping the list ascending. An event whose fall has no
// fibre to fit on either side, or whose step is lost in the noise, stays where it is. Returns
// the positions of the steps whose search stopped short of their own detection for the fall the
// next event may lead by.
std::vector<int> PlaceLossSteps(TraceAnalyzer& engine, const StepPlacementInput& in);
// The same for event k (0-based) alone.
void PlaceLossStep(TraceAnalyzer& engine, const StepPlacementInput& in, int k);
