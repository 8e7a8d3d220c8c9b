/*
 * Pins the arithmetic behind the event map page: its rectangles, the spacing of the icons, paging,
 * splitter ratios and the choice of icon bitmaps. The functions are called with plain numbers and
 * no window exists, so a failure here points at the geometry and not at the painting.
 */
#include "views/EventMapLayout.h"

#include "views/EventMapVerdicts.h"

#include <gtest/gtest.h>

// The strip of the event map's page: the left and right of its icon strip.
constexpr int kLeft = 14;
constexpr int kRight = 526;

TEST(EventMapLayout, RectanglesOfTheFullPage) {
    // A margin of 14 pixels on each side leaves 540 - 28 = 512 columns. The graph and the icon
    // strip overlap and share their bottom edge.
    const EventMapRects r = ComputeEventMapRects(gfx::Rect(0, 0, 540, 451));
    EXPECT_EQ(r.mapBand, gfx::Rect(14, 4, 526, 122));
    EXPECT_EQ(r.iconStrip, gfx::Rect(14, 172, 526, 307));
    EXPECT_EQ(r.graph, gfx::Rect(14, 128, 526, 307));
    EXPECT_EQ(r.table, gfx::Rect(14, 311, 526, 447));
    EXPECT_EQ(r.graph.Width(), 512);
    EXPECT_EQ(MapBandRowHeight(r.mapBand), 19);
    EXPECT_EQ(TableRowHeight(r.table), 19);
}

TEST(EventMapLayout, StripGeometryByEventCountAndPage) {
    struct Case {
        int count;
        int first;
        IconStripGeometry expected;
    };
    // The last icon stands at firstX + (count - 1) x step: with four events 104 + 3 x 114 = 446,
    // which is where the line ends. One icon stands in the middle, (14 + 526) / 2 = 270.
    const Case cases[] = {
        {1, 0, {114, 270, 270, 0}},  // one icon in the middle, the line leading to it
        {2, 0, {94, 320, 187, 133}}, //
        {3, 0, {74, 370, 154, 108}}, //
        {4, 0, {60, 446, 104, 114}}, // all four: the line ends at the last icon
        {5, 0, {60, 488, 104, 114}}, // more follow: the line runs on
        {5, 1, {60, 446, 104, 114}}, // the last page of five
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " events from " << c.first);
        const IconStripGeometry g = ComputeIconStrip(kLeft, kRight, c.count, c.first);
        EXPECT_EQ(g.lineStart, c.expected.lineStart);
        EXPECT_EQ(g.lineEnd, c.expected.lineEnd);
        EXPECT_EQ(g.firstX, c.expected.firstX);
        EXPECT_EQ(g.step, c.expected.step);
    }
}

TEST(EventMapLayout, PagingKeepsTheLastPageFullAndTheTableInsideTheEvents) {
    // Four icons make a page, and the first one goes no further than count - 4: from 0 of 6 events
    // the next page starts at 2, not at 4.
    EXPECT_EQ(NextIconPage(0, 6), 2) << "events 2..5";
    EXPECT_EQ(NextIconPage(2, 6), 2);
    EXPECT_EQ(NextIconPage(0, 4), 0) << "one page only";
    EXPECT_EQ(NextIconPage(0, 12), 4);
    EXPECT_EQ(PreviousIconPage(2), 0);
    EXPECT_EQ(PreviousIconPage(8), 4);
    // The table shows five rows, so with 6 events the first row is at most 1, and with fewer than
    // five it is 0.
    EXPECT_EQ(ClampFirstRow(2, 6), 1);
    EXPECT_EQ(ClampFirstRow(4, 3), 0);
    EXPECT_EQ(ClampFirstRow(-3, 12), 0);
}

TEST(EventMapLayout, SplitterRatiosByLoss) {
    // A limit belongs to the step above it: 4.9 dB still gives 2 and 5.0 dB gives 4. From 23 dB on
    // the result is 0, which stands for no ratio.
    const struct {
        float loss;
        int ratio;
    } cases[] = {{4.9f, 2},   {5.0f, 4},    {10.99f, 8},  {13.0f, 16}, {16.9f, 32},
                 {19.9f, 64}, {20.0f, 128}, {22.9f, 128}, {23.0f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SplitterRatio(c.loss), c.ratio) << c.loss;
    }
}

TEST(EventMapLayout, IconsByCategoryVerdictAndSelection) {
    EXPECT_EQ(EventIconBitmap(true, kCategoryReflective, kVerdictUnknown), 345);
    EXPECT_EQ(EventIconBitmap(false, kCategoryReflective, kVerdictPass), 332);
    EXPECT_EQ(EventIconBitmap(false, kCategorySplitter, kVerdictPass), 348);
    EXPECT_EQ(EventIconBitmap(true, kCategoryFibreEnd, kVerdictFail), 340);
    EXPECT_EQ(EventIconBitmap(false, kCategoryBend, kVerdictFail), 381);
    EXPECT_EQ(EventIconBitmap(true, kCategoryBend, kVerdictPass), 382);
    EXPECT_EQ(EventIconBitmap(false, 9, kVerdictPass), 350) << "no such category";
    EXPECT_EQ(EventIconBitmap(false, kCategorySplice, 5), 350) << "no such verdict";
}
