#include "analysis/PassAScan.h"
#include "analysis/TypicalAttenuation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kPeakSearchEnd = 16299;
constexpr int kBlocks = 16;
constexpr int kBlockLength = 1000;
constexpr int kSignalScanTop = 16200;
constexpr int kSignalScanBottom = 1000;
constexpr int kRegionMeans = 6;

using RegionMeans = std::array<int, kRegionMeans>;

// The means of the six regions of `n` samples each from `first` on.
RegionMeans MeansOfRegions(const TraceSlot& trace, int first, int n) {
    RegionMeans m{};
    for (int k = 0; k < kRegionMeans; ++k) {
        m[k] = BlockMean(trace, first + k * n, n);
    }
    return m;
}

struct MinDistanceRule {
    int range;
    int pulseNs; // 0 matches any pulse
    double metres;
};

// Minimum distance of a located edge from the trace start, by range and pulse (metres).
constexpr MinDistanceRule kMinDistanceRules[] = {
    {1, 0, 2.0},       {2, 0, 10.0},     {3, 0, 10.0},       {4, 0, 20.0},
    {5, 0, 40.0},      {8, 1000, 40.0},  {8, 5000, 400.0},   {8, 10000, 800.0},
    {8, 20000, 800.0}, {9, 5000, 600.0}, {9, 10000, 1000.0}, {9, 20000, 1000.0},
};

double MinEventDistanceFor(int range, int pulseNs, int wavelengthCode) {
    if (range == 0) {
        return (wavelengthCode == 10 || wavelengthCode == 11) ? 2.0 : 0.8;
    }
    if (range == 6 || range == 7) {
        return pulseNs == 1000 ? 100.0 : pulseNs > 1000 ? 400.0 : 40.0;
    }
    for (const MinDistanceRule& rule : kMinDistanceRules) {
        if (rule.range == range && (rule.pulseNs == 0 || rule.pulseNs == pulseNs)) {
            return rule.metres;
        }
    }
    if (range == 8) {
        return 50.0;
    }
    if (range == 9) {
        return 60.0;
    }
    return 1.0;
}

} // namespace

int LevelThresholdFor(int noiseAmplitude) {
    constexpr int kLimits[] = {200, 500, 1000, 1500};
    constexpr int kThresholds[] = {2000, 2500, 3000, 3500};
    for (int i = 0; i < 4; ++i) {
        if (noiseAmplitude < kLimits[i]) {
            return kThresholds[i];
        }
    }
    return 4000;
}

PassAScan::PassAScan(TraceAnalyzer& engine)
    : a_(engine), w_(engine.WorkTrace), spacing_(engine.SampleSpacing),
      range_(engine.TraceRangeIndex),
      typ_(TypicalAttenuation[IsWavelengthCode(engine.TraceWavelengthCode)
                                  ? engine.TraceWavelengthCode
                                  : 1]) {}

void PassAScan::Run() {
    Prepare();
    FindSignalEnd();
    SetScanParameters();
    Scan();
    CutAtEndAndEchoes();
    Output();
}

int PassAScan::PulsePoints() const {
    return std::max(static_cast<int>(a_.TracePulseNs * kMetresPerPulseNs / spacing_), 1);
}

void PassAScan::Prepare() {
    a_.CandidateKinds.fill(0);
    pos_.fill(0);
    count_ = 0;
    peak_ = *std::max_element(w_.begin(), w_.begin() + kPeakSearchEnd + 1);
    amplitude_ = a_.EstimateNoise(&floor_);
    levelThreshold_ = LevelThresholdFor(amplitude_);
    std::array<int, kBlocks> block{};
    for (int k = 0; k < kBlocks; ++k) {
        block[k] = Block(k * kBlockLength, kBlockLength);
    }
    std::array<int, kBlocks - 1> diff{};
    for (int k = 0; k + 1 < kBlocks; ++k) {
        diff[k] = block[k] - block[k + 1];
    }
    const int expected = static_cast<int>(spacing_ * typ_ * 600);
    int steep = -1;
    for (int k = kBlocks - 2; k >= 0; --k) {
        if (diff[k] > expected && diff[k] > 600) {
            steep = k;
            break;
        }
    }
    tailSlope_ = 0;
    if (steep < kBlocks - 2) {
        int sum = 0;
        for (int k = steep + 1; k < kBlocks - 1; ++k) {
            sum += diff[k];
        }
        tailSlope_ = std::max(sum, 0) / (kBlocks - 2 - steep);
    }
    a_.TraceMaximum();
}

