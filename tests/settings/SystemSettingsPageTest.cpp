/*
 * Drives the system settings page by focus moves, value steps, taps and stylus drags, and checks
 * what the page shows, which globals or clock values change and what lands in the stored
 * "otdr.cfg". MoveFocus walks a ring of numbered fields and StepFocused changes the focused one,
 * so a test first walks to its field and then steps it. ProductVariant and LanguageSet decide
 * which fields the page has and are set before Open. Control positions are relative to the page,
 * so taps add kPageTop.
 */
#include "SystemSettingsPageFixture.h"
#include "app/LanguageResource.h"
#include "platform/ce/LocalTime.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/SettingsLayouts.h"
#include "settings/SystemSettingsDialog.h"
#include "support/CaptionChecks.h"

#include <memory>

namespace {

constexpr int kPageTop = 29; // the page lies under the title bar

} // namespace

TEST_F(SystemSettingsPage, NetworkGroupOnlyOnTheInstrumentsThatHaveIt) {
    struct Case {
        uint32_t variant;
        bool network;
        int languageTop;
        int powerOffTop;
    };
    // Without the network group both lists sit lower, at 186 and 282 instead of 176 and 252.
    for (const Case& c :
         {Case{2, true, 176, 252}, Case{1, true, 176, 252}, Case{0, false, 186, 282}}) {
        SCOPED_TRACE(c.variant);
        ProductVariant = c.variant;
        Open();
        EXPECT_EQ(page_->NetworkGroupShown(), c.network);
        EXPECT_EQ(Shown(Page::kNetworkGroupId), c.network);
        EXPECT_EQ(Shown(Page::kNetworkEditIds[0]), c.network);
        EXPECT_EQ(Shown(Page::kListenId), c.network);
        EXPECT_EQ(Top(Page::kLanguageListId), c.languageTop);
        EXPECT_EQ(Top(Page::kPowerOffListId), c.powerOffTop);
        // Each case gets a page of its own, opened after its variant is set. The old window goes
        // before the pointer does.
        page_->DestroyWindow();
        page_.reset();
    }
}

// "Port:" and "Gateway:" reached over the first characters of their edits: every label of the
// page fits its place and the network labels end where their edits start, in both languages.
TEST_F(SystemSettingsPage, LabelsFitAndLeaveTheirEditsWhole) {
    for (int16_t language : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(language);
        UiLanguage = language;
        Open();
        // The two id arrays run in parallel, so index k pairs a label with its edit. Both are
        // children of the page, which lets their edges be compared directly; touching edges pass.
        for (size_t k = 0; k < Page::kNetworkLabelIds.size(); ++k) {
            const ui::Window& label = *page_->GetDlgItem(Page::kNetworkLabelIds[k]);
            EXPECT_TRUE(CaptionFitsItsControl(label));
            EXPECT_LE(label.GetRectInParent().right,
                      page_->GetDlgItem(Page::kNetworkEditIds[k])->GetRectInParent().left)
                << label.GetWindowText();
        }
        for (int id : {Page::kLanguageLabelId, Page::kBacklightLabelId, Page::kPowerOffLabelId}) {
            EXPECT_TRUE(CaptionFitsItsControl(*page_->GetDlgItem(id)));
        }
        page_->DestroyWindow();
        page_.reset();
    }
}

TEST_F(SystemSettingsPage, ArrowKeysWalkTheFieldsThePageHas) {
    struct Case {
        uint32_t variant;
        uint16_t languageSet;
        std::vector<int> order;
    };
    // Each list holds FocusIndex after every step, from the unfocused 0 to the wrap back to 1, and
    // 0 is not visited again. Fields 11 to 14 belong to the network group. A missing field is
    // skipped and the others keep their numbers: 7 is followed by 9.
    const std::vector<Case> cases = {
        {2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1}},
        {0, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
        {0, 1, {1, 2, 3, 4, 5, 6, 7, 9, 10, 1}}, // a single language: no language field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageSet);
        ProductVariant = c.variant;
        LanguageSet = c.languageSet;
        Page& page = Open();
        EXPECT_EQ(page.FocusIndex, 0);
        for (int want : c.order) {
            page.MoveFocus(1);
            EXPECT_EQ(page.FocusIndex, want);
        }
        // The list ends on the wrapped 1, so one step back lands on the entry before it: 14 with
        // the network group, 10 without.
        page.MoveFocus(-1);
        EXPECT_EQ(page.FocusIndex, c.order[c.order.size() - 2]);
        page.DestroyWindow();
        page_.reset();
    }
}

