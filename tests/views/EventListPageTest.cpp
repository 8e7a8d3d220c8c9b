/*
 * Opens the event list page and the event editor on a bare main window and checks their texts,
 * their selection and the calls they make on a fake host. The pages take their data from globals
 * (event table, test parameters, language, progress), which SetUp fills with four events in slot
 * 1. A test adjusts those globals or the graph first and then opens a page, because the opening
 * fills the controls. Taps go through the UI harness in screen coordinates, and the fake host
 * records what the page asked for. TearDown puts the globals back for the tests that follow.
 */
#include "views/EventListPage.h"

#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ui/Screen.h"
#include "settings/TestParameters.h"
#include "support/CaptionChecks.h"
#include "support/FakeEventViewHost.h"
#include "support/UiHarness.h"
#include "views/EventEditDialog.h"
#include "views/EventMapArtwork.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A plain parent for the pages. It reports the background as erased without painting, so the
// pixels a test reads come from the page.
class Screen : public ui::Window {
protected:
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
};

// The OTDR screen's lower part with four events on the shown trace.
class EventPagesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterEventMapArtwork(); }

    void SetUp() override {
        // The settings are one global shared by the whole test program, so they are copied here
        // and put back in TearDown.
        saved_ = TestParameters;
        TestParameters.WavelengthCode = kWavelengthCode1550;
        TestParameters.RangeIndex = 6;
        TestParameters.PulseIndex = 8;
        TestParameters.MeasureMode = kModeAverage;
        TestParameters.DistanceUnit = kUnitKm;
        TestParameters.GroupIndexTable[kWavelengthCode1550] = 1.468f;
        UiLanguage = 1;
        CurrentTrace = 1;
        TestProgress = -1;
        EventTable = EventTableData{};
        // The count goes into slot 1 because CurrentTrace is 1. The two indices must stay in step,
        // or the list would look at an empty slot.
        EventTable.EventCount[1] = 4;
        const EventTypeCode types[] = {EventTypeCode::Reflect, EventTypeCode::Down,
                                       EventTypeCode::Splitter, EventTypeCode::Reflect};
        // Event i lies at sample 1000 x (i + 1) and at 2 x (i + 1) km, so row 2 stands for sample
        // 3000 and 6 km. The tap and editor tests rely on these numbers.
        for (int i = 0; i < 4; ++i) {
            EventTable.EventPosition[1][i] = static_cast<uint16_t>(1000 * (i + 1));
            EventTable.EventType[1][i] = types[i];
            EventTable.EventDistance[1][i] = 2.0f * (i + 1);
            EventTable.EventLoss[1][i] = 0.5f;
            EventTable.EventReflectance[1][i] = i == 1 ? 0.0f : 45.0f;
            EventTable.EventCumulativeLoss[1][i] = 1.0f + i;
        }
        // The graph must be in the host before a page opens: the list chooses its first selected
        // row by the graph's active cursor.
        host_.graph = &graph_;
        screen_.Create("main", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
        ui::SetMainWindow(&screen_);
    }

    // Child windows go before their parent. A test opens either page or neither, hence the null
    // checks. The main window pointer is cleared because screen_ ends with the fixture.
    void TearDown() override {
        if (list_) {
            list_->DestroyWindow();
        }
        if (editor_) {
            editor_->DestroyWindow();
        }
        screen_.DestroyWindow();
        ui::SetMainWindow(nullptr);
        TestParameters = saved_;
        EventTable = EventTableData{};
        UiLanguage = 0;
        CurrentTrace = 0;
        TestProgress = -1;
    }

    // Call this after the globals are set. An ASSERT that fails in here returns from this helper
    // but does not by itself end the calling test.
    void OpenList() {
        list_ = std::make_unique<EventListPage>(&screen_, host_);
        ASSERT_TRUE(list_->Create(&screen_));
        list_->MoveWindow(EventListPage::kPageRect);
        list_->ShowWindow(ui::SW_SHOW);
        ui_.Idle();
    }

    void OpenEditor(int mode, int row) {
        editor_ = std::make_unique<EventEditDialog>(&screen_, host_);
        // Mode and row are in place before Create, so the controls are built and filled for the
        // right event.
        editor_->Mode = mode;
        editor_->EventRow = row;
        ASSERT_TRUE(editor_->Create(&screen_));
        editor_->MoveWindow(EventEditDialog::kPageRect);
        editor_->ShowWindow(ui::SW_SHOW);
        ui_.Idle();
    }

    // The middle of a row of the list, on the screen.
    ui::Point RowPoint(int row) {
        // The item rectangle is relative to the list, the list relative to the page, and the page
        // relative to the screen, so three offsets are added up. The point lies 100 pixels in from
        // the list's left edge.
        ui::Rect r;
        EXPECT_TRUE(list_->List().GetItemRect(row, &r));
        const ui::Rect list = list_->List().GetRectInParent();
        return {EventListPage::kPageRect.left + list.left + 100,
                EventListPage::kPageRect.top + list.top + (r.top + r.bottom) / 2};
    }

    // Starting at -1 searches from the first row; the result is -1 when no row is highlighted.
    int Highlighted() { return list_->List().GetNextItem(-1, ui::LVNI_SELECTED); }

    std::string Text(ui::UINT id) const { return editor_->GetDlgItem(id)->GetWindowText(); }

    // Members are destroyed in reverse order. The pages are given the screen and the host, so they
    // are declared after both and go first.
    UiHarness ui_;
    Screen screen_;
    TraceDisplayModel graph_;
    FakeEventViewHost host_;
    std::unique_ptr<EventListPage> list_;
    std::unique_ptr<EventEditDialog> editor_;
    TestParameterSet saved_;
};

} // namespace

