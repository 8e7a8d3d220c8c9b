#pragma once

#include "acquisition/TraceData.h"
#include "settings/ParameterRules.h"

#include <cstdint>

// How the automatic test turns a trial trace into the settings of the final trace. Plain
// functions over plain inputs, so each rule can be checked on its own.
//
// The rules, as an OTDR user would set the instrument by hand:
// - Range: the shortest whose trace (16384 points) is at least 1.5 x the fibre seen in the
//   trial, so the end,
//   its reflection and a stretch of noise floor behind it all lie on the trace (the floor
//   estimate takes the last 3000 points). Never range 0: ranges 0 to 3 all sample every 2.5 ns,
//   and range 0 only spreads the first eighth of the sums over its trace, so 1 km shows a
//   short fibre just as finely with real points around its end.
// - Pulse: the narrowest pulse the range allows (at least 24 sample points and 30 ns long) whose
//   backscatter just before the fibre end stays 10 dB above the noise floor of the final trace
//   at the gain it gets. Narrower pulses resolve close events; the margin keeps the end clear
//   of the noise for the analysis. The analysis looks at events through windows of tens of
//   points, and the receiver needs at least 5 ns (its time constant) to follow an edge, so a
//   shorter pulse resolves nothing more and only loses signal.
// - Gain: the highest gain at which the backscatter after the front connector stays 1.5 dB
//   below the receiver's full scale. Reflections may clip; the fibre itself must not.
// - Where no pulse up to 1000 ns meets the margin without clipping the near end, ranges 7 to 9
//   take the narrowest wide pulse (3000 ns and more) that meets it at full gain, and the near
//   end is measured again with 1000 ns and spliced in front; shorter ranges take their widest
//   unclipped pulse. Wide pulses on those ranges are always spliced: at full gain they reach
//   furthest.
//
// Levels are trace levels in 0.001 dB; a level difference of 2500 is one attenuation step.

// Full scale of the receiver in trace levels: a 16-bit word less the dark level.
inline constexpr int32_t kFullScaleLevel = 24000;
inline constexpr int32_t kNearEndHeadroom = 1500;
inline constexpr int32_t kEndAboveFloor = 10000;
inline constexpr int kMinPulsePoints = 24;
inline constexpr uint16_t kMinPulseNs = 30;
inline constexpr double kRangeCoverFactor = 1.5;
// Ranges 7 and longer with this pulse or wider are spliced behind a 1000 ns near end.
inline constexpr uint16_t kFirstSplicedRange = 7;
inline constexpr uint16_t kFirstSplicedPulse = 11;
inline constexpr uint16_t kNearEndSplicePulse = 10;
// Two hundred points of a saturated stretch hold the same level.
inline constexpr int kSaturationWindow = 200;

// Levels the conversion adds at ranges 8 and 9 with the widest pulse (every sum doubled).
int32_t ConversionBoost(uint16_t rangeIndex, uint16_t pulseIndex);

// What a trial trace says about the fibre, its levels without the conversion boost.
struct TrialReading {
    uint16_t range = 0;
    uint16_t pulse = 0;
    uint16_t attenuation = 0;
    uint32_t cycles = 1;   // cycles averaged
    int32_t floor = 0;     // noise floor level
    int32_t endLevel = 0;  // backscatter just before the fibre end
    int32_t nearLevel = 0; // backscatter right after the front connector
};

// The pulse length in trace points on a range.
double PulsePoints(uint16_t rangeIndex, uint16_t pulseIndex);
// Points the front connector's reflection and the receiver's recovery take after the pulse.
int FrontDeadZonePoints(uint16_t rangeIndex, uint16_t pulseIndex);

inline constexpr uint16_t kShortestAutoRange = 1;

// The shortest range from range 1 (up to maxRange) whose trace is at least 1.5 x the fibre
// length, at the test's wavelength.
uint16_t CoveringRange(uint32_t lengthM, uint16_t maxRange);
// The length of fibre the 16384 points of a range's trace span at the test's wavelength.
double TraceLengthM(uint16_t rangeIndex);
// The longest range the test's wavelengths allow (850 nm and 1300 nm limit it).
uint16_t MaxAutoRange();

