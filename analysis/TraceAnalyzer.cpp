/*
 * Holds one working trace and answers questions about it: line fits, section checks, spreads and
 * light thresholds, next to a list of events kept in order of position. LoadTrace fills WorkTrace
 * and SampleSpacing, which the measuring methods read. It leaves TraceMax alone, so TraceMaximum
 * has to run after a load and before IsCleanSection, which counts saturated samples against it. In
 * the event list, entry 0 of EventList is the count and events start at 1, while ManualMarks and
 * EventKinds start at 0; inserting and deleting shift all three together.
 */
#include "analysis/TraceAnalyzer.h"

#include "analysis/TraceWindow.h"
#include "analysis/TypicalAttenuation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaximumSearchEnd = 15999; // the tail past it is noise or dead time
constexpr int kCleanMinimum = 50;
constexpr int kCleanBlocks = 8;
constexpr int kSaturatedSamplesAllowed = 4;

// An invalid wavelength code falls back to entry 1, so the code never indexes the table unchecked.
double TypicalFor(int code) {
    return TypicalAttenuation[IsWavelengthCode(code) ? code : 1];
}

} // namespace

// Works on a copy, so the caller's order survives. An even count gives the upper of the two middle
// values: 10, 20, 30, 40 yields 30.
int MedianOf(const uint16_t* values, int count) {
    count = std::clamp(count, 0, kEventListSize);
    if (count == 0 || values == nullptr) {
        return 0;
    }
    std::array<int32_t, kEventListSize> work{};
    std::copy(values, values + count, work.begin());
    const int middle = count / 2;
    std::nth_element(work.begin(), work.begin() + middle, work.begin() + count);
    return work[middle];
}

// The references bind to the arrays the stores own, so the class must declare the stores ahead of
// them: members are initialised in declaration order.
TraceAnalyzer::TraceAnalyzer()
    : workTraceStore_(std::make_unique<TraceSlot>()),
      traceCopyStore_(std::make_unique<TraceSlot>()),
      smoothedStore_(std::make_unique<std::array<int32_t, kTracePoints>>()),
      dropStore_(std::make_unique<std::array<int32_t, kTracePoints>>()),
      SmoothedTrace(*smoothedStore_), DropTrace(*dropStore_), WorkTrace(*workTraceStore_),
      TraceCopyB(*traceCopyStore_) {
    WorkTrace.fill(0);
    TraceCopyB.fill(0);
    SmoothedTrace.fill(0);
    DropTrace.fill(0);
}

TraceAnalyzer::~TraceAnalyzer() = default;

bool TraceAnalyzer::IsUsableSpacing(double spacing) {
    return std::isfinite(spacing) && spacing >= kMinSpacing && spacing <= kMaxSpacing;
}

// Reads kTracePoints values, so the buffer must hold that many. A refused load keeps the previous
// trace and spacing.
bool TraceAnalyzer::LoadTrace(const uint16_t* samples, double spacing) {
    if (samples == nullptr || !IsUsableSpacing(spacing)) {
        return false;
    }
    std::copy(samples, samples + kTracePoints, WorkTrace.begin());
    SampleSpacing = spacing;
    return true;
}

int TraceAnalyzer::WindowMean(int first, int last) const {
    return ClippedMean(WorkTrace, first, last);
}

// Takes its ends in either order; equal or out-of-range ends leave a zero line. The slope is in
// levels per metre, the intercept is the level at sample 0. Levels 100 and 98 at samples 0 and 1,
// spaced 2 m, give slope -1 and intercept 100.
void TraceAnalyzer::FitLine(int first, int last) {
    if (SampleSpacing == 0.0) {
        SampleSpacing = 1.0;
    }
    FitIntercept = 0.0F;
    FitSlope = 0.0F;
    if (first == last || first < 0 || last < 0 || first > kLastSample || last > kLastSample) {
        return;
    }
    const int lo = std::min(first, last);
    const int hi = std::max(first, last);
    double sx = 0.0;
    double sy = 0.0;
    double sxy = 0.0;
    double sxx = 0.0;
    for (int x = lo; x <= hi; ++x) {
        const double y = WorkTrace[x];
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += static_cast<double>(x) * x;
    }
    const double n = hi - lo + 1;
    double d = (n * sxx - sx * sx) * SampleSpacing;
    if (d == 0.0) {
        d = 1.0;
    }
    FitSlope = static_cast<float>((n * sxy - sx * sy) / d);
    // The spacing is divided back out of d, because the intercept's sums are in samples.
    FitIntercept = static_cast<float>((sxx * sy - sxy * sx) / (d / SampleSpacing));
}

void TraceAnalyzer::TraceMaximum() {
    TraceMax = *std::max_element(WorkTrace.begin(), WorkTrace.begin() + kMaximumSearchEnd + 1);
}

