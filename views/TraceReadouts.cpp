/*
 * Turns the levels of one trace and two cursor samples into the distances, levels and losses of
 * the readout strip. ComputeReadouts drives the work: it clamps the cursors, scales samples to km
 * and dB, then derives event loss, return loss or average loss by readout mode. A line fit serves
 * the event loss and the average loss away from the start, while an average loss from sample 0
 * uses an estimated start level. The functions keep no state of their own, but
 * CurrentReadoutLossFactor may write to the global TestParameters.
 */
#include "views/TraceReadouts.h"

#include "analysis/EventTable.h"
#include "analysis/TypicalAttenuation.h"
#include "settings/CalibrationTables.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kLastSample = kTracePoints - 1;
constexpr double kLevelToDb = 0.001;
constexpr double kMetresToKm = 0.001;

// Event loss fits a line over this many samples on each side of the cursors.
constexpr int kEventFitSamples = 200;
// A cursor B this far from a cursor A at the start reads the start level from the estimate.
constexpr int kStartEstimateMinB = 50;

// Return-loss constants: backscatter coefficient terms for 1310 nm and the other wavelengths.
constexpr double kBackscatter1310 = 81.7;
constexpr double kBackscatterOther = 80.3;
// A level this close to a stretch's full scale is a clipped word.
constexpr int kClippedWithin = 20;
constexpr double kReflectionExponent = 0.0002; // 0.001 dB to a power ratio over 5 dB per decade

// Start-level estimate.
constexpr int kFarNoiseFirst = 15285;
// The window runs from sample 15285 to 16284, and the summing loop does not check the trace end,
// so kTracePoints must stay at 16285 or more.
constexpr int kFarNoiseCount = 1000;
constexpr int kFrontSearchFirst = 5;
constexpr int kFrontSearchEnd = 8000;
constexpr double kFrontFraction = 0.98;
constexpr int kWavelengthMatchNm = 4;
constexpr double kDefaultAttenuation = 0.3;
constexpr int kNoiseCeiling = 5000;
constexpr int kLevelUnitsPerDb = 1000;
constexpr int kMaxLevel = std::numeric_limits<uint16_t>::max();

int ClampToTrace(int sample) {
    return std::clamp(sample, 0, kLastSample);
}

// The first table entry less than 4 nm away wins: an entry of 1310 would serve 1313 nm but not
// 1314 nm.
double AttenuationNear(int wavelengthNm) {
    for (int code = 0; code < kWavelengthCodeCount; ++code) {
        if (std::abs(WavelengthTable[code] - wavelengthNm) < kWavelengthMatchNm) {
            return TypicalAttenuation[code];
        }
    }
    return kDefaultAttenuation;
}

// Looks for the first sample, from 5 on, below 98 % of the highest level: for a highest level of
// 40000 the limit is 39200. If no sample in the range drops below the limit, as on a trace of
// zeros, the result is 8000.
int FrontEnd(const TraceSlot& s, int highest) {
    const double limit = kFrontFraction * highest;
    for (int i = kFrontSearchFirst; i < kFrontSearchEnd; ++i) {
        if (s[i] < limit) {
            return i;
        }
    }
    return kFrontSearchEnd;
}

// The level just after the last event, lifted back to the start by its cumulative loss; the
// first samples when the trace has no usable event.
int64_t LevelFromEvents(const TraceSlot& s, const EventLevels& events) {
    const int64_t start = (int64_t{s[0]} + s[1] + s[3]) / 3;
    // The reported count may exceed what the lists hold, so the smallest limit wins before count -
    // 1 serves as an index.
    const int count = std::min({events.count, static_cast<int>(events.positions.size()),
                                static_cast<int>(events.cumulativeLoss.size()), kMaxEvents});
    if (count <= 0) {
        return start;
    }
    // Positions may come from a file: keep them on the trace before they index it.
    const int p = ClampToTrace(ListedPosition(events.positions[count - 1]));
    if (p < 3) {
        return start;
    }
    const int64_t around = (int64_t{s[p - 2]} + s[p - 1] + s[p]) / 3;
    // Loss in dB becomes level units here: a mean of 20000 behind a cumulative loss of 5 dB gives
    // 25000. The finite check has to precede the clamp, because NaN passes through std::clamp and
    // converting it to an integer is undefined.
    const double lifted = around + double{events.cumulativeLoss[count - 1]} * kLevelUnitsPerDb;
    if (!std::isfinite(lifted)) {
        return start;
    }
    return static_cast<int64_t>(std::clamp(lifted, 0.0, static_cast<double>(kMaxLevel)));
}

} // namespace

