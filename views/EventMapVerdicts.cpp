/*
 * Turns each event of a trace slot into a category and a verdict. ClassifyEvents walks the slot's
 * events: the last one is judged by CheckFibreEnd against the samples, the others by JudgeByType
 * against the criteria. A non-reflective event may then be turned into a bend by IsBend, which
 * looks up its partner in the reference slot. Everything works on the arguments alone except
 * CurrentPassCriteria, which reads the global test parameters.
 */
#include "views/EventMapVerdicts.h"

#include "analysis/TraceAnalyzer.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kGainUnknownAtOrBelow = -4.0f;
// A reflectance of -20.9 truncates to 20 and is not enough; -21.0 is.
constexpr int kReflectanceForPass = 20; // |R| truncated must exceed it
constexpr double kBendExcessDb = 0.2;   // 1550 nm loss above the 1310 nm loss of a bend
constexpr uint16_t kDefaultSplitterIndex = 2;

// The fibre-end check: the noise of the trace's tail, and how far above it the backscatter
// still counts as fibre (wider steps for the multimode receiver's noisier 850 nm).
constexpr int kNoiseFirst = 14000;
// 14000 to 16379 inclusive is 2380 samples, the divisor used for the mean.
constexpr int kNoiseMeanLast = 16379;
constexpr int kNoiseDeviationLast = 16383;
constexpr int kNoiseDivisor = 2380;
constexpr int kEndSearchFirst = 50;
constexpr int kEndSearchStep = 40;
constexpr int kEndSearchWindow = 40;
constexpr int kEndSearchLimit = 16200;
// The search steps 50, 90, ... 16170, so this is the step after the last one. With no end found,
// positions from 15710 up to 16710 still count as the end.
constexpr int kEndNotFound = 16210;
constexpr int kEndTolerance = 500;

struct ThresholdStep {
    int deviationBelow;
    int threshold;
};
// Steps must ascend, because ThresholdFor takes the first one whose bound lies above the
// deviation: 199 gives 2000, 200 gives 2500, and 1500 or more falls through to kTopThreshold.
constexpr ThresholdStep kSingleModeSteps[] = {{200, 2000}, {500, 2500}, {1000, 3000}, {1500, 3500}};
constexpr ThresholdStep kMultimode850Steps[] = {
    {400, 1000}, {800, 1500}, {1600, 2000}, {3000, 3000}};
constexpr int kTopThreshold = 4000;

constexpr int kLightSamples = 2000;
constexpr int kLightAbove = 1500;

constexpr int kMinResolutionSamples = 10;
constexpr double kMetresPerKm = 1000.0;

template <size_t N>
int ThresholdFor(int deviation, const ThresholdStep (&steps)[N]) {
    for (const ThresholdStep& s : steps) {
        if (deviation < s.deviationBelow) {
            return s.threshold;
        }
    }
    return kTopThreshold;
}

// A slot outside the table counts as empty, and a count above kMaxEvents is cut, so loops bounded
// by this stay inside the arrays.
int EventCountOf(const EventTableData& table, int slot) {
    return IsTraceSlot(slot) ? std::min<int>(table.EventCount[slot], kMaxEvents) : 0;
}

struct Judgement {
    int category;
    int verdict;
};

int PassIf(bool pass, int otherwise) {
    return pass ? kVerdictPass : otherwise;
}

