/*
 * Drives the event map page through its life: opening with slot summaries, stepping and tapping
 * events, the trace view, new thresholds, a running test, the reset, the dump and a loaded file.
 * SetUp fills the globals that the page reads, with 12 events in slot 0 and 3 in slot 1, and a
 * test changes them before Open, or afterwards followed by a call that makes the page look again.
 * The fake host supplies the graph, the analysis engine, the busy state and the answers to
 * questions. Icon positions come from painting, so tests let the UI idle before they tap icons.
 */
#include "views/EventMapPage.h"

#include "analysis/EventTable.h"
#include "analysis/TraceAnalyzer.h"
#include "app/Globals.h"
#include "files/TraceSource.h"
#include "platform/display/Dump.h"
#include "platform/ui/Screen.h"
#include "settings/TestParameters.h"
#include "support/FakeEventViewHost.h"
#include "support/FibreFixtures.h"
#include "support/UiHarness.h"
#include "views/EventMapArtwork.h"
#include "views/ViewArtwork.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

// The page lies at (0, 29) of the screen.
constexpr int kPageTop = 29;

// Stands in for the main window and leaves its background unpainted, so that what is read from the
// screen was drawn by the page.
class Screen : public ui::Window {
protected:
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
};

// A 1310 / 1550 nm module and a lit trace in both slots: the page finds both measured.
class EventMapPageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterViewArtwork();
        RegisterEventMapArtwork();
    }

    void SetUp() override {
        saved_ = TestParameters;
        // The mask, the trace count and the list of module wavelengths describe the same two
        // wavelengths and must be changed together.
        TestParameters.WavelengthMask = 3;
        TestParameters.TraceCount = 2;
        TestParameters.RangeIndex = 6;
        TestParameters.PulseIndex = 8;
        TestParameters.DistanceUnit = kUnitKm;
        TestParameters.MeasureMode = kModeAutomatic;
        ModuleWavelengths = {kWavelengthCode1310, kWavelengthCode1550, 0, 0};
        ModuleWavelengthCount = 2;
        ModelCode = 2001;
        UiLanguage = 1;
        DataSource = kTracesMeasured;
        TestProgress = -1;
        for (TraceSlot& t : TraceSamples) {
            for (int i = 0; i < kTracePoints; ++i) {
                // The trace falls in a straight line from 25000 to 15001 over 10000 points, then
                // alternates between 1000 and 1400 like noise. The fibre thus seems to end at
                // sample 10000.
                t[i] = static_cast<uint16_t>(i < 10000 ? 25000 - i : 1000 + i % 2 * 400);
            }
        }
        EventTable = EventTableData{};
        // The counts differ on purpose: 12 events need scrolling and paging, while 3 fit on one
        // page. Both calls must follow the reset of the table.
        SetEvents(0, 12);
        SetEvents(1, 3);
        screen_.Create("main", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
        ui::SetMainWindow(&screen_);
    }

    void TearDown() override {
        if (page_) {
            page_->DestroyWindow();
        }
        screen_.DestroyWindow();
        ui::SetMainWindow(nullptr);
        TestParameters = saved_;
        EventTable = EventTableData{};
        // A slot with zero samples counts as not measured, so clearing the traces keeps this
        // fixture's data out of later tests.
        for (TraceSlot& t : TraceSamples) {
            t.fill(0);
        }
        DataSource = 0;
        UiLanguage = 0;
        TestProgress = -1;
    }

    // `count` splices of 0.1 dB every 500 samples, the last one the fibre end.
    static void SetEvents(int slot, int count) {
        // The count decides how many entries are valid. Entries beyond it keep what an earlier
        // call wrote, so going from 12 to 6 events leaves the old tail in place but unused.
        EventTable.EventCount[slot] = static_cast<uint16_t>(count);
        for (int i = 0; i < count; ++i) {
            EventTable.EventPosition[slot][i] = static_cast<uint16_t>(500 + 500 * i);
            EventTable.EventType[slot][i] = EventTypeCode::Down;
            EventTable.EventLoss[slot][i] = 0.1f;
            EventTable.EventDistance[slot][i] = 1.0f + i;
            EventTable.EventCumulativeLoss[slot][i] = 0.3f * (i + 1);
        }
    }

    // The page builds its slot summaries while it opens, so events, traces, settings and the
    // host's pointers must be ready before this call.
    void Open() {
        page_ = std::make_unique<EventMapPage>(&screen_, host_);
        ASSERT_TRUE(page_->Create(&screen_));
        page_->MoveWindow(kFullPageRect);
        page_->ShowWindow(ui::SW_SHOW);
        ui_.Idle();
    }

    // A tap at a point of the page.
    void TapPage(int x, int y) { ui_.Tap(x, kPageTop + y); }

    int PositionOf(int slot, int event) const { return EventTable.EventPosition[slot][event]; }

    // The page is given the screen and the host and is declared after them, so it is destroyed
    // before they are.
    UiHarness ui_;
    Screen screen_;
    FakeEventViewHost host_;
    std::unique_ptr<EventMapPage> page_;
    TestParameterSet saved_;
};

} // namespace

