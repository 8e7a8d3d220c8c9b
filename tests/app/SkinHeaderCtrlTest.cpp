/*
 * Checks the skinned list header: its gradient colours, stored column alignment, height scale,
 * caption placement and shrinking, and removal together with its list. The colour function is
 * tested by value alone, while the other tests put a SkinListCtrl on a 640 by 480 page and either
 * query the header object or read pixels back from the headless screen. Tests that measure the
 * header or its pixels call ui.Idle() after their last change and before they look. The lists
 * stand at the screen's left edge, so a screen x is also an x within the header.
 */
#include "app/SkinHeaderCtrl.h"

#include "ShellTestWindows.h"
#include "app/SkinListCtrl.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

namespace {

using ui::Rect;
using ui::RGB;

TEST(HeaderGradient, EachComponentStopsAtZero) {
    struct Case {
        int row;
        ui::COLORREF colour;
    };
    // Top 171, 199, 235 losing 8 a row: red reaches 0 first, blue last.
    const Case cases[] = {
        {0, RGB(171, 199, 235)}, {1, RGB(163, 191, 227)}, {21, RGB(3, 31, 67)},
        {22, RGB(0, 23, 59)},    {25, RGB(0, 0, 35)},     {29, RGB(0, 0, 3)},
        {30, RGB(0, 0, 0)},      {500, RGB(0, 0, 0)},
    };
    // Each component is clamped by itself: at row 22 red would be 171 - 176 = -5 and becomes 0,
    // while green is still 199 - 176 = 23. Row 500 shows that a row far past the end stays black
    // rather than wrapping round to a bright colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(HeaderGradientColour(171, 199, 235, 8, c.row), c.colour);
    }
    // A negative step brightens and stops at white.
    EXPECT_EQ(HeaderGradientColour(250, 100, 0, -10, 3), RGB(255, 130, 30));
}

class SkinListTest : public ::testing::Test {
protected:
    SkinListTest() {
        page.Create("", ui::WS_POPUP | ui::WS_VISIBLE, Rect(0, 0, 640, 480), nullptr);
    }
    // The page must already exist, since the list is created as its child. The tests declare their
    // lists locally, so these are destroyed before the fixture's page.
    void Make(SkinListCtrl& list, Rect r) {
        list.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::LVS_REPORT, r, &page, 200);
    }
    Rect HeaderRect(SkinListCtrl& list) {
        Rect r;
        list.Header().GetWindowRect(&r);
        return r;
    }

    // Declared before the page so that the harness is built first and destroyed last; the page's
    // window is created and torn down while the harness is alive.
    UiHarness ui;
    ui::Window page;
};

TEST_F(SkinListTest, ColumnsRecordCaptionsAndAlignment) {
    SkinListCtrl list;
    Make(list, Rect::FromSize(0, 0, 400, 200));
    list.InsertAlignedColumn(0, "No.", 0, 60);
    list.InsertAlignedColumn(1, "Dist", 1, 80);
    list.InsertAlignedColumn(2, "Loss", 2, 80);
    list.InsertAlignedColumn(3, "Type", 7, 80);
    // The header keeps one digit per column in its own code, where 1 is centred and 2 is right,
    // the reverse of the argument. Arguments 0, 1, 2 and 7 therefore give 0, 2, 1 and 1, the
    // unknown 7 falling back to centred.
    EXPECT_EQ(list.Header().GetAlignment(), "0211");
    EXPECT_EQ(list.Header().GetCaption(1), "Dist");
    EXPECT_EQ(list.GetColumnCount(), 4);
    ui::HeaderCtrl::Item item;
    ASSERT_TRUE(list.Header().GetItem(3, &item));
    EXPECT_EQ(item.format, ui::LVCFMT_CENTER);
    EXPECT_EQ(item.width, 80);
    // The list draws through the skinned header.
    EXPECT_EQ(list.GetHeaderCtrl(), &list.Header());
}

TEST_F(SkinListTest, HeightScaleStretchesTheHeader) {
    SkinListCtrl plain;
    SkinListCtrl tall;
    SkinListCtrl early; // scaled before its window exists, as a page's member is
    Make(plain, Rect::FromSize(0, 0, 300, 150));
    Make(tall, Rect::FromSize(0, 160, 300, 150));
    tall.SetHeaderHeightScale(1.5f);
    early.SetHeaderHeightScale(1.1f);
    Make(early, Rect::FromSize(0, 320, 300, 150));
    ui.Idle();
    const int h = HeaderRect(plain).Height();
    ASSERT_GT(h, 0);
    // The scaled height is cut to a whole pixel, not rounded: a plain height of 17 would give 25
    // at 1.5, from 25.5.
    EXPECT_EQ(HeaderRect(tall).Height(), static_cast<int>(h * 1.5f));
    EXPECT_EQ(HeaderRect(early).Height(), static_cast<int>(h * 1.1f));
}

