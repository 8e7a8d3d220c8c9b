/*
 * Checks the shell's pictures by reading their pixels. The suite registers the artwork once, and
 * each test then looks pictures up by id and only reads them, so the tests need no order among
 * themselves. The first two compare the registered set with what the pages name and reject blank
 * or repeated pictures. The rest guard what drawing depends on: no stray mask colour, caption
 * areas dark or light enough for their text, and lit keys that stand out without disturbing their
 * captions.
 */
#include "app/Artwork.h"

#include "platform/gfx/Resources.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

using gfx::RGB;

struct Needed {
    int id;
    int width;
    int height;
};

// Every picture the shell's pages name, at the size they show it.
std::vector<Needed> NeededPictures() {
    // Each id may stand here only once: the registration test compares this list's length with the
    // number of distinct ids in ShellArtwork(), so a picture added on one side only, or listed
    // twice, fails there.
    std::vector<Needed> n;
    for (int id : kSoftKeyFaceIds)
        n.push_back({id, 100, 89});
    for (int id : kModeMenuPictureIds)
        n.push_back({id, 179, 149});
    n.push_back({283, 22, 19});
    n.push_back({372, 80, 29});
    n.push_back({373, 80, 29});
    n.push_back({129, kTitleBarIconWidth, kTitleBarIconHeight});
    n.push_back({301, 93, 35});
    for (int id : kBitmapBatteryLevel)
        n.push_back({id, kTitleBarIconWidth, kTitleBarIconHeight});
    n.push_back({kBitmapBatteryPlug, kTitleBarIconWidth, kTitleBarIconHeight});
    n.push_back({kBitmapUsbDisk, kTitleBarIconWidth, kTitleBarIconHeight});
    return n;
}

// The weights add up to 1, so black gives 0, white gives 1 and pure green gives 0.587.
double Luminance(gfx::COLORREF c) {
    return (0.299 * gfx::GetRValue(c) + 0.587 * gfx::GetGValue(c) + 0.114 * gfx::GetBValue(c)) /
           255.0;
}

// Mean luminance of a rectangle of the picture.
double MeanLuminance(const gfx::Bitmap& b, gfx::Rect r) {
    // Right and bottom are exclusive: Rect(4, 32, 94, 55) takes in 90 x 23 pixels. The rectangle
    // must not be empty, because the sum is divided by its area.
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            sum += Luminance(b.GetPixel(x, y));
    return sum / (r.Width() * r.Height());
}

// Counts exact matches only; a shade one step away from the colour is not counted.
int CountColour(const gfx::Bitmap& b, gfx::Rect r, gfx::COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += b.GetPixel(x, y) == c;
    return n;
}

class ArtworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterShellArtwork(); }
    static const gfx::Bitmap& Get(int id) {
        const gfx::Bitmap* b = gfx::Resources::Instance().Find(id);
        // A missing picture fails here but does not stop the test: the caller gets an empty
        // bitmap, static so that the reference outlives the call.
        EXPECT_NE(b, nullptr) << id;
        static const gfx::Bitmap kEmpty;
        return b ? *b : kEmpty;
    }
};

TEST_F(ArtworkTest, EveryPictureIsRegisteredAtItsSize) {
    for (const Needed& n : NeededPictures()) {
        SCOPED_TRACE(n.id);
        const gfx::Bitmap& b = Get(n.id);
        EXPECT_EQ(b.Width(), n.width);
        EXPECT_EQ(b.Height(), n.height);
    }
    std::set<int> ids;
    // insert() reports false in its second member when the id was already in the set.
    for (const ArtworkEntry& e : ShellArtwork())
        EXPECT_TRUE(ids.insert(e.id).second) << "id twice: " << e.id;
    EXPECT_EQ(ids.size(), NeededPictures().size());
    // An id that belongs to no picture must give an empty bitmap.
    EXPECT_TRUE(RenderArtwork(12345).IsEmpty());
}

TEST_F(ArtworkTest, PicturesAreNotBlankAndNoTwoAreTheSame) {
    std::map<int, const gfx::Bitmap*> seen;
    for (const ArtworkEntry& e : ShellArtwork()) {
        SCOPED_TRACE(e.id);
        const gfx::Bitmap& b = Get(e.id);
        std::map<gfx::COLORREF, int> histogram;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                ++histogram[b.GetPixel(x, y)];
        int most = 0;
        for (const auto& [colour, count] : histogram)
            most = std::max(most, count);
        EXPECT_GE(histogram.size(), 8u);
        // Integer arithmetic sets the limit: for the 22 x 19 picture, 418 * 9 / 10 is 376, so its
        // commonest colour may fill 375 pixels at most.
        EXPECT_LT(most, b.Width() * b.Height() * 9 / 10);
        for (const auto& [other, bitmap] : seen)
            EXPECT_FALSE(*bitmap == b) << "same as " << other;
        seen[e.id] = &b;
    }
}