TEST_F(EventMapPageTest, OpensOnTheMeasuredSlotsWithTheirSummaries) {
    TraceDisplayModel pane;
    // At full view a plot column covers 32 samples, so cursor B at sample 6400 must come out in
    // column 200.
    pane.Cursors.CursorSample = {320, 6400};
    host_.graph = &pane;
    TraceSamples[1].fill(0); // no light in the second slot
    Open();
    EXPECT_EQ(page_->Slots[0].WavelengthCode, kWavelengthCode1310);
    EXPECT_EQ(page_->Slots[1].WavelengthCode, kWavelengthCode1550);
    EXPECT_EQ(page_->Slots[2].WavelengthCode, -1);
    EXPECT_EQ(page_->Slots[0].Measured, 1);
    EXPECT_EQ(page_->Slots[1].Measured, 0);
    EXPECT_EQ(page_->Slots[0].EventCount, 12);
    // Length and link loss are those of the last event: 1 + 11 = 12 km and 0.3 x 12 = 3.6 dB.
    EXPECT_FLOAT_EQ(page_->Slots[0].FibreLengthKm, 12.0f);
    EXPECT_FLOAT_EQ(page_->Slots[0].LinkLossDb, 3.6f);
    // The last event lies at sample 500 + 500 x 11 = 6000, while the trace goes on falling up to
    // 10000.
    EXPECT_EQ(page_->Slots[0].UnknownCount, 1) << "the end does not lie where the trace ends";
    EXPECT_EQ(page_->Model.Cursors.CursorSample[0], 320);
    EXPECT_EQ(page_->Model.Cursors.CursorColumn[1], 200);
    EXPECT_EQ(page_->Category(0), kCategorySplice);
    EXPECT_EQ(page_->Verdict(0), kVerdictPass);
}

TEST_F(EventMapPageTest, ArrowsStepTheSelectionWithTableAndIconsFollowing) {
    Open();
    // Both windows move just far enough to keep event 5 in sight: four icons show events 2 to 5,
    // five table rows show events 1 to 5.
    for (int k = 0; k < 5; ++k) {
        page_->ArrowKey(MapArrow::Right);
    }
    EXPECT_EQ(page_->SelectedEvent, 5);
    EXPECT_EQ(page_->FirstIconEvent, 2);
    EXPECT_EQ(page_->FirstDetailRow, 1);
    EXPECT_EQ(page_->Model.Cursors.CursorSample[0], PositionOf(0, 5));
    // Up and Left both step back, from 5 to 3. Event 3 is still among icons 2 to 5, so the strip
    // must not move.
    page_->ArrowKey(MapArrow::Up);
    page_->ArrowKey(MapArrow::Left);
    EXPECT_EQ(page_->SelectedEvent, 3);
    EXPECT_EQ(page_->FirstIconEvent, 2);
    // More presses than events: the selection stops at 11, with the strip starting at 11 - 3 = 8
    // and the table at 11 - 4 = 7.
    for (int k = 0; k < 20; ++k) {
        page_->ArrowKey(MapArrow::Down);
    }
    EXPECT_EQ(page_->SelectedEvent, 11) << "the last event stays selected";
    EXPECT_EQ(page_->FirstIconEvent, 8);
    EXPECT_EQ(page_->FirstDetailRow, 7);
    for (int k = 0; k < 20; ++k) {
        page_->PrevEvent();
    }
    EXPECT_EQ(page_->SelectedEvent, 0);
    EXPECT_EQ(page_->FirstIconEvent, 0);
    EXPECT_EQ(page_->FirstDetailRow, 0);
}

