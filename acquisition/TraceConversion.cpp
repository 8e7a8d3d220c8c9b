/*
 * Turns accumulated sums into logarithmic trace levels and lays them out as a displayable trace.
 * ConvertSumsToTrace leads the work: ConvertLevels produces the levels, zoomed ranges are then
 * spread out by interpolation, and the launch shift comes last. ConvertLevels hands the sums to a
 * vector or a table-based kernel; both approximate the logarithm and fall back on PlainLevel where
 * the approximation could truncate differently. The lookup tables are built once at program start
 * and only read afterwards.
 */
#include "acquisition/TraceConversion.h"

#include "acquisition/SamplingPlan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

int32_t ConversionFloor = 0;

namespace {

constexpr double kLevelScale = 5000.0; // levels are 5000 x log10 of the linear sample
constexpr double kLevelPerOctave = kLevelScale * 0.30102999566398119521; // 5000 x log10(2)

// Both fast kernels approximate the level to well within 1e-3 and take the plain formula
// wherever the level lies within kDecisionMargin of an integer step, so that truncating the
// approximation can never differ from truncating the formula.
constexpr double kDecisionMargin = 2e-3;

// Sets the reference result for both kernels. With sum 2500, baseline 500 and divisor 1, x is 2000
// and 5000 x log10(2000) = 16505.15 gives 16505. Returning 0 for x <= divisor keeps the logarithm
// difference from going negative before the cast to an unsigned type.
[[gnu::noinline]] uint16_t PlainLevel(uint64_t sum, uint64_t baseline, uint32_t divisor) {
    uint64_t x = sum > baseline ? sum - baseline : 1;
    if (x <= divisor) {
        return 0;
    }
    double level = kLevelScale *
                   (std::log10(static_cast<double>(x)) - std::log10(static_cast<double>(divisor)));
    return static_cast<uint16_t>(level);
}

// Portable kernel: fixed point with 20 fraction bits; 5000 x log10 of the mantissa linearly
// interpolated between 1024 cells (interpolation error below 3e-4).
constexpr int kFractionBits = 20;
constexpr int kCellBits = 10;
constexpr int kCells = 1 << kCellBits;
constexpr double kFixedOne = static_cast<double>(1 << kFractionBits);
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;

struct LevelCell {
    int64_t base;  // level of the cell's start, fixed point
    int64_t slope; // level rise across the cell, fixed point
};

// The cells divide one octave, mantissa 1 to 2, into 1024 parts. The octave table has 64 entries
// because the highest set bit of a 64-bit value can be 0 to 63.
struct LevelTables {
    std::array<LevelCell, kCells> cells{};
    std::array<int64_t, 64> octaves{};
};

LevelTables MakeLevelTables() {
    LevelTables t;
    for (int i = 0; i < kCells; ++i) {
        double start = kLevelPerOctave * std::log2(1.0 + static_cast<double>(i) / kCells);
        double end = kLevelPerOctave * std::log2(1.0 + static_cast<double>(i + 1) / kCells);
        t.cells[i] = {std::llround(start * kFixedOne), std::llround((end - start) * kFixedOne)};
    }
    for (int e = 0; e < 64; ++e) {
        t.octaves[e] = std::llround(kLevelPerOctave * e * kFixedOne);
    }
    return t;
}

const LevelTables kLevelTables = MakeLevelTables();

// The divisor must be at least 1, since its logarithm is taken; ConvertLevels replaces a 0 before
// filling this.
struct LevelParams {
    uint64_t factor;
    uint64_t baseline;
    uint32_t divisor;
};

double DivisorLevel(uint32_t divisor) {
    return kLevelPerOctave * std::log2(static_cast<double>(divisor));
}

void PortableLevels(const uint32_t* sums, int count, const LevelParams& p, uint16_t* out) {
    const int64_t divisorLevel = std::llround(DivisorLevel(p.divisor) * kFixedOne);
    const auto margin = static_cast<int64_t>(kDecisionMargin * kFixedOne);
    for (int i = 0; i < count; ++i) {
        // The factor is 64 bits wide, so doubling a large 32-bit sum does not wrap.
        const uint64_t sum = p.factor * sums[i];
        const uint64_t x = sum > p.baseline ? sum - p.baseline : 1;
        if (x <= p.divisor) {
            out[i] = 0;
            continue;
        }
        // x is split into its highest set bit, the next 10 bits as cell and the following 20 as
        // position within the cell. For x = 3001 the octave is 11 (2048), the cell 476 and the
        // position half a cell; with divisor 1 the parts add up to about 17386.33.
        const int octave = 63 - std::countl_zero(x);
        const uint64_t normal = x << (63 - octave);
        const auto cell = static_cast<unsigned>(normal >> (63 - kCellBits)) & (kCells - 1);
        const auto within =
            static_cast<int64_t>((normal >> (63 - kCellBits - kFractionBits)) & kFractionMask);
        const LevelCell& c = kLevelTables.cells[cell];
        const int64_t level = kLevelTables.octaves[octave] + c.base +
                              ((within * c.slope) >> kFractionBits) - divisorLevel;
        // The level is accepted only if both ends of the margin fall in the same integer step. At
        // 17386.999 the ends are 17386.997 and 17387.001, so PlainLevel decides. A level just
        // above 0 gets -1 as its lower end and goes the same way.
        const int64_t low = (level - margin) >> kFractionBits;
        if (low == (level + margin) >> kFractionBits) [[likely]] {
            out[i] = static_cast<uint16_t>(low);
        } else {
            out[i] = PlainLevel(sum, p.baseline, p.divisor);
        }
    }
}

// The zoom factors are powers of two and the levels are not negative, so the shift is the
// division.
uint16_t InterpolatedPoint(int upper, int lower, int k, int zoom, int zoomShift) {
    // k counts back from the upper point: with zoom 4, upper 108 and lower 100, k = 1 gives (3 x
    // 108 + 100) / 4 = 106.
    return static_cast<uint16_t>(((zoom - k) * upper + k * lower) >> zoomShift);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define OTDR_VECTOR_LEVELS 1

// AVX2 kernel, four points at a time in double precision: the natural logarithm of the
// mantissa (reduced to [sqrt(1/2), sqrt(2))) by the series of 2 atanh((m - 1) / (m + 1)),
// error below 2e-6 in level units.
using V4d = double __attribute__((vector_size(32)));
using V4l = int64_t __attribute__((vector_size(32)));
using V4i = int32_t __attribute__((vector_size(16)));
using V4s = uint16_t __attribute__((vector_size(8)));

// The target attribute permits AVX2 and FMA instructions in this function alone, so it may be
// called only after CpuHasVectorLevels has returned true.
[[gnu::target("avx2,fma")]] void VectorLevels(const uint32_t* sums, int count, const LevelParams& p,
                                              uint16_t* out) {
    constexpr double kLevelPerNeper = kLevelScale * 0.43429448190325182765; // 5000 x log10(e)
    constexpr double kSqrtTwo = 1.41421356237309504880;
    constexpr int64_t kMantissaMask = 0x000FFFFFFFFFFFFF;
    constexpr int64_t kExponentOfOne = 0x3FF0000000000000;
    const double factor = static_cast<double>(p.factor);
    const double baseline = static_cast<double>(p.baseline);
    const double divisor = p.divisor;
    const double divisorLevel = DivisorLevel(p.divisor);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        V4i raw;
        std::memcpy(&raw, sums + i, sizeof raw);
        // Unsigned 32-bit words to double: flip the sign bit, convert, add it back.
        V4d sum = __builtin_convertvector(raw ^ INT32_MIN, V4d) + 2147483648.0;
        V4d x = sum * factor - baseline; // exact: every value stays below 2^53
        // Sums at or below the baseline become 1, as in PlainLevel. This also keeps x positive,
        // which the exponent and mantissa extraction below relies on.
        x = x > 1.0 ? x : 1.0;
        V4l bits = __builtin_bit_cast(V4l, x);
        V4l octave = (bits >> 52) - 1023;
        V4l mantissaBits = (bits & kMantissaMask) | kExponentOfOne;
        V4d m = __builtin_bit_cast(V4d, mantissaBits);
        // A true comparison is -1 in its lane, so subtracting the mask adds 1 to the octave and
        // makes up for the halved mantissa: 1.5 becomes 0.75 one octave higher. This keeps t
        // within about 0.172, small enough for five series terms.
        V4l high = m > kSqrtTwo;
        m = high ? m * 0.5 : m;
        octave -= high;
        V4d t = (m - 1.0) / (m + 1.0);
        V4d t2 = t * t;
        V4d ln = t * (2.0 + t2 * (2.0 / 3 + t2 * (2.0 / 5 + t2 * (2.0 / 7 + t2 * (2.0 / 9)))));
        V4d level =
            kLevelPerOctave * __builtin_convertvector(__builtin_convertvector(octave, V4i), V4d) +
            kLevelPerNeper * ln - divisorLevel;
        V4i low = __builtin_convertvector(level - kDecisionMargin, V4i);
        V4i high2 = __builtin_convertvector(level + kDecisionMargin, V4i);
        // Lanes with x <= divisor are sent to PlainLevel too, which returns 0; their computed
        // level would be zero or negative.
        V4i small = __builtin_convertvector(x <= divisor, V4i);
        V4i undecided = (low != high2) | small;
        V4s levels = __builtin_convertvector(low, V4s);
        std::memcpy(out + i, &levels, sizeof levels);
        // All four lanes are already stored, so only the undecided ones are overwritten here.
        if ((undecided[0] | undecided[1] | undecided[2] | undecided[3]) != 0) {
            for (int k = 0; k < 4; ++k) {
                if (undecided[k] != 0) {
                    out[i + k] = PlainLevel(p.factor * sums[i + k], p.baseline, p.divisor);
                }
            }
        }
    }
    // The last one to three sums, when the count is not a multiple of four, take the plain
    // formula.
    for (; i < count; ++i) {
        out[i] = PlainLevel(p.factor * sums[i], p.baseline, p.divisor);
    }
}

bool CpuHasVectorLevels() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}
#endif

} // namespace

