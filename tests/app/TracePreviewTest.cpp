#include "app/TracePreview.h"

#include <gtest/gtest.h>
#include <memory>

TEST(TracePreview, BlockMeansCoverTheTraceIn167SampleBlocks) {
    auto trace = std::make_unique<TraceSlot>();
    for (int i = 0; i < kTracePoints; ++i) {
        (*trace)[i] = static_cast<uint16_t>(i / kPreviewBlockSamples * 10 + (i % 2));
    }
    PreviewBlockMeans means{};
    ComputePreviewMeans(*trace, means);
    for (int block = 0; block < kPreviewBlocks; ++block) {
        // 167 samples, 83 or 84 of them one higher: the mean truncates to the block's level.
        EXPECT_EQ(means[block], static_cast<uint32_t>(block * 10)) << block;
    }
}

TEST(TracePreview, RowsStayInsideTheBox) {
    constexpr int top = 392;
    constexpr int bottom = 477;
    const double range = 40.0;
    EXPECT_EQ(PreviewRow(0, range, top, bottom), bottom - 1);
    EXPECT_EQ(PreviewRow(40000, range, top, bottom), top); // full scale on the top edge
    EXPECT_EQ(PreviewRow(65535, range, top, bottom), top);
    EXPECT_EQ(PreviewRow(20000, range, top, bottom), bottom - 1 - (bottom - top) / 2);
    // A dynamic range of 0 (not set) draws on the bottom row instead of dividing by it.
    EXPECT_EQ(PreviewRow(20000, 0.0, top, bottom), bottom - 1);
}