// The second slot has 3 events: the first slot's selection of event 9 must not follow it.
TEST_F(EventMapPageTest, ASlotChangeStartsAtTheFirstEventOfTheNewSlot) {
    Open();
    for (int k = 0; k < 9; ++k) {
        page_->NextEvent();
    }
    ASSERT_EQ(page_->FirstIconEvent, 6);
    page_->NextSlot();
    EXPECT_EQ(page_->CurrentSlot, 1);
    EXPECT_EQ(page_->SelectedEvent, 0);
    EXPECT_EQ(page_->FirstIconEvent, 0);
    EXPECT_EQ(page_->FirstDetailRow, 0);
    EXPECT_EQ(page_->ShownEventCount(), 3);
    // Paints the second slot with its three events before the page changes back.
    ui_.Idle();
    page_->NextSlot();
    EXPECT_EQ(page_->CurrentSlot, 0) << "OK wraps round the test's slots";
    // The trace count is read at each change and not kept from the opening, so a new value takes
    // effect at once.
    TestParameters.TraceCount = 1;
    page_->NextSlot();
    EXPECT_EQ(page_->CurrentSlot, 0) << "one slot: OK does nothing";
}

TEST_F(EventMapPageTest, TapsOnTheTableSelectScrollAndIgnoreTheHeader) {
    Open();
    const EventMapRects r = page_->Rects();
    const int row = TableRowHeight(r.table);
    // 10 pixels below the table's top is still the header. The tap selects nothing, but it does
    // make the table the zone that the arrows act on.
    TapPage(100, r.table.top + 10);
    EXPECT_EQ(page_->SelectedEvent, 0) << "the header is no row";
    EXPECT_EQ(page_->TouchZone, kZoneTable);
    TapPage(100, r.table.top + kTableHeader + 2 * row + 5);
    EXPECT_EQ(page_->SelectedEvent, 2);
    EXPECT_EQ(page_->Model.Cursors.CursorSample[0], PositionOf(0, 2));
    // The rightmost strip of the table works as a scroll bar. Its parts are told apart by height
    // alone, so the offsets below follow the places where its buttons are drawn.
    const int scrollX = r.table.right - 10;
    TapPage(scrollX, r.table.bottom - 5);
    EXPECT_EQ(page_->FirstDetailRow, 1) << "one row down";
    // The last page starts at 12 - 5 = 7, so that the five rows stay filled.
    TapPage(scrollX, r.table.bottom - 18);
    EXPECT_EQ(page_->FirstDetailRow, 7) << "the last page";
    TapPage(scrollX, r.table.top + 45);
    EXPECT_EQ(page_->FirstDetailRow, 6) << "one row up";
    TapPage(scrollX, r.table.top + 55);
    EXPECT_EQ(page_->FirstDetailRow, 0) << "the first row";
    // A page is the event count divided by the five rows in whole numbers: 12 / 5 = 2.
    TapPage(scrollX, r.table.top + 90);
    EXPECT_EQ(page_->FirstDetailRow, 2) << "a page of 12 / 5 events down";
    // The table now starts at event 2, so its fifth row is event 2 + 4 = 6. The strip moves to 6 -
    // 3 = 3 to show it last.
    TapPage(100, r.table.top + kTableHeader + 4 * row + 5);
    EXPECT_EQ(page_->SelectedEvent, 6);
    EXPECT_EQ(page_->FirstIconEvent, 3) << "the icons follow in the map view";
}

TEST_F(EventMapPageTest, IconTapsSelectAndTheArrowsPageByFour) {
    SetEvents(0, 6);
    Open();
    ui_.Idle(); // the paint places the icons
    const EventMapRects r = page_->Rects();
    const int iconY = kIconCentreY;
    // IconFirstX and IconStep are set by the paint, so the tap lands on the third icon wherever
    // the layout puts it.
    TapPage(page_->IconFirstX + 2 * page_->IconStep, iconY);
    EXPECT_EQ(page_->SelectedEvent, 2);
    EXPECT_EQ(page_->TouchZone, kZoneIcons);
    // The lower right corner of the strip pages forward and the upper right one back. The table
    // follows: first row 2 is limited to 6 - 5 = 1.
    TapPage(r.iconStrip.right - 10, r.iconStrip.bottom - 10);
    EXPECT_EQ(page_->FirstIconEvent, 2) << "events 2..5: the last page ends with the last event";
    EXPECT_EQ(page_->FirstDetailRow, 1);
    // The icons must be painted again before the next tap, which uses their new places.
    ui_.Idle();
    TapPage(page_->IconFirstX + page_->IconStep, iconY);
    EXPECT_EQ(page_->SelectedEvent, 3) << "event 3 is now in the second place";
    TapPage(r.iconStrip.right - 10, r.iconStrip.top + 10);
    EXPECT_EQ(page_->FirstIconEvent, 0);
    // The gap between the map band and the icon strip is a zone of its own.
    TapPage(200, r.iconStrip.top - 20);
    EXPECT_EQ(page_->TouchZone, kZoneAboveIcons);
}