int PassAScan::NoiseAt(int p) const {
    return floor_ + levelThreshold_ + tailSlope_ * (kSignalScanTop - p) / 1000;
}

// Keeps stepping back by 30 over a short burst that stands out of a falling tail.
int PassAScan::StepBackOverBurst(int p) const {
    constexpr int kMeans = 20;
    std::array<int, kMeans> means{};
    int64_t overall = 0;
    for (int k = 0; k < kMeans; ++k) {
        means[k] = Mean(p - 30 * k - 15, p - 30 * k + 14);
        overall += means[k];
    }
    const int mean = static_cast<int>(overall / kMeans);
    for (int k = 0; k < 17 && p > kSignalScanBottom; ++k) {
        const bool quiet = means[k] <= mean + 500;
        const bool fallsAhead = means[k + 1] <= mean - 1000 || means[k + 2] <= mean - 1000;
        if (!(quiet && fallsAhead)) {
            break;
        }
        p -= 30;
    }
    return p;
}

void PassAScan::FindSignalEnd() {
    const int threeQuarters = peak_ * 3 / 4;
    int p = kSignalScanTop;
    while (p > kSignalScanBottom) {
        const int a = Mean(p - 39, p);
        const int b = Mean(p - 59, p - 20);
        const int n = NoiseAt(p);
        if (a > n + 2000 || (a > n && b > n) || a > threeQuarters) {
            break;
        }
        p -= 30;
    }
    p = StepBackOverBurst(p);
    while (p > kSignalScanBottom) {
        const int m = Mean(p - 19, p);
        if (m > NoiseAt(p) + 2000 || m > threeQuarters) {
            break;
        }
        p -= 20;
    }
    while (p > kSignalScanBottom) {
        const int n = NoiseAt(p);
        if (W(p) > n + 2000 || (W(p) > n && W(p - 1) > n) || W(p) > threeQuarters) {
            break;
        }
        --p;
    }
    signalEnd_ = std::max(p, kSignalScanBottom);
    if (range_ > 1) {
        CheckLastStrongFall();
    } else {
        CheckShortRangeEnd();
    }
}

// A long range whose light really ends at a strong fall well before the found end (the rest
// being the far end's tail or an echo) ends at that fall.
void PassAScan::CheckLastStrongFall() {
    const int signalFloor = floor_ + levelThreshold_;
    int q = 2000;
    while (q < 16199 && Mean(q - 49, q) >= signalFloor) {
        q += 50;
    }
    int edge = std::max(q - 1000, 0);
    int best = -1;
    for (int i = std::max(q - 1000, 0); i + 2 < q; i += 3) {
        const int sum = W(i) + W(i + 1) + W(i + 2);
        if (sum > best) {
            best = sum;
            edge = i + 1;
        }
    }
    int e = edge + 100;
    while (e < q &&
           Mean(edge - 1, edge + 1) - Mean(e - 1, e + 1) < (e - edge) * spacing_ * 0.0005) {
        e += 100;
    }
    const bool farBeyond = 1.5 * e < signalEnd_ && signalEnd_ < 3 * e && e + 2000 < signalEnd_;
    if (farBeyond) {
        if (a_.CollectCandidates == 0) {
            bool lit = true;
            for (int x = e; x + 500 <= signalEnd_ - 800; x += 500) {
                lit = lit && Mean(x, x + 499) >= floor_ + 400;
            }
            if (!lit) {
                signalEnd_ = e;
            }
        }
        return;
    }
    if (range_ >= 8) {
        int x = e;
        while (x < signalEnd_ && Mean(x, x + 19) >= signalFloor) {
            x += 20;
        }
        const bool fell = x < signalEnd_;
        while (x < signalEnd_ && Mean(x, x + 19) <= signalFloor + 2000) {
            x += 20;
        }
        if (!fell || x >= signalEnd_) {
            signalEnd_ = std::min(signalEnd_, std::max(e, kSignalScanBottom));
        }
    }
}

