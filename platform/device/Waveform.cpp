#include "platform/device/Waveform.h"

#include <algorithm>
#include <cmath>

namespace dev {

namespace {

constexpr double kMinTauNs = 5.0;
constexpr double kMaxTauNs = 20.0;
constexpr double kTausToSilence = 40.0; // e^-40: below any count
// The running exponential of a prefix walker is recomputed this often to keep rounding small.
constexpr int kReanchorSteps = 1024;

// The prefix integral C(u) = integral of P from the launch to u, walked along a grid.
class PrefixWalker {
public:
    PrefixWalker(const FibreProfile& profile, const std::vector<double>& prefix, double uStart,
                 double step)
        : pieces_(profile.pieces), prefix_(prefix), uStart_(uStart), step_(step) {}

    // C at sample n; n must grow by one per call.
    double At(size_t n) {
        const double u = uStart_ + static_cast<double>(n) * step_;
        while (j_ < pieces_.size() && u >= pieces_[j_].u1) {
            ++j_;
            anchored_ = false;
        }
        if (j_ >= pieces_.size()) {
            return prefix_.back();
        }
        const ProfilePiece& p = pieces_[j_];
        if (u < p.u0) {
            return prefix_[j_];
        }
        if (p.decayPerNs <= 0) {
            return prefix_[j_] + p.p0 * (u - p.u0);
        }
        if (!anchored_ || ++sinceAnchor_ >= kReanchorSteps) {
            oneMinusE_ = -std::expm1(-p.decayPerNs * (u - p.u0));
            ratio_ = std::exp(-p.decayPerNs * step_);
            anchored_ = true;
            sinceAnchor_ = 0;
        } else {
            oneMinusE_ = 1.0 - (1.0 - oneMinusE_) * ratio_;
        }
        return prefix_[j_] + p.p0 / p.decayPerNs * oneMinusE_;
    }

private:
    const std::vector<ProfilePiece>& pieces_;
    const std::vector<double>& prefix_;
    const double uStart_;
    const double step_;
    size_t j_ = 0;
    bool anchored_ = false;
    int sinceAnchor_ = 0;
    double oneMinusE_ = 0;
    double ratio_ = 1;
};

// prefix[j] = C at the start of piece j; prefix.back() = C past the end.
std::vector<double> PiecePrefix(const FibreProfile& profile) {
    std::vector<double> prefix{0.0};
    for (const ProfilePiece& p : profile.pieces) {
        const double len = p.u1 - p.u0;
        const double area =
            p.decayPerNs > 0 ? p.p0 / p.decayPerNs * -std::expm1(-p.decayPerNs * len) : p.p0 * len;
        prefix.push_back(prefix.back() + area);
    }
    return prefix;
}

// Adds the cell averages of a rectangle [a, b) of height h: cell n spans (u_{n-1}, u_n].
void AddRectangle(double a, double b, double h, const ResponseGrid& g, std::vector<double>& cells,
                  std::vector<double>& diff) {
    const double n = static_cast<double>(cells.size());
    const double fa = std::ceil((a - g.uStartNs) / g.stepNs);
    const double fb = std::ceil((b - g.uStartNs) / g.stepNs);
    if (fb < 0 || fa >= n) {
        return;
    }
    auto gridU = [&](double i) { return g.uStartNs + i * g.stepNs; };
    if (fa == fb) {
        cells[static_cast<size_t>(fa)] += h * (b - a) / g.stepNs;
        return;
    }
    if (fa >= 0) {
        cells[static_cast<size_t>(fa)] += h * (gridU(fa) - a) / g.stepNs;
    }
    const double firstFull = std::max(fa + 1, 0.0);
    const double lastFull = std::min(fb - 1, n - 1);
    if (firstFull <= lastFull) {
        diff[static_cast<size_t>(firstFull)] += h;
        diff[static_cast<size_t>(lastFull) + 1] -= h;
    }
    if (fb < n) {
        cells[static_cast<size_t>(fb)] += h * (b - gridU(fb - 1)) / g.stepNs;
    }
}

} // namespace

double AttenuationGain(int step) {
    return std::pow(10.0, -0.5 * std::clamp(step, 0, kAttenuationSteps - 1));
}

double ReceiverTauNs(double pulseNs) {
    return std::clamp(pulseNs / 4.0, kMinTauNs, kMaxTauNs);
}

double ResponseReachNs(const FibreProfile& profile, double pulseNs, double tauNs) {
    double last = profile.endU;
    for (const ProfileEvent& e : profile.events) {
        if (e.reflective) {
            last = std::max(last, e.uNs);
        }
    }
    return last + pulseNs + kTausToSilence * tauNs;
}

std::vector<float> BuildResponse(const FibreProfile& profile, double pulseNs, double tauNs,
                                 const ResponseGrid& g) {
    const double reach = ResponseReachNs(profile, pulseNs, tauNs);
    if (g.count == 0 || reach < g.uStartNs) {
        return {};
    }
    const size_t n = std::min(g.count, static_cast<size_t>((reach - g.uStartNs) / g.stepNs) + 2);
    std::vector<float> out(n, 0.0f);

    std::vector<double> cells(n, 0.0);
    std::vector<double> diff(n + 1, 0.0);
    for (const ProfileEvent& e : profile.events) {
        if (e.reflective) {
            AddRectangle(e.uNs, e.uNs + pulseNs, kCountsPerNsOfPulse * e.reflectionHeight, g, cells,
                         diff);
        }
    }

    const std::vector<double> prefix = PiecePrefix(profile);
    PrefixWalker now(profile, prefix, g.uStartNs, g.stepNs);
    PrefixWalker pulseAgo(profile, prefix, g.uStartNs - pulseNs, g.stepNs);
    const double keep = std::exp(-g.stepNs / tauNs);
    double y = 0;
    double previous = 0; // backscatter at the previous sample (0 before the launch)
    double run = 0;      // running sum of the difference array
    for (size_t i = 0; i < n; ++i) {
        const double backscatter = kCountsPerNsOfPulse * (now.At(i) - pulseAgo.At(i));
        run += diff[i];
        // Exact first-order step for an input held constant over the cell.
        const double input = 0.5 * (previous + backscatter) + cells[i] + run;
        y = keep * y + (1.0 - keep) * input;
        previous = backscatter;
        out[i] = static_cast<float>(y);
    }
    return out;
}

} // namespace dev