TEST_F(EventMapPageTest, TheTraceViewZoomsSwitchesCursorsAndFollowsTaps) {
    Open();
    // The view and the zone are set directly. Both matter: the view decides what lies under a tap,
    // the zone what the arrow keys do.
    page_->MapMode = kTraceView;
    page_->TouchZone = kZoneTrace;
    const EventMapRects r = page_->Rects();
    // The plot starts one pixel inside the graph's frame, hence the + 1. Column 100 at 32 samples
    // a column is sample 3200.
    TapPage(r.graph.left + 1 + 100, r.graph.top + 120);
    EXPECT_EQ(page_->TouchZone, kZoneTrace);
    EXPECT_EQ(page_->Model.Cursors.CursorSample[0], 3200);
    EXPECT_EQ(page_->Model.Cursors.CursorColumn[0], 100);
    TapPage(r.graph.left + kLastPlotColumn + 1, r.graph.top + 120);
    EXPECT_EQ(page_->Model.Cursors.CursorSample[0], 3200) << "column 511 is off the plot";
    // Zoom 2 halves a column to 16 samples, so sample 3200 moves to column 3200 / 16 = 200.
    page_->ArrowKey(MapArrow::Right);
    EXPECT_EQ(page_->Model.Cursors.HorizontalZoom, 2);
    EXPECT_EQ(page_->Model.Cursors.CursorColumn[0], 200) << "zoomed on cursor A";
    page_->ArrowKey(MapArrow::Up);
    EXPECT_EQ(page_->Model.VerticalLevel, 1);
    page_->ArrowKey(MapArrow::Left);
    page_->ArrowKey(MapArrow::Left);
    EXPECT_EQ(page_->Model.Cursors.HorizontalZoom, 1) << "not below 1";
    // Zooms in again, so that the corner tap below has both a zoom and a vertical level to undo.
    page_->ArrowKey(MapArrow::Right);
    page_->SwitchActiveCursor();
    EXPECT_EQ(page_->Model.ActiveCursor, 1);
    TapPage(r.graph.left + 400, r.graph.top + 10);
    EXPECT_EQ(page_->Model.Cursors.HorizontalZoom, 1) << "the corner restores the full view";
    EXPECT_EQ(page_->Model.VerticalLevel, 0);
    // The trace view is still on; the zone alone brings the arrows back to stepping events.
    page_->TouchZone = kZoneTable;
    page_->ArrowKey(MapArrow::Right);
    EXPECT_EQ(page_->SelectedEvent, 1) << "after a table tap the arrows step events";
}

TEST_F(EventMapPageTest, NewThresholdsJudgeEverySlotAgain) {
    // Above the default splice threshold as far as slot 0's 0.1 dB events are concerned, this
    // different loss lets the last check tell the two slots apart.
    EventTable.EventLoss[1][0] = 0.25f;
    Open();
    EXPECT_EQ(page_->Verdict(0), kVerdictPass);
    // Changing a threshold does nothing by itself; the verdicts change when RefreshAllVerdicts
    // runs. A splice of 0.1 dB is above 0.05 dB and now fails.
    TestParameters.SpliceLossThreshold = 0.05f;
    page_->RefreshAllVerdicts();
    EXPECT_EQ(page_->Verdict(0), kVerdictFail) << "the shown slot";
    EXPECT_EQ(page_->Slots[1].UnknownCount, 1);
    TestParameters.SpliceLossThreshold = 0.3f;
    page_->RefreshAllVerdicts();
    EXPECT_EQ(page_->Verdict(0), kVerdictPass);
    // Slot 1 was judged again while slot 0 was shown, so its verdict must be right without another
    // refresh.
    page_->NextSlot();
    EXPECT_EQ(page_->Verdict(0), kVerdictPass) << "0.25 dB is now within the splice threshold";
}

