#include "platform/device/FibreProfile.h"

#include <algorithm>
#include <cmath>

namespace dev {

namespace {

constexpr double kLn10 = 2.302585092994046;
// Ghosts weaker than this (relative to the backscatter constant) are below any noise floor.
constexpr double kMinGhostHeight = 1e-9;

double FromDb(double db) {
    return std::pow(10.0, db / 10.0);
}

EventKind KindOf(ElementKind kind) {
    switch (kind) {
    case ElementKind::Connector:
        return EventKind::Connector;
    case ElementKind::Splice:
        return EventKind::Splice;
    case ElementKind::Bend:
        return EventKind::Bend;
    case ElementKind::Splitter:
        return EventKind::Splitter;
    case ElementKind::End:
        return EventKind::End;
    case ElementKind::Section:
        break;
    }
    return EventKind::Step;
}

class ProfileBuilder {
public:
    ProfileBuilder(const FibreLink& link, int nm)
        : link_(link), k_(FromDb(BackscatterConstantDb(nm))) {
        profile_.wavelengthNm = nm;
    }

    FibreProfile Build() {
        const bool connected = !link_.nothingConnected;
        const double front = connected ? link_.frontReflectanceDb : kOpenFaceReflectanceDb;
        sigma_ = connected ? FirstSigma() : 1.0;
        AddEvent(EventKind::Front, 0, true, front);
        bool ended = !connected;
        for (const FibreElement& e : link_.elements) {
            if (ended) {
                break;
            }
            if (e.kind == ElementKind::Section) {
                AddSection(e.section);
            } else {
                AddEvent(KindOf(e.kind), ElementLossDb(e, profile_.wavelengthNm), e.reflective,
                         e.reflectanceDb);
                ended = e.kind == ElementKind::End;
            }
        }
        if (!ended) {
            AddEvent(EventKind::End, 0, false, 0); // no end given: the glass just stops
        }
        profile_.endU = u_;
        profile_.endZ = z_;
        AddGhosts(FromDb(front));
        std::stable_sort(
            profile_.events.begin(), profile_.events.end(),
            [](const ProfileEvent& a, const ProfileEvent& b) { return a.uNs < b.uNs; });
        return profile_;
    }

private:
    double FirstSigma() const {
        for (const FibreElement& e : link_.elements) {
            if (e.kind == ElementKind::Section) {
                return FromDb(e.section.backscatterDb);
            }
        }
        return 1.0;
    }

    double Power() const { return sigma_ * FromDb(-2.0 * lossDb_); }

    void AddEvent(EventKind kind, double lossDb, bool reflective, double reflectanceDb) {
        ProfileEvent ev;
        ev.kind = kind;
        ev.zM = z_;
        ev.uNs = u_;
        ev.lossDb = lossDb;
        ev.apparentLossDb = lossDb;
        ev.reflective = reflective;
        ev.reflectanceDb = reflective ? reflectanceDb : 0;
        ev.reflectionHeight = reflective ? k_ * FromDb(reflectanceDb) * Power() : 0;
        profile_.events.push_back(ev);
        twoWayBefore_.push_back(FromDb(-2.0 * lossDb_));
        lossDb_ += lossDb;
        lastWasEvent_ = kind != EventKind::Front;
    }

    void AddSection(const FibreSection& s) {
        const double sigma = FromDb(s.backscatterDb);
        if (sections_ > 0 && std::fabs(sigma - sigma_) > 1e-12 * sigma_) {
            if (!lastWasEvent_) {
                AddEvent(EventKind::Step, 0, false, 0);
            }
            // A one-way trace sees half the backscatter step in dB (its levels are 5 log10).
            profile_.events.back().apparentLossDb -= 0.5 * (s.backscatterDb - sigmaDb_);
        }
        sigma_ = sigma;
        sigmaDb_ = s.backscatterDb;
        const double attDbPerM =
            FibreBandValueAt(s.attenuationDbPerKm, profile_.wavelengthNm, BandRule::Attenuation) /
            1000.0;
        const double mPerNs = kHalfLightMPerNs / s.groupIndex;
        ProfilePiece piece;
        piece.u0 = u_;
        piece.u1 = u_ + s.lengthM / mPerNs;
        piece.p0 = Power();
        piece.decayPerNs = 2.0 * attDbPerM / 10.0 * kLn10 * mPerNs;
        profile_.pieces.push_back(piece);
        u_ = piece.u1;
        z_ += s.lengthM;
        lossDb_ += attDbPerM * s.lengthM;
        ++sections_;
        lastWasEvent_ = false;
    }

    // Light reflected at an event returns to the front connector, is reflected there, and is
    // reflected a second time by the event: an echo at twice the event's round-trip time.
    void AddGhosts(double frontReflection) {
        const size_t primaries = profile_.events.size();
        for (size_t i = 0; i < primaries; ++i) {
            const ProfileEvent ev = profile_.events[i]; // the vector grows below
            if (!ev.reflective || ev.zM <= 0) {
                continue;
            }
            const double height =
                ev.reflectionHeight * frontReflection * FromDb(ev.reflectanceDb) * twoWayBefore_[i];
            if (height < kMinGhostHeight) {
                continue;
            }
            ProfileEvent ghost;
            ghost.kind = EventKind::Ghost;
            ghost.zM = 2.0 * ev.zM;
            ghost.uNs = 2.0 * ev.uNs;
            ghost.reflective = true;
            ghost.reflectanceDb = 10.0 * std::log10(height / k_);
            ghost.reflectionHeight = height;
            profile_.events.push_back(ghost);
        }
    }

    const FibreLink& link_;
    const double k_;
    FibreProfile profile_;
    double u_ = 0;
    double z_ = 0;
    double lossDb_ = 0;
    double sigma_ = 1.0;
    double sigmaDb_ = 0;
    std::vector<double> twoWayBefore_; // by event, the round-trip transmission up to it
    int sections_ = 0;
    bool lastWasEvent_ = false;
};

} // namespace

FibreProfile ResolveFibre(const FibreLink& link, int wavelengthNm) {
    return ProfileBuilder(link, wavelengthNm).Build();
}

} // namespace dev
