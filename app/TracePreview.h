#pragma once

#include "acquisition/TraceData.h"

#include <array>
#include <cstdint>

// The small multi-trace preview of the event-map mode, drawn by the main window in the place of
// the fifth soft key: every trace reduced to 98 block means, scaled to the box height by the
// instrument's dynamic range.

inline constexpr int kPreviewBlocks = 98;
inline constexpr int kPreviewBlockSamples = 167;
using PreviewBlockMeans = std::array<uint32_t, kPreviewBlocks>;

// The dB span the preview height shows (40 dB unless the module's class sets another).
extern double DynamicRangeDb;

// Means of samples 0..16365 in blocks of 167, truncated.
void ComputePreviewMeans(const TraceSlot& samples, PreviewBlockMeans& means);

// The row a block mean is drawn at in a box from `top` to `bottom`: the mean's share of the
// dynamic range of the box height above the bottom row, kept inside the box (a full-scale or
// larger mean on the top edge, nothing below the bottom row).
int PreviewRow(uint32_t mean, double dynamicRangeDb, int top, int bottom);