TEST_F(ArtworkTest, FacesHaveNoPixelOfTheirMaskColour) {
    // Soft keys and prompt buttons are opaque all over, whichever mask colour cuts them.
    for (int id : kSoftKeyFaceIds) {
        const gfx::Bitmap& b = Get(id);
        EXPECT_EQ(CountColour(b, b.Bounds(), RGB(0, 0, 0)), 0) << id;
        EXPECT_EQ(CountColour(b, b.Bounds(), RGB(0, 0, 255)), 0) << id;
    }
    // Only blue is ruled out here; black pixels are allowed on the prompt buttons.
    for (int id : {kBitmapPromptOk, kBitmapPromptCancel}) {
        const gfx::Bitmap& b = Get(id);
        EXPECT_EQ(CountColour(b, b.Bounds(), RGB(0, 0, 255)), 0) << id;
    }
}

TEST_F(ArtworkTest, ModeMenuPicturesLeaveTheirCaptionBandToTheTileColour) {
    const int bandTop = kModeMenuPictureHeight - kModeMenuCaptionBand;
    for (size_t i = 0; i < std::size(kModeMenuPictureIds); ++i) {
        SCOPED_TRACE(kModeMenuPictureIds[i]);
        const gfx::Bitmap& b = Get(kModeMenuPictureIds[i]);
        // The two rectangles meet at bandTop, and as the bottom edge is exclusive no row is
        // counted in both.
        const gfx::Rect picture(0, 0, kModeMenuPictureWidth, bandTop);
        const gfx::Rect band(0, bandTop, kModeMenuPictureWidth, kModeMenuPictureHeight);
        EXPECT_EQ(CountColour(b, picture, RGB(0, 0, 0)), 0);
        const int masked = CountColour(b, band, RGB(0, 0, 0));
        if (i == 1) // the event map carries its own band: its tile colour is too light
            EXPECT_EQ(masked, 0);
        else
            EXPECT_EQ(masked, band.Width() * band.Height());
    }
}

TEST_F(ArtworkTest, CaptionsAreReadableOnTheirFaces) {
    // White soft-key captions lie from 32 to 54 below the top of a 98 x 87 key.
    for (int id : kSoftKeyFaceIds)
        EXPECT_LT(MeanLuminance(Get(id), gfx::Rect(4, 32, 94, 55)), 0.4) << id;
    // Black captions on the message box buttons, in their 24-pixel band.
    for (int id : {kBitmapPromptOk, kBitmapPromptCancel})
        EXPECT_GT(MeanLuminance(Get(id), gfx::Rect(4, 5, 76, 27)), 0.75) << id;
    // White captions on the event map's own band.
    const gfx::Bitmap& map = Get(kModeMenuPictureIds[1]);
    EXPECT_LT(MeanLuminance(map, gfx::Rect(0, 121, 179, 149)), 0.45);
}

TEST_F(ArtworkTest, LitSoftKeysDifferFromTheirRowFaceOnlyAboveTheCaption) {
    const gfx::Bitmap& row0 = Get(kSoftKeyFaceIds[0]);
    // The faces from index 5 on are the lit ones; each is compared with face 0.
    for (size_t i = 5; i < std::size(kSoftKeyFaceIds); ++i) {
        const gfx::Bitmap& lit = Get(kSoftKeyFaceIds[i]);
        int changedAbove = 0;
        // These 18 rows of 78 pixels, 1404 in all, end above the caption; more than 200 must
        // differ for the key to look lit.
        for (int y = 6; y < 24; ++y)
            for (int x = 10; x < 88; ++x)
                changedAbove += lit.GetPixel(x, y) != row0.GetPixel(x, y);
        EXPECT_GT(changedAbove, 200) << kSoftKeyFaceIds[i];
        EXPECT_NEAR(MeanLuminance(lit, gfx::Rect(6, 34, 92, 54)),
                    MeanLuminance(row0, gfx::Rect(6, 34, 92, 54)), 0.02);
    }
}

} // namespace