TEST_F(EventMapPageTest, ResetForNewTestAsksFirstAndIsRefusedWhileATestRuns) {
    Open();
    // While a test runs the reset is refused before any question is asked, so neither a message
    // nor a cleared table may appear.
    host_.busy = true;
    page_->ResetForNewTest();
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(EventTable.EventCount[0], 12);
    host_.busy = false;
    // The question comes before anything is cleared: after Cancel the message has been recorded
    // and the 12 events are still there.
    host_.answer = ui::IDCANCEL;
    page_->ResetForNewTest();
    EXPECT_EQ(host_.messages, std::vector<uint32_t>{29});
    EXPECT_EQ(EventTable.EventCount[0], 12) << "not confirmed";
    host_.answer = ui::IDOK;
    page_->ResetForNewTest();
    // The reset clears measurements, not settings: the wavelength mask survives, while events,
    // samples and the measured marks go.
    EXPECT_EQ(TestParameters.WavelengthMask, 3);
    EXPECT_EQ(EventTable.EventCount[0], 0);
    EXPECT_EQ(TraceSamples[0][0], 0);
    EXPECT_EQ(page_->Slots[0].Measured, 0);
    EXPECT_EQ(page_->TouchZone, kZoneMapBand);
    EXPECT_EQ(DataSource, kTracesMeasured);
    // The two messages are the cancelled question and the confirmed one. This third reset finds
    // empty slots and adds none.
    page_->ResetForNewTest();
    EXPECT_EQ(host_.messages.size(), 2u) << "nothing to lose: no question";
}

TEST_F(EventMapPageTest, DuringATestASlotTapOnlyChangesTheView) {
    Open();
    host_.busy = true;
    EventTable.EventCount[1] = 0; // its wavelength is being measured
    const EventMapRects r = page_->Rects();
    const int row = MapBandRowHeight(r.mapBand);
    // Aims 5 pixels into the second row under the band's header, which belongs to slot 1.
    TapPage(100, r.mapBand.top + kMapBandHeader + row + 5);
    EXPECT_EQ(page_->CurrentSlot, 1);
    EXPECT_EQ(page_->TouchZone, kZoneMapBand);
    EXPECT_EQ(page_->Slots[0].EventCount, 12) << "nothing analysed or cleared";
    // New events reach the slot's summary through FinishTestSlot; writing the table alone does not
    // update it.
    SetEvents(1, 3);
    page_->FinishTestSlot(1);
    EXPECT_EQ(page_->Slots[1].Measured, 1);
    EXPECT_EQ(page_->Slots[1].EventCount, 3);
    // Following the test to slot 0 changes the shown slot and must leave the finished summary of
    // slot 1 as it is.
    page_->FollowTestSlot(0);
    EXPECT_EQ(page_->Slots[1].EventCount, 3);
    EXPECT_EQ(page_->CurrentSlot, 0);
    // The fourth row has no slot behind it, since the test has two, so the shown slot stays.
    TapPage(100, r.mapBand.top + kMapBandHeader + 3 * row + 5);
    EXPECT_EQ(page_->CurrentSlot, 0) << "a row past the test's slots";
}

TEST_F(EventMapPageTest, ProgressPastTheEndKeepsTheBarInside) {
    Open();
    // Progress may overshoot and must be limited when the bar is drawn: at 110 the bar is full,
    // with pixel 469 filled and pixel 485 still black.
    TestProgress = 110;
    // Progress is a plain global that notifies nobody, so the page has to be invalidated and
    // painted before its pixels are read.
    page_->Invalidate(false);
    ui_.Idle();
    const EventMapRects r = page_->Rects();
    const int barY = kPageTop + r.table.top + 85;
    EXPECT_EQ(ui_.Pixel(469, barY), gfx::RGB(255, 201, 14));
    EXPECT_EQ(ui_.Pixel(485, barY), gfx::RGB(0, 0, 0)) << "nothing drawn past the right cap";
    TestProgress = 0;
    page_->Invalidate(false);
    ui_.Idle();
    EXPECT_EQ(ui_.Pixel(75, barY), gfx::RGB(255, 0, 0)) << "an empty bar";
}

