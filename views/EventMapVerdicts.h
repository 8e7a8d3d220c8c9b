#pragma once

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"

#include <array>
#include <cstdint>

// The event map's judgement of every event of a trace slot: a category (the icon's shape) and a
// verdict against the pass thresholds. Plain functions over the event table and the trace, so
// the page, its dump and the tests share one rule.

enum MapEventCategory : int {
    kCategoryReflective = 0, // reflective events and gains
    kCategorySplice = 1,     // a non-reflective loss below the splitter loss
    kCategorySplitter = 2,
    kCategoryFibreEnd = 3,
    kCategoryBend = 4,
};
inline constexpr int kMapCategoryCount = 5;

inline constexpr int kVerdictPass = 1;
inline constexpr int kVerdictFail = -1;
inline constexpr int kVerdictUnknown = 0;

using MapEventValues = std::array<int, kMaxEvents>;

// The limits events are judged against (dB) and the splitter loss of `SplitterLossIndex`.
struct PassCriteria {
    float spliceLoss = 0.2f;
    float connectorLoss = 1.0f;
    float bendLoss = 2.0f;
    float splitterLoss = 3.0f;
};

// The criteria of the test parameters; a splitter index past the table takes its default.
PassCriteria CurrentPassCriteria();

// The 1310 nm trace a 1550 nm trace's losses are compared with to find macro-bends: a bend
// loses much more at 1550 nm than at 1310 nm, a splice about the same at both.
struct BendReference {
    int slot = -1;         // slot of the 1310 nm events, -1: no comparison
    double windowKm = 0.0; // the event resolution: events closer than this are one event
};

struct SlotToJudge {
    const EventTableData* table = nullptr;
    int slot = 0;
    const TraceSlot* samples = nullptr; // for the fibre-end check
    int wavelengthCode = 1;             // the slot's own wavelength
    PassCriteria criteria;
    BendReference bend;
};

// Fills categories and verdicts of events 0 .. count - 1 of the slot (at most 200); entries past
// the count are left alone. Returns the number of events judged.
int ClassifyEvents(const SlotToJudge& slot, MapEventValues& categories, MapEventValues& verdicts);

// 1 when an end event at `position` lies within 500 samples of where the trace sinks into its
// noise, else 0; the thresholds over the noise are those of the slot's wavelength.
int CheckFibreEnd(const TraceSlot& samples, int position, int wavelengthCode);

// 1 when the first 2000 samples average above 1.5 dB: the slot holds a trace.
int CheckLightPresent(const TraceSlot& samples);

// Distance within which two traces' events are taken for the same event: the pulse's length in
// the fibre, and never less than a few samples.
double EventResolutionKm(int pulseNs, double metresPerSample);

// The verdicts among the first `count` that are unknown.
int CountUnknown(const MapEventValues& verdicts, int count);
