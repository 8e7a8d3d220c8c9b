/*
 * Exercises a menu page of nine picture tiles: which tile a point hits, which mode a tap enters,
 * and how captions and pixels come out. The page passes taps and keys on to the main window, here
 * a FakeMainWindow that records mode entries, wakes and filtered keys, and the tests compare those
 * records. Screen positions are page positions moved down by kPageTop.
 */
#include "app/ModeMenuDialog.h"

#include "ShellTestWindows.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

namespace {

using ui::Point;
using ui::Rect;
using ui::RGB;

constexpr int kPageTop = 29;

TEST(ModeMenuGrid, PointsFindTheirTiles) {
    struct Case {
        Point p;
        ui::UINT id; // 0: no tile
    };
    // Tiles repeat every 180 pixels across and 150 down, with a one-pixel line before each. So x 1
    // to 179 is the first column, 180 is a line that belongs to no tile, and 181 starts the second
    // column.
    const Case cases[] = {
        {{1, 1}, 1020},     {{179, 149}, 1020}, {{180, 10}, 0},     {{181, 1}, 1141},
        {{359, 149}, 1141}, {{361, 1}, 1019},   {{539, 149}, 1019}, {{10, 150}, 0},
        {{1, 151}, 1018},   {{200, 200}, 1021}, {{400, 299}, 1022}, {{1, 301}, 1017},
        {{181, 449}, 1071}, {{539, 449}, 1015}, {{0, 0}, 0},        {{540, 100}, 0},
        {{100, 450}, 0},    {{-1, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        const ModeMenuTile* t = ModeMenuTileAt(c.p);
        EXPECT_EQ(t ? t->id : 0u, c.id);
    }
}

class ModeMenuTest : public ::testing::Test {
protected:
    ModeMenuTest() {
        menu.Create(&main);
        // Lets pending messages run first, so that tests start with a page that has settled.
        ui.Idle();
    }

    Point ScreenCentre(ui::UINT id) const {
        for (const ModeMenuTile& t : ModeMenuTiles()) {
            // Tile 1022 in column 2, row 1 gives x = 1 + 360 + 90 = 451 and y = 29 + 1 + 150 + 75
            // = 255.
            if (t.id == id)
                return Point(1 + 180 * t.column + 90, kPageTop + 1 + 150 * t.row + 75);
        }
        return Point();
    }
    void TapTile(ui::UINT id) {
        const Point p = ScreenCentre(id);
        ui.Tap(p.x, p.y);
    }

    // Members are built in this order and destroyed in reverse: the menu needs the main window's
    // address, and the guard outlives everything that uses the globals.
    ShellGlobalsGuard globals;
    UiHarness ui;
    FakeMainWindow main;
    ModeMenuDialog menu{&main};
};

TEST_F(ModeMenuTest, EachTileRunsItsModeEntry) {
    struct Case {
        ui::UINT id;
        const char* entry;
    };
    const Case cases[] = {
        {1020, "EnterOtdrMode"},         {1141, "EnterLightSourceMode"},
        {1019, "EnterVflMode"},          {1018, "EnterPowerMeterMode"},
        {1021, "EnterEventMapMode"},     {1022, "EnterCloudMode"},
        {1017, "LaunchCameraProgram"},   {1071, "EnterLossTestMode"},
        {1015, "ShowSystemInformation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        main.entries.clear();
        TapTile(c.id);
        // Comparing the whole list also catches a tap that runs its entry twice or runs a second
        // one.
        EXPECT_EQ(main.entries, std::vector<std::string>{c.entry});
    }
}

TEST_F(ModeMenuTest, TheFirstTouchOnADimmedScreenOnlyWakesIt) {
    BacklightDimmed = 1;
    IdleCounter = 55;
    TapTile(1020);
    // The waking tap is swallowed: it restores the light and zeroes the idle count, but the tile
    // under it does not run.
    EXPECT_TRUE(main.entries.empty());
    EXPECT_EQ(main.wakes, 1);
    EXPECT_EQ(BacklightDimmed, 0);
    EXPECT_EQ(IdleCounter, 0);

    IdleCounter = 7;
    TapTile(1020);
    EXPECT_EQ(main.entries, std::vector<std::string>{"EnterOtdrMode"});
    EXPECT_EQ(IdleCounter, 0);
}

TEST_F(ModeMenuTest, KeysGoToTheMainWindowsFilterOnly) {
    menu.GetDlgItem(1020)->SetFocus();
    ui.Key(ui::VK_SPACE); // would press the focused tile
    ui.Key(ui::VK_F1);
    EXPECT_TRUE(main.entries.empty());
    // Both keys arrive at the filter in order, and the focused tile does not act on the space.
    EXPECT_EQ(main.keysFiltered, (std::vector<ui::UINT>{ui::VK_SPACE, ui::VK_F1}));
}

TEST_F(ModeMenuTest, CaptionsFollowTheLanguage) {
    EXPECT_EQ(menu.GetDlgItem(1020)->GetWindowText(), "光时域反射计");
    EXPECT_EQ(menu.GetDlgItem(1019)->GetWindowText(), "可视故障诊断仪");
    UiLanguage = 1;
    // The captions are fixed when the page is created, so a change of language shows after this
    // call.
    menu.SetCaptions();
    EXPECT_EQ(menu.GetDlgItem(1022)->GetWindowText(), "IOT Cloud Platform");
    EXPECT_EQ(menu.GetDlgItem(1015)->GetWindowText(), "SYSTEM");
    UiLanguage = 2;
    FillResourceTexts();
    menu.SetCaptions();
    EXPECT_EQ(menu.GetDlgItem(1020)->GetWindowText(), "R121");
    EXPECT_EQ(menu.GetDlgItem(1071)->GetWindowText(), "R129");
}

TEST_F(ModeMenuTest, TilesShowTheirPicturesOverTheirBandColours) {
    const gfx::Bitmap* otdr = gfx::Resources::Instance().Find(kModeMenuPictureIds[0]);
    ASSERT_NE(otdr, nullptr);
    // Tile 1020 at (1, 1) of the page: its picture above, its band colour in the band.
    EXPECT_EQ(ui.Pixel(1 + 5, kPageTop + 1 + 5), otdr->GetPixel(5, 5));
    // The band starts 121 pixels down the tile; 2 pixels from the left edge and 147 down lies in
    // it, clear of the centred caption.
    EXPECT_EQ(ui.Pixel(1 + 2, kPageTop + 1 + 147), RGB(0, 47, 108));
    // The light source tile (image 4) in brown, the cloud tile (image 10) in teal.
    EXPECT_EQ(ui.Pixel(181 + 2, kPageTop + 1 + 147), RGB(133, 45, 0));
    EXPECT_EQ(ui.Pixel(361 + 2, kPageTop + 151 + 147), RGB(50, 123, 141));
    const gfx::Bitmap* cloud = gfx::Resources::Instance().Find(kModeMenuPictureIds[10]);
    ASSERT_NE(cloud, nullptr);
    // 60 pixels down is still above the band, so the picture shows unchanged.
    EXPECT_EQ(ui.Pixel(361 + 90, kPageTop + 151 + 60), cloud->GetPixel(90, 60));
    // White captions in the bands.
    int light = 0;
    // Counts near-white pixels of the caption. The band colour behind it, (0, 47, 108), stays far
    // below 200 in red and blue, so it adds nothing.
    for (int x = 1; x < 180; ++x)
        for (int y = kPageTop + 1 + 121; y < kPageTop + 150; ++y)
            light += gfx::GetRValue(ui.Pixel(x, y)) > 200 && gfx::GetBValue(ui.Pixel(x, y)) > 200;
    EXPECT_GT(light, 30);
    // Black lines between the tiles.
    EXPECT_EQ(ui.Pixel(180, kPageTop + 60), RGB(0, 0, 0));
    EXPECT_EQ(ui.Pixel(60, kPageTop + 150), RGB(0, 0, 0));
}

} // namespace
