/*
 * Checks the picture table behind the trace pages against a hand-kept list of ids and sizes. The
 * tests look for missing, extra, blank or wrongly sized pictures, for ids claimed twice, and for
 * tool buttons that look alike. A picture added to the views' artwork has to be added to the list
 * too, or the counts differ.
 */
#include "views/ViewArtwork.h"

#include "app/Artwork.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

constexpr gfx::COLORREF kMask = gfx::RGB(0, 0, 0);

struct Needed {
    int id;
    int width;
    int height;
};

// Every picture the trace pages load, at the size their image lists and statics show it.
std::vector<Needed> NeededPictures() {
    std::vector<Needed> n = {
        {369, 66, 24}, {300, 66, 24}, {273, 120, 22}, {282, 120, 22}, {163, 23, 23}};
    for (int id : {274, 275, 276, 277, 279, 280, 281, 278, 378}) {
        n.push_back({id, 59, 30});
    }
    return n;
}

// Counts pixels that differ from black, the colour taken as transparent here.
int CountNotMask(const gfx::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            n += b.GetPixel(x, y) != kMask;
        }
    }
    return n;
}

TEST(ViewArtworkTest, EveryPictureThePagesLoadIsRegisteredAtItsSize) {
    gfx::Resources table;
    RegisterViewArtwork(table);
    const std::vector<Needed> needed = NeededPictures();
    // The list holds 5 + 9 = 14 distinct ids. Equal counts together with the lookups below rule
    // out a registered picture that the list lacks.
    EXPECT_EQ(table.Count(), needed.size());
    EXPECT_EQ(ViewArtwork().size(), needed.size());
    for (const Needed& n : needed) {
        SCOPED_TRACE(n.id);
        const gfx::Bitmap* b = table.Find(n.id);
        // Fatal, since the lines after it dereference the pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Width(), n.width);
        EXPECT_EQ(b->Height(), n.height);
        // More than half the area must be drawn: for 66 x 24 that is at least 793 pixels.
        EXPECT_GT(CountNotMask(*b), n.width * n.height / 2) << "a face, not a blank image";
    }
}

TEST(ViewArtworkTest, NoIdIsDrawnByTheShellAndTheViewsBoth) {
    std::set<int> shell;
    for (const ArtworkEntry& e : ShellArtwork()) {
        shell.insert(e.id);
    }
    std::set<int> views;
    for (const ArtworkEntry& e : ViewArtwork()) {
        // insert().second is false when the id is already in the set, which exposes a repeat
        // within the views' own list.
        EXPECT_TRUE(views.insert(e.id).second) << "drawn twice by the views: " << e.id;
        EXPECT_EQ(shell.count(e.id), 0u) << "drawn by the shell too: " << e.id;
    }
}

TEST(ViewArtworkTest, EachToolButtonHasItsOwnFace) {
    gfx::Resources table;
    RegisterViewArtwork(table);
    for (size_t i = 0; i < kToolBarBitmaps.size(); ++i) {
        // Starting at i + 1 compares each pair once and no picture with itself. Find is
        // dereferenced directly, so every tool bar id must be registered.
        for (size_t j = i + 1; j < kToolBarBitmaps.size(); ++j) {
            EXPECT_FALSE(*table.Find(kToolBarBitmaps[i]) == *table.Find(kToolBarBitmaps[j]))
                << kToolBarBitmaps[i] << " and " << kToolBarBitmaps[j];
        }
    }
}

} // namespace