TEST_F(SkinListTest, GradientRunsDownEveryColumnAndStaysAtZeroInATallHeader) {
    SkinListCtrl list;
    Make(list, Rect::FromSize(0, 0, 400, 200));
    list.InsertAlignedColumn(0, "", 0, 100);
    list.InsertAlignedColumn(1, "", 0, 100);
    list.SetHeaderHeightScale(3.0f);
    ui.Idle();
    const Rect header = HeaderRect(list);
    // All three components are 0 from row 30 on, so the header must be taller than that for the
    // loop to see the black part at all.
    ASSERT_GT(header.Height(), 40);
    // Pixels 0 and 100 are left out because a column's first pixel is its separator. The captions
    // are empty, so no text covers the gradient.
    for (int x : {1, 50, 101, 150, 250, 399}) { // both columns and the area right of them
        for (int row = 0; row < header.Height(); ++row) {
            SCOPED_TRACE(testing::Message() << "x " << x << " row " << row);
            ASSERT_EQ(ui.Pixel(x, header.top + row), HeaderGradientColour(171, 199, 235, 8, row));
        }
    }
    // Columns are set apart by their first pixel column.
    EXPECT_EQ(ui.Pixel(100, header.top + 5), RGB(255, 255, 255));
}

TEST_F(SkinListTest, CaptionsStandByTheirAlignment) {
    SkinListCtrl list;
    Make(list, Rect::FromSize(0, 0, 600, 200));
    // A step of 0 gives a flat blue without any red, so white caption pixels can be told from the
    // background by the red channel alone.
    list.SetHeaderGradient(0, 0, 120, 0);
    list.SetHeaderTextColour(RGB(255, 255, 255));
    list.SetHeaderFont(16, 700);
    list.InsertAlignedColumn(0, "II", 0, 150);
    list.InsertAlignedColumn(1, "II", 1, 150);
    list.InsertAlignedColumn(2, "II", 2, 150);
    list.InsertAlignedColumn(3, "II", 9, 150);
    ui.Idle();
    const Rect header = HeaderRect(list);
    // Returns the first and last lit x of a caption, relative to its column. The scan starts one
    // pixel in to miss the white separator. With no caption drawn it returns 10000 and -1, which
    // fail the range checks below.
    auto extent = [&](int column) {
        int lo = 10000;
        int hi = -1;
        for (int y = header.top; y < header.bottom; ++y) {
            for (int x = 150 * column + 1; x < 150 * (column + 1); ++x) {
                if (gfx::GetRValue(ui.Pixel(x, y)) > 128) {
                    lo = std::min(lo, x - 150 * column);
                    hi = std::max(hi, x - 150 * column);
                }
            }
        }
        return std::pair{lo, hi};
    };
    auto [l0, l1] = extent(0);
    auto [r0, r1] = extent(1);
    auto [c0, c1] = extent(2);
    auto [d0, d1] = extent(3);
    EXPECT_GE(l0, 1);
    EXPECT_LE(l0, 8);
    EXPECT_GE(r1, 140);
    // The midpoint of the lit pixels is compared with the middle of a 150 pixel column; the
    // tolerance covers glyph side bearings and whole-pixel division.
    EXPECT_NEAR((c0 + c1) / 2, 75, 3);
    EXPECT_NEAR((d0 + d1) / 2, 75, 3);
}

// A caption wider than its column is set smaller so that all of it shows: eight bars that do
// not fit at the header's height all stand in the column, each apart.
TEST_F(SkinListTest, ACaptionTooWideForItsColumnIsSetSmaller) {
    SkinListCtrl list;
    Make(list, Rect::FromSize(0, 0, 600, 200));
    list.SetHeaderGradient(0, 0, 120, 0);
    list.SetHeaderTextColour(RGB(255, 255, 255));
    list.SetHeaderFont(16, 700);
    const char* bars = "I I I I I I I I";
    // Guards the premise: if the caption fitted at the full font size, the narrow column would
    // pass without any shrinking.
    ASSERT_GT(gfx::Font("宋体", 16, 700).GetTextExtent(bars).cx, 100 - 6);
    list.InsertAlignedColumn(0, bars, 2, 100);
    list.InsertAlignedColumn(1, bars, 2, 300);
    ui.Idle();
    const Rect header = HeaderRect(list);
    // Counts the separate lit runs in each pixel row and keeps the highest count. Bars that touch
    // merge into one run and bars cut off are missing, so 8 means that some row shows all of them
    // apart.
    auto barsIn = [&](int left, int right) {
        int most = 0;
        for (int y = header.top; y < header.bottom; ++y) {
            int runs = 0;
            bool lit = false;
            for (int x = left + 1; x < right; ++x) {
                const bool now = gfx::GetRValue(ui.Pixel(x, y)) > 128;
                runs += now && !lit ? 1 : 0;
                lit = now;
            }
            most = std::max(most, runs);
        }
        return most;
    };
    EXPECT_EQ(barsIn(0, 100), 8);
    EXPECT_EQ(barsIn(100, 400), 8);
}

TEST_F(SkinListTest, ListDestroysWithItsHeader) {
    auto list = std::make_unique<SkinListCtrl>();
    Make(*list, Rect::FromSize(0, 0, 300, 150));
    list->InsertAlignedColumn(0, "A", 0, 100);
    list->InsertItem(0, "row");
    ui.Idle();
    list.reset();
    ui.Idle();
    EXPECT_TRUE(page.GetChildren().empty());
}

} // namespace
