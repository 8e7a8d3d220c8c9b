#include "meters/CloudPage.h"

#include <gtest/gtest.h>

// "UpLoad" and "上传状态" are wider than their header cells in the page's faces: every text of
// the page, measured in the face it is drawn in, fits its cell in both languages.
TEST(CloudPage, EveryTextFitsItsCell) {
    CloudPage page(nullptr);
    const CloudPage::Layout layout =
        CloudPage::LayoutFor(ui::Rect(0, 0, kFullPageRect.Width(), kFullPageRect.Height()));
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const std::vector<CloudPage::Caption> captions = page.Captions(layout, language);
        ASSERT_FALSE(captions.empty());
        bool upload = false;
        for (const CloudPage::Caption& c : captions) {
            EXPECT_LE(c.font.GetTextExtent(c.text).cx, c.cell.Width()) << c.text;
            EXPECT_LE(c.cell.right, layout.rightPanel.right) << c.text;
            upload = upload || c.text == (language == 0 ? "上传状态" : "UpLoad");
        }
        EXPECT_TRUE(upload) << "the list header's last caption is among them";
    }
}
