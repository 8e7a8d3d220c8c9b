#pragma once

#include "acquisition/AcquisitionEngine.h"

#include <cstdint>

// The long-range near-end pass. At ranges 8 and 9 with pulses of 3000 ns and wider the test
// step first takes a 1000 ns cycle; this pass then rebuilds the slot from up to four further
// measurements: the near end again with a narrow pulse (stage 1) and, as far as the fibre
// reaches, the test's own pulse at attenuation 4 (or 0), 2 and 0 (stages 2 to 4). Each new
// measurement joins the trace built so far at its saturation edge after matching levels over
// 60 points. Every stage accumulates into a sum set of its own in the average mode, so the
// stages of successive steps average independently.

// The whole pass in one call, with the cycle of the test's mode. 1 when it ended normally, 0
// when a cycle stopped because the board did not signal (the slot then holds the last
// completed stage; the pulse index is back at its entry value). The engine's LongRangeNearEnd
// hook holds this routine.
uint16_t SpliceLongRange(AcquisitionEngine& engine, CycleMode mode = CycleMode::Averaged);

// The real-time mode's form: every cycle through InterleavePhase.
inline uint16_t SpliceLongRangeInterleaved(AcquisitionEngine& engine) {
    return SpliceLongRange(engine, CycleMode::Interleaved);
}

// The same stages in three calls for the network-controlled variant's frame fetch, which copies
// the trace for the remote client between the first far-end stage and the later ones. Average
// mode only; no state is kept between the calls beyond the slot, the attenuation index and
// `MetresPerSample`.
//
// Stage 1 and the first end estimate. 0: the board did not signal; 1: the fibre ends within
// 12 km, nothing more to do; 2: it reaches further and the attenuation index is set to 4.
uint16_t RealTimeCheck(AcquisitionEngine& engine);
// Stage 2 at the current pulse and attenuation index. 0: the board did not signal; 2: done.
uint16_t RealTimeAcquire(AcquisitionEngine& engine);
// The second end estimate, then stages 3 and 4 as far as the fibre reaches. 0: the board did
// not signal; 1: done.
uint16_t RealTimeAdjust(AcquisitionEngine& engine);

// Fibre-end distances that decide the stages, in metres. A far trace that fades into the noise
// along the fibre's fall, rather than ending in a step, takes the next stage at any distance:
// its reach is where the gain gave out, not where the fibre ends.
inline constexpr uint32_t kNearEndOnlyM = 12000;
inline constexpr uint32_t kSecondFarStageM = 50000;
inline constexpr uint32_t kThirdFarStageM = 60000;
