#pragma once

#include "platform/device/Fibre.h"

#include <vector>

namespace dev {

// Metres of fibre per ns of round-trip time, times the group index (c / 2).
inline constexpr double kHalfLightMPerNs = 0.1499;

enum class EventKind {
    Front, // the instrument's own connector at 0 m
    Connector,
    Splice,
    Bend,
    Splitter,
    End,
    Step,  // two sections joined without an event, differing in backscatter
    Ghost, // echo of a strong reflection at twice its distance
};

// A stretch of fibre in round-trip time u (ns after the launch): the backscatter power density
// is P(u) = p0 exp(-decayPerNs (u - u0)) on [u0, u1), relative to standard fibre at the launch.
struct ProfilePiece {
    double u0 = 0;
    double u1 = 0;
    double p0 = 0;
    double decayPerNs = 0;
};

struct ProfileEvent {
    EventKind kind = EventKind::Front;
    double zM = 0;
    double uNs = 0;
    double lossDb = 0;         // at the profile's wavelength
    double apparentLossDb = 0; // the step a one-way trace shows (a gainer is negative)
    bool reflective = false;
    double reflectanceDb = 0; // 0 when not reflective; for a ghost its strength seen from 0 m
    // Height of the reflection's rectangle per count of backscatter constant (multiply by the
    // counts per ns of pulse); 0 when not reflective.
    double reflectionHeight = 0;
};

// A link seen at one wavelength: what the waveform and the true-event list are made from.
struct FibreProfile {
    int wavelengthNm = 1550;
    std::vector<ProfilePiece> pieces;
    std::vector<ProfileEvent> events; // in order of round-trip time, the front first
    double endU = 0;
    double endZ = 0;
};

FibreProfile ResolveFibre(const FibreLink& link, int wavelengthNm);

} // namespace dev