TEST_F(EventMapPageTest, DumpsTheViewEverySlotAndEveryEvent) {
    Open();
    std::ostringstream out;
    // The dump is asked for without naming a page, so the open page has to contribute its own
    // lines.
    display::WriteDump(out);
    const std::string dump = out.str();
    // The texts are matched as they stand: renaming a field or changing their order breaks these
    // checks.
    EXPECT_NE(dump.find("page event_map visible 1 map_mode 1 touch_zone 3 current_slot 0"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("event_map_slot 0 wavelength_nm 1310 measured 1 length_km 12.0000"),
              std::string::npos);
    // Event 2 of slot 1 is listed although slot 0 is the one shown.
    EXPECT_NE(dump.find("event_map_event 1 2 category 3 verdict"), std::string::npos);
}

// Traces without events (a re-entry, a loaded file) are analysed each at its own wavelength,
// whichever wavelength the settings hold: the 1550 nm bend shows only against 1310 nm.
TEST_F(EventMapPageTest, EachSlotIsAnalysedAtItsOwnWavelength) {
    TestParameters.RangeIndex = 5; // 10 ns a point: the synthesizer's spacing
    TestParameters.PulseIndex = 6; // 160 ns
    TestParameters.WavelengthCode = kWavelengthCode1310;
    // With no events left in the table, the page has to analyse the traces itself when it opens.
    EventTable = EventTableData{};
    for (int slot = 0; slot < 2; ++slot) {
        const int nm = slot == 0 ? 1310 : 1550;
        // Each slot gets a trace made for its own wavelength. The 160 ns pulse must match the
        // pulse index set above.
        TraceSamples[slot] =
            dev::SynthesizeTrace(fixtures::RequestFor(fixtures::MixedEvents(), nm, 160)).samples;
    }
    TraceAnalyzer engine;
    // The engine has to be in the host before Open, because the analysis runs during the opening.
    host_.engine = &engine;
    Open();
    EXPECT_EQ(EventTable.AnalysedWavelengthCode[0], kWavelengthCode1310);
    EXPECT_EQ(EventTable.AnalysedWavelengthCode[1], kWavelengthCode1550);
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1310) << "the settings keep theirs";
    // The index of the bend is not known in advance, so it is looked up by its distance, within
    // 0.1 km of 6 km.
    int bend = -1;
    for (int i = 0; i < EventTable.EventCount[1]; ++i) {
        if (std::abs(EventTable.EventDistance[1][i] - 6.0f) < 0.1f) {
            bend = i;
        }
    }
    // A failed search must stop the test here, as the result is used as an index below.
    ASSERT_GE(bend, 0);
    // Category answers for the shown slot, so the second slot has to be shown first.
    page_->NextSlot();
    EXPECT_EQ(page_->Category(bend), kCategoryBend);
    EXPECT_EQ(page_->Slots[1].EventCount, EventTable.EventCount[1]);
}

TEST_F(EventMapPageTest, ALoadedFileGivesTheSlotsItsWavelengthsAndSpacings) {
    DataSource = kTracesFromFile;
    TestParameters.TraceCount = 3;
    // With a file as the source these codes replace the module's 1310 and 1550 nm. They must be in
    // the host before the page opens.
    host_.loaded.wavelengthCode = {kWavelengthCode1550, kWavelengthCode850, 99, 0};
    // Spacings are stored in millionths: 2000000 is read back as 2.0.
    host_.loaded.spacing = {1000000, 2000000, 0, 0};
    host_.loadedSpacing = true;
    SetEvents(2, 4);
    Open();
    EXPECT_EQ(page_->Slots[0].WavelengthCode, kWavelengthCode1550);
    EXPECT_EQ(page_->Slots[1].WavelengthCode, kWavelengthCode850);
    EXPECT_EQ(page_->Slots[2].WavelengthCode, -1) << "a code past the table is no wavelength";
    // Having a trace and having a known wavelength are separate: the third slot counts as measured
    // although its code is -1.
    EXPECT_EQ(page_->Slots[2].Measured, 1);
    EXPECT_DOUBLE_EQ(page_->SlotSpacing(1), 2.0);
    // Painting must also cope with a measured slot that has no wavelength.
    ui_.Idle();
}
