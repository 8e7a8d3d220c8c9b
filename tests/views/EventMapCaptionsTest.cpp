#include "app/InstrumentPage.h"
#include "views/EventMapPainter.h"
#include "views/ViewText.h"

#include <gtest/gtest.h>

// "Unknown Number" ran past the test conditions' header into the frame, "Return Loss" into the
// next column: every caption of both headers, in the face it is drawn in, stays inside its
// cell, one pixel off the line that closes it, in both languages and with either module.
TEST(EventMapCaptions, EveryHeaderCaptionStaysInItsCell) {
    const EventMapRects r =
        ComputeEventMapRects(gfx::Rect(0, 0, kFullPageRect.Width(), kFullPageRect.Height()));
    for (int16_t language : {kLanguageChinese, kLanguageEnglish}) {
        for (bool combined : {false, true}) {
            SCOPED_TRACE(testing::Message() << "language " << language << " combined " << combined);
            EventMapScene scene;
            scene.language = language;
            scene.combinedModule = combined;
            const std::vector<EventMapCaption> captions = EventMapCaptions(scene, true, r);
            ASSERT_EQ(captions.size(), 5u + 2u * kTableColumns);
            for (const EventMapCaption& c : captions) {
                const int width = c.font.GetTextExtent(c.text).cx;
                const int left = c.centred ? c.x - width / 2 : c.x;
                EXPECT_GT(left, c.cell.left) << c.text;
                EXPECT_LT(left + width, c.cell.right) << c.text;
            }
            EXPECT_EQ(EventMapCaptions(scene, false, r).size(), 5u) << "no table, no captions";
        }
    }
}
