#include "settings/SettingsArtwork.h"

#include "app/Artwork.h"
#include "platform/gfx/Resources.h"
#include "views/ViewArtwork.h"

#include <gtest/gtest.h>
#include <set>

// The settings pages' pictures take ids of their own and are there at their sizes.
TEST(SettingsArtwork, OwnIdsAtTheirSizes) {
    std::set<int> taken;
    for (const ArtworkEntry& e : ShellArtwork()) {
        taken.insert(e.id);
    }
    for (const ArtworkEntry& e : ViewArtwork()) {
        taken.insert(e.id);
    }
    gfx::Resources resources;
    RegisterSettingsArtwork(resources);
    for (const ArtworkEntry& e : SettingsArtwork()) {
        SCOPED_TRACE(e.id);
        EXPECT_TRUE(taken.insert(e.id).second) << "id used twice";
        const gfx::Bitmap* b = resources.Find(e.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Width(), e.width);
        EXPECT_EQ(b->Height(), e.height);
    }
    // The knobs cut out round: the corners are the transparent colour, the middle is not.
    const gfx::Bitmap* knob = resources.Find(kKnobBitmap);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetPixel(0, 0), kKnobMask);
    EXPECT_NE(knob->GetPixel(12, 12), kKnobMask);
}
