#include "platform/gfx/FittingFont.h"

#include <gtest/gtest.h>

using namespace gfx;

namespace {

int Width(const Font& font, const char* text) {
    return font.GetTextExtent(text).cx;
}

} // namespace

// The rule at its edges, in both faces the pages use: a caption that fits keeps the face as
// asked, one that does not gets the largest smaller face that fits, and one that fits no face
// stops at the smallest readable height instead of shrinking further.
TEST(FittingFont, PicksTheLargestFaceThatFitsDownToTheSmallest) {
    enum class Expect { Kept, Shrunk, Smallest };
    struct Case {
        const char* face;
        int height;
        const char* text;
        int room; // < 0: the text's own width at `height` plus this
        Expect expect;
    };
    const Case cases[] = {
        {"Arial", 19, "Caps Lock", 200, Expect::Kept},
        {"Arial", 19, "Caps Lock", 1, Expect::Smallest},
        {"Arial", 19, "Backspace", -1, Expect::Shrunk},
        {"Arial", 19, "Backspace", -20, Expect::Shrunk},
        {"宋体", 20, "1310/1550 nm", -8, Expect::Shrunk},
        {"宋体", 20, "上传状态", -1, Expect::Shrunk},
        {"Arial", 14, "Unknown Number", 20, Expect::Smallest},
        {"Arial", 8, "UpLoad", 100, Expect::Kept}, // already below the smallest, and it fits
        {"Arial", 8, "UpLoad", 5, Expect::Kept},   // never made larger than asked
        {"Arial", 14, "", 0, Expect::Kept},
    };
    for (const Case& c : cases) {
        const int own = Width(Font(c.face, c.height, FW_BOLD), c.text);
        const int room = c.room < 0 ? own + c.room : c.room;
        SCOPED_TRACE(testing::Message() << c.face << " " << c.height << " \"" << c.text << "\" in "
                                        << room << " (own width " << own << ")");
        const Font fitted = FittingFont(c.face, c.height, FW_BOLD, c.text, room);
        EXPECT_EQ(fitted.FaceName(), c.face);
        EXPECT_TRUE(fitted.IsBold());
        switch (c.expect) {
        case Expect::Kept:
            EXPECT_EQ(fitted.Height(), c.height);
            break;
        case Expect::Shrunk:
            ASSERT_LT(fitted.Height(), c.height);
            EXPECT_GT(fitted.Height(), kSmallestFittingHeight);
            EXPECT_LE(Width(fitted, c.text), room);
            EXPECT_GT(Width(Font(c.face, fitted.Height() + 1, FW_BOLD), c.text), room)
                << "a larger face fits as well";
            break;
        case Expect::Smallest:
            EXPECT_EQ(fitted.Height(), kSmallestFittingHeight);
            break;
        }
    }
}

TEST(FittingFont, AHeldFontIsKeptWhenItFitsAndShrunkFromItsCellHeight) {
    const Font page("Arial", 18, 600);
    EXPECT_EQ(FittingFont(page, "Pulse:", 200), page);
    const Font fitted = FittingFont(page, "Pulse:", Width(page, "Pulse:") - 2);
    EXPECT_LT(fitted.Height(), 18);
    EXPECT_EQ(fitted.Weight(), 600);
    EXPECT_LE(Width(fitted, "Pulse:"), Width(page, "Pulse:") - 2);
    // A default height (0) shrinks from the cell height it stands for, not from nothing.
    const Font byDefault("Arial", 0);
    const int own = Width(byDefault, "-11dBm Adjust");
    const Font shrunk = FittingFont(byDefault, "-11dBm Adjust", own - 4);
    EXPECT_GT(shrunk.Height(), kSmallestFittingHeight);
    EXPECT_LE(Width(shrunk, "-11dBm Adjust"), own - 4);
}