// Judges an event by type and loss alone; the caller handles the fibre end and bends. With a
// splitter loss of 3 dB, a Down event of 4 dB is a splitter with unknown verdict, and one of 6 dB
// passes.
Judgement JudgeByType(EventTypeCode type, float loss, float reflectance, const PassCriteria& c) {
    const float s = c.splitterLoss;
    switch (type) {
    case EventTypeCode::Down:
        if (loss >= s) {
            return {kCategorySplitter, PassIf(loss >= 2.0f * s, kVerdictUnknown)};
        }
        return {kCategorySplice, PassIf(loss <= c.spliceLoss, kVerdictFail)};
    case EventTypeCode::Up:
        return {kCategoryReflective, PassIf(!(loss <= kGainUnknownAtOrBelow), kVerdictUnknown)};
    case EventTypeCode::Splitter:
        return {kCategorySplitter, PassIf(!(loss < s), kVerdictUnknown)};
    default:
        break;
    }
    // The order of these tests matters: splitter-sized losses leave first, so they never fail as
    // connectors. With a 1 dB connector limit, a loss of 0.5 passes at reflectance -35 and is
    // unknown at -15, while 1.0 fails at either.
    if (loss >= s) {
        return {kCategorySplitter, kVerdictPass};
    }
    const bool strongReflection = std::abs(static_cast<int>(reflectance)) > kReflectanceForPass;
    if (loss < c.connectorLoss && strongReflection) {
        return {kCategoryReflective, kVerdictPass};
    }
    if (loss >= c.connectorLoss) {
        return {kCategoryReflective, kVerdictFail};
    }
    return {kCategoryReflective, kVerdictUnknown};
}

// The reference slot's non-reflective event nearest to `km` within the window, or -1. Its last
// event is its fibre end and matches nothing. Measured distances grow with the event index,
// so the search starts at the window's near edge; a table out of order (a damaged file) is
// searched whole.
int MatchingReferenceEvent(const EventTableData& table, const BendReference& ref, double km,
                           bool ordered) {
    const int count = EventCountOf(table, ref.slot);
    const auto& distance = table.EventDistance[ref.slot];
    const auto from =
        ordered ? std::lower_bound(distance.begin(), distance.begin() + count, km - ref.windowKm,
                                   [](float d, double edge) { return d < edge; })
                : distance.begin();
    int best = -1;
    // Starting at the window with a strict comparison below keeps out an event exactly one window
    // away; on equal gaps the earlier event stays. A window of 0 matches nothing.
    double bestGap = ref.windowKm;
    for (int k = static_cast<int>(from - distance.begin()); k + 1 < count; ++k) {
        const double gap = static_cast<double>(distance[k]) - km;
        // Only sorted distances allow stopping here, since every later event is then at least as
        // far away.
        if (ordered && gap >= ref.windowKm) {
            break;
        }
        if (table.EventType[ref.slot][k] == EventTypeCode::Down && std::abs(gap) < bestGap) {
            bestGap = std::abs(gap);
            best = k;
        }
    }
    return best;
}

bool IsBend(const SlotToJudge& in, int event, bool ordered) {
    const EventTableData& t = *in.table;
    const int match = MatchingReferenceEvent(t, in.bend, t.EventDistance[in.slot][event], ordered);
    if (match < 0) {
        // A loss with no counterpart in the reference slot counts as a bend whatever its size.
        return true;
    }
    const double loss = t.EventLoss[in.slot][event];
    // 0.5 dB here against 0.2 dB in the reference is a bend; 0.35 dB against 0.2 dB is not.
    return loss - static_cast<double>(t.EventLoss[in.bend.slot][match]) > kBendExcessDb;
}

} // namespace

PassCriteria CurrentPassCriteria() {
    const TestParameterSet& p = TestParameters;
    const uint16_t index =
        p.SplitterLossIndex < kSplitterThresholdCount ? p.SplitterLossIndex : kDefaultSplitterIndex;
    return {p.SpliceLossThreshold, p.ConnectorLossThreshold, p.BendLossThreshold,
            SplitterThresholdTable[index]};
}

