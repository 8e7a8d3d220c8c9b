#pragma once

#include "analysis/TraceAnalyzer.h"

#include <functional>
#include <vector>

// The events of the engine's EventList, measured into `slot`'s EventTable row, whose step does
// not stand clear of the noise there: neither the lines the measurement read its loss on nor the
// lines of plain fibre right either side of it set the step five standard errors (over the
// independent samples they span) out of the noise, and a reflection's peak does not rise five
// spreads of single samples over the backscatter. On a trace fading towards its floor the noise
// grows behind an event, so the noise in front of it alone says too little. A small step right
// behind a larger event, on that event's fall, has no line of its own before it and is no second
// loss. The fibre's end (the last event) stays. Returns the 0-based indices, in order.
// Reflections among the rest whose step stands clear but whose peak does not rise out of the
// noise go to `noReflections` (a step found on noise a little in front of a splice, taken for a
// reflection there): they are loss steps.
std::vector<int> StepsInTheNoise(TraceAnalyzer& engine, int slot,
                                 const std::function<int(int point)>& pulseNsAt,
                                 std::vector<int>* noReflections = nullptr);
