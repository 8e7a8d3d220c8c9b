#include "KeyFixture.h"
#include "analysis/EventTable.h"
#include "analysis/TraceAnalyzer.h"
#include "app/EventEditing.h"
#include "files/TraceSource.h"
#include "support/FibreFixtures.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"

#include <vector>

namespace {

constexpr uint16_t kCode1550 = 6;
constexpr uint16_t kRange16Km = 5; // 10 ns a point, the synthesizer's default spacing
constexpr uint16_t kPulse160Ns = 6;

std::vector<int> ShownPositions() {
    std::vector<int> out;
    for (int n = 0; n < EventTable.EventCount[0]; ++n) {
        out.push_back(EventTable.EventPosition[0][n]);
    }
    return out;
}

} // namespace

// A measured connector link on the event analysis page.
class MainDialogEvents : public KeyFixture {
protected:
    void StartOnEventAnalysis(uint16_t pulseIndex = kPulse160Ns) {
        StartOnOtdr();
        TestParameters.WavelengthCode = kCode1550;
        TestParameters.RangeIndex = kRange16Km;
        TestParameters.PulseIndex = pulseIndex;
        TestParameters.MeasureMode = kModeAverage;
        dev::SynthesisRequest request =
            fixtures::RequestFor(fixtures::ConnectorAndEnd(), 1550, PulseWidthNs[pulseIndex]);
        TraceSamples[0] = dev::SynthesizeTrace(request).samples;
        CurrentTrace = 0;
        DataSource = kTracesMeasured;
        ui_->Key(ui::kKeySoft5);
        ASSERT_EQ(dialog_->ScreenCode, kScreenEventAnalysis);
        ASSERT_GE(EventTable.EventCount[0], 2);
        ASSERT_NE(dialog_->EventList, nullptr);
    }

    void PutCursorA(int sample) {
        ui_->OnUi([&] {
            dialog_->PlaceCursor(0, sample);
            dialog_->TraceGraph->Model.ActiveCursor = 0;
        });
    }

    // Opens the editor with the soft key of `row` (add 1, change 2) and confirms with OK.
    void EditWithOk(int row) {
        ui_->Key(ui::kKeySoft1 + row);
        ASSERT_NE(dialog_->EventEdit, nullptr);
        EXPECT_EQ(dialog_->EventList, nullptr);
        ui_->Key(ui::kKeyOk);
        EXPECT_EQ(dialog_->EventEdit, nullptr);
        ASSERT_NE(dialog_->EventList, nullptr);
        EXPECT_EQ(dialog_->ScreenCode, kScreenEventAnalysis);
    }
};

TEST_F(MainDialogEvents, AnalysisPutsTheCursorsOnTheFibre) {
    StartOnEventAnalysis();
    const TraceCursorState& c = Cursors();
    const int last = EventTable.EventCount[0] - 1;
    EXPECT_EQ(c.CursorSample[0], 0);
    EXPECT_EQ(c.CursorSample[1], EventTable.EventPosition[0][last]);
    EXPECT_EQ(c.CursorColumn[1], (c.CursorSample[1] - c.WindowStart) * c.HorizontalZoom / 32);
    EXPECT_FALSE(dialog_->InfoBar->IsWindowVisible());
    EXPECT_EQ(dialog_->SoftKey(1026)->GetWindowText(), "显示条件");
}

TEST_F(MainDialogEvents, AddAtAFreeSampleMeasuresTheNewEvent) {
    StartOnEventAnalysis();
    std::vector<int> before = ShownPositions();
    const int free = (before[0] + before[1]) / 2;
    PutCursorA(free);
    EditWithOk(1);
    std::vector<int> after = ShownPositions();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[1], free);
    EXPECT_NEAR(EventTable.EventDistance[0][1], free * MetresPerSample / 1000.0, 0.01);
}

// What an event carries, for comparing the table before and after an edit.
struct EventValues {
    int pos;
    float loss;
    float reflectance;
    float attenuation;
    float cumulative;
    bool operator==(const EventValues&) const = default;
};

std::vector<EventValues> ShownValues() {
    std::vector<EventValues> out;
    for (int n = 0; n < EventTable.EventCount[0]; ++n) {
        out.push_back({EventTable.EventPosition[0][n], EventTable.EventLoss[0][n],
                       EventTable.EventReflectance[0][n], EventTable.EventAvgLoss[0][n],
                       EventTable.EventCumulativeLoss[0][n]});
    }
    return out;
}

