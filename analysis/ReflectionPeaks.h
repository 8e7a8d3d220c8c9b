#pragma once

#include "acquisition/TraceData.h"
#include "analysis/TraceAnalyzer.h"

#include <functional>

// Which events of a list are reflections, and where their rise starts.
struct PeakContext {
    const TraceSlot* raw = nullptr;
    double spacing = 1.0;
    // Points between two independent samples: the zoomed short ranges fill the points between
    // their samples by interpolation, and steps between neighbours understate the noise there.
    int sampleStep = 1;
    std::function<int(int point)> pulseNsAt; // the pulse that acquired the points at a position
    // How the trace was acquired, and the level a clipped word takes at a position (0: unknown).
    TraceMakeup makeup;
    std::function<int(int point)> fullScaleAt;
};

// An event is reflective exactly when the trace shows a reflection at it: the steepest rise
// within the pulse before the event (or just after it) climbs above the backscatter before it and
// the level falls back from that top after the pulse, both by more than 0.1 dB and by more than six
// times the noise spread before it; or, on a trace too noisy for single points to tell, the mean
// over a pulse-long stretch stands that far out of the levels before and after it by six spreads
// of such means. The passes' own flags follow other signs (a large drop after the event, the kind
// of rise that found it): they miss a weak reflection on a wide pulse (a -45 dB connector at 20 us
// stands only 0.3 dB out of the backscatter) and mark large losses, so neither would be measured
// as what it is. A reflection is placed at the foot of its rise: its reflectance is the height
// over the sample at the event, and a position on the rise or its top loses most of it. A rise at
// the edge of a joined trace into the back measurement's full scale is no light of its own: the
// back one is clipped there, and the event is measured as the step it hides.
void FlagReflectionPeaks(TraceAnalyzer& engine, const PeakContext& c);

// The list entry of event k (1-based) of the engine's list: reflective and at its foot, or not
// reflective at its own position.
uint16_t ReflectionEntry(const TraceAnalyzer& engine, int k, const PeakContext& c);
