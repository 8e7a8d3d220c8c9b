/*
 * Opens the device information page, the help page and the numeric keypad box on the headless
 * screen and checks what they show and how they answer taps, keys and direct calls. SystemPages
 * adds one helper that builds a page over the fixture's main window, shows it and lets the harness
 * go idle, so a test sees a settled page. The keypad box is modal and goes through the harness's
 * StartModal instead, with its kind and starting text handed over in globals.
 */
#include "SettingsPageFixture.h"
#include "platform/ce/LocalTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/NumericKeypadDialog.h"
#include "settings/SettingsArtwork.h"
#include "support/CaptionChecks.h"

#include <memory>

namespace {

class SystemPages : public SettingsPageFixture {
protected:
    template <typename Page>
    std::unique_ptr<Page> Open() {
        // The caller owns the page. The tests destroy its window themselves, before the pointer
        // goes and before the fixture takes main_ down.
        auto page = std::make_unique<Page>(&main_);
        EXPECT_TRUE(page->Create(&main_));
        page->MoveWindow(kFullPageRect);
        page->ShowWindow(ui::SW_SHOW);
        ui_.Idle();
        return page;
    }
};

} // namespace

TEST_F(SystemPages, DeviceInformationShowsTheModule) {
    ModelCode = 2001;
    SetModuleWavelengths(ModelCode);
    // With each byte used there is no closing zero, so the text below comes out right only if the
    // page stops after the tenth byte by itself.
    ModuleSerialNumber = {'A', '1', '2', '3', '4', '5', '6', '7', '8', '9'}; // all ten bytes
    TestParameters.PonMode = 1;
    LightAlarmCount = 100;
    // The count is 100 and the time goes into slot 99, so the page reads the last alarm at count -
    // 1. The third number is not the day: {2023, 7, 0, 4, 9, 5, 3, 0} shows as 2023.7.4 9:05:03.
    LightAlarmTimes[99] = static_cast<int32_t>(ce::ToCalendarSeconds({2023, 7, 0, 4, 9, 5, 3, 0}));
    auto page = Open<DeviceInfoDialog>();
    EXPECT_EQ(page->Text(DeviceInfoDialog::kHostNumberId), "A123456789");
    EXPECT_EQ(page->Text(DeviceInfoDialog::kHostModuleId), "PON-2001");
    EXPECT_EQ(page->ShownWavelengths(), (std::vector<std::string>{"1310 nm", "1550 nm"}));
    EXPECT_EQ(page->Text(DeviceInfoDialog::kAlarmLineId),
              "Number of Light Alarm is 100, last time: 2023.7.4 9:05:03");
    EXPECT_EQ(page->Text(DeviceInfoDialog::kSoftwareVersionId), "4.00");
    page->DestroyWindow();
    // The fixture does not reset this count, so it is put back here for the tests that follow.
    LightAlarmCount = 0;

    EXPECT_EQ(HostModuleText(208, 0), " 208");
    EXPECT_EQ(LightAlarmLine(0, 0, 1), "");
    // A count of 100 still gave a full line above, so 101 is the first one past the range, as 0 is
    // below it.
    EXPECT_EQ(LightAlarmLine(101, 0, 1), "");
    EXPECT_EQ(
        LightAlarmLine(
            1, static_cast<int32_t>(ce::ToCalendarSeconds({2024, 12, 0, 31, 23, 59, 59, 0})), 0),
        "带光测试1次，最近日期: 2024.12.31 23:59:59");
}

