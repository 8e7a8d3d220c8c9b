/*
 * Checks image lists and the id-keyed bitmap table that feeds them, by drawing onto small
 * in-memory bitmaps and reading the pixels back. Each drawing goes through a DC bound to a bitmap
 * filled with kBack, so an unpainted pixel keeps a known colour. The resource test writes PNG
 * files into a test folder, loads them, then registers two of them in the shared table, because
 * AddResource and LoadBitmap take an id and no table.
 */
#include "platform/gfx/ImageList.h"

#include "PixelTestHelpers.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/Resources.h"
#include "support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace gfx;

namespace {

constexpr COLORREF kMask = RGB(0, 0, 255);
constexpr COLORREF kBack = RGB(20, 20, 20);

// An image of one colour with a masked square in its middle.
Bitmap Face(int w, int h, COLORREF colour) {
    Bitmap bmp(w, h, colour);
    // For an 8x6 image the masked block is x 2 to 5 and y 1 to 3, so the border around it stays in
    // `colour`.
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
            bmp.SetPixel(x, y, kMask);
    return bmp;
}

} // namespace

TEST(ImageList, GrowsAndDrawsEveryImageTransparently) {
    ImageList list;
    ASSERT_TRUE(list.Create(8, 6, 1, 0));
    const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(200, 200, 0), RGB(0, 200, 200),
                                RGB(90, 0, 90)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.Add(Face(8, 6, colours[i]), kMask), i);
    EXPECT_EQ(list.GetImageCount(), 5);
    EXPECT_GE(list.Capacity(), 5);

    for (int i = 0; i < 5; ++i) {
        Bitmap screen(20, 20, kBack);
        DC dc(&screen);
        ASSERT_TRUE(list.Draw(dc, i, Point(3, 4)));
        // Drawn at (3, 4), screen pixel (10, 9) is the image's last corner (7, 5), and (7, 7) is
        // image pixel (4, 3), inside the masked block.
        EXPECT_EQ(screen.GetPixel(3, 4), colours[i]);
        EXPECT_EQ(screen.GetPixel(10, 9), colours[i]);
        EXPECT_EQ(screen.GetPixel(7, 7), kBack) << "masked pixel shows what was below";
        EXPECT_EQ(gfxtest::InkBox(screen, kBack), Rect::FromSize(3, 4, 8, 6));
    }
    Bitmap screen(20, 20, kBack);
    DC dc(&screen);
    EXPECT_FALSE(list.Draw(dc, 5, Point(0, 0)));
    EXPECT_FALSE(list.Draw(dc, -1, Point(0, 0)));
}

TEST(ImageList, StripAddsSeveralImagesAndSmallBitmapSitsTopLeft) {
    ImageList list;
    ASSERT_TRUE(list.Create(4, 4, 2, 2));
    // Twelve pixels at four per image make three images; columns 4 to 7 get their own colour so
    // that image 1 can be told from its neighbours.
    Bitmap strip(12, 4, RGB(1, 1, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            strip.SetPixel(x, y, RGB(2, 2, 2));
    EXPECT_EQ(list.Add(strip, kMask), 0);
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.Add(Bitmap(2, 2, RGB(3, 3, 3)), kMask), 3);

    Bitmap screen(10, 10, kBack);
    DC dc(&screen);
    list.Draw(dc, 1, Point(0, 0));
    EXPECT_EQ(screen.GetPixel(0, 0), RGB(2, 2, 2));
    list.Draw(dc, 3, Point(5, 5));
    EXPECT_EQ(screen.GetPixel(6, 6), RGB(3, 3, 3));
    EXPECT_EQ(screen.GetPixel(7, 7), kBack) << "outside the small bitmap is transparent";

    ImageList unused;
    // A list that was not created refuses images with -1, which cannot be mistaken for an index.
    EXPECT_EQ(unused.Add(strip, kMask), -1);
    EXPECT_FALSE(unused.Create(0, 4));
}

TEST(ImageList, DrawIsClipped) {
    ImageList list;
    list.Create(6, 6);
    list.Add(Bitmap(6, 6, RGB(9, 9, 9)));
    Bitmap screen(10, 10, kBack);
    DC dc(&screen);
    dc.IntersectClipRect(Rect(0, 0, 5, 5));
    // The image covers x -3 to 2 and y 2 to 7; the bitmap edge cuts the left and the clip cuts the
    // rows from 5 on.
    list.Draw(dc, 0, Point(-3, 2));
    EXPECT_EQ(gfxtest::InkBox(screen, kBack), Rect(0, 2, 3, 5));
}

TEST(Resources, LoadsPngsNamedByIdAndKeepsIndicesForMissingOnes) {
    TestDataFolder folder;
    const std::string dir = folder.path() + "/bitmaps";
    ASSERT_TRUE(std::filesystem::create_directories(dir));
    ASSERT_TRUE(WritePng(Bitmap(8, 6, RGB(10, 20, 30)), dir + "/372.png"));
    ASSERT_TRUE(WritePng(Face(8, 6, RGB(40, 50, 60)), dir + "/373.png"));
    ASSERT_TRUE(WritePng(Bitmap(2, 2), dir + "/notanid.png"));
    std::FILE* junk = std::fopen((dir + "/374.png").c_str(), "w");
    std::fputs("junk", junk);
    std::fclose(junk);

    Resources resources;
    testing::internal::CaptureStderr();
    // The count covers 372 and 373: a name that is no number is passed over, and the unreadable
    // 374 is reported on stderr without stopping the load.
    EXPECT_EQ(resources.LoadFromAssets(folder.path()), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("374.png"), std::string::npos);
    ASSERT_NE(resources.Find(372), nullptr);
    EXPECT_EQ(resources.Find(372)->GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(resources.Find(374), nullptr);
    EXPECT_EQ(resources.LoadFromAssets(folder.path() + "/nothing"), 0);

    // The program's table feeds image lists by id; a missing id still takes its index.
    Resources& table = Resources::Instance();
    table.Register(9372, *resources.Find(372));
    table.Register(9373, *resources.Find(373));
    ImageList list;
    list.Create(8, 6, 1, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(list.AddResource(9372, kMask), 0);
    EXPECT_EQ(list.AddResource(9999, kMask), 1);
    EXPECT_EQ(list.AddResource(9373, kMask), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("9999"), std::string::npos);
    Bitmap screen(10, 10, kBack);
    DC dc(&screen);
    list.Draw(dc, 1, Point(0, 0));
    // Index 1 belongs to the missing id and draws nothing, which keeps 9373 at index 2, where
    // callers that count their adds expect it.
    EXPECT_EQ(gfxtest::InkBox(screen, kBack), Rect());
    list.Draw(dc, 2, Point(0, 0));
    EXPECT_EQ(screen.GetPixel(0, 0), RGB(40, 50, 60));
    EXPECT_EQ(screen.GetPixel(3, 2), kBack);

    Bitmap copy;
    EXPECT_TRUE(LoadBitmap(9373, copy));
    // The copy still holds the mask-coloured pixels; the mask matters to the image list, not to
    // the stored bitmap.
    EXPECT_EQ(copy, *resources.Find(373));
    EXPECT_FALSE(LoadBitmap(9999, copy));
    EXPECT_FALSE(Resources::DefaultAssetsDir().empty());
}
