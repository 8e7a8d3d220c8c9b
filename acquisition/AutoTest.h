#pragma once

#include "acquisition/AcquisitionEngine.h"

#include <cstdint>

// The automatic test: the instrument chooses range, pulse and gain from trial measurements of
// the fibre, one stage per tick of the main window's 350 ms timer, then takes the final trace.
// AutoTestStep runs one stage and returns the next stage (0..39) or an end code; the machine
// keeps no state of its own: the test parameters, the trace slot and the stage number carry
// everything from one stage to the next.
//
// The stages (the rules that choose the settings are in AutoTestSettings.h):
//   0   longest range, single shot: how far the fibre reaches                  -> 2 or 4
//   2   long fibres, two cycles, forward scan: range 7, 8 or 9                -> 4 or 8
//   4   range 7, averaged: ranges 5..7, or a short fibre                      -> 6, 8 or 12
//   6   ranges 5 and 6: length (a longer range when the fibre needs it), then
//       pulse and gain                                                        -> 6, 8 or 16
//   8   ranges 7..9, the widest pulse at full gain: length, pulse and gain     -> 8 or 16
//   12  range 4, four cycles                                                  -> 13
//   13  short fibres: range by length, then pulse and gain                   -> 6, 8, 14, 16
//   14  range 4 with a narrow pulse                                           -> 15
//   15  the analysis's fibre end decides short ranges, then pulse and gain    -> 6, 8 or 16
//   16  the final trace; a clipped near end takes one attenuation step more
//       and the trace again. A wide pulse from range 7 on (3000 ns and more)
//       first takes the 1000 ns near-end trace                                -> 16, 17, 36, 40
//   17  pulses of 3000..8000 ns at full gain joined behind the near-end trace -> 40
//   36  the same with the longest pulses                                      -> 40
//   18, 22, 26 end the choice at once                                         -> 40
// A stage number the machine does not know ends the test without a result (41).
inline constexpr int32_t kAutoStageEnd = 40;     // final trace taken: analyse, go on
inline constexpr int32_t kAutoNoResult = 41;     // end without a result
inline constexpr int32_t kAutoLightInFibre = 42; // light in the fibre
inline constexpr int32_t kAutoLastStage = 39;

int32_t AutoTestStep(AcquisitionEngine& engine, int32_t stage);

// The trace of every wavelength after the first, with the range the first one chose: ranges 8
// and 9 measure with 1000 ns and, when the fibre reaches past 12 km, with 20000 ns joined
// behind it; shorter ranges take the final trace with the first wavelength's pulse and gain
// (one attenuation step more when its near end clips). False when the board did not signal.
bool AutoTestLongRange(AcquisitionEngine& engine);