void PrintTo(const EventValues& v, std::ostream* os) {
    *os << "{pos " << v.pos << " loss " << v.loss << " refl " << v.reflectance << " att "
        << v.attenuation << " cum " << v.cumulative << "}";
}

// An event put at the very start (in the launch dead zone) or at the last sample has no
// window of its own: it is measured with what the trace holds there and leaves every other
// event as the analysis measured it, on the long analysis (160 ns) and on the short one (5 ns).
// The same goes for a re-measurement with nothing changed.
TEST_F(MainDialogEvents, EventsAtTheTraceEndsLeaveTheOthersAsTheyWere) {
    for (const uint16_t pulse : {kPulse160Ns, uint16_t{1}}) {
        SCOPED_TRACE(PulseWidthNs[pulse]);
        StartOnEventAnalysis(pulse);
        const std::vector<EventValues> analysed = ShownValues();
        PutCursorA(analysed[0].pos);
        EditWithOk(1); // onto an event: nothing is added, all is measured again
        EXPECT_EQ(ShownValues(), analysed);

        PutCursorA(0);
        EditWithOk(1);
        std::vector<EventValues> after = ShownValues();
        ASSERT_EQ(after.size(), analysed.size() + 1);
        EXPECT_EQ(after.front(), (EventValues{0, 0.0F, 0.0F, 0.0F, 0.0F}));
        EXPECT_NE(EventTable.EventFlags[0][0] & AttenuationNotMeasured, 0);
        EXPECT_EQ(std::vector<EventValues>(after.begin() + 1, after.end()), analysed);

        PutCursorA(kLastSample);
        EditWithOk(1);
        after = ShownValues();
        ASSERT_EQ(after.size(), analysed.size() + 2);
        EXPECT_EQ(std::vector<EventValues>(after.begin() + 1, after.end() - 1), analysed);
        const EventValues& tail = after.back();
        EXPECT_EQ(tail.pos, kLastSample);
        EXPECT_EQ(tail.loss, 0.0F);
        EXPECT_EQ(tail.cumulative, analysed.back().cumulative) << "nothing adds past the end";
        TearDown();
        SetUp();
    }
}

TEST_F(MainDialogEvents, AddAtAnOccupiedSampleChangesNothing) {
    StartOnEventAnalysis();
    std::vector<int> before = ShownPositions();
    PutCursorA(before[1]);
    EditWithOk(1);
    EXPECT_EQ(ShownPositions(), before);
}

TEST_F(MainDialogEvents, ChangeMovesTheSelectedEventOrDropsItOntoAnother) {
    StartOnEventAnalysis();
    std::vector<int> before = ShownPositions();
    ASSERT_GE(before.size(), 2u);
    // Move the first event a little further.
    dialog_->EventList->SelectedRow = 0;
    const int moved = before[0] + 40;
    ASSERT_LT(moved, before[1]);
    PutCursorA(moved);
    EditWithOk(2);
    std::vector<int> after = ShownPositions();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], moved);

    // Onto the next event: the moved one goes.
    dialog_->EventList->SelectedRow = 0;
    PutCursorA(after[1]);
    EditWithOk(2);
    EXPECT_EQ(ShownPositions().size(), before.size() - 1);
}

TEST_F(MainDialogEvents, DeleteNeedsASelectedRow) {
    StartOnEventAnalysis();
    std::vector<int> before = ShownPositions();
    dialog_->EventList->SelectedRow = -1;
    ui_->Key(ui::kKeySoft4);
    EXPECT_EQ(ShownPositions(), before);
    dialog_->EventList->SelectedRow = 0;
    ui_->Key(ui::kKeySoft4);
    std::vector<int> after = ShownPositions();
    EXPECT_EQ(after, std::vector<int>(before.begin() + 1, before.end()));
    ASSERT_NE(dialog_->EventList, nullptr);
    EXPECT_TRUE(dialog_->EventList->IsWindowVisible());
}

TEST_F(MainDialogEvents, The199thEventCannotBeAdded) {
    StartOnEventAnalysis();
    ClearEventSlot(0);
    EventTable.EventCount[0] = kMaxEditedEvents;
    for (int n = 0; n < kMaxEditedEvents; ++n) {
        EventTable.EventPosition[0][n] = static_cast<uint16_t>(100 + 50 * n);
    }
    PutCursorA(75);
    ui_->Key(ui::kKeySoft2);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->Analyzer->EventList[0], kMaxEditedEvents);
    EXPECT_LE(EventTable.EventCount[0], kMaxEditedEvents);
    for (int k = 1; k <= dialog_->Analyzer->EventList[0]; ++k) {
        EXPECT_NE(ListedPosition(dialog_->Analyzer->EventList[k]), 75);
    }
}