TEST_F(SystemSettingsPage, ClockFieldsStepAndSetTheClock) {
    ASSERT_TRUE(ce::SetLocalTime({2024, 2, 0, 28, 10, 30, 0, 0}));
    Page& page = Open();
    EXPECT_EQ(page.ClockFieldText(0), "2024");
    EXPECT_EQ(page.ClockFieldText(1), " 2");
    EXPECT_EQ(page.ClockFieldText(4), "30");

    page.MoveFocus(1); // year
    page.StepFocused(true);
    EXPECT_EQ(page.ClockFieldText(0), "2025");
    page.MoveFocus(1);
    page.MoveFocus(1); // day: 2025 has no 29 February
    // The 28 wraps to 1 and the month stays at February, with no carry. Had the step gone by the
    // clock's year, still 2024, the day would be 29.
    page.StepFocused(true);
    EXPECT_EQ(page.ClockFieldText(2), " 1");
    // The step pictures stand beside the focused field and step it too.
    ASSERT_TRUE(Shown(Page::kStepUpId));
    const ui::Rect up = page.GetDlgItem(Page::kStepUpId)->GetRectInParent();
    EXPECT_EQ(up.left, 416);
    EXPECT_EQ(up.top, 69);
    ui_.Tap(up.left + 5, up.top + kPageTop + 5);
    EXPECT_EQ(page.ClockFieldText(2), " 2");

    // While a field is being set the clock does not overwrite the fields.
    ui_.Wait(1500);
    page.RefreshClockFields(ce::GetLocalTime());
    EXPECT_EQ(page.ClockFieldText(0), "2025");

    // Confirming a clock field sets the clock from all the fields and moves the focus on to the
    // set-clock position.
    page.ConfirmFocused();
    EXPECT_EQ(page.FocusIndex, Page::kFocusSetClock);
    const ce::SystemTime now = ce::GetLocalTime();
    EXPECT_EQ(now.year, 2025);
    EXPECT_EQ(now.month, 2);
    EXPECT_EQ(now.day, 2);
}

TEST_F(SystemSettingsPage, ARefusedClockShowsTheRealTimeAgain) {
    ASSERT_TRUE(ce::SetLocalTime({2024, 6, 0, 15, 8, 0, 0, 0}));
    Page& page = Open();
    page.MoveFocus(1);
    // The year field itself steps as far as 10000, so 2024 + 200 = 2224 is turned down by the
    // clock and not by the field.
    for (int i = 0; i < 200; ++i) {
        page.StepFocused(true); // 2224, which the clock does not take
    }
    ASSERT_EQ(page.ClockFieldText(0), "2224");
    page.OnSetClock();
    EXPECT_EQ(ce::GetLocalTime().year, 2024);
    // The refused set must also end the editing. Otherwise this refresh would leave 2224 standing,
    // as it leaves a field that is being set.
    page.RefreshClockFields(ce::GetLocalTime());
    EXPECT_EQ(page.ClockFieldText(0), "2024");
}