TEST_F(EventPagesTest, TheListShowsTheParametersAndOneRowPerEvent) {
    OpenList();
    // These texts follow from the indices in SetUp: range index 6 reads 32 km, pulse index 8 reads
    // 500 ns, and the group index is printed with five decimals.
    EXPECT_EQ(list_->GetDlgItem(1027)->GetWindowText(), "1550 nm");
    EXPECT_EQ(list_->GetDlgItem(1031)->GetWindowText(), "32 km");
    EXPECT_EQ(list_->GetDlgItem(1033)->GetWindowText(), "500 ns");
    EXPECT_EQ(list_->GetDlgItem(1035)->GetWindowText(), "1.46800");
    EXPECT_EQ(list_->GetDlgItem(1030)->GetWindowText(), "Range:");
    SkinListCtrl& list = list_->List();
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(0, 0), " 1");
    EXPECT_EQ(list.GetItemText(1, 1), "Down");
    EXPECT_EQ(list.GetItemText(1, 5), "------") << "a loss event has no return loss";
    EXPECT_EQ(list.GetItemText(2, 1), "Splitter");
    // Row 3 is stored as a reflection with 0.5 dB of loss; as the last event it reads as the end,
    // without a loss of its own. Its cumulative loss is 1.0 + 3 = 4.000.
    EXPECT_EQ(list.GetItemText(3, 1), "End");
    EXPECT_EQ(list.GetItemText(3, 4), "------");
    EXPECT_EQ(list.GetItemText(3, 6), "4.000");
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), EventListPage::kColumnCount);
    EXPECT_EQ(list_->SelectedRow, 0);
    EXPECT_EQ(Highlighted(), 0);
}

// The range value reached over the first letter of "Pulse:": every label and value of the top
// line fits its place and ends before the next label, in both languages and every unit.
TEST_F(EventPagesTest, TheTopLineShowsEveryLabelAndValueWhole) {
    for (int16_t language : {int16_t{0}, int16_t{1}}) {
        for (uint16_t unit : {kUnitKm, kUnitKft, kUnitMile}) {
            SCOPED_TRACE(testing::Message() << "language " << language << " unit " << unit);
            UiLanguage = language;
            TestParameters.DistanceUnit = unit;
            OpenList();
            for (size_t k = 0; k < EventListPage::kLabelIds.size(); ++k) {
                const ui::Window& label = *list_->GetDlgItem(EventListPage::kLabelIds[k]);
                const ui::Window& value = *list_->GetDlgItem(EventListPage::kValueIds[k]);
                EXPECT_TRUE(CaptionFitsItsControl(label));
                EXPECT_TRUE(CaptionFitsItsControl(value));
                // The last label has no neighbour to the right, so for that pair just the fit of
                // the captions is checked.
                if (k + 1 < EventListPage::kLabelIds.size()) {
                    const ui::Window& next = *list_->GetDlgItem(EventListPage::kLabelIds[k + 1]);
                    // Touching is allowed: a rectangle's right edge is the first column outside
                    // it, so equal coordinates do not overlap.
                    EXPECT_LE(value.GetRectInParent().right, next.GetRectInParent().left)
                        << value.GetWindowText();
                }
            }
            // The page is opened anew for each language and unit. Its window is destroyed before
            // the object is released, and the empty pointer tells TearDown that nothing is left to
            // close.
            list_->DestroyWindow();
            list_.reset();
        }
    }
}

// With cursor B active the list starts at its last row: the row change and delete act on
// must be that one.
TEST_F(EventPagesTest, TheSelectedRowIsTheHighlightedRowAfterEveryFill) {
    // Must be set before the list opens, since the starting row is chosen while it is filled.
    graph_.ActiveCursor = 1;
    OpenList();
    EXPECT_EQ(Highlighted(), 3);
    EXPECT_EQ(list_->SelectedRow, 3);
    list_->SelectRow(1);
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(list_->SelectedRow, 1);
    list_->SelectRow(9);
    EXPECT_EQ(list_->SelectedRow, 1) << "no such row";
    // With no events the highlight is -1 but SelectedRow goes back to 0. SelectedRow alone
    // therefore does not prove that a row exists.
    EventTable.EventCount[1] = 0;
    list_->FillEventList();
    EXPECT_EQ(list_->List().GetItemCount(), 0);
    EXPECT_EQ(Highlighted(), -1);
    EXPECT_EQ(list_->SelectedRow, 0);
}

