#pragma once

#include "acquisition/TraceData.h"

#include <cstdint>
#include <span>

// The logarithmic conversion of accumulated sums into trace levels (0.001 dB), with the
// interpolation of the zoomed ranges and the launch-offset shift. Pure functions: the engine
// gathers baseline, divisor and offsets and hands them in.

// The divisor of a conversion: the number of cycles in the sums (1 for a single shot or an
// interleaved trace), at most 3000.
uint32_t ConversionDivisor(uint32_t accumulationCount);

// The level of one sum: trunc(5000 * (log10(x) - log10(divisor))) with x = sum - baseline when
// the sum lies above the baseline, else 1; 0 unless x > divisor. This is the plain formula; the
// kernels of ConvertLevels give exactly its results, faster.
uint16_t LevelOfSum(uint64_t sum, uint64_t baseline, uint32_t divisor);

struct LevelInput {
    uint64_t baseline = 0; // in sum units, already doubled when doubleSums is set
    uint32_t divisor = 1;
    bool doubleSums = false; // every sum counts twice (ranges 8 and 9 at the widest pulse)
};

// Fastest: the vector kernel where the processor has it, else the portable one. Portable is
// selectable so that both can be checked against the formula.
enum class LevelKernel { Fastest, Portable };

// Levels of min(sums, out) sums, each equal to LevelOfSum of the (doubled) sum.
void ConvertLevels(std::span<const uint32_t> sums, const LevelInput& input, std::span<uint16_t> out,
                   LevelKernel kernel = LevelKernel::Fastest);

// Whether Fastest runs the vector kernel on this processor.
bool VectorLevelsAvailable();

// What one conversion needs besides the sums.
struct ConversionSettings {
    uint16_t range = 0;    // 0..9
    uint64_t baseline = 0; // in sum units, already doubled when doubleSums is set
    uint32_t divisor = 1;
    bool doubleSums = false;   // ranges 8 and 9 at the widest pulse
    double launchOffset = 0.0; // LengthTable + WholeLengthTable entry, in units of 10 ns
};

// Writes the levels of `sums` into `slot`: every point on ranges 3..9; on the zoomed ranges 0..2
// the first 2048 / 4096 / 8192 sums with linearly interpolated points between them (points past
// the last sum's position keep their value). Then shifts the slot by the launch offset.
void ConvertSumsToTrace(std::span<const uint32_t, kTracePoints> sums,
                        const ConversionSettings& settings, TraceSlot& slot);

// The number of points the launch offset moves the trace towards its start (0 when it would be
// 16384 or more).
int LaunchShiftPoints(uint16_t range, double launchOffset);

// Moves the slot `points` towards its start and fills its last points by mirroring the ones
// before them.
void ShiftTowardsStart(TraceSlot& slot, int points);

// The start word of a phase read-out: the launch offset in whole 80 ns words.
uint32_t LaunchStartWord(double launchOffset);

// The level dark input takes in the last conversion: the mean level of the head sums (words
// before the launch, where the receiver sees no light) converted like the trace. The automatic
// test compares the quiet end of a trace with it, to tell a fibre longer than the range from
// the noise floor.
extern int32_t ConversionFloor;
