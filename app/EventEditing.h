#pragma once

#include <cstdint>

class TraceAnalyzer;

// Editing of the analysis engine's event list by hand (add, change and delete event). Positions
// are compared without the reflective flag; a refused edit leaves the list as it was.

// The list holds at most this many events before an add is refused (the engine keeps one more
// place for its own passes).
inline constexpr int kMaxEditedEvents = 198;

// Makes the engine's list the events of `slot` in `EventTable` when it holds another trace's
// (the last analysis may have been of another wavelength, or the events came from a file), so
// an edit always starts from the events on screen.
void AdoptSlotEvents(TraceAnalyzer& engine, int slot);

// Inserts an event at `sample` in order. False when one lies there already or the list is full.
bool AddListedEvent(TraceAnalyzer& engine, int sample);

enum class EventMoveResult {
    Unchanged, // no such row, or the event already lies at the sample
    Moved,
    Removed, // another event lies at the sample: the moved one is dropped
};
// Moves the event of `row` (0-based) to `sample`.
EventMoveResult MoveListedEvent(TraceAnalyzer& engine, int row, int sample);

// Removes the event of `row`; false (nothing removed) for a row outside the list.
bool DeleteListedEvent(TraceAnalyzer& engine, int row);