// Judges the half span that starts a third of the way in, clear of the event at startPos: 1000 to
// 1300 examines 1100 to 1249, in blocks of 18. The attenuation is written even when a later check
// fails, but stays untouched on the earlier returns.
int TraceAnalyzer::IsCleanSection(int endPos, int startPos, double* attenuationOut) {
    const int span = endPos - startPos;
    if (endPos <= kCleanMinimum || span <= kCleanMinimum || endPos > kLastSample) {
        return 0;
    }
    const int begin = endPos - (2 * span) / 3;
    const int half = span / 2;
    int saturated = 0;
    for (int i = begin; i < begin + half; ++i) {
        if (WorkTrace[i] >= TraceMax && ++saturated >= kSaturatedSamplesAllowed) {
            return 0;
        }
    }
    // The eight blocks tile the half span that the saturation count looked at, so they stay
    // inside the section: blocks spread 2 L apart would reach a third of a span past endPos,
    // into the next event's own loss. Blocks 0 and 7 then lie 7 L apart, blocks k and k + 2
    // lie 2 L apart, and the estimates divide by those real distances.
    const int block = half / kCleanBlocks;
    std::array<int, kCleanBlocks> mean{};
    for (int k = 0; k < kCleanBlocks; ++k) {
        const int first = begin + block * k;
        mean[k] = WindowMean(first, first + block - 1);
    }
    const double metresPerBlockStep = block * SampleSpacing;
    const double estimate = (mean[0] - mean[7]) / (7.0 * metresPerBlockStep);
    if (attenuationOut != nullptr) {
        *attenuationOut = estimate;
    }
    const double typ = TypicalFor(TraceWavelengthCode);
    // Written as a negation so that a NaN estimate is refused too.
    if (!(estimate <= 1.5 * typ && estimate > -0.5 * typ)) {
        return 0;
    }
    // A step between two blocks adds a seventh of its size to the overall estimate but half to the
    // pairs straddling it, so this catches steps the average hides.
    for (int k = 0; k + 2 < kCleanBlocks; ++k) {
        const double local = (mean[k] - mean[k + 2]) / (2.0 * metresPerBlockStep);
        if (local > 5.0 * typ || local < -3.0 * typ) {
            return 0;
        }
    }
    return 1;
}

// Three times the mean absolute deviation from a line whose slope is fixed at the typical
// attenuation and whose level is averaged from the trace. A section steeper than typical therefore
// also raises the result.
double TraceAnalyzer::DeviationScale(int startPos, int endPos) {
    if (startPos < 0 || startPos >= endPos || startPos > kLastSample || endPos > kLastSample) {
        return 0.0;
    }
    const int n = endPos - startPos;
    const double y0 = WorkTrace[startPos];
    const double step = SampleSpacing * TypicalFor(TraceWavelengthCode);
    double offset = 0.0;
    for (int k = 1; k <= n; ++k) {
        offset += WorkTrace[startPos + k] - (y0 - k * step);
    }
    const double base = y0 + offset / n;
    double spread = 0.0;
    for (int i = 0; i <= n; ++i) {
        spread += std::abs(WorkTrace[startPos + i] - (base - i * step));
    }
    return 3.0 * spread / n;
}

// Returns the new event's 0-based index, or -1 when the list is full or the position is already
// taken, whatever else the entry holds.
int TraceAnalyzer::InsertEvent(uint16_t entry, int32_t kind, int32_t mark) {
    const int count = EventList[0];
    if (count >= kMaxListedEvents) {
        return -1;
    }
    const int position = ListedPosition(entry);
    int k = 1;
    while (k <= count && ListedPosition(EventList[k]) < position) {
        ++k;
    }
    if (k <= count && ListedPosition(EventList[k]) == position) {
        return -1;
    }
    // Runs from the back so that no entry is overwritten before it has moved.
    for (int j = count; j >= k; --j) {
        EventList[j + 1] = EventList[j];
        ManualMarks[j] = ManualMarks[j - 1];
        EventKinds[j] = EventKinds[j - 1];
    }
    EventList[k] = entry;
    ManualMarks[k - 1] = mark;
    EventKinds[k - 1] = kind;
    EventList[0] = static_cast<uint16_t>(count + 1);
    return k - 1;
}

bool TraceAnalyzer::DeleteEvent(int index) {
    const int count = EventList[0];
    if (index < 0 || index >= count) {
        return false;
    }
    for (int j = index + 1; j < count; ++j) {
        EventList[j] = EventList[j + 1];
        ManualMarks[j - 1] = ManualMarks[j];
        EventKinds[j - 1] = EventKinds[j];
    }
    // The last event has moved down one place, so its old slot is cleared.
    EventList[count] = 0;
    ManualMarks[count - 1] = 0;
    EventKinds[count - 1] = 0;
    EventList[0] = static_cast<uint16_t>(count - 1);
    return true;
}

void TraceAnalyzer::ClearEvents() {
    EventList.fill(0);
    ManualMarks.fill(0);
    EventKinds.fill(0);
}

int TraceAnalyzer::LitLevel(int block) {
    constexpr int kMinLitMargin = 300;
    constexpr int kLitSpreads = 6;
    const TailWindow w = ReadTailWindow();
    if (w.lit) {
        return w.level + std::max(kMinLitMargin, kLitSpreads * w.scatter);
    }
    // The clamp guarantees at least one whole block inside the window. Longer blocks average out
    // more noise, so the threshold suits means of that length.
    block = std::clamp(block, 1, kNoiseWindow);
    int64_t spread = 0;
    int blocks = 0;
    for (int b = w.first; b + block <= w.first + kNoiseWindow; b += block) {
        spread += std::abs(WindowMean(b, b + block - 1) - w.level);
        ++blocks;
    }
    const int typical = blocks > 0 ? static_cast<int>(spread / blocks) : 0;
    // With a tail level of 1000, a typical deviation of 40 gives 1300 through the minimum margin,
    // and 80 gives 1480.
    return w.level + std::max(kMinLitMargin, kLitSpreads * typical);
}