// The end of the last stretch near the peak level before the signal end (the far-end
// reflection, or the front), moved on to where the level falls off the fibre when what follows
// it is not a steady decay.
int PassAScan::ShortRangePoint() const {
    int point = signalEnd_;
    while (point > 50 && Mean(point - 1, point) < 0.8 * peak_) {
        --point;
    }
    return point;
}

// Pairs of the six region means that do not fall like the tail of a reflection: neighbours,
// and means two and three sixths apart, each against twice the fibre's own drop over their
// distance plus a margin that grows with it.
int PassAScan::CountFailingPairs(int point) const {
    const int n = (signalEnd_ - point) / kRegionMeans;
    const RegionMeans m = MeansOfRegions(w_, point, n);
    const double sixthDrop = typ_ * n * spacing_;
    int failing = 0;
    for (int d = 1; d <= 3; ++d) {
        const double steep = 2.0 * sixthDrop * d + 100.0 * d;
        for (int i = 0; i + d < kRegionMeans; ++i) {
            failing += (m[i] - m[i + d] <= steep) ? 1 : 0;
        }
    }
    return failing;
}

// A region flat within the gentle margins (the fine one between neighbours, the coarse one
// over two sixths) is a level floor, not a continuing fibre.
bool PassAScan::IsFlatRegion(int point) const {
    const int n = (signalEnd_ - point) / kRegionMeans;
    const RegionMeans m = MeansOfRegions(w_, point, n);
    const int fine = n > 100 ? 20 + (n * 20 - 2000) / 100 : 20;
    const int coarse = n > 100 ? 100 + (n - 100) : 100;
    for (int i = 0; i + 1 < kRegionMeans; ++i) {
        if (std::abs(m[i] - m[i + 1]) > fine) {
            return false;
        }
    }
    for (int i = 0; i + 2 < kRegionMeans; ++i) {
        if (std::abs(m[i] - m[i + 2]) > coarse) {
            return false;
        }
    }
    return true;
}

// Ranges 0 and 1: the end is tested against the far-end reflection and the fibre's own slope.
// The rule leaves open how the region's pairs combine; a pair fails when it does not fall like
// a reflection's tail, so a region of steady tail (at most one failing pair) ends the signal at
// the reflection, while fibre or noise behind it keeps the end unless the region lies far below
// the fibre and is noise (spread) or a level floor (flat). An end at a clean tall fall stays.
void PassAScan::CheckShortRangeEnd() {
    int point = ShortRangePoint();
    int level = 65535;
    const int last = point - 100 - 49;
    if (last >= 200) {
        int64_t sum = 0;
        for (int i = 200; i < 250; ++i) {
            sum += w_[i];
        }
        level = static_cast<int>(sum / 50);
        for (int first = 201; first <= last; ++first) {
            sum += w_[first + 49] - w_[first - 1];
            level = std::min(level, static_cast<int>(sum / 50));
        }
    }
    level = std::max(level == 65535 ? 0 : level, 5000);
    int bound = point;
    while (bound + 19 <= 16000 && Block(bound, 20) >= level - 2000) {
        bound += 20;
    }
    if (bound - point > 600) {
        const int n = (bound - 200 - point) / kRegionMeans;
        bool steady = n > 0;
        for (int k = 0; k + 1 < kRegionMeans && steady; ++k) {
            steady = Block(point + k * n, n) >= Block(point + (k + 1) * n, n) + 200;
        }
        if (!steady) {
            point = bound;
        }
    }
    bool stands = signalEnd_ < 1001 || signalEnd_ > 15999;
    if (!stands) {
        const int after = Block(signalEnd_ + 1, 100);
        for (int k = 0; k < 5 && !stands; ++k) {
            stands = !(Block(signalEnd_ - 100 * (k + 1) + 1, 100) > after + 3000);
        }
    }
    if (stands && signalEnd_ > 240) {
        const double low = 0.4 * peak_;
        while (signalEnd_ > 240 && Mean(signalEnd_ - 1, signalEnd_) < low &&
               Mean(signalEnd_ - 200, signalEnd_ - 1) < low) {
            --signalEnd_;
        }
    }
    if (signalEnd_ - point <= 100) {
        return;
    }
    if (CountFailingPairs(point) <= 1) {
        signalEnd_ = point;
        return;
    }
    const bool deep =
        point > 500 && point + 200 < signalEnd_ && Mean(point, signalEnd_) + 3000 < level;
    if (deep && (IsFlatRegion(point) || a_.DeviationScale(point, signalEnd_) > 600)) {
        signalEnd_ = point;
    }
}