TEST_F(SystemSettingsPage, BacklightFollowsTheSliderAndIsStored) {
    Page& page = Open();
    const SliderRect s = kSliderWithNetwork;
    // A single tap sets the level, moves the focus to the slider and stores the config.
    ui_.Tap(150, s.top + kPageTop + 5);
    EXPECT_EQ(BacklightLevel, 1);
    EXPECT_EQ(page.FocusIndex, Page::kFocusBacklight);
    OtdrConfigRecord stored;
    ASSERT_TRUE(StoredConfig(&stored));
    EXPECT_EQ(stored.BacklightLevel, 1);

    // Dragged along the slider, the level follows; released, the drag ends.
    ui_.StylusDown(200, s.top + kPageTop + 5);
    ui_.StylusMove(510, s.top + kPageTop + 30);
    EXPECT_EQ(BacklightLevel, 10);
    // At 30 below the slider's top the drag still counted, at 100 it does not. This x alone would
    // mean level 6, so a level of 10 shows that the move was dropped.
    ui_.StylusMove(330, s.top + kPageTop + 100); // too far below: ignored
    EXPECT_EQ(BacklightLevel, 10);
    ui_.StylusUp(330, s.top + kPageTop + 100);
    // Back at the slider's height, so only the ended drag keeps the level at 10.
    ui_.StylusMove(200, s.top + kPageTop);
    EXPECT_EQ(BacklightLevel, 10);

    page.StepFocused(false);
    EXPECT_EQ(BacklightLevel, 9);
    BacklightDimmed = 1;
    // Besides going from 9 to 10, the step clears the dimmed flag. The next step finds the level
    // at its top and leaves it there.
    page.StepFocused(true);
    EXPECT_EQ(BacklightLevel, 10);
    EXPECT_EQ(BacklightDimmed, 0);
    page.StepFocused(true);
    EXPECT_EQ(BacklightLevel, 10);
}

TEST_F(SystemSettingsPage, PowerOffChoicesStepAndAreStored) {
    // 5000 seconds is no choice of its own and rounds up to 7200, entry 4.
    AutoPowerOffTime = 5000; // shown as its choice, 2 hours
    Page& page = Open();
    auto* list = static_cast<ui::ComboBox*>(page.GetDlgItem(Page::kPowerOffListId));
    EXPECT_EQ(list->GetCurSel(), 4);
    EXPECT_EQ(list->GetLBText(4), "2 Hours");
    // The walk is bounded, so a page without this field fails the ASSERT below and does not loop
    // for ever.
    for (int i = 0; i < 10; ++i) {
        page.MoveFocus(1);
        if (page.FocusIndex == Page::kFocusPowerOff) {
            break;
        }
    }
    ASSERT_EQ(page.FocusIndex, Page::kFocusPowerOff);
    page.StepFocused(false); // down: the next, longer choice
    EXPECT_EQ(AutoPowerOffTime, 14400u);
    page.StepFocused(false);
    EXPECT_EQ(AutoPowerOffTime, 14400u);
    EXPECT_EQ(list->GetCurSel(), 5);
    // Five steps lead from entry 5 to entry 0. The sixth checks that the list does not wrap to the
    // longest time.
    for (int i = 0; i < 6; ++i) {
        page.StepFocused(true);
    }
    EXPECT_EQ(AutoPowerOffTime, 0u);
    OtdrConfigRecord stored;
    ASSERT_TRUE(StoredConfig(&stored));
    EXPECT_EQ(stored.AutoPowerOffTime, 0u);
}

TEST_F(SystemSettingsPage, LanguageChangeRetextsAndIsStored) {
    UiLanguage = 0;
    Page& page = Open();
    page.MoveFocus(1);
    // The fixture's language set 3 offers two languages, so the field exists and the loop ends.
    // With a single language the focus would skip it and never arrive.
    while (page.FocusIndex != Page::kFocusLanguage) {
        page.MoveFocus(1);
    }
    page.StepFocused(false);
    EXPECT_EQ(UiLanguage, 1);
    EXPECT_EQ(host_.retexts, 1);
    EXPECT_EQ(page.GetDlgItem(Page::kTitleId)->GetWindowText(), "System Set...");
    OtdrConfigRecord stored;
    ASSERT_TRUE(StoredConfig(&stored));
    EXPECT_EQ(stored.UiLanguage, 1);
    page.StepFocused(false); // round the two
    EXPECT_EQ(UiLanguage, 0);
    EXPECT_EQ(page.GetDlgItem(Page::kTitleId)->GetWindowText(), "系统设置......");
}

