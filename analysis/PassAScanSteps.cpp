#include "analysis/PassAScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kStepMeans = 36;      // 10-sample means of the loss-step confirmation
constexpr int kMeanRightAfter = 4;  // the mean covering c + 1 .. c + 10
constexpr int kMeanRightBefore = 5; // the mean covering c - 9 .. c
constexpr int kStraightMeans = 20;  // means after a step that must follow a line
constexpr int kDropSpans = 20;      // 32-sample spans of the largest-drop search
constexpr int kRiseScanFactor = 15; // cursor move (in windows) after a rise of the fall branch

} // namespace

void PassAScan::Scan() {
    int c = scanStart_;
    while (c < signalEnd_ && count_ < kCandidateCapacity) {
        const int next = Step(c);
        c = std::max(next, c + 1);
    }
}

int PassAScan::Step(int c) {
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

int PassAScan::StrongRise(int c) {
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

bool PassAScan::IsSteadyRise(int e) const {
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
bool PassAScan::OnRisingSlope(int e) const {
    const int m90 = Mean(e - 90, e - 81);
    const int m60 = Mean(e - 60, e - 51);
    const int m30 = Mean(e - 30, e - 21);
    return m90 + 300 < m60 && m60 + 300 < m30 && m30 + 300 < W(e);
}

// A moderate rise becomes a kind-0 candidate only when every test holds; a rejection moves the
// cursor on by 5, an accepted one as the candidate path says.
int PassAScan::ModerateRise(int c) {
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
    return std::max(CandidatePath(c, e, KindModerateRise), next);
}

int PassAScan::FallTests(int c) {
    const double d = expectedDrop_;
    const int m0 = m_[0];
    const int m1 = m_[1];
    const int m2 = m_[2];
    const int m3 = m_[3];
    const bool start = m1 < m0 - 6 * d - 600 || (m1 < m0 - 6 * d - 400 && m2 < m0 - 14 * d - 800) ||
                       (m1 < m0 - 6 * d - 50 && m2 < m0 - 14 * d - 100 && m3 < m0 - 20 * d - 200);
    if (start) {
        return ConfirmLossStep(c);
    }
    if (m1 > m0 + 300) {
        return LowRise(c);
    }
    if (c >= 320 && range_ >= 2) {
        return SlopeTests(c);
    }
    return c + 5;
}

// The step shows in the 36 means around c: the mean right after c, less the test step, stays
// below every mean before c (a fall that follows a rise, as after a reflection's peak, does not),
// the step is reached within the five means after c, and the level does not climb back over it.
bool PassAScan::StepShowsInMeans(int c, int step) const {
    std::array<int, kStepMeans> m{};
    for (int k = 0; k < kStepMeans; ++k) {
        m[k] = Mean(c + 41 - 10 * k, c + 50 - 10 * k);
    }
    for (int k = kMeanRightBefore; k < kStepMeans; ++k) {
        if (!(m[kMeanRightAfter] - step < m[k])) {
            return false;
        }
    }
    const int reached = m[kMeanRightBefore] - step;
    int lowest = kMeanRightAfter;
    for (int k = kMeanRightAfter - 1; k >= 0; --k) {
        if (m[k] < m[lowest]) {
            lowest = k;
        }
    }
    if (!(m[lowest] < reached)) {
        return false;
    }
    for (int k = lowest - 1; k >= 0; --k) {
        if (m[k] >= reached) {
            return false;
        }
    }
    return true;
}

// After the step the trace must go on as a straight fibre line: the line through the first and
// the last of 20 means stays within max(S/2, 1000) of each of them.
bool PassAScan::ContinuesStraight(int c) const {
    const int first = c + 51;
    const int after = Block(first, 100);
    const int size = static_cast<int>(m_[0] - after - 175 * spacing_ * typ_);
    const int tolerance = std::max(size / 2, 1000);
    std::array<int, kStraightMeans> means{};
    for (int k = 0; k < kStraightMeans; ++k) {
        means[k] = Block(first + 10 * k, 10);
    }
    for (int k = 0; k < kStraightMeans; ++k) {
        const int line = means[0] + (means[kStraightMeans - 1] - means[0]) * k / kStraightMeans;
        if (std::abs(means[k] - line) > tolerance) {
            return false;
        }
    }
    return true;
}

// After a confirmed step the cursor moves by 3w, then on over the plain fibre that follows (the
// 20-sample mean within 60 m of fibre loss of the mean 20 samples later), or to the step + 10.
int PassAScan::SkipAfterLossStep(int c, int e) const {
    int next = c + 3 * window_;
    const double flat = 60 * spacing_ * typ_;
    while (next < 16000 && std::abs(Mean(next, next + 19) - Mean(next + 20, next + 39)) <= flat) {
        next += 20;
    }
    return std::max(next, e + 10);
}

int PassAScan::ConfirmLossStep(int c) {
    const int w = window_;
    const int m0 = m_[0];
    if (c <= 700 || m0 <= floor_ + 2000 || m0 >= 0.85 * peak_) {
        return c + 5;
    }
    int drop = m0 - m_[1];
    for (int j = 0; j < kDropSpans && c < 15000; ++j) {
        const int expected = static_cast<int>((32 * j + 16) * spacing_ * typ_);
        drop = std::max(drop, m0 - Block(c + 32 * j, 32) - expected);
    }
    if (!StepShowsInMeans(c, drop / 3)) {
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
    if (!ContinuesStraight(c)) {
        return c + 5;
    }
    const int e = a_.LocateEventEdge(c, 1, LastPos());
    if (IsFarEnough(e)) {
        Add(e, KindLossStep);
    }
    return SkipAfterLossStep(c, e);
}

// A rise that the moderate test leaves because it stays within 2000 of the noise floor: a
// reflection low in the trace. Kept as kind 0 when its edge lies beyond sample 50, stands clear
// of ringing and lies far enough out.
int PassAScan::LowRise(int c) {
    const int e = a_.LocateEventEdge(c, 3, LastPos());
    if (e <= 50 || !IsFarEnough(e) || a_.IsRingingFree(e) == 0 ||
        (count_ > 0 && e < LastPos() + 8)) {
        return c + 5;
    }
    Add(e, KindModerateRise);
    return c + kRiseScanFactor * window_;
}

// The first sample of from..to whose 3-sample mean rises more than 300 (the moderate rise) over
// the window before the cursor; -1 when the level never rises so far.
int PassAScan::FirstRise(int from, int to) const {
    const int level = m_[0] + 300;
    for (int i = from; i <= std::min(to, kLastSample - 1); ++i) {
        if (Mean(i - 1, i + 1) > level) {
            return i;
        }
    }
    return -1;
}

int PassAScan::SlopeTests(int c) {
    auto slopeAt = [&](int first) {
        return (Block(first, 32) - Block(first + 32, 32)) / (160.0 * spacing_);
    };
    const std::array<double, 3> slope{slopeAt(c - 64), slopeAt(c - 32), slopeAt(c)};
    auto gentle = [](double s) { return s > 0.1 && s < 0.4; };
    const bool pair = gentle(slope[0]) && gentle(slope[1]) && std::abs(slope[0] - slope[1]) < 0.1;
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
        if (Block(e + 5, 32) > base + 50 && Block(e + 37, 32) > base + 200 &&
            Block(e + 69, 32) > base + 50 && IsFarEnough(e)) {
            Add(e, KindGainStep);
        }
        return std::max(c + 2 * length, e + 10);
    }
    const int before = Mean(c - 159, c);
    const double expected = 480 * spacing_ * (a_.TraceWavelengthCode == 1 ? 0.3 : 0.2);
    if (Mean(c + 320, c + 479) > before + expected + 3200) {
        return LongRise(c, before, expected);
    }
    if (Mean(c + 320, c + 479) + expected + 100 < before) {
        return WideLoss(c);
    }
    return c + 5;
}

// A long rise: the level 320..479 samples on exceeds the level before by more than the expected
// change plus 3200. Its edge is placed with the rise rule from 64 samples before the point where
// the risen level is reached.
int PassAScan::LongRise(int c, int before, double expected) {
    int risen = c;
    while (risen < c + 320 && Block(risen, 32) <= before + expected + 3200) {
        risen += 8;
    }
    const int e = a_.LocateEventEdge(std::max(risen - 64, window_), 3, LastPos());
    if (a_.IsRingingFree(e) == 0 || !IsFarEnough(e) || (count_ > 0 && e < LastPos() + 8)) {
        return c + 5;
    }
    Add(e, KindModerateRise);
    return c + kRiseScanFactor * window_;
}

// A loss over a wider span: the step is searched back and forward in 32-sample moves and placed
// with the loss-step rule. When a rise lies between the cursor and the step (the search walked
// over a reflection, or placed the step at its foot), the loss is that of a reflective event
// the scan has not reached yet: no loss candidate is made of it, the cursor goes on to meet the
// rise with the rise tests, which classify and place the event. Otherwise a connector closely
// followed by another would become a loss step and the reflection the scan skipped would be lost.
int PassAScan::WideLoss(int c) {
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
    const int rise = FirstRise(c, std::max(e, p) + 32);
    if (rise >= 0) {
        return std::max(c + 5, rise - 3 * window_);
    }
    if (e > 60) {
        for (int k = 0; k < 3; ++k) {
            if (Mean(e - 60 + 20 * k, e - 41 + 20 * k) >= peak_ - 1000) {
                return c + 5;
            }
        }
    }
    if (IsFarEnough(e) && Add(e, KindLossStep)) {
        return SkipAfterLossStep(c, e);
    }
    return c + 5;
}

// Less than one pulse after a reflective candidate, on its reflection (the level has not come
// back down to the backscatter before it): the rise belongs to the same reflection, the two
// cannot be told apart at this pulse.
bool PassAScan::IsInsidePreviousPulse(int e) const {
    if (count_ == 0 || !IsReflectiveKind(a_.CandidateKinds[count_ - 1])) {
        return false;
    }
    const int prev = LastPos();
    if (e - prev >= PulsePoints()) {
        return false;
    }
    const int base = Mean(prev - 10, prev - 1);
    int top = base;
    for (int i = prev; i < e; ++i) {
        top = std::max(top, W(i));
    }
    const int halfway = base + (top - base) / 2;
    for (int i = prev + (e - prev) / 2; i < e; ++i) {
        if (W(i) < halfway) {
            return false;
        }
    }
    return true;
}

int PassAScan::CandidatePath(int c, int e, int kind) {
    const int w = window_;
    if (!IsFarEnough(e)) {
        return c + w;
    }
    const int prev = LastPos();
    bool drop = false;
    if (count_ > 0) {
        drop = e < prev + 8 ||
               (kind != KindModerateRise && e < prev + 100 && a_.IsMonotonicRise(e, prev) != 0) ||
               IsInsidePreviousPulse(e);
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
        const bool clear = i == 0 ? (count_ == 0 || sub[i] > LastPos()) : sub[i] > LastPos() + 5;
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

// Appends a candidate in scan order; false when the list is full or the position does not lie
// after the last one.
bool PassAScan::Add(int position, int kind) {
    if (count_ >= kCandidateCapacity || (count_ > 0 && position <= LastPos())) {
        return false;
    }
    pos_[count_] = position;
    a_.CandidateKinds[count_] = kind;
    ++count_;
    CheckLastPair();
    return true;
}

void PassAScan::DropLast() {
    if (count_ > 0) {
        --count_;
        a_.CandidateKinds[count_] = 0;
        pos_[count_] = 0;
    }
}

// Keeps the last two candidates apart: a later one too close to, or merely part of the rise of,
// the earlier one is dropped.
void PassAScan::CheckLastPair() {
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