// Fits with running sums, using the sample index as x. For levels 1000 and 990 at samples 0 and 1,
// spaced 0.5 m, d is 0.5, the slope is -20 (a fall of 20 dB/km) and the intercept is 1000.
SectionLine ComputeSectionLoss(const TraceSlot& samples, int a, int b, double metresPerSample) {
    SectionLine line;
    if (a == b || a < 0 || b < 0 || a > kLastSample || b > kLastSample) {
        return line;
    }
    if (b < a) {
        std::swap(a, b);
    }
    const double n = b - a + 1;
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = a; i <= b; ++i) {
        const double x = i;
        const double y = samples[i];
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
    }
    // The spacing is multiplied in so that the slope comes out per metre; the intercept divides it
    // out again because it is a plain level.
    double d = (n * sxx - sx * sx) * metresPerSample;
    if (d == 0.0) {
        d = 1.0;
    }
    line.slope = static_cast<float>((n * sxy - sx * sy) / d);
    line.intercept = static_cast<float>((sxx * sy - sxy * sx) / (d / metresPerSample));
    return line;
}

// A rise of 5000 units gives x = 10^1 - 1 = 9. With a 100 ns pulse the term is 20 + 9.54, so a
// wavelength other than 1310 nm yields 80.3 - 29.54 = 50.76 dB. For the same rise, a longer pulse
// gives a lower value.
std::optional<double> ComputeReturnLoss(const TraceSlot& samples, int a, int b, int pulseNs,
                                        uint16_t wavelengthCode) {
    if (a < 0 || b < 0 || a > kLastSample || b > kLastSample) {
        return std::nullopt;
    }
    const int height = int{samples[b]} - int{samples[a]};
    if (height <= 0 || pulseNs <= 0) {
        return 0.0;
    }
    const double x = std::pow(10.0, height * kReflectionExponent) - 1.0;
    const double backscatter =
        wavelengthCode == kWavelengthCode1310 ? kBackscatter1310 : kBackscatterOther;
    double term = 10.0 * std::log10(static_cast<double>(pulseNs));
    if (x > 0.0) {
        term += 10.0 * std::log10(x);
    }
    return backscatter - term;
}

uint16_t EstimateStartLevel(const TraceSlot& samples, double metresPerSample, int wavelengthNm,
                            const EventLevels& events) {
    const int highest = *std::max_element(samples.begin(), samples.end());
    uint32_t farSum = 0;
    for (int i = kFarNoiseFirst; i < kFarNoiseFirst + kFarNoiseCount; ++i) {
        farSum += samples[i];
    }
    const int64_t noise = farSum / kFarNoiseCount;
    const int front = FrontEnd(samples, highest);
    // dB/km times metres gives 0.001 dB, the unit of the samples: 100 samples at 0.3 dB/km and 0.5
    // m make 15 units.
    const double frontLoss = front * AttenuationNear(wavelengthNm) * metresPerSample;
    // Any loss beyond the largest level gives the same clamped result; capping it keeps the
    // conversion defined for an absurd spacing.
    const int64_t frontUnits =
        std::isfinite(frontLoss) && frontLoss > 0
            ? static_cast<int64_t>(std::min(frontLoss, static_cast<double>(kMaxLevel)))
            : 0;

    int64_t level = LevelFromEvents(samples, events);
    // The noise mean raised by a fifth is a floor for the event-based level, 1200 for a mean of
    // 1000, and applies only while the mean is below 5000.
    const int64_t noiseLevel = 6 * noise / 5;
    if (noise < kNoiseCeiling && noiseLevel >= level) {
        level = noiseLevel;
    }
    const int64_t ceiling = highest + frontUnits;
    const int64_t result = level <= ceiling ? level : ceiling;
    return static_cast<uint16_t>(std::clamp<int64_t>(result, 0, kMaxLevel));
}