void PassAScan::SetScanParameters() {
    window_ = (range_ >= 3 && range_ <= 7) ? 15 : 10;
    minDistance_ = MinEventDistanceFor(range_, a_.TracePulseNs, a_.TraceWavelengthCode);
    if (range_ <= 1) {
        scanStart_ = 30;
    } else {
        const int span = range_ <= 3 ? 150 : range_ <= 5 ? 100 : 50;
        int m = 0;
        for (int i = 1; i < span; ++i) {
            if (w_[i] > w_[m]) {
                m = i;
            }
        }
        int s = 0;
        if (m > 0) {
            const int top = w_[m];
            while (s < m && w_[s] <= 0.95 * top) {
                ++s;
            }
            while (s < kLastSample && w_[s] >= 0.9 * top) {
                ++s;
            }
        }
        scanStart_ = std::max(s, window_);
    }
    expectedDrop_ = typ_ * window_ * spacing_;
}

void PassAScan::Output() {
    if (a_.CollectCandidates == 0) {
        a_.EventList.fill(0);
        a_.EventList[0] = static_cast<uint16_t>(count_);
        for (int k = 0; k < count_; ++k) {
            a_.EventList[k + 1] = static_cast<uint16_t>(pos_[k] & kPositionMask);
            a_.EventKinds[k] = a_.CandidateKinds[k];
            a_.ManualMarks[k] = 0;
        }
        for (int k = count_; k < kEventListSize; ++k) {
            a_.EventKinds[k] = 0;
            a_.ManualMarks[k] = 0;
        }
        return;
    }
    a_.CandidateCountA = 0;
    a_.CandidateCountB = 0;
    a_.CandidateCountC = 0;
    a_.CandidateListA.fill(0);
    a_.CandidateListB.fill(0);
    a_.CandidateListC.fill(0);
    for (int k = 0; k < count_; ++k) {
        const int kind = a_.CandidateKinds[k];
        if (IsReflectiveKind(kind)) {
            ListReflection(k);
        } else if (kind == KindLossStep) {
            ListLossStep(pos_[k]);
        }
    }
}

namespace {

void Append(std::array<uint16_t, kEventListSize>& list, int32_t& count, int position,
            bool reflective) {
    if (count >= kCandidateCapacity) {
        return;
    }
    if (count > 0 && ListedPosition(list[count - 1]) >= position) {
        return;
    }
    list[count++] =
        static_cast<uint16_t>((position & kPositionMask) | (reflective ? kReflectiveFlag : 0));
}

} // namespace

