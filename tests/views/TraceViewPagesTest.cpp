#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "app/ImageButton.h"
#include "files/TraceSource.h"
#include "platform/display/Dump.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Static.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"
#include "support/UiHarness.h"
#include "views/FastSaveButton.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphLayout.h"
#include "views/TraceGraphPane.h"
#include "views/TraceToolBar.h"
#include "views/TraceViewHost.h"
#include "views/ViewArtwork.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using ui::UINT;

// The main window's stand-in: records what its key filter sees.
class MainWindow : public ui::Window {
public:
    // Key-down and key-up messages are both kept, in order of arrival, so one keystroke leaves two
    // entries.
    std::vector<UINT> filteredKeys;
    bool PreTranslateMessage(ui::MSG* msg) override {
        if (msg->message == ui::WM_KEYDOWN || msg->message == ui::WM_KEYUP) {
            filteredKeys.push_back(static_cast<UINT>(msg->wParam));
        }
        // False lets the message travel on, so the filter observes keys without swallowing them.
        return false;
    }

protected:
    // Reports the background as erased without drawing, which leaves the pages' pixels as the
    // thing under test.
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
};

// Answers the pages' questions from plain fields and turns their requests into counters and lists.
// A test can thus see that something was asked for without the real dialog or page existing.
class FakeHost : public TraceViewHost {
public:
    // Null until SetUp has created the pages, because the pages need the host first and the host
    // then needs the pages.
    TraceGraphPane* pane = nullptr;
    TestInfoBar* bar = nullptr;
    int saves = 0;
    std::vector<uint32_t> prompts;
    std::vector<uint16_t> newPositions;
    bool eventListExists = false;
    int eventListShown = 0;
    LoadedTraceRecord loaded{};
    uint16_t diagnosis = 0;
    std::string fileName;

    TraceGraphPane* TracePane() override { return pane; }
    TestInfoBar* InfoBar() override { return bar; }
    void OneKeySave() override { ++saves; }
    void ShowPrompt(uint32_t id) override { prompts.push_back(id); }
    void ShowNewCursorPosition(uint16_t sample) override { newPositions.push_back(sample); }
    bool EventListPageExists() const override { return eventListExists; }
    void ShowEventListPanel() override { ++eventListShown; }
    const LoadedTraceRecord& LoadedTraces() const override { return loaded; }
    uint16_t TestDiagnosis() const override { return diagnosis; }
    std::string TraceFileName(int) const override { return fileName; }
};