// A resource language without its file is not taken: the language stays, nothing is written
// and a notice says why.
TEST_F(SystemSettingsPage, MissingLanguageFileKeepsTheLanguage) {
    // Set 7 offers Chinese, English and one resource language, so entry 2 is the one that needs a
    // file.
    LanguageSet = 7;
    ResourceLanguageIndex = 2;
    Page& page = Open();
    auto* list = static_cast<ui::ComboBox*>(page.GetDlgItem(Page::kLanguageListId));
    ASSERT_EQ(list->GetCount(), 3);
    list->SetCurSel(2);
    // The notice box waits for an answer, so the handler is handed to the harness and not called
    // directly as it is further down. The test can then go on and close the box with Escape.
    ui_.OnUi([&] { page.OnLanguageChange(); });
    ui::Window* notice = ui::Window::GetFocus();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->GetTopLevelParent(), &main_) << "the notice box is up";
    ui_.Key(ui::VK_ESCAPE);
    EXPECT_EQ(UiLanguage, 1);
    // The list goes back to entry 1, English, to match the language that stayed.
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(host_.retexts, 0);
    EXPECT_TRUE(FileBytes(kOtdrConfigPath).empty());

    // With the file there the language is taken and its texts read.
    const std::u16string text = u"\uFEFFuno$dos";
    std::vector<uint8_t> bytes;
    // The file is UTF-16 with the low byte first, so the leading mark U+FEFF is written as FF FE.
    // The "$" ends the first text, which makes "uno" entry 0.
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    ASSERT_TRUE(ce::WriteFileAtomic(LanguageFilePath(2), bytes));
    list->SetCurSel(2);
    page.OnLanguageChange();
    EXPECT_EQ(UiLanguage, 2);
    EXPECT_EQ(ResourceTextTable[0], "uno");
    EXPECT_EQ(host_.retexts, 1);
}

TEST_F(SystemSettingsPage, DigitKeysEditTheFocusedNetworkField) {
    Page& page = Open();
    // The focus starts at 0, so eleven steps reach field 11, the address.
    for (int i = 0; i < 11; ++i) {
        page.MoveFocus(1);
    }
    ASSERT_EQ(page.FocusIndex, Page::kFocusAddress);
    ASSERT_TRUE(Shown(Page::kNetworkKeyIds[0]));
    EXPECT_EQ(page.NetworkFieldText(0), "192.168.111.249"); // the adapter's address
    page.GetDlgItem(Page::kNetworkEditIds[0])->SetWindowText("");
    const ui::Rect one = page.GetDlgItem(Page::kNetworkKeyIds[0])->GetRectInParent();
    EXPECT_EQ(one.left, 80);
    EXPECT_EQ(one.top, 304);
    // These are key indices, not digits: 0, 8 and 1 are the keys "1", "9" and "2". With the point
    // and another "1" they make "192.1".
    for (int code : {0, 8, 1, kNetworkKeyPoint, 0}) {
        const ui::Rect r =
            page.GetDlgItem(Page::kNetworkKeyIds[static_cast<size_t>(code)])->GetRectInParent();
        ui_.Tap(r.left + 5, r.top + kPageTop + 5);
    }
    EXPECT_EQ(page.NetworkFieldText(0), "192.1");
    page.MoveFocus(1);
    EXPECT_EQ(page.FocusIndex, Page::kFocusPort);
    // The keys move along with the focused field, from left 80 at the address to 232 at the port.
    EXPECT_EQ(page.GetDlgItem(Page::kNetworkKeyIds[0])->GetRectInParent().left, 232);
    EXPECT_EQ(page.NetworkFieldText(1), "5000");
    page.GetDlgItem(Page::kNetworkEditIds[1])->SetWindowText("");
    // A port takes no point, so only index 4, the key "5", leaves a character.
    page.OnKeypadKey(kNetworkKeyPoint);
    page.OnKeypadKey(4);
    EXPECT_EQ(page.NetworkFieldText(1), "5");
    page.MoveFocus(1); // mask
    page.MoveFocus(1); // gateway
    page.MoveFocus(1); // round to the year: the keys go
    EXPECT_FALSE(Shown(Page::kNetworkKeyIds[0]));
}