// The result is never 0: up to 64 shots give 1, 6400 give 100, and anything above 192000 stays at
// 3000, matching the point where the sums stop growing.
uint32_t ConversionDivisor(uint32_t accumulationCount) {
    if (accumulationCount <= kShotsPerCycle) {
        return 1;
    }
    if (accumulationCount > kAccumulationLimit) {
        return kMaxDivisor;
    }
    return accumulationCount >> 6;
}

uint16_t LevelOfSum(uint64_t sum, uint64_t baseline, uint32_t divisor) {
    return PlainLevel(sum, baseline, divisor);
}

bool VectorLevelsAvailable() {
#ifdef OTDR_VECTOR_LEVELS
    return CpuHasVectorLevels();
#else
    return false;
#endif
}

void ConvertLevels(std::span<const uint32_t> sums, const LevelInput& input, std::span<uint16_t> out,
                   LevelKernel kernel) {
    const LevelParams p{input.doubleSums ? 2U : 1U, input.baseline,
                        input.divisor == 0 ? 1 : input.divisor};
    // The shorter span sets the count; output entries beyond it are left untouched.
    const int count = static_cast<int>(std::min(sums.size(), out.size()));
#ifdef OTDR_VECTOR_LEVELS
    if (kernel == LevelKernel::Fastest && CpuHasVectorLevels()) {
        VectorLevels(sums.data(), count, p, out.data());
        return;
    }
#endif
    (void)kernel;
    PortableLevels(sums.data(), count, p, out.data());
}

