#include "analysis/PassAScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kEchoVisitFloor = 200;
constexpr int kGroupSpan = 300;
constexpr int kFallSumLength = 50; // level sums of the straight-line fall test (scaled by 0.02)
constexpr int kFallInset = 200;    // the sums sit this far inside the stretch they measure

double EchoToleranceMetres(int range) {
    constexpr double kTolerance[] = {5, 5, 5, 5, 10, 20, 40, 80};
    return range < 8 ? kTolerance[std::max(range, 0)] : 160.0;
}

} // namespace

void PassAScan::CutAtEndAndEchoes() {
    endNoise_ = static_cast<int>(floor_ + 1.5 * amplitude_);
    tailLevel_ = endNoise_;
    if (kLastSample - signalEnd_ >= 24) {
        const int quarter = (kLastSample - signalEnd_) / 4;
        int smallest = 65535;
        for (int s = 0; s < 4; ++s) {
            int highest = 0;
            const int from = signalEnd_ + 1 + s * quarter;
            for (int i = from; i + 5 <= from + quarter; i += 5) {
                highest = std::max(highest, Block(i, 5));
            }
            smallest = std::min(smallest, highest);
        }
        tailLevel_ = smallest;
    }
    a_.FibreEndCut = 0;
    // A loss step found on the fall of the reflection before it, down into the noise, is that
    // reflection's own fall: the reflection ends the fibre.
    while (count_ >= 2 && a_.CandidateKinds[count_ - 1] == KindLossStep &&
           IsReflectiveKind(a_.CandidateKinds[count_ - 2]) &&
           a_.IsFallOfReflection(pos_[count_ - 2], pos_[count_ - 1]) != 0) {
        DropLast();
    }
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

// A short, isolated reflection that can cause an echo: 5 to 20 samples after it the level is
// back within 3000 of the level before it, while its own peak stands more than 500 above that.
bool PassAScan::IsShortReflection(int p) const {
    const int pre = Mean(p - 15, p - 1);
    int top = 0;
    for (int i = p; i < p + 5; ++i) {
        top = std::max(top, W(i));
    }
    int highestAfter = 0;
    for (int off = 5; off <= 20; off += 5) {
        const int after = Block(p + off, 5);
        if (after > pre + 3000) {
            return false;
        }
        highestAfter = std::max(highestAfter, after);
    }
    return top > highestAfter + 500;
}

// The echo error the last candidate may have: the tolerance, widened by the spread of a group
// of candidates that ends the list.
double PassAScan::AllowedEchoError(int last, double tolerance) const {
    if (!(count_ > 2 && last > 1000 && pos_[count_ - 2] > last - kGroupSpan)) {
        return tolerance;
    }
    int start = count_ - 2;
    while (start > 0 && pos_[start - 1] > last - kGroupSpan) {
        --start;
    }
    const int groupLevel = Mean(pos_[start] - 1, pos_[start] + 1);
    for (int i = start; i < count_ - 1; ++i) {
        if (Mean(pos_[i] - 1, pos_[i] + 1) < groupLevel) {
            start = i;
            break;
        }
    }
    int s = pos_[start];
    while (s > 200 && Mean(s - 1, s) > std::min(Block(s - 100, 100), Block(s - 200, 100))) {
        --s;
    }
    return tolerance + 2.5 * (last - s) * spacing_;
}

void PassAScan::SearchEcho(int last) {
    const double lastMetres = last * spacing_;
    const double tolerance = EchoToleranceMetres(range_);
    int best = -1;
    double bestError = 0.0;
    for (int i = count_ - 2; i >= 0 && pos_[i] >= kEchoVisitFloor; --i) {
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
        for (int i = best + dir; i >= 0 && i < count_ - 1 && a_.CandidateKinds[i] == KindEchoPeak;
             i += dir) {
            const double error = std::abs(2.0 * pos_[i] * spacing_ - lastMetres);
            if (error < tolerance) {
                best = i;
                bestError = error;
                break;
            }
        }
    }
    if (bestError >= AllowedEchoError(last, tolerance) ||
        a_.CandidateKinds[count_ - 1] == KindLossStep) {
        return;
    }
    const int source = pos_[best];
    if (CutsAsEcho(best, last)) {
        Cut(best + 1);
        CheckStraightFall(source, best);
    }
}

// Whether the last candidate, an echo of the one at best, ends the fibre there.
bool PassAScan::CutsAsEcho(int best, int last) {
    const int source = pos_[best];
    if (range_ > 3) {
        if (last < 60) {
            return false;
        }
        const int n = last / 10;
        const int m1 = Block(last - n, n);
        const int m2 = Block(last - 2 * n, n);
        const int m3 = Block(last - 3 * n, n);
        const double fall = 2 * typ_ * n * spacing_;
        const bool falling = m2 - m1 > fall && m3 - m2 > fall;
        const bool dark = m1 < floor_ + 3000 && m2 < floor_ + 3000 && m3 < floor_ + 3000;
        return falling || dark;
    }
    int32_t at = 0;
    const int lastHeight = a_.PeakHeight(last, &at);
    const int sourceHeight = a_.PeakHeight(source, &at);
    if ((lastHeight <= 3000 && Block(last, 5) < floor_ + 5000) || lastHeight > sourceHeight) {
        return false;
    }
    const int level = Block(source - 10, 10);
    if (source > 600 && level > floor_ + 4000) {
        const int len = std::max((source - pos_[0]) / 9, 2);
        bool stands = true;
        for (int k = 1; k <= 3; ++k) {
            stands = stands && std::abs(Block(source - k * len, len) - level) <= 200;
        }
        return !stands;
    }
    return true;
}

// After an echo cut that left candidates far behind the source: when the trace between the
// source and the last one falls more steeply than the fibre (1.5 times the fall per sample
// before the source, and never less than 1.5 times the typical attenuation, so noise in a
// nearly flat short-range fibre does not pass for a fall), or, past sample 3000, the last one
// sits within 2000 of the noise floor, the list is cut once more after the source.
void PassAScan::CheckStraightFall(int source, int sourceIndex) {
    if (count_ == 0) {
        return;
    }
    const int last = pos_[count_ - 1];
    if (last <= source + 1000 || source <= 300) {
        return;
    }
    auto scaledSum = [&](int centre) {
        const int first = centre - kFallSumLength / 2;
        return 0.02 * Block(first, kFallSumLength) * kFallSumLength;
    };
    const double fall = (scaledSum(source + kFallInset) - scaledSum(last - kFallInset)) /
                        (last - source - 2 * kFallInset);
    const double before = 0.004 * (scaledSum(source - 300) - scaledSum(source - 50));
    const double fibre = std::max(before, typ_ * spacing_);
    if (fall > 1.5 * fibre || (last > 3000 && Mean(last - 109, last - 10) < floor_ + 2000)) {
        Cut(sourceIndex + 1);
    }
}

void PassAScan::Cut(int first) {
    const int kept = a_.CutAtFibreEnd(first, count_, pos_.data(), floor_);
    while (count_ > kept) {
        DropLast();
    }
    a_.FibreEndCut = 1;
}
