#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The traces of one test: one slot per wavelength, levels in 0.001 dB (higher = more light,
// 0 = nothing above the baseline).
inline constexpr int kTraceSlots = 4;
inline constexpr int kTracePoints = 16384;

using TraceSlot = std::array<uint16_t, kTracePoints>;

extern std::array<TraceSlot, kTraceSlots> TraceSamples;
extern double MetresPerSample; // metres per trace point of the current trace
extern std::atomic<uint16_t> AcquisitionTimedOut;
extern uint32_t BaselineLevel;
extern uint32_t HeadLevel;

// How a slot was acquired, stretch by stretch. A trace joined from a narrow-pulse near end and
// wider pulses behind it holds one piece per measurement, each reaching from its first point to
// the next piece's. The analysis measures an event with the pulse that acquired the points it
// lies on, and tells a clipped reflection by the level a full-scale word takes there.
inline constexpr int kMaxTracePieces = 6;

struct TracePiece {
    uint16_t firstPoint = 0;
    uint16_t pulseNs = 0;
    uint16_t attenuationIndex = 0;
    int32_t fullScaleLevel = 0; // level of a clipped word on this stretch, after the join's shift
    friend bool operator==(const TracePiece&, const TracePiece&) = default;
};

struct TraceMakeup {
    uint16_t count = 0; // 0: not known (a trace read from a file)
    std::array<TracePiece, kMaxTracePieces> pieces{};

    // The piece holding `point`; null when the makeup is not known.
    const TracePiece* PieceAt(int point) const;
    bool Joined() const { return count > 1; }
    friend bool operator==(const TraceMakeup&, const TraceMakeup&) = default;
};

// One measurement over the whole slot.
TraceMakeup WholeMakeup(uint16_t pulseNs, uint16_t attenuationIndex, int32_t fullScaleLevel);

// A slot joined at `edge`: `front` gives the points before it, its levels moved by `shift`,
// `back` the points from it on.
TraceMakeup JoinMakeups(const TraceMakeup& front, int shift, const TraceMakeup& back, int edge);

extern std::array<TraceMakeup, kTraceSlots> TraceMakeups;
