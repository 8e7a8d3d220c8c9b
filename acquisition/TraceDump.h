#pragma once

#include <iosfwd>

// The acquisition's lines of the state dump: for every trace slot that holds data a `trace`
// line and the line of its 16384 samples, then, once the analysis has found events on it, an
// `events` line and one `event` line per event:
//
//   trace 0 wavelength_nm 1550 metres_per_sample 1.0209 samples 16384
//   12000 11987 ...
//   events 0 count 4
//   event 0 index 0 pos 12 type 1 km 0.0120 loss 0.450 refl -45.20 atten 0.190 cum 0.450
//
// Reflectance is written as a reflectance (negative dB), 0.00 for events without one.
void WriteTraceDump(std::ostream& out);

// The wavelength code a slot was measured at: the current wavelength for the current slot,
// else the k-th wavelength selected in the mask for slot k, else the code its analysis ran at.
int SlotWavelengthCode(int slot);