// The list's up and down keys walk the events and take cursor A along.
TEST_F(MainDialogEvents, UpAndDownWalkTheEventList) {
    StartOnEventAnalysis();
    const int count = EventTable.EventCount[0];
    dialog_->EventList->SelectedRow = 0;
    for (int row = 1; row < count + 2; ++row) {
        ui_->Key(ui::kKeyDown);
        const int expected = std::min(row, count - 1);
        EXPECT_EQ(dialog_->EventList->SelectedRow, expected);
        EXPECT_EQ(Cursors().CursorSample[0], EventTable.EventPosition[0][expected]);
    }
    ui_->Key(ui::kKeyUp);
    EXPECT_EQ(dialog_->EventList->SelectedRow, count - 2);
}

TEST_F(MainDialogEvents, ChangeWithoutEventsDoesNotOpenTheEditor) {
    StartOnOtdr();
    TraceSamples[0].fill(0);
    ui_->Key(ui::kKeySoft5);
    ASSERT_EQ(dialog_->ScreenCode, kScreenEventAnalysis);
    EXPECT_EQ(EventTable.EventCount[0], 0);
    ui_->Key(ui::kKeySoft3);
    EXPECT_EQ(dialog_->EventEdit, nullptr);
    ui_->Key(ui::kKeySoft4);
    EXPECT_EQ(EventTable.EventCount[0], 0);
    // The list key closes the list and gives the information bar back.
    ui_->Key(ui::kKeySoft1);
    EXPECT_EQ(dialog_->EventList, nullptr);
    EXPECT_TRUE(dialog_->InfoBar->IsWindowVisible());
    EXPECT_EQ(dialog_->SoftKey(1026)->GetWindowText(), "事件列表");
}

// On the event map an analysis of a trace without events sums the slot up as zeros.
TEST_F(MainDialogEvents, EventMapSummaryOfAnEmptyTraceIsZeros) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft5);
    ASSERT_NE(dialog_->EventMap, nullptr);
    EventMapSlot& slot = dialog_->EventMap->Slots[0];
    slot.FibreLengthKm = 9;
    slot.EventCount = 9;
    ui_->OnUi([&] { dialog_->ShowEventAnalysis(1); });
    EXPECT_EQ(slot.EventCount, 0);
    EXPECT_EQ(slot.FibreLengthKm, 0.0f);
    EXPECT_EQ(slot.LinkLossDb, 0.0f);
    EXPECT_EQ(dialog_->ScreenCode, kScreenEventMap);
}

// A row tap puts the active cursor on its event; change and delete then act on that row, the
// one shown highlighted.
TEST_F(MainDialogEvents, RowTapsMoveTheCursorAndEditsActOnTheHighlightedEvent) {
    StartOnEventAnalysis();
    const std::vector<int> before = ShownPositions();
    ASSERT_GE(before.size(), 2u);
    SkinListCtrl& list = dialog_->EventList->List();
    ui::Rect row;
    ASSERT_TRUE(list.GetItemRect(1, &row));
    const ui::Rect place = list.GetRectInParent();
    ui_->Tap(place.left + 100,
             EventListPage::kPageRect.top + place.top + (row.top + row.bottom) / 2);
    EXPECT_EQ(dialog_->EventList->SelectedRow, 1);
    const int active = dialog_->TraceGraph->Model.ActiveCursor;
    EXPECT_EQ(Cursors().CursorSample[active], before[1]);
    ui_->Key(ui::kKeySoft4);
    std::vector<int> expected = before;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(ShownPositions(), expected) << "the tapped event is the one deleted";
}

TEST_F(MainDialogEvents, TheEditorFollowsTheCursorKeys) {
    StartOnEventAnalysis();
    PutCursorA(1000);
    ui_->Key(ui::kKeySoft2);
    ASSERT_NE(dialog_->EventEdit, nullptr);
    EXPECT_EQ(dialog_->EventEdit->NewPosition, 1000);
    ui_->Key(ui::kKeyRight);
    EXPECT_EQ(dialog_->EventEdit->NewPosition, 1032) << "one column of 32 samples";
    ui_->Key(ui::kKeyMarker);
    EXPECT_EQ(dialog_->EventEdit->NewPosition, Cursors().CursorSample[1]);
    ui_->Key(ui::kKeyBack);
    EXPECT_EQ(dialog_->EventEdit, nullptr);
    EXPECT_NE(dialog_->EventList, nullptr);
}