// Gives each test freshly created pages over one flat 20 dB trace, with cursors at their defaults:
// A on sample 1600 and B on 6400, which are columns 50 and 200 at zoom 1.
class TraceViewPagesTest : public testing::Test {
protected:
    // As at start-up: the artwork is in the table before any page loads its image lists.
    static void SetUpTestSuite() { RegisterViewArtwork(); }
    void SetUp() override {
        // Saved whole because tests change several of its members; TearDown puts the set back.
        savedParameters_ = TestParameters;
        VerticalScaleDb = kVerticalScaleDbNormal;
        for (TraceSlot& t : TraceSamples) {
            t.fill(20000);
        }
        EventTable = EventTableData{};
        EventsFound = 0;
        MetresPerSample = 1.0;
        UiLanguage = 1;
        FastSaveMode = 1;
        MessageId = 0;
        DataSource = kTracesMeasured;
        CurrentTrace = 0;
        TestParameters.TraceCount = 1;
        TestParameters.LockAB = 0;

        // The main window has to exist first, since the three pages are created as its children.
        main_.Create("main", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
        ui::SetMainWindow(&main_);
        pane_ = std::make_unique<TraceGraphPane>(&main_, host_);
        bar_ = std::make_unique<TestInfoBar>(&main_, host_);
        tools_ = std::make_unique<TraceToolBar>(&main_, host_);
        ASSERT_TRUE(pane_->Create());
        ASSERT_TRUE(bar_->Create());
        ASSERT_TRUE(tools_->Create());
        // Set before the pages are shown, so that a page asking the host for another one while it
        // paints gets a valid pointer.
        host_.pane = pane_.get();
        host_.bar = bar_.get();
        pane_->ShowWindow(ui::SW_SHOW);
        bar_->ShowWindow(ui::SW_SHOW);
        tools_->ShowWindow(ui::SW_SHOW);
        // Lets pending painting finish; pixel checks made earlier could read a screen not yet
        // drawn.
        ui_.Idle();
    }
    void TearDown() override {
        // Children go before their parent, and the globals are reset once no page is left that
        // could draw from them.
        tools_->DestroyWindow();
        bar_->DestroyWindow();
        pane_->DestroyWindow();
        main_.DestroyWindow();
        TestParameters = savedParameters_;
        for (TraceSlot& t : TraceSamples) {
            t.fill(0);
        }
        EventTable = EventTableData{};
        EventsFound = 0;
        FastSaveMode = 0;
        UiLanguage = 0;
        DataSource = 0;
        MessageId = 0;
        TestRunning = 0;
        CurrentTrace = 0;
    }
    // A screen point of a pane's client point.
    static ui::Point PanePoint(int x, int y) { return {x, 29 + y}; }
    // The cast is unchecked, so the id must belong to an existing tool bar button.
    ui::Button& ToolButton(UINT id) { return *static_cast<ui::Button*>(tools_->GetDlgItem(id)); }
    // Taps the screen instead of calling the handler, so hit testing and the button's notification
    // are covered too. The bar starts at x 0, which lets the button's left edge serve as a screen
    // coordinate.
    void Press(UINT id) {
        const ui::Rect r = ToolButton(id).GetRectInParent();
        ui_.Tap(r.left + 10, 320 + 10);
    }

    // Members are destroyed in reverse order, so the pages go before the host and the main window
    // they were built on.
    UiHarness ui_;
    MainWindow main_;
    FakeHost host_;
    std::unique_ptr<TraceGraphPane> pane_;
    std::unique_ptr<TestInfoBar> bar_;
    std::unique_ptr<TraceToolBar> tools_;
    TestParameterSet savedParameters_;
};

TEST_F(TraceViewPagesTest, PagesLieWhereTheOtdrScreenPutsThem) {
    // The three pages join without a gap: 29 + 291 = 320, 320 + 30 = 350, and 350 + 130 = 480, the
    // bottom of the screen.
    EXPECT_EQ(pane_->GetRectInParent(), ui::Rect::FromSize(0, 29, 540, 291));
    EXPECT_EQ(tools_->GetRectInParent(), ui::Rect::FromSize(0, 320, 540, 30));
    EXPECT_EQ(bar_->GetRectInParent(), ui::Rect::FromSize(0, 350, 540, 130));
    EXPECT_EQ(ui_.Pixel(300, 29 + 288), kPaneBackground);
    EXPECT_EQ(ui_.Pixel(200, 29 + 245 - 110), kTraceColours[0]) << "20 dB at half height";
    EXPECT_EQ(ui_.Pixel(2, 350 + 2), gfx::RGB(23, 50, 96)) << "information bar";
    EXPECT_EQ(ui_.Pixel(59, 320 + 15), gfx::RGB(180, 180, 180)) << "tool bar separator";
}

TEST_F(TraceViewPagesTest, ATapOnThePlotPlacesTheActiveCursor) {
    const ui::Point p = PanePoint(kPlotLeftMargin + 1 + 100, 100);
    ui_.Tap(p.x, p.y);
    // Column 100 times 32 samples per column at zoom 1.
    EXPECT_EQ(pane_->Model.Cursors.CursorSample[0], 3200);
    EXPECT_EQ(pane_->Model.Cursors.CursorColumn[0], 100);
    EXPECT_EQ(host_.newPositions, std::vector<uint16_t>{3200});
    // Looks well below the tapped row, so it is the cursor line that is found there and not
    // something drawn at the tap itself.
    EXPECT_EQ(ui_.Pixel(p.x, 29 + 200), kCursorActiveColour);

    // The first row of the plot belongs to its frame. A tap there must neither move the cursor nor
    // report a position to the host.
    const ui::Point edge = PanePoint(kPlotLeftMargin + 1 + 300, kPlotTopMargin);
    ui_.Tap(edge.x, edge.y);
    EXPECT_EQ(pane_->Model.Cursors.CursorSample[0], 3200) << "the top edge does not count";
    EXPECT_EQ(host_.newPositions.size(), 1u);
}

TEST_F(TraceViewPagesTest, FastSaveButtonFollowsTheModeAndSaves) {
    ui::Window* button = pane_->GetDlgItem(TraceGraphPane::kFastSaveButtonId);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsWindowVisible());
    EXPECT_EQ(button->GetWindowText(), "FastSave");
    EXPECT_EQ(button->GetRectInParent(), ui::Rect::FromSize(2, 267, 66, 24));
    ui_.Tap(2 + 30, 29 + 267 + 12);
    EXPECT_EQ(host_.saves, 1);