int ClassifyEvents(const SlotToJudge& in, MapEventValues& categories, MapEventValues& verdicts) {
    if (in.table == nullptr) {
        return 0;
    }
    const EventTableData& t = *in.table;
    const int n = EventCountOf(t, in.slot);
    // A slot compared with itself would match its own events with no excess loss, so that case is
    // left out.
    const bool compare = IsTraceSlot(in.bend.slot) && in.bend.slot != in.slot;
    bool ordered = false;
    if (compare) {
        const auto& reference = t.EventDistance[in.bend.slot];
        ordered =
            std::is_sorted(reference.begin(), reference.begin() + EventCountOf(t, in.bend.slot));
    }
    for (int i = 0; i < n; ++i) {
        const EventTypeCode type = t.EventType[in.slot][i];
        Judgement j{};
        // The last event is the fibre end whatever its type; without samples its verdict stays
        // unknown.
        if (i == n - 1) {
            const int position = t.EventPosition[in.slot][i] & kPositionMask;
            const bool atEnd = in.samples != nullptr &&
                               CheckFibreEnd(*in.samples, position, in.wavelengthCode) == 1;
            j = {kCategoryFibreEnd, PassIf(atEnd, kVerdictUnknown)};
        } else {
            const float loss = t.EventLoss[in.slot][i];
            j = JudgeByType(type, loss, t.EventReflectance[in.slot][i], in.criteria);
            // This replaces the judgement by type, so even a splitter-sized Down event becomes a
            // bend when the comparison says so.
            if (compare && type == EventTypeCode::Down && IsBend(in, i, ordered)) {
                j = {kCategoryBend, PassIf(!(loss >= in.criteria.bendLoss), kVerdictFail)};
            }
        }
        categories[i] = j.category;
        verdicts[i] = j.verdict;
    }
    return n;
}

// Takes the mean of the tail as noise and the mean absolute deviation from it to choose a
// threshold, then finds the first 40-sample window averaging below noise plus threshold. With
// noise 1000 and deviation 150 in single mode the limit is 3000; if the window ending at 8050 is
// the first below it, positions 7550 to 8550 return 1. Samples up to index 16383 are read.
int CheckFibreEnd(const TraceSlot& samples, int position, int wavelengthCode) {
    int64_t sum = 0;
    for (int i = kNoiseFirst; i <= kNoiseMeanLast; ++i) {
        sum += samples[i];
    }
    const int noise = static_cast<int>(sum / kNoiseDivisor);
    int64_t deviation = 0;
    for (int i = kNoiseFirst; i <= kNoiseDeviationLast; ++i) {
        deviation += std::abs(samples[i] - noise);
    }
    const int d = static_cast<int>(deviation / kNoiseDivisor);
    const int t = wavelengthCode == kWavelengthCode850 ? ThresholdFor(d, kMultimode850Steps)
                                                       : ThresholdFor(d, kSingleModeSteps);
    int end = kEndNotFound;
    for (int e = kEndSearchFirst; e < kEndSearchLimit; e += kEndSearchStep) {
        int64_t window = 0;
        // Window and step are both 40, so windows adjoin without overlap: 11 to 50, then 51 to 90.
        for (int k = e - kEndSearchWindow + 1; k <= e; ++k) {
            window += samples[k];
        }
        if (window / kEndSearchWindow < noise + t) {
            end = e;
            break;
        }
    }
    return std::abs(position - end) <= kEndTolerance ? 1 : 0;
}

int CheckLightPresent(const TraceSlot& samples) {
    int64_t sum = 0;
    for (int i = 0; i < kLightSamples; ++i) {
        sum += samples[i];
    }
    // The division truncates, so an average of 1500.9 still counts as no light.
    return sum / kLightSamples > kLightAbove ? 1 : 0;
}

// Negative inputs count as 0. At 2.5 m per sample the ten-sample floor is 25 m, so the result is
// 0.025 km unless the pulse is longer.
double EventResolutionKm(int pulseNs, double metresPerSample) {
    const double pulse = std::max(pulseNs, 0) * kMetresPerPulseNs;
    const double samples = kMinResolutionSamples * std::max(metresPerSample, 0.0);
    return std::max(pulse, samples) / kMetresPerKm;
}

int CountUnknown(const MapEventValues& verdicts, int count) {
    // The clamp keeps the end iterator inside the array for any count.
    const int n = std::clamp(count, 0, kMaxEvents);
    return static_cast<int>(std::count(verdicts.begin(), verdicts.begin() + n, kVerdictUnknown));
}