TEST_F(EventPagesTest, ARowTapPutsTheActiveCursorOnItsEvent) {
    graph_.ActiveCursor = 1;
    OpenList();
    // Row 2 stands for sample 1000 x 3 = 3000, and the cursor that moves is the active one, here
    // 1.
    const ui::Point p = RowPoint(2);
    ui_.Tap(p.x, p.y);
    EXPECT_EQ(list_->SelectedRow, 2);
    ASSERT_EQ(host_.placed.size(), 1u);
    EXPECT_EQ(host_.placed[0].cursor, 1);
    EXPECT_EQ(host_.placed[0].sample, 3000);
    // 60 pixels below the middle of the last row is past the rows, so no second placement may be
    // recorded.
    const ui::Point below = RowPoint(3);
    ui_.Tap(below.x, below.y + 60);
    EXPECT_EQ(host_.placed.size(), 1u) << "below the last row";
}

TEST_F(EventPagesTest, AnAutomaticTestShowsItsProgressInsteadOfTheEvents) {
    // Mode and progress are both set before the page opens, so it comes up with the bar in place
    // of the list and the parameter texts.
    TestParameters.MeasureMode = kModeAutomatic;
    TestProgress = 30;
    OpenList();
    EXPECT_EQ(list_->ParameterTextsShown, 0);
    EXPECT_FALSE(list_->List().IsWindowVisible());
    EXPECT_FALSE(list_->GetDlgItem(1027)->IsWindowVisible());
    // The bar starts at x = 70 and grows by 4 pixels a percent. At 30 percent the filled part ends
    // at 70 + 120 = 190, so pixel 71 has the fill colour and pixel 191 the colour of the rest.
    const int barY = EventListPage::kPageRect.top + 85;
    EXPECT_EQ(ui_.Pixel(71, barY), gfx::RGB(255, 201, 14));
    EXPECT_EQ(ui_.Pixel(70 + 4 * 30 + 1, barY), gfx::RGB(255, 0, 0));
}

TEST_F(EventPagesTest, TheEditorShowsTheEventToChangeAndCallsTheMainWindow) {
    // The spacing is in metres a sample: the new position is 600 x 2.0 = 1200 m, shown as 1.20000
    // km. The old one comes from the table, 2 x 3 = 6 km for row 2.
    host_.spacing = 2.0;
    OpenEditor(EventEditDialog::kChangeMode, 2);
    editor_->ShowNewPosition(600);
    EXPECT_EQ(Text(EventEditDialog::kNewPositionId), " 1.20000 km");
    EXPECT_EQ(Text(EventEditDialog::kOldPositionId), " 6.00000 km");
    EXPECT_TRUE(editor_->GetDlgItem(EventEditDialog::kOldPositionId)->IsWindowVisible());
    auto* type = static_cast<ui::ComboBox*>(editor_->GetDlgItem(EventEditDialog::kTypeComboId));
    EXPECT_EQ(type->GetCurSel(), 2) << "a splitter shows as a reflection";
    // Opening the editor must not write the combo box's choice back: the table still holds the
    // splitter.
    EXPECT_EQ(EventTable.EventType[1][2], EventTypeCode::Splitter);
    EXPECT_EQ(Text(EventEditDialog::kTitleId), "Change Event:");
    EXPECT_EQ(Text(EventEditDialog::kOkId), "Update");
    // The taps are given as a button's corner in the page plus 40 across and 15 down. The two
    // buttons start at x = 340 and x = 440 on the same line.
    const ui::Rect ok = EventEditDialog::kPageRect;
    ui_.Tap(ok.left + 340 + 40, ok.top + 102 + 15);
    EXPECT_EQ(host_.confirms, 1);
    ui_.Tap(ok.left + 440 + 40, ok.top + 102 + 15);
    EXPECT_EQ(host_.goBacks, 1);
}

TEST_F(EventPagesTest, TheAddEditorHidesTheOldPosition) {
    OpenEditor(EventEditDialog::kAddMode, 0);
    EXPECT_FALSE(editor_->GetDlgItem(EventEditDialog::kOldPositionId)->IsWindowVisible());
    EXPECT_EQ(Text(EventEditDialog::kOkId), "Add");
    EXPECT_EQ(editor_->GetDlgItem(EventEditDialog::kNewPositionId)->GetRectInParent(),
              ui::Rect::FromSize(135, 64, 130, 24));
    // SetCaptions must change the texts of a window that is already open, without creating it
    // again.
    UiLanguage = 0;
    editor_->SetCaptions(UiLanguage);
    EXPECT_EQ(Text(EventEditDialog::kTitleId), "增加事件:");
}
