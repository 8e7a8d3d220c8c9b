#include "analysis/TraceAnalyzer.h"
#include "analysis/TraceWindow.h"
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

int LevelThresholdFor(int amplitude) {
    constexpr int kLimits[] = {200, 500, 1000, 1500};
    constexpr int kThresholds[] = {2000, 2500, 3000, 3500};
    for (int i = 0; i < 4; ++i) {
        if (amplitude < kLimits[i]) {
            return kThresholds[i];
        }
    }
    return 4000;
}

double EchoToleranceMetres(int range) {
    constexpr double kTolerance[] = {5, 5, 5, 5, 10, 20, 40, 80};
    return range < 8 ? kTolerance[std::max(range, 0)] : 160.0;
}

// One run of pass A over the engine's working trace.
class PassAScan {
public:
    explicit PassAScan(TraceAnalyzer& engine)
        : a_(engine), w_(engine.WorkTrace), spacing_(engine.SampleSpacing),
          range_(engine.TraceRangeIndex),
          typ_(TypicalAttenuation[IsWavelengthCode(engine.TraceWavelengthCode)
                                      ? engine.TraceWavelengthCode
                                      : 1]) {}

    void Run() {
        Prepare();
        FindSignalEnd();
        SetScanParameters();
        Scan();
        CutAtEndAndEchoes();
        Output();
    }

private:
    int W(int i) const { return SampleAt(w_, i); }
    int Mean(int first, int last) const { return ClippedMean(w_, first, last); }
    int Count() const { return count_; }
    int LastPos() const { return count_ > 0 ? pos_[count_ - 1] : 0; }