struct AutoSetting {
    uint16_t range = 0;
    uint16_t pulse = 0;
    uint16_t attenuation = 0;
    bool spliceNearEnd = false; // the near end is measured again at 1000 ns and spliced in
    friend bool operator==(const AutoSetting&, const AutoSetting&) = default;
};

// The trial's levels predicted for another pulse and gain.
int32_t PredictedLevel(int32_t level, const TrialReading& trial, uint16_t pulse,
                       uint16_t attenuation);
// The noise floor a final trace of `cycles` cycles would have: the noise the trial's floor comes
// from, averaged over the other number of cycles, converted as the trace converts it.
int32_t PredictedFloor(const TrialReading& trial, uint32_t cycles);
// The lowest attenuation (highest gain) that keeps the near end of `pulse` below full scale;
// 5 when even attenuation 4 clips it.
uint16_t NearEndGain(const TrialReading& trial, uint16_t pulse);
// Cycles of the final acquisition: 5 at any attenuation but 0, else the automatic averaging.
uint32_t FinalCycles(uint16_t attenuation, uint16_t autoAverageCount);

// The pulse and gain for `range` from the trial, by the rules above.
AutoSetting ChooseFinalSetting(const TrialReading& trial, uint16_t range, PulseLimits limits,
                               uint16_t autoAverageCount);
// The pulses the range allows for the test's wavelengths and PON setting.
PulseLimits AutoPulseLimits(uint16_t range);

// Whether the backscatter after the front dead zone is clipped: most points of a window there
// sit exactly at the trace's maximum (clipped words convert to one level).
bool NearEndSaturated(const TraceSlot& slot, uint16_t rangeIndex, uint16_t pulseIndex);

// Reads the trial from the slot: `endIndex` is where the scan found the end, `floor` the
// noise floor. A clipped near end is extrapolated from the slope of the fibre behind it.
TrialReading ReadTrial(const TraceSlot& slot, int endIndex, int32_t floor, uint16_t range,
                       uint16_t pulse, uint16_t attenuation, uint32_t cycles);

// Where the fibre ends in front of `scanEnd`, the last point of the last lit block a backward
// scan against `level` found. That block lies past the end by the pulse's trailing edge, which
// fades over the pulse length, or by an end reflection and the receiver's fall from it. From the
// first point 1 dB over the level the trace is followed back while it still rises steeply: the
// fibre begins where it flattens, unless the flat stretch stands over the fibre before it (an end
// reflection), whose rising edge is the end then. `scanEnd` when no such edge lies behind it.
int FibreEndIndex(const TraceSlot& slot, int scanEnd, int32_t level, uint16_t rangeIndex,
                  uint16_t pulseIndex);

// Where a fibre whose light fades into the noise behind `fibreEnd` (the end a scan against a
// margin over the floor found) sinks into it: the start of the last of the wide windows from there
// that stand out of the noise of the trace's last 3000 points before two in a row do not, when at
// least two do; past a dark window, only where two in a row stand out again. Light a few tenths of
// a dB over the floor is still fibre; the end is never a point the light goes on from. Behind an
// end reflection the windows start `endReach` points on, past its top and the receiver's fall,
// and the first two of them must stand out.
int FadeEndIndex(const TraceSlot& slot, int fibreEnd, int endReach);
// Where the light ends inside the fade's last lit window, which starts at `lastLit`: the window's
// mean over the noise, against that of the fibre in front of it, is the part of it still lit.
int FadeLightEnd(const TraceSlot& slot, int lastLit);
// The points an end reflection, clipped or not, and the receiver's fall from it take behind its
// rising edge.
int EndReflectionPoints(uint16_t rangeIndex, uint16_t pulseIndex);

// Trial rows by module: stronger lasers take more attenuation (more steps for class 4 and the
// long-reach families) so a trial does not clip the near end.
uint16_t ModuleAttenuationSteps(uint16_t modelCode, uint16_t rangeClass, uint16_t wavelengthMask);
