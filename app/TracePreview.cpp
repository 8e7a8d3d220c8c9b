/*
 * Reduces a trace to block averages and turns one average into a pixel row, with the dynamic range
 * passed in rather than read from the global.
 */
#include "app/TracePreview.h"

#include <algorithm>
#include <cmath>

double DynamicRangeDb = 40.0;

void ComputePreviewMeans(const TraceSlot& samples, PreviewBlockMeans& means) {
    for (int block = 0; block < kPreviewBlocks; ++block) {
        uint64_t sum = 0;
        const int first = block * kPreviewBlockSamples;
        for (int i = first; i < first + kPreviewBlockSamples; ++i) {
            sum += samples[i];
        }
        means[block] =
            static_cast<uint32_t>(static_cast<double>(sum) * (1.0 / kPreviewBlockSamples));
    }
}

int PreviewRow(uint32_t mean, double dynamicRangeDb, int top, int bottom) {
    const int height = bottom - top;
    // Means are in thousandths of a dB: 20000 at 40 dB in a box 100 high rises 50 rows, to bottom
    // - 51.
    double share = dynamicRangeDb > 0 ? mean / dynamicRangeDb * height * 0.001 : 0.0;
    if (!std::isfinite(share)) {
        share = 0.0;
    }
    const int rise = static_cast<int>(std::clamp(share, 0.0, static_cast<double>(height)));
    return std::clamp(bottom - 1 - rise, top, bottom - 1);
}