    void Prepare() {
        a_.CandidateKinds.fill(0);
        pos_.fill(0);
        count_ = 0;
        peak_ = *std::max_element(w_.begin(), w_.begin() + kPeakSearchEnd + 1);
        amplitude_ = a_.EstimateNoise(&floor_);
        levelThreshold_ = LevelThresholdFor(amplitude_);
        std::array<int, kBlocks> block{};
        for (int k = 0; k < kBlocks; ++k) {
            block[k] = BlockMean(w_, k * kBlockLength, kBlockLength);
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

    int NoiseAt(int p) const {
        return floor_ + levelThreshold_ + tailSlope_ * (kSignalScanTop - p) / 1000;
    }

    void FindSignalEnd() {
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
        // Step back over a short burst that stands out of a falling tail.
        std::array<int, 22> means{};
        int overall = 0;
        for (int k = 0; k < 22; ++k) {
            means[k] = Mean(p - 30 * k - 15, p - 30 * k + 14);
            overall += k < 20 ? means[k] : 0;
        }
        overall /= 20;
        for (int k = 0; k < 17 && p > kSignalScanBottom; ++k) {
            const bool quiet = means[k] <= overall + 500;
            const bool fallsAhead =
                means[k + 1] <= overall - 1000 || means[k + 2] <= overall - 1000;
            if (!(quiet && fallsAhead)) {
                break;
            }
            p -= 30;
        }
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

    // A long range whose light really ends at a strong fall well before the found end (the
    // rest being the far end's tail or an echo) ends at that fall.
    void CheckLastStrongFall() {
        const int signalFloor = floor_ + levelThreshold_;
        int q = 2000;
        while (q < 16199 && Mean(q - 49, q) >= signalFloor) {
            q += 50;
        }
        int edge = std::max(q - 1000, 0);
        int best = -1;
        for (int i = std::max(q - 1000, 1); i + 1 < q; i += 3) {
            const int sum = W(i - 1) + W(i) + W(i + 1);
            if (sum > best) {
                best = sum;
                edge = i;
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

    // Short ranges: pull the end back from the flank of a strong far-end reflection onto it.
    void CheckShortRangeEnd() {
        if (signalEnd_ <= 240 || signalEnd_ > 15999) {
            return;
        }
        const int limit = static_cast<int>(0.4 * peak_);
        while (signalEnd_ > 240 && Mean(signalEnd_ - 1, signalEnd_) < limit &&
               Mean(signalEnd_ - 200, signalEnd_ - 1) < limit &&
               W(signalEnd_) < NoiseAt(signalEnd_)) {
            --signalEnd_;
        }
    }

    void SetScanParameters() {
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

    bool IsFarEnough(int e) const { return e * spacing_ > minDistance_; }

    // Appends a candidate; returns false when the list is full.
    bool Add(int position, int kind) {
        if (count_ >= kCandidateCapacity || (count_ > 0 && position <= LastPos())) {
            return false;
        }
        pos_[count_] = position;
        a_.CandidateKinds[count_] = kind;
        ++count_;
        CheckLastPair();
        return true;
    }

    void Scan() {
        int c = scanStart_;
        while (c < signalEnd_ && count_ < kCandidateCapacity) {
            const int next = Step(c);
            c = std::max(next, c + 1);
        }
    }

    int Step(int c) {
        const int w = window_;
        m_[0] = Mean(c - w + 1, c);
        m_[1] = Mean(c + 2 * w + 1, c + 3 * w);
        m_[2] = Mean(c + 6 * w + 1, c + 7 * w);
        m_[3] = Mean(c + 9 * w + 1, c + 10 * w);
        const int m0 = m_[0];
        const int m1 = m_[1];
        const int m2 = m_[2];
        const int m3 = m_[3];
        const bool strong =
            m1 > m0 + 800 || (m1 > m0 + 300 && m2 > m1 && m0 + 1000 < m2 && m2 < m0 + 1500) ||
            (m1 > m0 + 300 && m2 > m1 + 300 && m3 > m2 && m0 + 1500 < m3 && m3 < m0 + 2000) ||
            (m1 > m0 && m2 > m1 + 150 && m3 > m2 + 150 && m3 > m0 + 300);
        if (strong) {
            return StrongRise(c);
        }
        if (m1 > m0 + 300 && m1 > floor_ + 2000) {
            return ModerateRise(c);
        }
        return FallTests(c);
    }

    int StrongRise(int c) {
        const int w = window_;
        const int m0 = m_[0];
        const int m1 = m_[1];
        const int m2 = m_[2];
        const int m3 = m_[3];
        if (m1 > m0 + 5000) {
            const int e = a_.LocateEventEdge(c, 0, LastPos());
            if (W(e) > W(e - 1) + 500 && W(e) > W(e - 2) + 1000 && W(e) > W(e - 3) + 2000) {
                return c + 2 * w;
            }
            return CandidatePath(c, e, KindSteepRise);
        }
        const int u = Mean(c + w + 11, c + 2 * w + 10);
        const int v = Mean(c + w + 21, c + 2 * w + 20);
        if (u > m0 + 2500 || v > m0 + 4000) {
            if (W(c + 2 * w + 10) < floor_ + 6000 && W(c + 2 * w + 20) < floor_ + 8000) {
                return c + 5;
            }
            const int from = u > m0 + 2500 ? c : c + 10;
            const int e = a_.LocateEventEdge(from, 0, LastPos());
            if (IsSteadyRise(e)) {
                return c + 10;
            }
            return CandidatePath(c, e, KindStrongRise);
        }
        const bool rises =
            m1 > m0 + 400 || v > m0 + 400 || (m1 > m0 + 100 && m0 + 400 < m2 && m2 < m0 + 1000) ||
            (m1 > m0 + 100 && m0 + 100 < m2 && m2 < m0 + 400 && m0 + 100 < m3 && m3 < m0 + 1000);
        const int ahead = std::max({m1, u, v});
        if (!rises || !(ahead > floor_ + 6000 || ahead > 12000)) {
            return c + 5;
        }
        const int e = a_.LocateEventEdge(c, 2, LastPos());
        if (range_ > 1 && count_ > 0 && e > 1000 && e > 1.5 * pos_[0] && W(e) > floor_ + 6000) {
            int dark = 0;
            for (int i = e - 299; i <= e - 100; ++i) {
                dark += W(i) < floor_ / 2 ? 1 : 0;
            }
            if (dark > 5) {
                return c + 2 * w + 10;
            }
        }
        if (OnRisingSlope(e)) {
            return c + 10;
        }
        return CandidatePath(c, e, KindNearSaturated);
    }

    bool IsSteadyRise(int e) const {
        for (int i = e - 5; i < e; ++i) {
            if (W(i) >= W(i + 1)) {
                return false;
            }
        }
        const int near = Mean(e + 2, e + 11);
        const int far = Mean(e + 12, e + 21);
        return W(e - 5) + 300 < W(e) && W(e) < near && near <= far && W(e) + 800 < far;
    }

    // An edge that only continues a slope rising for the last 90 samples is no event.
    bool OnRisingSlope(int e) const {
        const int m90 = Mean(e - 90, e - 81);
        const int m60 = Mean(e - 60, e - 51);
        const int m30 = Mean(e - 30, e - 21);
        return m90 + 300 < m60 && m60 + 300 < m30 && m30 + 300 < W(e);
    }

    int ModerateRise(int c) {
        const int w = window_;
        const int e = a_.LocateEventEdge(c, 3, LastPos());
        const int next = c + 5;
        const int base = W(e);
        if (e < 120) {
            return next;
        }
        for (int i = e + 1; i <= e + 10; ++i) {
            if (W(i) >= base + 200) {
                break;
            }
            if (W(i) < base) {
                return next;
            }
        }
        for (int i = e + 10; i < e + 20; ++i) {
            if (W(i) < base + 100) {
                return next;
            }
        }
        const bool risesEnough =
            W(e + 10) > base + 300 ||
            (W(e + 10) > base && (W(e + 20) > base + 300 || W(e + 40) > base + 300));
        if (!risesEnough) {
            return next;
        }
        for (int j = e - 5; j >= e - 25; j -= 5) {
            if (W(j) + W(j - 1) > 2 * (base + 300)) {
                return next;
            }
        }
        if (a_.IsRingingFree(e) == 0) {
            return next;
        }
        bool stepsUp = false;
        for (int k = 0; k < 3; ++k) {
            const int before = Mean(e - 10 * k - 5, e - 10 * k - 1);
            const int after = Mean(e + 10 * k + 1, e + 10 * k + 5);
            stepsUp = stepsUp || after > before + 200;
        }
        if (!stepsUp) {
            return next;
        }
        if (Mean(e - 10, e - 1) > base + 100 && Mean(e - 20, e - 11) > base + 200) {
            return next;
        }
        if (range_ > 3) {
            for (int k = 0; k + 1 < 10; ++k) {
                const int here = Mean(e - 10 * (k + 1), e - 10 * k - 1);
                const int there = Mean(e - 10 * (k + 2), e - 10 * (k + 1) - 1);
                if (std::abs(here - there) > 3000 * spacing_) {
                    return next;
                }
            }
        }
        int t = e;
        while (t < kLastSample - 2 && Mean(t + 1, t + 3) >= Mean(t, t + 2)) {
            ++t;
        }
        if (Mean(t, t + 2) < floor_ + 3000) {
            return c + 4 * w;
        }
        CandidatePath(c, e, KindModerateRise);
        return next;
    }

    int FallTests(int c) {
        const double d = expectedDrop_;
        const int m0 = m_[0];
        const int m1 = m_[1];
        const int m2 = m_[2];
        const int m3 = m_[3];
        const bool start =
            m1 < m0 - 6 * d - 600 || (m1 < m0 - 6 * d - 400 && m2 < m0 - 14 * d - 800) ||
            (m1 < m0 - 6 * d - 50 && m2 < m0 - 14 * d - 100 && m3 < m0 - 20 * d - 200);
        if (start) {
            return ConfirmLossStep(c);
        }
        if (c >= 320 && range_ >= 2) {
            return SlopeTests(c);
        }
        return c + 5;
    }

    int ConfirmLossStep(int c) {
        const int w = window_;
        const int m0 = m_[0];
        if (c <= 700 || m0 <= floor_ + 2000 || m0 >= 0.85 * peak_) {
            return c + 5;
        }
        int drop = m0 - m_[1];
        for (int j = 0; j < 20 && c < 15000; ++j) {
            const int expected = static_cast<int>((32 * j + 16) * spacing_ * typ_);
            drop = std::max(drop, m0 - BlockMean(w_, c + 32 * j, 32) - expected);
        }
        const int step = drop / 3;
        const int fallen = Mean(c + 21, c + 50);
        int recovered = fallen;
        for (int k = 0; k < 5; ++k) {
            recovered = std::max(recovered, BlockMean(w_, c + 51 + 10 * k, 10));
        }
        if (!(fallen < m0 - step && recovered < m0 - step / 2)) {
            return c + 5;
        }
        int top = 0;
        for (int i = c; i <= c + 4 * w / 3; ++i) {
            top = std::max(top, Mean(i - 1, i + 1));
        }
        const int here = Mean(c - 2, c + 2);
        if (top > here + 2000 && Mean(c + 4 * w / 3, c + 4 * w / 3 + 9) > here) {
            return c + 5;
        }
        // The level after the step must continue as a straight fibre line.
        const int after = BlockMean(w_, c + 100, 100);
        const int size = static_cast<int>(m0 - after - 175 * spacing_ * typ_);
        const int tolerance = std::max(size / 2, 1000);
        std::array<int, 20> means{};
        for (int k = 0; k < 20; ++k) {
            means[k] = BlockMean(w_, c + 3 * w + 10 * k, 10);
        }
        for (int k = 0; k < 20; ++k) {
            const int line = means[0] + (means[19] - means[0]) * k / 19;
            if (std::abs(means[k] - line) > tolerance) {
                return c + 5;
            }
        }
        const int e = a_.LocateEventEdge(c, 1, LastPos());
        if (IsFarEnough(e) && (count_ == 0 || e >= LastPos() + 8)) {
            Add(e, KindLossStep);
        }
        // Move past the fall of the step itself: as long as the level keeps falling faster than
        // three times the fibre would, the step is still going on.
        int next = c + 3 * w;
        const double steep = 60 * spacing_ * typ_;
        while (next < 16000 && Mean(next, next + 19) - Mean(next + 20, next + 39) > steep) {
            next += 20;
        }
        return std::max(next, e + 10);
    }

    double SlopeAt(int first) const {
        return (BlockMean(w_, first, 32) - BlockMean(w_, first + 32, 32)) / (160.0 * spacing_);
    }

    int SlopeTests(int c) {
        std::array<double, 3> slope{SlopeAt(c - 64), SlopeAt(c - 32), SlopeAt(c)};
        auto gentle = [](double s) { return s > 0.1 && s < 0.4; };
        const bool pair =
            gentle(slope[0]) && gentle(slope[1]) && std::abs(slope[0] - slope[1]) < 0.1;
        const bool narrow = pair && gentle(slope[2]) && std::abs(slope[2] - slope[1]) < 0.03 &&
                            std::abs(slope[2] - slope[0]) < 0.03;
        if (pair) {
            const int length = narrow ? 160 : 320;
            int high = c;
            for (int i = c; i < std::min(c + length, kLastSample); ++i) {
                if (w_[i] > w_[high]) {
                    high = i;
                }
            }
            const int e = a_.LocateEventEdge(high, high >= c + 10 ? 5 : 4, LastPos());
            const int base = W(e);
            if (BlockMean(w_, e + 5, 32) > base + 50 && BlockMean(w_, e + 37, 32) > base + 200 &&
                BlockMean(w_, e + 69, 32) > base + 50 && IsFarEnough(e) &&
                (count_ == 0 || e >= LastPos() + 8)) {
                Add(e, KindGainStep);
            }
            return std::max(c + 2 * length, e + 10);
        }
        const double expected = 480 * spacing_ * (a_.TraceWavelengthCode == 1 ? 0.3 : 0.2);
        if (!(Mean(c + 320, c + 479) + expected + 100 < Mean(c - 159, c))) {
            return c + 5;
        }
        int p = std::clamp(c - 32, 101, 15999);
        for (int moves = 0; moves < 30; ++moves) {
            const int centre = Mean(p - 16, p + 15);
            if (centre < Mean(p - 48, p - 17) - 66 || centre < Mean(p - 80, p - 49) - 133) {
                p = std::clamp(p - 32, 101, 15999);
            } else if (centre < Mean(p + 16, p + 47) + 25) {
                p = std::clamp(p + 32, 101, 15999);
            } else {
                break;
            }
        }
        const int e = a_.LocateEventEdge(p, 1, LastPos());
        if (e > 60) {
            for (int k = 0; k < 3; ++k) {
                if (Mean(e - 60 + 20 * k, e - 41 + 20 * k) >= peak_ - 1000) {
                    return c + 5;
                }
            }
        }
        if (IsFarEnough(e) && (count_ == 0 || e >= LastPos() + 8)) {
            Add(e, KindLossStep);
            return std::max(c + 3 * window_, e + 10);
        }
        return c + 5;
    }

    int CandidatePath(int c, int e, int kind) {
        const int w = window_;
        if (!IsFarEnough(e)) {
            return c + w;
        }
        const int prev = LastPos();
        bool drop = false;
        if (count_ > 0) {
            drop = e < prev + 8 ||
                   (kind != KindModerateRise && e < prev + 100 && a_.IsMonotonicRise(e, prev) != 0);
        }
        if (!drop && kind != KindModerateRise) {
            drop = a_.ValidateReflection(e, amplitude_, peak_) == 0;
        }
        if (drop) {
            constexpr int kNoCandidateSkip[] = {20, 8, 4, 4};
            const int extra = kind == KindNearSaturated ? 5 : kind == KindStrongRise ? 10 : 0;
            return c + kNoCandidateSkip[kind] * w + extra;
        }
        std::array<int32_t, 20> sub{};
        std::array<int32_t, 2> counts{};
        a_.CheckEchoCandidate(sub.data(), counts.data(), m_[0], w, c, e);
        int lastAdded = e;
        for (int i = 0; i < counts[0]; ++i) {
            const bool clear =
                i == 0 ? (count_ == 0 || sub[i] > LastPos()) : sub[i] > LastPos() + 5;
            if (clear && sub[i] < e && Add(sub[i], KindEchoPeak)) {
                lastAdded = std::max(lastAdded, static_cast<int>(sub[i]));
            }
        }
        if (count_ == 0 || e > LastPos()) {
            Add(e, kind);
        }
        for (int i = 0; i < counts[1]; ++i) {
            const int peakPos = sub[10 + i];
            if (peakPos > LastPos() + 5 && Add(peakPos, KindEchoPeak)) {
                lastAdded = std::max(lastAdded, peakPos);
            }
        }
        return std::max(c + 2 * w, lastAdded + 10);
    }

    void DropLast() {
        if (count_ > 0) {
            --count_;
            a_.CandidateKinds[count_] = 0;
            pos_[count_] = 0;
        }
    }

    // Keeps the last two candidates apart: a later one too close to, or merely part of the
    // rise of, the earlier one is dropped.
    void CheckLastPair() {
        if (count_ < 2) {
            return;
        }
        const int ek = a_.CandidateKinds[count_ - 2];
        const int lk = a_.CandidateKinds[count_ - 1];
        if (ek == KindEchoPeak || lk == KindEchoPeak) {
            return;
        }
        const int e = pos_[count_ - 2];
        const int l = pos_[count_ - 1];
        const int g = l - e;
        const int f = range_ <= 3 ? 1 << (3 - range_) : 1;
        if (g <= 5 * f) {
            DropLast();
            return;
        }
        if ((ek == KindLossStep && lk != KindLossStep) || g >= 299) {
            if (g < 149 && Mean(l - 1, l + 1) + 3000 < Mean(e - 1, e + 1)) {
                DropLast();
            }
            return;
        }
        if (g + 1 >= 30 * f) {
            return;
        }
        const int h = (g + 1) / 2;
        auto pairMean = [&](int k) { return (W(e + 2 * k) + W(e + 2 * k + 1)) / 2; };
        if (h < 2) {
            DropLast();
            return;
        }
        bool steady = true;
        for (int k = 1; k < h; ++k) {
            steady = steady && pairMean(k - 1) + 2 < pairMean(k);
        }
        if (steady || pairMean(h + 1) < pairMean(h - 1) || pairMean(h + 2) < pairMean(h + 1) ||
            pairMean(h + 3) < pairMean(h + 2)) {
            DropLast();
            return;
        }
        int t = l;
        while (t < kLastSample - 3 && W(t + 2) + W(t + 3) > W(t) + W(t + 1)) {
            t += 2;
        }
        if ((W(t) + W(t + 1)) / 2 < pairMean(h - 1) + 1000) {
            const bool bothSteps = ek == KindLossStep && lk == KindLossStep;
            DropLast();
            if (bothSteps) {
                pos_[count_ - 1] = (e + l) / 2;
            }
        }
    }

    void CutAtEndAndEchoes() {
        endNoise_ = static_cast<int>(floor_ + 1.5 * amplitude_);
        tailLevel_ = endNoise_;
        if (kLastSample - signalEnd_ >= 24) {
            const int quarter = (kLastSample - signalEnd_) / 4;
            int smallest = 65535;
            for (int s = 0; s < 4; ++s) {
                int highest = 0;
                const int from = signalEnd_ + s * quarter;
                for (int i = from; i + 5 <= from + quarter; i += 5) {
                    highest = std::max(highest, BlockMean(w_, i, 5));
                }
                smallest = std::min(smallest, highest);
            }
            tailLevel_ = smallest;
        }
        a_.FibreEndCut = 0;
        if (count_ < 2) {
            return;
        }
        const int last = pos_[count_ - 1];
        if (Mean(last + 1, last + 20) <= tailLevel_ + 2000 &&
            Mean(last + 20, last + 54) <= tailLevel_ + 2000 &&
            Mean(last + 55, last + 89) <= tailLevel_ + 2000) {
            return;
        }
        SearchEcho(last);
    }

    bool IsShortReflection(int p) const {
        const int pre = Mean(p - 15, p - 1);
        int top = 0;
        for (int i = p; i < p + 5; ++i) {
            top = std::max(top, W(i));
        }
        for (int off = 5; off <= 20; off += 5) {
            if (BlockMean(w_, p + off, 5) > pre + 3000) {
                return false;
            }
        }
        return top > BlockMean(w_, p + 20, 5) + 500;
    }

    void SearchEcho(int last) {
        const double lastMetres = last * spacing_;
        const double tolerance = EchoToleranceMetres(range_);
        int best = -1;
        double bestError = 0.0;
        for (int i = count_ - 2; i >= 0 && pos_[i] >= 200; --i) {
            if (!IsShortReflection(pos_[i])) {
                continue;
            }
            const double error = std::abs(2.0 * pos_[i] * spacing_ - lastMetres);
            if (best < 0 || error < bestError) {
                best = i;
                bestError = error;
            }
            if (error < tolerance) {
                break;
            }
        }
        if (best < 0) {
            return;
        }
        if (bestError >= tolerance) {
            const int dir = 2.0 * pos_[best] * spacing_ < lastMetres ? 1 : -1;
            for (int i = best + dir;
                 i >= 0 && i < count_ - 1 && a_.CandidateKinds[i] == KindEchoPeak; i += dir) {
                const double error = std::abs(2.0 * pos_[i] * spacing_ - lastMetres);
                if (error < tolerance) {
                    best = i;
                    bestError = error;
                    break;
                }
            }
        }
        double allowed = tolerance;
        if (count_ > 2 && last > 1000 && pos_[count_ - 2] > last - 300) {
            int start = count_ - 2;
            while (start > 0 && pos_[start - 1] > last - 300) {
                --start;
            }
            int s = pos_[start];
            while (s > 200 && Mean(s - 1, s) > std::min(BlockMean(w_, s - 100, 100),
                                                        BlockMean(w_, s - 200, 100))) {
                --s;
            }
            allowed = tolerance + 2.5 * (last - s) * spacing_;
        }
        if (bestError >= allowed || a_.CandidateKinds[count_ - 1] == KindLossStep) {
            return;
        }
        const int source = pos_[best];
        if (range_ > 3 && last >= 60) {
            const int n = last / 10;
            const int m1 = BlockMean(w_, last - n, n);
            const int m2 = BlockMean(w_, last - 2 * n, n);
            const int m3 = BlockMean(w_, last - 3 * n, n);
            const double fall = 2 * typ_ * n * spacing_;
            const bool falling = m2 - m1 > fall && m3 - m2 > fall;
            const bool dark = m1 < floor_ + 3000 && m2 < floor_ + 3000 && m3 < floor_ + 3000;
            if (falling || dark) {
                Cut(best + 1);
            }
        } else {
            int32_t at = 0;
            const int lastHeight = a_.PeakHeight(last, &at);
            const int sourceHeight = a_.PeakHeight(source, &at);
            if ((lastHeight <= 3000 && BlockMean(w_, last, 5) < floor_ + 5000) ||
                lastHeight > sourceHeight) {
                return;
            }
            bool stands = false;
            const int level = BlockMean(w_, source - 10, 10);
            if (source > 600 && level > floor_ + 4000) {
                const int len = std::max((source - pos_[0]) / 9, 2);
                stands = true;
                for (int k = 1; k <= 3; ++k) {
                    stands =
                        stands && std::abs(BlockMean(w_, source - k * len, len) - level) <= 200;
                }
            }
            if (!stands) {
                Cut(best + 1);
            }
        }
        if (a_.FibreEndCut == 1 && count_ > 0 && pos_[count_ - 1] > source + 1000 && source > 300 &&
            pos_[count_ - 1] > 3000 &&
            Mean(pos_[count_ - 1] - 109, pos_[count_ - 1] - 10) < floor_ + 2000) {
            Cut(best + 1);
        }
    }

    void Cut(int first) {
        const int kept = a_.CutAtFibreEnd(first, count_, pos_.data(), floor_);
        while (count_ > kept) {
            DropLast();
        }
        a_.FibreEndCut = 1;
    }

    void Output() {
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

    static void Append(std::array<uint16_t, kEventListSize>& list, int32_t& count, int position,
                       bool reflective) {
        if (count >= kCandidateCapacity) {
            return;
        }
        const auto entry =
            static_cast<uint16_t>((position & kPositionMask) | (reflective ? kReflectiveFlag : 0));
        if (count > 0 && ListedPosition(list[count - 1]) >= position) {
            return;
        }
        list[count++] = entry;
    }

    // Weaker reflections past this fraction of the signal go to list B: far out they are more
    // often ghosts of the near-end reflections than real connectors.
    bool IsStrongReflection(int p) const {
        const int pre = std::min(Mean(p - 29, p), p > 60 ? Mean(p - 59, p - 30) : 65535);
        const int a1 = Mean(p + 1, p + 20);
        const int a2 = Mean(p + 20, p + 54);
        const int a3 = Mean(p + 55, p + 89);
        const bool tall = a1 > pre + 3000 || a2 > pre + 2000 ||
                          (a2 > pre + 1000 && a3 > pre + 1000) ||
                          std::max({a1, a2, a3}) >= peak_ - 300;
        if (tall && std::max({a1, a2, a3}) > tailLevel_ + 3000) {
            return true;
        }
        bool clear = true;
        for (int i = p + 1; i <= p + 10; ++i) {
            clear = clear && W(i) > pre + 2000;
        }
        clear = clear && Mean(p + 1, p + 10) > pre + 3000;
        for (int k = 1; k < 6; ++k) {
            clear = clear && BlockMean(w_, p - 5 * k, 5) <= BlockMean(w_, p - 5 * (k + 1), 5) + 300;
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

    void ListReflection(int k) {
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
        for (int i = k + 1;
             i < count_ && a_.CandidateKinds[i] == KindEchoPeak && pos_[i] <= p + 300; ++i) {
            Append(a_.CandidateListA, a_.CandidateCountA, pos_[i], true);
        }
    }

    void ListLossStep(int p) {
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

    TraceAnalyzer& a_;
    const TraceSlot& w_;
    const double spacing_;
    const int range_;
    const double typ_;
    std::array<int32_t, kCandidateCapacity> pos_{};
    int count_ = 0;
    int peak_ = 0;
    int32_t floor_ = 0;
    int amplitude_ = 0;
    int levelThreshold_ = 2000;
    int tailSlope_ = 0;
    int signalEnd_ = kSignalScanBottom;
    int window_ = 10;
    double minDistance_ = 1.0;
    int scanStart_ = 30;
    double expectedDrop_ = 0.0;
    int endNoise_ = 0;
    int tailLevel_ = 0;
    std::array<int, 4> m_{};
};

} // namespace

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
