/*
 * Checks that bitmaps survive being written to a PNG file and read back, and that failed reads and
 * writes return false. The failing reads share one bitmap, compared once at the end with its
 * original.
 */
#include "platform/gfx/Png.h"

#include "support/TestDataFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace gfx;

TEST(Png, RoundTripKeepsEveryPixel) {
    TestDataFolder folder;
    std::mt19937 rng(5);
    // The sizes take in a single pixel and a width of 3; each pass overwrites the same file, so
    // old contents must not show through.
    for (const Size size : {Size(1, 1), Size(640, 480), Size(3, 17)}) {
        Bitmap bmp(size.cx, size.cy);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                bmp.SetPixel(x, y, rng() & kColourMask);
        const std::string path = folder.path() + "/shot.png";
        ASSERT_TRUE(WritePng(bmp, path));
        Bitmap back;
        ASSERT_TRUE(ReadPng(path, back));
        EXPECT_EQ(back, bmp);
    }
}

TEST(Png, BadInputLeavesTheBitmapAlone) {
    TestDataFolder folder;
    const Bitmap original(2, 2, RGB(1, 2, 3));
    Bitmap bmp = original;
    EXPECT_FALSE(ReadPng(folder.path() + "/missing.png", bmp));
    const std::string junk = folder.path() + "/junk.png";
    std::ofstream(junk) << "not a png at all";
    EXPECT_FALSE(ReadPng(junk, bmp));

    // A real file cut short.
    const std::string good = folder.path() + "/good.png";
    ASSERT_TRUE(WritePng(Bitmap(50, 50, RGB(9, 8, 7)), good));
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = folder.path() + "/cut.png";
    // Half the file still begins as a valid PNG, so the failure comes after decoding has started,
    // and `bmp` must not have been touched by then.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(ReadPng(cut, bmp));
    EXPECT_EQ(bmp, original);

    EXPECT_FALSE(WritePng(Bitmap(), folder.path() + "/empty.png"));
    // Missing directories are not created on the way.
    EXPECT_FALSE(WritePng(original, folder.path() + "/no/such/dir/x.png"));
}