// A reflection that stands well out of the trace goes to list A. A weaker one joins it when its
// rise is clean (steep, from a level that does not sink into it, not merely the start of a
// higher level) and it lies before the last tenth of the signal: out there a weak rise is more
// often the echo of a near reflection than a connector, and goes to list B.
bool PassAScan::IsStrongReflection(int p) const {
    const int pre = std::min(Mean(p - 29, p), p > 60 ? Mean(p - 59, p - 30) : 65535);
    const int a1 = Mean(p + 1, p + 20);
    const int a2 = Mean(p + 20, p + 54);
    const int a3 = Mean(p + 55, p + 89);
    const bool tall = a1 > pre + 3000 || a2 > pre + 2000 || (a2 > pre + 1000 && a3 > pre + 1000) ||
                      std::max({a1, a2, a3}) >= peak_ - 300;
    if (tall && std::max({a1, a2, a3}) > tailLevel_ + 3000) {
        return true;
    }
    bool clear = true;
    for (int i = p + 1; i <= p + 10; ++i) {
        clear = clear && W(i) > pre + 2000;
    }
    clear = clear && Mean(p + 1, p + 10) > pre + 3000;
    // The six 5-sample means before it must not fall toward it (a rebound out of a dip).
    for (int k = 1; k < 6; ++k) {
        clear = clear && Block(p - 5 * k, 5) + 100 >= Block(p - 5 * (k + 1), 5);
    }
    for (int i = p - 30; i < p; ++i) {
        clear = clear && std::abs(W(i + 1) - W(i)) <= 150;
    }
    bool leaves = false;
    for (int i = p + 100; i < p + 1000 && !leaves; i += 50) {
        leaves = std::abs(Mean(i, i + 49) - W(p)) > 1500;
    }
    const int bound = signalEnd_ - signalEnd_ / 10;
    return clear && leaves && range_ > 1 && p < bound;
}

void PassAScan::ListReflection(int k) {
    const int p = pos_[k];
    if (p <= 30 || p >= 16000) {
        return;
    }
    const int a1 = Mean(p + 1, p + 20);
    const int a2 = Mean(p + 20, p + 54);
    const int a3 = Mean(p + 55, p + 89);
    if (a1 < endNoise_ && a2 < endNoise_ && a3 < endNoise_) {
        return;
    }
    if (!IsStrongReflection(p)) {
        Append(a_.CandidateListB, a_.CandidateCountB, p, true);
        return;
    }
    int first = k;
    while (first > 0 && a_.CandidateKinds[first - 1] == KindEchoPeak &&
           pos_[first - 1] >= p - 100) {
        --first;
    }
    for (int i = first; i < k; ++i) {
        Append(a_.CandidateListA, a_.CandidateCountA, pos_[i], true);
    }
    Append(a_.CandidateListA, a_.CandidateCountA, p, true);
    for (int i = k + 1; i < count_ && a_.CandidateKinds[i] == KindEchoPeak && pos_[i] <= p + 300;
         ++i) {
        Append(a_.CandidateListA, a_.CandidateCountA, pos_[i], true);
    }
}

void PassAScan::ListLossStep(int p) {
    if (p <= 300 || p >= 16000) {
        return;
    }
    const int before = Mean(p - 150, p - 51);
    const int after = Mean(p + 150, p + 249);
    const bool farRises = p >= 851 && Mean(p - 750, p - 651) >= before + 3000;
    const bool nearRises = p >= 501 && Mean(p - 400, p - 301) >= before + 3000;
    if (after + 3000 < before && !farRises && !nearRises) {
        Append(a_.CandidateListC, a_.CandidateCountC, p, false);
    }
}

void TraceAnalyzer::SearchEventsGeneral() {
    PassAScan(*this).Run();
}

int TraceAnalyzer::AnalyzeTrace(const uint16_t* samples, double spacing, int rangeIndex,
                                int pulseNs, int wavelengthCode, int collectCandidates) {
    CollectCandidates = collectCandidates != 0 ? 1 : 0;
    TraceRangeIndex = static_cast<int16_t>(std::clamp(rangeIndex, 0, 9));
    TracePulseNs = static_cast<int16_t>(std::clamp(pulseNs, 0, 20000));
    TraceWavelengthCode =
        static_cast<int16_t>(IsWavelengthCode(wavelengthCode) ? wavelengthCode : 1);
    FibreEndCut = 0;
    if (!LoadTrace(samples, spacing)) {
        CandidateCountA = CandidateCountB = CandidateCountC = 0;
        if (CollectCandidates == 0) {
            ClearEvents();
        }
        return 0;
    }
    SearchEventsGeneral();
    return 1;
}
