/*
 * Compares the registered event map pictures with the ids that the pages can ask for, and checks
 * that the artwork tables of the program do not share an id. The first test fills a resource table
 * of its own, so its count is not disturbed by pictures registered elsewhere.
 */
#include "views/EventMapArtwork.h"

#include "app/Artwork.h"
#include "files/FileArtwork.h"
#include "meters/MeterArtwork.h"
#include "settings/SettingsArtwork.h"
#include "views/EventMapLayout.h"
#include "views/EventMapVerdicts.h"
#include "views/ViewArtwork.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Counts the pixels that differ from the given colour; with a mask colour, that is the number of
// pixels actually drawn.
int CountNot(const gfx::Bitmap& b, gfx::COLORREF colour) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            n += b.GetPixel(x, y) != colour;
        }
    }
    return n;
}

} // namespace

TEST(EventMapArtwork, EveryIconAndPictureThePagesDrawIsRegistered) {
    gfx::Resources table;
    RegisterEventMapArtwork(table);
    std::set<int> needed = {312, 313, 314, 353, 354, 360, 361, 362, 363, 364, 365, 366, 367, 271};
    for (int category = 0; category < kMapCategoryCount; ++category) {
        for (int verdict : {kVerdictUnknown, kVerdictPass, kVerdictFail}) {
            needed.insert(EventIconBitmap(true, category, verdict));
            needed.insert(EventIconBitmap(false, category, verdict));
        }
    }
    // The set drops repeats, so 44 also proves the ids distinct: 14 fixed ones and 30 icons, six
    // for each category.
    EXPECT_EQ(needed.size(), 44u);
    // Equal counts, together with finding each id below, mean that nothing beyond the needed
    // pictures is registered.
    EXPECT_EQ(table.Count(), needed.size());
    for (int id : needed) {
        SCOPED_TRACE(id);
        const gfx::Bitmap* b = table.Find(id);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(CountNot(*b, kEventMapArtworkMask), b->Width() * b->Height() / 4)
            << "a picture, not a blank";
    }
    EXPECT_EQ(table.Find(345)->Width(), kEventIconWidth);
    EXPECT_NE(table.Find(345)->GetPixel(0, 0), table.Find(333)->GetPixel(0, 0))
        << "the selected icon has its rim";
    // The button must cover its whole rectangle: not one pixel may have its mask colour.
    const gfx::Bitmap* button = table.Find(kEventDialogButtonBitmap);
    EXPECT_EQ(CountNot(*button, kEventDialogButtonMask), button->Width() * button->Height());
}

TEST(EventMapArtwork, NoIdIsDrawnTwice) {
    std::set<int> ids;
    // The shell's ids go in first, so a later table that uses one of them again fails its insert.
    for (const ArtworkEntry& e : ShellArtwork()) {
        ids.insert(e.id);
    }
    for (const auto& table :
         {ViewArtwork(), SettingsArtwork(), FileArtwork(), EventMapArtwork(), MeterArtwork()}) {
        for (const ArtworkEntry& e : table) {
            EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        }
    }
}
