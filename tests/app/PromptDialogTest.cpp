/*
 * Checks the prompt box from its placement rules up to a live modal run. The first cases call the
 * plain functions that choose the box top, the icon and text rectangles and the shown text. The
 * fixture then opens real boxes through the global message id, with a fake main window that
 * records keys and supplies the save form state and file name. Answers are read through a pointer
 * to the modal result, which holds -100 while the box is open.
 */
#include "app/PromptDialog.h"

#include "ShellTestWindows.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

namespace {

using ui::Rect;

// Language 0 moves the box to 30 or 140 depending on the input style. Another language, no save
// form or style 0 leaves it at 100.
TEST(PromptPlacement, BoxStandsAboveTheSaveFormsInputInChineseOnly) {
    struct Case {
        bool saveForm;
        int style;
        int language;
        int top;
    };
    const Case cases[] = {
        {true, kSaveFormOwnKeyboard, 0, 30},
        {true, kSaveFormInputPanel, 0, 140},
        {true, kSaveFormOwnKeyboard, 1, 100},
        {true, kSaveFormInputPanel, 1, 100},
        {true, kSaveFormInputPanel, 2, 100},
        {false, kSaveFormOwnKeyboard, 0, 100},
        {true, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saveForm << " " << c.style << " " << c.language);
        EXPECT_EQ(PromptBoxTop(c.saveForm, c.style, c.language), c.top);
    }
}

TEST(PromptPlacement, LayoutKindsPlaceIconAndText) {
    struct Case {
        MessageLayout layout;
        Rect icon;
        Rect text;
    };
    // The kind equals the number of 18-pixel text lines: kind 3 is 54 high. The second number
    // shifts a one-line message right and narrows its text by the same amount, so the right edge
    // stays put: 48 + 290 and 88 + 250 are both 338.
    const Case cases[] = {
        {{1, 0}, Rect::FromSize(20, 84, 22, 19), Rect::FromSize(48, 85, 290, 18)},
        {{1, 40}, Rect::FromSize(60, 84, 22, 19), Rect::FromSize(88, 85, 250, 18)},
        {{2, 0}, Rect::FromSize(35, 77, 22, 19), Rect::FromSize(35, 78, 270, 36)},
        {{3, 0}, Rect::FromSize(35, 69, 22, 19), Rect::FromSize(35, 70, 270, 54)},
        {{4, 0}, Rect::FromSize(35, 64, 22, 19), Rect::FromSize(35, 65, 270, 72)},
        {{5, 0}, Rect::FromSize(35, 54, 22, 19), Rect::FromSize(35, 55, 280, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.kind);
        PromptTextPlacement p;
        ASSERT_TRUE(PlacePromptText(c.layout, &p));
        EXPECT_EQ(p.icon, c.icon);
        EXPECT_EQ(p.text, c.text);
    }
    PromptTextPlacement p;
    // Kinds run from 1 to 5. Outside that range the function returns false, and the placement must
    // not be used.
    EXPECT_FALSE(PlacePromptText({0, 0}, &p));
    EXPECT_FALSE(PlacePromptText({6, 0}, &p));
}

TEST(PromptPlacement, TextsBesideTheIconStartAfterFiveSpaces) {
    EXPECT_EQ(PromptShownText({"abc", {1, 20}}), "abc");
    // From kind 2 on, icon and text share the same left edge, so the spaces keep the first line
    // clear of the icon. Kind 1 has its text to the right of the icon and needs none.
    EXPECT_EQ(PromptShownText({"abc", {2, 0}}), "     abc");
    EXPECT_EQ(PromptShownText({"abc", {5, 0}}), "     abc");
    EXPECT_EQ(PromptShownText({"abc", {0, 0}}), "abc");
}

// Members are destroyed from last to first: the main window, the harness, the box, then the guard.
// The guard is therefore in place for the whole life of the others.
class PromptDialogTest : public ::testing::Test {
protected:
    ShellGlobalsGuard globals;
    // Outlives the harness, which ends a box still open when the test ends.
    std::unique_ptr<PromptDialog> box;
    UiHarness ui;
    FakeMainWindow main;

    // Opens the box for `id` the way every caller does and leaves it open.
    const int* Open(uint32_t id) {
        // The id is set before the box is made and started, since it selects the message.
        MessageId = id;
        box = std::make_unique<PromptDialog>(&main);
        // Making a new box destroys the previous one, so this pointer has to be renewed with each
        // opening.
        main.Prompt = box.get();
        return ui.StartModal(*box);
    }
    // The control is looked up without a null check, so this may be called only while the box is
    // open. The rectangle is in screen coordinates, which is why expected values add the box
    // corner (95, 100).
    Rect RectOf(int id) const {
        Rect r;
        ui.Find(id)->GetWindowRect(&r);
        return r;
    }
    std::string TextOf(int id) const { return ui.Find(id)->GetWindowText(); }
};

TEST_F(PromptDialogTest, ShowsTheMessageInEnglishWhereItsLayoutSays) {
    UiLanguage = 1;
    Open(3);
    ASSERT_TRUE(box->IsWindowVisible());
    Rect r;
    box->GetWindowRect(&r);
    EXPECT_EQ(r, Rect::FromSize(95, 100, 350, 200));
    EXPECT_EQ(TextOf(PromptDialog::kTitleId), "Tip Information...");
    EXPECT_EQ(TextOf(PromptDialog::kOkId), "OK");
    EXPECT_EQ(TextOf(PromptDialog::kCancelId), "Cancel");
    EXPECT_EQ(TextOf(PromptDialog::kMessageId), "Device Circuitry Initialization Failed!");
    EXPECT_EQ(RectOf(PromptDialog::kMessageId), Rect::FromSize(95 + 48, 100 + 85, 290, 18));
    EXPECT_EQ(RectOf(PromptDialog::kIconId), Rect::FromSize(95 + 20, 100 + 84, 22, 19));

    // Frame bands in the frame colour, the inside white, the icon drawn.
    const ui::COLORREF frame = ui::RGB(50, 50, 60);
    // The four points lie 2 or 3 pixels inside the edges of the 350 by 200 box, one on each side.
    EXPECT_EQ(ui.Pixel(95 + 200, 100 + 2), frame);
    EXPECT_EQ(ui.Pixel(95 + 2, 100 + 100), frame);
    EXPECT_EQ(ui.Pixel(95 + 347, 100 + 100), frame);
    EXPECT_EQ(ui.Pixel(95 + 200, 100 + 197), frame);
    EXPECT_EQ(ui.Pixel(95 + 20, 100 + 50), ui::RGB(255, 255, 255));
    // The icon area has 22 * 19 = 418 pixels. Fewer than 209 may be white, so an icon that was not
    // drawn fails.
    EXPECT_LT(CountPixels(ui.Screen(), RectOf(PromptDialog::kIconId), ui::RGB(255, 255, 255)),
              22 * 19 / 2);
    // The message is drawn in its dark text colour.
    EXPECT_GT(CountDarkPixels(ui.Screen(), RectOf(PromptDialog::kMessageId)), 50);
}

TEST_F(PromptDialogTest, MultiLineTextsStartBesideTheIcon) {
    UiLanguage = 0;
    Open(1);
    EXPECT_EQ(TextOf(PromptDialog::kMessageId), "     保存文件名不能为空，且长度不能超过20。");
    EXPECT_EQ(RectOf(PromptDialog::kMessageId), Rect::FromSize(95 + 35, 100 + 78, 270, 36));
    EXPECT_EQ(RectOf(PromptDialog::kIconId), Rect::FromSize(95 + 35, 100 + 77, 22, 19));
}

TEST_F(PromptDialogTest, ResourceLanguageTakesItsEntriesAndLayout) {
    UiLanguage = 2;
    FillResourceTexts();
    // The filled table holds "R" and the entry number, so the text shows which entry was taken.
    // The layout is one line shifted by 10: 48 + 10 = 58, and 290 - 10 = 280 wide.
    Open(8);
    EXPECT_EQ(TextOf(PromptDialog::kTitleId), "R330...");
    EXPECT_EQ(TextOf(PromptDialog::kOkId), "R44");
    EXPECT_EQ(TextOf(PromptDialog::kMessageId), "R339");
    EXPECT_EQ(RectOf(PromptDialog::kMessageId), Rect::FromSize(95 + 58, 100 + 85, 280, 18));
}

TEST_F(PromptDialogTest, ShutdownNoticeInTheResourceLanguageIsEnglishOnTwoLines) {
    UiLanguage = 2;
    Open(99);
    EXPECT_EQ(TextOf(PromptDialog::kMessageId), "     Shutting down, please waite a moment...");
    EXPECT_EQ(RectOf(PromptDialog::kMessageId), Rect::FromSize(95 + 35, 100 + 78, 270, 36));
}

TEST_F(PromptDialogTest, UpdateQuestionOffersUpdate) {
    UiLanguage = 0;
    Open(16);
    // The OK caption depends on the message; other messages use the plain one.
    EXPECT_EQ(TextOf(PromptDialog::kOkId), "升 级");
    EXPECT_EQ(TextOf(PromptDialog::kCancelId), "取 消");
}

TEST_F(PromptDialogTest, OkAndBackKeysAnswerAndOtherKeysReachOnlyTheFilter) {
    const int* result = Open(10);
    ui.Key(ui::VK_F2);
    ui.Key(ui::VK_SPACE); // would click the focused OK button if it got there
    // The initial value is still there, so neither key has ended the modal run.
    EXPECT_EQ(*result, -100);
    EXPECT_TRUE(box->IsWindowVisible());
    EXPECT_TRUE(main.keysReached.empty());
    EXPECT_EQ(main.keysFiltered, (std::vector<ui::UINT>{ui::VK_F2, ui::VK_SPACE}));
    ui.Key(ui::VK_F7);
    EXPECT_EQ(*result, ui::IDOK);
    EXPECT_FALSE(box->IsCreated());
    EXPECT_EQ(MessageId, 10u); // the box never resets it

    // The first answer was read before this point, because opening again replaces the box and the
    // result pointer.
    result = Open(10);
    ui.Key(ui::VK_F8);
    EXPECT_EQ(*result, ui::IDCANCEL);
}

TEST_F(PromptDialogTest, TouchAnswersThroughTheButtons) {
    const int* result = Open(32);
    const Rect ok = RectOf(PromptDialog::kOkId);
    ui.Tap(ok.left + 10, ok.top + 10);
    EXPECT_EQ(*result, ui::IDOK);

    // The first tap closed the box, so a new one is opened and its button is measured afresh.
    result = Open(32);
    const Rect cancel = RectOf(PromptDialog::kCancelId);
    ui.Tap(cancel.left + 10, cancel.top + 10);
    EXPECT_EQ(*result, ui::IDCANCEL);
}

TEST_F(PromptDialogTest, ButtonsShowTheirFacesAndCaptions) {
    UiLanguage = 1;
    Open(2);
    const Rect ok = RectOf(PromptDialog::kOkId);
    // The face covers the button: none of the dark blue background shows.
    EXPECT_EQ(CountPixels(ui.Screen(), ok, ui::RGB(0, 47, 108)), 0);
    const gfx::Bitmap* face = gfx::Resources::Instance().Find(kBitmapPromptOk);
    // The pointer is used on the next line, so an unregistered bitmap must stop the case here.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(ui.Pixel(ok.left + 4, ok.top + 2), face->GetPixel(4, 2));
    // Its caption in black in the band.
    EXPECT_GT(CountDarkPixels(ui.Screen(), Rect(ok.left, ok.bottom - 24, ok.right, ok.bottom)), 5);
}

TEST_F(PromptDialogTest, StandsAboveTheSaveFormsKeyboardInChinese) {
    // The form state has to be set before opening, as the box takes its place from it.
    main.saveForm = true;
    main.inputStyle = kSaveFormOwnKeyboard;
    UiLanguage = 0;
    Open(1);
    Rect r;
    box->GetWindowRect(&r);
    EXPECT_EQ(r.top, 30);
}

TEST_F(PromptDialogTest, FastSaveNoticeTakesTheNameFromTheMainWindow) {
    UiLanguage = 1;
    main.fastSaveName = "OTDR-12";
    Open(50);
    // The box adds the ".sor" extension itself; the main window gives just the bare name.
    EXPECT_EQ(TextOf(PromptDialog::kMessageId), "     Fast Save File:\n\nOTDR-12.sor");
}

TEST_F(PromptDialogTest, AnIdWithoutATextShowsNoBox) {
    for (uint32_t id : {19u, 21u, 0u, 64u}) {
        SCOPED_TRACE(id);
        // Counted before the opening, so that a window left behind by a refused box would show up.
        const size_t windows = ui::TopLevelWindows().size();
        const int* result = Open(id);
        // The run ends at once with the cancel answer, so a caller sees the same result as for a
        // box the user dismissed. The main window must not stay disabled either, as no box is
        // there to enable it again.
        EXPECT_EQ(*result, ui::IDCANCEL);
        EXPECT_FALSE(box->IsCreated());
        EXPECT_EQ(ui::TopLevelWindows().size(), windows);
        EXPECT_TRUE(main.IsWindowEnabled());
        EXPECT_EQ(MessageId, id);
    }
}

TEST_F(PromptDialogTest, TheMainWindowIsDisabledWhileTheBoxIsOpen) {
    Open(5);
    EXPECT_FALSE(main.IsWindowEnabled());
    // The answer key still works while the main window is disabled, and closing the box enables
    // that window again.
    ui.Key(ui::VK_F7);
    EXPECT_TRUE(main.IsWindowEnabled());
}

} // namespace