// Covers only the part of the offset below one 80 ns word, the remainder to LaunchStartWord's
// whole words. An offset of 21.5 leaves 5.5 after two words, which is 22 points on range 3 and 176
// on range 0.
int LaunchShiftPoints(uint16_t range, double launchOffset) {
    if (!std::isfinite(launchOffset) || std::fabs(launchOffset) > 1e9) {
        return 0;
    }
    double whole = std::trunc(launchOffset);
    double wordStart = static_cast<double>(static_cast<int64_t>(whole) / 8 * 8);
    auto points = static_cast<int64_t>(
        std::trunc((launchOffset - wordStart) * SamplingOf(range).pointsPerTenNs));
    // A negative point count wraps to a value far above the slot size, so a negative offset
    // results in no shift: -12 becomes 65524.
    auto wrapped = static_cast<uint16_t>(points);
    return wrapped >= kTracePoints ? 0 : wrapped;
}

void ShiftTowardsStart(TraceSlot& slot, int points) {
    if (points <= 0 || points >= kTracePoints) {
        return;
    }
    const int kept = kTracePoints - points;
    // Copying in ascending order works in place, because each source point is read before it is
    // overwritten.
    for (int i = 0; i < kept; ++i) {
        slot[i] = slot[i + points];
    }
    // Runs after the move because it mirrors points that have already been shifted. With 22
    // points, kept is 16362, and slot[16363] takes slot[16361].
    for (int k = 1; k < points; ++k) {
        slot[kept + k] = slot[kept - k];
    }
}

// Integer division drops the partial word: 21.5 gives word 2. Zero, negative, non-finite and huge
// offsets start at word 0.
uint32_t LaunchStartWord(double launchOffset) {
    if (!std::isfinite(launchOffset) || launchOffset <= 0.0 || launchOffset > 1e9) {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<int64_t>(launchOffset) / 8);
}

void ConvertSumsToTrace(std::span<const uint32_t, kTracePoints> sums,
                        const ConversionSettings& settings, TraceSlot& slot) {
    const LevelInput input{settings.baseline, settings.divisor, settings.doubleSums};
    const int zoom = SamplingOf(settings.range).zoom;
    if (zoom == 1) {
        ConvertLevels(sums, input, slot);
    } else {
        // The zoomed ranges show the first sums spread over the slot with linearly interpolated
        // points between them; points past the last sum's position keep their value.
        const int used = kTracePoints / zoom;
        const int zoomShift = std::countr_zero(static_cast<unsigned>(zoom));
        // Half a slot is enough, since the smallest zoom handled here is 2. Only the first `used`
        // entries are filled and read.
        std::array<uint16_t, kTracePoints / 2> levels;
        ConvertLevels(sums.first(used), input, std::span(levels).first(used));
        slot[0] = levels[0];
        // Each step writes one converted level and fills the gap back to the previous one. With
        // zoom 8 the last level lands on point 16376, so 16377 to 16383 are not written.
        for (int w = 1; w < used; ++w) {
            const int top = zoom * w;
            slot[top] = levels[w];
            for (int k = 1; k < zoom; ++k) {
                slot[top - k] = InterpolatedPoint(levels[w], levels[w - 1], k, zoom, zoomShift);
            }
        }
    }
    // The shift has to follow the spreading, because its distance is counted in trace points, not
    // in sums.
    ShiftTowardsStart(slot, LaunchShiftPoints(settings.range, settings.launchOffset));
}
