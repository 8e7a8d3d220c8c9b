#pragma once

#include "platform/gfx/DC.h"
#include "views/EventMapArtwork.h"

#include <cstdint>
#include <string>

// The progress of a running test as the event map and the event list show it in place of their
// results: a phase text over a bar of 4 pixels per percent with an end cap at each side.

// The phase of the test by its progress (an automatic test passes through its preparations
// first); above 100 the number itself.
std::string TestProgressText(uint16_t measureMode, int32_t progress, int16_t language);

// The bar from `left` to `right`: done in yellow, what remains in red. The automatic test's
// steps can count past 100; the bar stops at its end.
void DrawProgressBar(gfx::DC& dc, int left, int right, int top, int bottom, int32_t progress,
                     const ProgressCaps& caps);