ReadoutValues ComputeReadouts(const ReadoutInputs& in) {
    ReadoutValues v;
    if (in.samples == nullptr) {
        return v;
    }
    const TraceSlot& s = *in.samples;
    const int a = ClampToTrace(in.cursorA);
    const int b = ClampToTrace(in.cursorB);
    const double f = in.lossFactor;
    const double kmPerSample = in.helixFactor * in.metresPerSample * kMetresToKm;
    v.distanceAB = (b - a) * kmPerSample;
    v.positionA = a * kmPerSample;
    v.positionB = b * kmPerSample;
    v.levelA = s[a] * f * kLevelToDb;
    v.levelB = s[b] * f * kLevelToDb;

    std::optional<int> estimate;
    // Cursors on one sample give zero distance; skipping the losses then also protects the
    // division by distanceAB below.
    if (v.distanceAB != 0.0) {
        v.lossAB = v.levelA - v.levelB;
        if (in.readoutMode == kReadoutEventLoss) {
            const SectionLine before =
                ComputeSectionLoss(s, std::max(a - kEventFitSamples, 0), a, in.metresPerSample);
            const SectionLine after = ComputeSectionLoss(
                s, b, std::min(b + kEventFitSamples, kTracePoints), in.metresPerSample);
            v.line = after;
            // Both lines are extrapolated to cursor A and compared there, so the fibre's own slope
            // between the cursors does not count as event loss. Lines reading 20000 and 19500 at A
            // give 0.5 dB.
            const double gap = (double{before.slope} - after.slope) * a * in.metresPerSample +
                               (double{before.intercept} - after.intercept);
            v.eventLoss = static_cast<float>(gap * kLevelToDb);
        } else if (in.readoutMode == kReadoutReturnLoss) {
            const TracePiece* piece = in.makeup != nullptr ? in.makeup->PieceAt(b) : nullptr;
            const int pulse = piece != nullptr && piece->pulseNs > 0 ? piece->pulseNs : in.pulseNs;
            v.returnLoss = ComputeReturnLoss(s, a, b, pulse, in.wavelengthCode).value_or(0.0);
            // With a full scale of 40000, B counts as clipped from 39980 up. A full scale of 0 is
            // unknown and leaves the flag false.
            v.returnLossBound = piece != nullptr && piece->fullScaleLevel > 0 &&
                                s[b] >= piece->fullScaleLevel - kClippedWithin;
        } else if (v.lossAB != 0.0) {
            if (a != 0) {
                v.line = ComputeSectionLoss(s, a, b, in.metresPerSample);
                // Levels fall along the fibre, so the negated slope makes an ordinary attenuation
                // positive.
                v.averageLoss = -v.line.slope * f;
            } else {
                // A code past the table becomes 0 nm rather than an index out of range.
                const int nm = in.wavelengthCode < kWavelengthCodeCount
                                   ? WavelengthTable[in.wavelengthCode]
                                   : 0;
                estimate = EstimateStartLevel(s, in.metresPerSample, nm, in.events);
                v.averageLoss = (*estimate - int{s[b]}) * kLevelToDb / v.distanceAB;
            }
        }
    }

    // The estimate exists only for an average loss with A at sample 0. In the other modes start is
    // s[0], and the first form of shownLoss then matches lossAB for a nonzero distance.
    const int start = estimate.value_or(s[0]);
    v.shownLoss =
        (a == 0 && b > kStartEstimateMinB) ? (start - int{s[b]}) * f * kLevelToDb : v.lossAB;
    v.shownLevelA = a != 0 ? v.levelA : start * kLevelToDb;
    v.shownLevelB = b != 0 ? v.levelB : start * kLevelToDb;
    return v;
}

// Corrections are stored, so a call can change the selected pulse or wavelength for later readers
// too. Both checks must come before the lookup, which uses the two values directly as indexes.
double CurrentReadoutLossFactor() {
    if (TestParameters.PulseIndex >= kPulseIndexCount) {
        TestParameters.PulseIndex = 6;
    }
    if (TestParameters.WavelengthCode >= kWavelengthCodeCount) {
        TestParameters.WavelengthCode = kWavelengthCode1310;
    }
    return LossFactorTable[TestParameters.WavelengthCode][TestParameters.PulseIndex];
}
