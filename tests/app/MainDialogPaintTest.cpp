#include "KeyFixture.h"
#include "files/TraceStorage.h"
#include "platform/ui/Font.h"
#include "views/EventMapPage.h"

class MainDialogPaint : public KeyFixture {};

TEST_F(MainDialogPaint, ToggleKeysTakeTheirOnAndOffFaces) {
    StartOnMenu();
    struct ToggleCase {
        int group;
        std::array<int, 5> states;
        std::vector<std::pair<int, int>> faces; // button, image
    };
    const ToggleCase cases[] = {
        {0, {1, -1, -1, -1, -1}, {{1011, 5}}},
        {0, {0, 1, 1, 1, 1}, {{1011, 0}}},
        {1, {1, -1, -1, -1, -1}, {{1058, 6}}},
        {2, {1, 0, 1, -1, -1}, {{1061, 7}, {1060, 1}, {1070, 7}}},
        {2, {0, -1, 0, -1, -1}, {{1061, 0}, {1060, 1}, {1070, 2}}},
        {3, {0, 1, 0, 1, 1}, {{1239, 0}, {1240, 8}, {1241, 2}, {1242, 8}}},
        {4, {1, -1, -1, -1, -1}, {{1251, 9}}},
    };
    for (const ToggleCase& c : cases) {
        ui_->OnUi([&] { dialog_->SetToggleButtonStates(c.group, c.states); });
        for (const auto& [id, image] : c.faces) {
            EXPECT_EQ(dialog_->SoftKey(id)->GetImageIndex(), image)
                << "group " << c.group << " key " << id;
        }
    }
    // All unchanged, or a group that does not exist: no face moves.
    const int before = dialog_->SoftKey(1240)->GetImageIndex();
    ui_->OnUi([&] {
        dialog_->SetToggleButtonStates(3, {-1, -1, -1, -1, -1});
        dialog_->SetToggleButtonStates(5, {0, 0, 0, 0, 0});
        dialog_->SetToggleButtonStates(-1, {0, 0, 0, 0, 0});
    });
    EXPECT_EQ(dialog_->SoftKey(1240)->GetImageIndex(), before);
}

// The event map's preview box: a white frame while the page exists, the traces of a finished
// test inside it, nothing on the other pages.
TEST_F(MainDialogPaint, TracePreviewOnTheEventMap) {
    StartOnMenu();
    const ui::Rect box = dialog_->PreviewRect;
    ui_->Key(ui::kKeySoft5);
    ASSERT_NE(dialog_->EventMap, nullptr);
    ui_->Idle();
    EXPECT_EQ(ui_->Pixel(box.left, box.top + 10), ui::RGB(255, 255, 255));
    EXPECT_EQ(ui_->Pixel(box.left + 10, box.bottom), ui::RGB(255, 255, 255));

    // A flat trace at half the dynamic range in slot 0, as a measured result.
    TestParameters.TraceCount = 1;
    TraceSamples[0].fill(20000);
    dialog_->EventMap->Slots[0].Measured = 1;
    dialog_->Invalidate(false);
    ui_->Idle();
    const int row = PreviewRow(20000, DynamicRangeDb, box.top, box.bottom);
    EXPECT_EQ(ui_->Pixel(box.left + 50, row), ui::RGB(0, 200, 0));
    EXPECT_EQ(ui_->Pixel(box.left + box.Width() / 3, box.top + 5), ui::RGB(50, 50, 50));

    ui_->Key(ui::kKeyBack);
    ui_->Idle();
    EXPECT_NE(ui_->Pixel(box.left + 50, row), ui::RGB(0, 200, 0));
}

TEST_F(MainDialogPaint, ATapOnThePreviewBorderSwitchesTheView) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft5);
    const ui::Rect box = dialog_->PreviewRect;
    ui_->Tap(box.right, box.bottom);
    EXPECT_EQ(dialog_->EventMap->MapMode, EventMapPage::kTraceView);
    ui_->Tap(box.left - 1, box.top); // just outside
    EXPECT_EQ(dialog_->EventMap->MapMode, EventMapPage::kTraceView);
    ui_->Tap(box.left, box.top);
    EXPECT_EQ(dialog_->EventMap->MapMode, EventMapPage::kMapView);
}

// The save caption lies over the mode caption while it shows, and a name too long for it is cut
// from the left, so its end (what tells one save from the next) stays on the title bar.
TEST_F(MainDialogPaint, TheSaveCaptionShowsOverTheModeCaptionWithTheNamesEnd) {
    StartOnOtdr();
    CurrentFileName = "20261231142233";
    ui_->OnUi([&] { dialog_->ShowSaveFileCaption(1); });
    ui::Static* caption = dialog_->StaticControl(kIdStatusText);
    const std::string text = caption->GetWindowText();
    EXPECT_EQ(text.rfind("文件保存: ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("2233.sor")) << text;
    EXPECT_LE(ui::GetTextExtent(caption->GetFont(), text).cx, caption->GetClientRect().Width());
    constexpr gfx::COLORREF kSaveCaptionColour = 0xFFFF00; // its text colour (0x00BBGGRR)
    int yellow = 0;
    for (int y = 2; y < 28; ++y) {
        for (int x = 172; x < 312; ++x) {
            yellow += ui_->Pixel(x, y) == kSaveCaptionColour ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 30) << "the caption is drawn over the mode caption";
}

// A page title wider than its place over the soft keys is set in a smaller face, whole.
TEST_F(MainDialogPaint, PageTitlesFitTheirPlace) {
    StartOnMenu();
    ui::Static* title = dialog_->StaticControl(kIdPageTitle);
    const auto fits = [&] {
        return ui::GetTextExtent(title->GetFont(), title->GetWindowText()).cx <=
               title->GetClientRect().Width();
    };
    EXPECT_EQ(title->GetWindowText(), "主菜单(1/2)");
    EXPECT_TRUE(fits());
    ui_->Key(ui::kKeySoft1);
    EXPECT_EQ(title->GetWindowText(), "OTDR");
    EXPECT_EQ(title->GetFont(), &dialog_->TitleFont) << "a short title keeps its face";
}
