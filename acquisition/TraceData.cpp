/*
 * Holds the shared trace buffers and the makeups that tell which measurement acquired a point.
 * WholeMakeup describes a single measurement, JoinMakeups splices two makeups at an edge, and
 * PieceAt looks a point up, relying on pieces ascending by first point.
 */
#include "acquisition/TraceData.h"

#include <algorithm>

std::array<TraceSlot, kTraceSlots> TraceSamples{};
double MetresPerSample = 0.0;
std::atomic<uint16_t> AcquisitionTimedOut{0};
uint32_t BaselineLevel = 0;
uint32_t HeadLevel = 0;
std::array<TraceMakeup, kTraceSlots> TraceMakeups{};

const TracePiece* TraceMakeup::PieceAt(int point) const {
    if (count == 0) {
        return nullptr;
    }
    int k = 0;
    while (k + 1 < count && pieces[k + 1].firstPoint <= point) {
        ++k;
    }
    return &pieces[k];
}

TraceMakeup WholeMakeup(uint16_t pulseNs, uint16_t attenuationIndex, int32_t fullScaleLevel) {
    TraceMakeup m;
    m.count = 1;
    m.pieces[0] = {0, pulseNs, attenuationIndex, fullScaleLevel};
    return m;
}

TraceMakeup JoinMakeups(const TraceMakeup& front, int shift, const TraceMakeup& back, int edge) {
    // If either side is unknown, the joined makeup is unknown too.
    if (front.count == 0 || back.count == 0) {
        return {};
    }
    edge = std::clamp(edge, 0, kTracePoints);
    TraceMakeup out;
    auto add = [&out](TracePiece piece) {
        if (out.count < kMaxTracePieces) {
            out.pieces[out.count++] = piece;
        }
    };
    for (int k = 0; k < front.count && front.pieces[k].firstPoint < edge; ++k) {
        TracePiece piece = front.pieces[k];
        piece.fullScaleLevel += shift;
        add(piece);
    }
    if (edge < kTracePoints) {
        // The back piece holding the edge is cut to start there: with back pieces from 0 and 5000
        // and edge 6000, the second is listed from 6000.
        TracePiece first = *back.PieceAt(edge);
        first.firstPoint = static_cast<uint16_t>(edge);
        add(first);
        for (int k = 0; k < back.count; ++k) {
            if (back.pieces[k].firstPoint > edge) {
                add(back.pieces[k]);
            }
        }
    }
    return out;
}
