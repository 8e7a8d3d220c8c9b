#pragma once

#include "views/EventMapPage.h"

// The event-map page's summary of a trace slot from its events: the fibre length and link loss
// are those of the last event. A slot without events sums up as zeros (there is no last event
// to read).
void SummariseEventMapSlot(EventMapSlot& summary, int slot);