TEST_F(SystemPages, HelpStepsThroughItsTopics) {
    auto page = Open<HelpDialog>();
    EXPECT_EQ(page->CurrentPage, 0);
    EXPECT_TRUE(page->MarkerShown());
    EXPECT_EQ(page->ListButtonBitmap(), kHelpListGreyBitmap);
    EXPECT_FALSE(page->GetDlgItem(HelpDialog::kFirstRowId + 8)->HasVisibleStyle()) << "row 9";
    // The marker never reaches row 9.
    for (int i = 0; i < 12; ++i) {
        page->StepDown();
    }
    EXPECT_EQ(page->SelectedTopic, 8);
    page->NextTopic(); // opens the marked topic
    EXPECT_EQ(page->CurrentPage, 8);
    EXPECT_EQ(page->NextButtonBitmap(), kHelpNextGreyBitmap);
    page->NextTopic();
    EXPECT_EQ(page->CurrentPage, 8) << "the last topic stays";
    // rfind with start 0 can match only at the very beginning, so this checks a prefix.
    EXPECT_EQ(page->ShownText().rfind("1) The warranty can become null", 0), 0u);
    for (int topic = 7; topic >= 1; --topic) {
        page->PrevTopic();
        EXPECT_EQ(page->CurrentPage, topic);
        EXPECT_EQ(page->SelectedTopic, topic);
        // Every paragraph but the last ends its line.
        const std::string text = page->ShownText();
        size_t breaks = 0;
        // The search goes on two characters later, past the whole break, so none is counted twice.
        // Two breaks mean 2 + 1 = 3 paragraphs.
        for (size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2)) {
            ++breaks;
        }
        EXPECT_EQ(static_cast<int>(breaks) + 1, HelpParagraphCount(topic));
    }
    page->PrevTopic(); // topic 1 back to the list with row 1 marked
    EXPECT_EQ(page->CurrentPage, 0);
    EXPECT_EQ(page->SelectedTopic, 1);
    EXPECT_EQ(page->ShownText(), "");
    // A tap on a row opens it.
    ui::Rect row;
    // Row ids count from kFirstRowId for row 1, so + 2 is row 3 and the tap opens page 3.
    page->GetDlgItem(HelpDialog::kFirstRowId + 2)->GetWindowRect(&row);
    ui_.Tap(row.left + 5, row.top + 5);
    EXPECT_EQ(page->CurrentPage, 3);
    EXPECT_EQ(page->ListButtonBitmap(), kHelpListBitmap);
    page->DestroyWindow();

    UiLanguage = 0;
    EXPECT_EQ(HelpTopicText(1, 0).rfind("1) 模式设置:", 0), 0u);
    EXPECT_EQ(HelpTopicCaption(4, 1), "4. How to use Fiber End Face Detector?");
    // Language 2 takes its text from the resource table, here entry 294 for the first paragraph of
    // topic 8. The fixture empties the table in SetUp, so the next page test starts without it.
    ResourceTextTable[294] = "Garantia";
    EXPECT_EQ(HelpTopicText(8, 2).rfind("1) Garantia\r\n2) ", 0), 0u);
}

// "Cancel" and the longer English prompts were cut by their key and frame: every key and the
// frame show their captions whole, for every kind of value in both languages.
TEST_F(SystemPages, KeypadCaptionsFitTheirKeysAndFrame) {
    for (int16_t language : {int16_t{0}, int16_t{1}}) {
        for (uint32_t kind = 0; kind < kKeypadKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "language " << language << " kind " << kind);
            UiLanguage = language;
            KeypadKind = kind;
            KeypadValueText = "1";
            NumericKeypadDialog box(&main_);
            ui_.StartModal(box);
            for (ui::Window* w : box.GetChildren()) {
                if (dynamic_cast<ui::Button*>(w) != nullptr) {
                    EXPECT_TRUE(CaptionFitsItsControl(*w));
                }
            }
            // StartModal returns with the box still open, so each box is closed and the harness
            // run idle before the loop destroys it.
            box.PressCancel();
            ui_.Idle();
        }
    }
}

TEST_F(SystemPages, KeypadBoxKeysAndAnswers) {
    KeypadKind = 3;
    KeypadValueText = "1.46800";
    NumericKeypadDialog box(&main_);
    // The result is read through this pointer only at the end, once PressOk has closed the box.
    const int* result = ui_.StartModal(box);
    ui::Rect window;
    box.GetWindowRect(&window);
    EXPECT_EQ(window, NumericKeypadDialog::kBoxRect);
    EXPECT_EQ(box.GetDlgItem(1137)->GetRectInParent(), ui::Rect::FromSize(114, 143, 94, 30));
    EXPECT_EQ(box.GetDlgItem(NumericKeypadDialog::kPromptFrameId)->GetWindowText(),
              "Please input value of Ior");
    // A tapped key types and stays shown pressed.
    ui::Rect five;
    box.GetDlgItem(1167)->GetWindowRect(&five);
    ui_.Tap(five.left + 5, five.top + 5);
    EXPECT_EQ(box.ValueEdit.GetWindowText(), "1.468005");
    // LastKey is a key index, not the digit: the key "5" has index 4.
    EXPECT_EQ(box.LastKey, 4);
    EXPECT_NE(static_cast<ui::Button*>(box.GetDlgItem(1167))->GetState() & ui::BST_PUSHED, 0u);
    // The hardware keys reach the main window's filter, which answers for the box.
    ui_.Key(ui::kKeyOk);
    EXPECT_EQ(main_.keysUp, std::vector<ui::UINT>{ui::kKeyOk});
    // An empty text keeps the box open.
    box.ValueEdit.SetWindowText("");
    box.PressOk();
    ui_.Idle();
    EXPECT_TRUE(box.IsWindowVisible());
    box.ValueEdit.SetWindowText("1.52");
    box.PressOk();
    ui_.Idle();
    EXPECT_EQ(*result, ui::IDOK);
    EXPECT_DOUBLE_EQ(box.EnteredValue, 1.52);
}