    // An unknown mode is put back to 0 in the global itself, and the button is hidden as for mode
    // 0.
    FastSaveMode = 3;
    pane_->ShowFastSaveButton();
    EXPECT_EQ(FastSaveMode, 0);
    EXPECT_FALSE(button->IsWindowVisible());

    UiLanguage = 0;
    pane_->UpdateFastSaveCaption();
    EXPECT_EQ(button->GetWindowText(), "一键存储");
    UiLanguage = 2;
    // Language 2 reads its caption from slot 17. TearDown does not touch the text table, so this
    // test clears the slot itself.
    ResourceTextTable[17] = "Rapido";
    pane_->UpdateFastSaveCaption();
    EXPECT_EQ(button->GetWindowText(), "Rapido");
    ResourceTextTable[17].clear();
}

TEST_F(TraceViewPagesTest, ToolBarButtonsShowTheirFacesInOrder) {
    // Left to right, not by number: 1129 stands before 1128. Image indices follow this order, so
    // swapping two entries would pair buttons with the wrong faces.
    constexpr UINT kIds[] = {1123, 1124, 1125, 1126, 1127, 1129, 1128, 1130, 1131};
    constexpr gfx::COLORREF kButtonBackground = gfx::RGB(0, 47, 108);
    for (int i = 0; i < TraceToolBar::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        auto* button = dynamic_cast<ImageButton*>(tools_->GetDlgItem(kIds[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetImageIndex(), i);
        EXPECT_EQ(button->GetCaptionBandHeight(), 10);
        EXPECT_EQ(button->GetBackgroundColour(), kButtonBackground);
        EXPECT_TRUE(button->GetWindowText().empty());
        // The face as drawn: the picture where it is not the mask colour, else the background.
        const gfx::Bitmap& face = *gfx::Resources::Instance().Find(kToolBarBitmaps[i]);
        const ui::Rect r = button->GetRectInParent();
        // Mismatches are summed and checked once, which gives one message per button instead of
        // one per pixel.
        int wrong = 0;
        for (int y = 0; y < face.Height(); ++y) {
            for (int x = 0; x < face.Width(); ++x) {
                const gfx::COLORREF p = face.GetPixel(x, y);
                // Black is the mask colour of these pictures, so the button's background has to
                // show through there.
                const gfx::COLORREF want = p == gfx::RGB(0, 0, 0) ? kButtonBackground : p;
                wrong += ui_.Pixel(r.left + x, 320 + r.top + y) != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TraceViewPagesTest, FastSaveButtonsShareTheirFaceAndCaption) {
    auto* pane = dynamic_cast<ImageButton*>(pane_->GetDlgItem(TraceGraphPane::kFastSaveButtonId));
    auto* twin = dynamic_cast<ImageButton*>(bar_->GetDlgItem(TestInfoBar::kFastSaveTwinId));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(twin, nullptr);
    for (ImageButton* b : {pane, twin}) {
        EXPECT_EQ(b->GetCaptionBandHeight(), 20);
        EXPECT_EQ(b->GetBackgroundColour(), kFastSaveFace);
        EXPECT_EQ(b->GetWindowText(), "FastSave");
    }
    // Both buttons exist at once, one on the pane and one on the information bar, and must look
    // alike; with the pane in view the twin stays hidden.
    EXPECT_FALSE(twin->IsWindowVisible()) << "the pane's button is the one on screen";
    int caption = 0;
    for (int y = 29 + 267; y < 29 + 267 + 24; ++y) {
        for (int x = 2; x < 2 + 66; ++x) {
            caption += ui_.Pixel(x, y) == kFastSaveText;
        }
    }
    EXPECT_GT(caption, 20) << "the caption in the pane's text colour";
}

TEST_F(TraceViewPagesTest, VerticalZoomButtonsStopAtLevel5AndSetTheFlag) {
    // Five presses go from level 0 to the limit; the sixth must change nothing.
    for (int i = 0; i < 5; ++i) {
        Press(1123);
    }
    EXPECT_EQ(pane_->Model.VerticalLevel, 5);
    EXPECT_EQ(pane_->ZoomButtonFlag, 1);
    Press(1123);
    EXPECT_EQ(pane_->Model.VerticalLevel, 5);
    EXPECT_EQ(pane_->ZoomButtonFlag, 1);
    Press(1130); // step right
    // The flag remembers that the last button was a vertical zoom, so another button clears it.
    EXPECT_EQ(pane_->ZoomButtonFlag, 0);
    // One step is one column: 1600 + 32.
    EXPECT_EQ(pane_->Model.Cursors.CursorSample[0], 1632);
    Press(1124);
    EXPECT_EQ(pane_->Model.VerticalLevel, 4);
}

TEST_F(TraceViewPagesTest, HorizontalButtonsZoomAndRestore) {
    Press(1125);
    EXPECT_EQ(pane_->Model.Cursors.HorizontalZoom, 2);
    // At zoom 2 a column holds 16 samples, so sample 1600 moves from column 50 to 100. B on 6400
    // lands on column 400, still inside the 512 columns.
    EXPECT_EQ(pane_->Model.Cursors.CursorColumn[0], 100);
    Press(1128); // switch: B at column 400 is visible, so only the toggle
    EXPECT_EQ(pane_->Model.ActiveCursor, 1);
    Press(1126);
    EXPECT_EQ(pane_->Model.Cursors.HorizontalZoom, 1);
    Press(1126); // at the limit: nothing, no message
    // The main window is the one top-level window; a message box would be a second.
    EXPECT_EQ(ui::TopLevelWindows().size(), 1u);
    Press(1125);
    Press(1127);
    // Restoring returns to the full view at once, and B's column is worked out again: 6400 / 32 =
    // 200.
    EXPECT_EQ(pane_->Model.Cursors.HorizontalZoom, 1);
    EXPECT_EQ(pane_->Model.Cursors.CursorColumn[1], 200);
}

TEST_F(TraceViewPagesTest, ToolBarKeysGoToTheMainFilterOnly) {
    Press(1129); // the button takes the focus
    // The press comes first because it gives the button the focus. The record is cleared and the
    // cursor read after it, so what follows shows the key's effect alone.
    main_.filteredKeys.clear();
    const uint16_t before = pane_->Model.Cursors.CursorSample[0];
    ui_.Key(ui::VK_SPACE); // would click the focused button
    EXPECT_EQ(main_.filteredKeys, (std::vector<UINT>{ui::VK_SPACE, ui::VK_SPACE}));
    // An unchanged cursor shows that the space bar did not press the focused button a second time.
    EXPECT_EQ(pane_->Model.Cursors.CursorSample[0], before);
}

TEST_F(TraceViewPagesTest, NextTraceCyclesAndRefreshesTheOtherPages) {
    TestParameters.TraceCount = 2;
    TestParameters.WavelengthMask = 3;
    // Events exist for trace 1 but not for trace 0, so switching back and forth has to flip
    // EventsFound and not just leave it set.
    EventTable.EventCount[1] = 2;
    host_.diagnosis = 1;
    Press(1131);
    EXPECT_EQ(CurrentTrace, 1);
    EXPECT_EQ(EventsFound, 1);
    EXPECT_EQ(host_.eventListShown, 1);
    EXPECT_TRUE(bar_->GetDlgItem(TestInfoBar::kDiagnosisGoodId)->IsWindowVisible());
    // The step past the last trace wraps round to 0.
    Press(1131);
    EXPECT_EQ(CurrentTrace, 0);
    EXPECT_EQ(EventsFound, 0);
    EXPECT_EQ(host_.eventListShown, 1) << "no events and no list page";
}

TEST_F(TraceViewPagesTest, StatusIconsFollowTheDiagnosis) {
    auto visible = [&](UINT id) { return bar_->GetDlgItem(id)->IsWindowVisible(); };
    // Diagnosis 2 brings up the message icon along with the failure sign. A value outside the
    // known ones, such as 7, shows no icon at all.
    const struct {
        uint16_t diagnosis;
        bool good, failed, message;
    } cases[] = {{0, false, false, false},
                 {1, true, false, false},
                 {2, false, true, true},
                 {7, false, false, false}};
    for (const auto& c : cases) {
        host_.diagnosis = c.diagnosis;
        bar_->RefreshIndicators();
        ui_.Idle();
        EXPECT_EQ(visible(TestInfoBar::kDiagnosisGoodId), c.good) << c.diagnosis;
        EXPECT_EQ(visible(TestInfoBar::kDiagnosisFailedId), c.failed) << c.diagnosis;
        EXPECT_EQ(visible(TestInfoBar::kMessageIconId), c.message) << c.diagnosis;
    }
}

TEST_F(TraceViewPagesTest, TheMessageIconShowsTheTestsMessageAgain) {
    const ui::Rect icon = bar_->GetDlgItem(TestInfoBar::kMessageIconId)->GetRectInParent();
    // The icon's rectangle is relative to the information bar, whose top is at screen row 350.
    const ui::Point at(icon.left + 10, 350 + icon.top + 10);
    MessageId = 5;
    ui_.Tap(at.x, at.y);
    EXPECT_TRUE(host_.prompts.empty()) << "hidden: the tap does nothing";

    host_.diagnosis = 2;
    bar_->RefreshIndicators();
    // Visibility is refreshed first; a hidden icon receives no tap.
    ui_.Tap(at.x, at.y);
    EXPECT_EQ(host_.prompts, std::vector<uint32_t>{5});
    // Neither message 7 nor a message during a running test is shown again, although the icon is
    // still visible. Both taps must leave the list at its single entry.
    MessageId = 7;
    ui_.Tap(at.x, at.y);
    MessageId = 5;
    TestRunning = 1;
    ui_.Tap(at.x, at.y);
    EXPECT_EQ(host_.prompts.size(), 1u);
}

TEST_F(TraceViewPagesTest, ALongLoadedFileNameIsCutBeforeTheEdge) {
    DataSource = kTracesFromFile;
    host_.fileName = "A_VERY_LONG_TRACE_FILE_NAME_FROM_SITE_42-1550";
    bar_->Invalidate(false);
    ui_.Idle();
    // The name is in the last of five rows of 130 / 5 = 26 pixels, with the text starting 4 pixels
    // into it: 350 + 104 + 4 = 458.
    const int top = 350 + 4 * 130 / 5 + 4;
    int inked = 0;
    for (int y = top; y < top + 18; ++y) {
        for (int x = 338; x < 538; ++x) {
            inked += ui_.Pixel(x, y) != gfx::RGB(23, 50, 96);
        }
        for (int x = 538; x < 540; ++x) {
            // The last two columns must keep the bar's background; a name cut by the window's edge
            // instead of by the text code would put ink there.
            EXPECT_EQ(ui_.Pixel(x, y), gfx::RGB(23, 50, 96)) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 50) << "the cut name is drawn";
}

TEST_F(TraceViewPagesTest, GuardMessageLeavesTheStateAndCloses) {
    // Called on the pane directly, the refusal brings up a message box, unlike the tool bar button
    // at the same limit.
    ui_.OnUi([&] { pane_->ZoomInHorizontal(); }); // zoom 1: the pane refuses
    // Fatal on purpose: with no box open, back() would return the main window and the search below
    // would examine the wrong children.
    ASSERT_EQ(ui::TopLevelWindows().size(), 2u);
    ui::Window* box = ui::TopLevelWindows().back();
    bool found = false;
    for (ui::Window* child : box->GetChildren()) {
        found = found || child->GetWindowText() == "xz<1 error";
    }
    EXPECT_TRUE(found);
    auto* ok = static_cast<ui::Button*>(box->GetDlgItem(ui::IDOK));
    ASSERT_NE(ok, nullptr);
    ui_.OnUi([&] { ok->Click(); });
    EXPECT_EQ(ui::TopLevelWindows().size(), 1u);
    // A refused zoom has to leave the cursor where it was, on column 1600 / 32 = 50.
    EXPECT_EQ(pane_->Model.Cursors.CursorColumn[0], 50);
}

TEST_F(TraceViewPagesTest, DumpLinesDescribeThePages) {
    std::ostringstream out;
    display::WriteDump(out);
    const std::string dump = out.str();
    EXPECT_NE(dump.find("page trace_graph visible 1 current_trace 0 window_start 0 "
                        "horizontal_zoom 1"),
              std::string::npos)
        << dump;
    // Cursors are counted from 0, so this is B. The newline in the search text ends the number, so
    // column 2001 would not match.
    EXPECT_NE(dump.find("cursor 1 sample 6400 column 200\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("page info_bar visible 1 diagnosis 0"), std::string::npos) << dump;
}

} // namespace
