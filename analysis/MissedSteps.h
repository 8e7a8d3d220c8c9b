#pragma once

#include "acquisition/TraceData.h"
#include "analysis/TraceAnalyzer.h"

#include <functional>
#include <vector>

// Steps the detection passes left out: a splice or bend on a noisy stretch behind a splitter, a
// small loss right behind a larger event, a bend under a 20 us pulse. Each section between two
// listed events is searched for a step between two lines of plain fibre that stands five times
// out of its own noise and is at least the event threshold, the rule the measurement keeps an
// event by; such a step becomes an event. Where a section's light sinks towards the noise, the
// stretch past the plain search is searched the same way on the trace averaged as light (a 1 dB
// bend 2-3 dB over the floor under 20 us). Returns the 0-based indices of the events added, in
// order.
std::vector<int> FindMissedSteps(TraceAnalyzer& engine, float lossThreshold,
                                 const std::function<int(int point)>& pulseNsAt);
