/*
 * Drives the event-map page through key presses and taps on a simulated board and checks what the
 * page and the global event table hold afterwards. The fixture opens the page and runs a test to
 * its end; the cases then look events up by distance, because their index depends on what the
 * analysis found. Slot 0 holds the 1310 nm results and slot 1 the 1550 nm ones. A finished test
 * leaves the view on slot 1, which the later key presses count on.
 */
#include "KeyFixture.h"
#include "acquisition/OtdrTestControl.h"
#include "analysis/EventTable.h"
#include "settings/PassThresholdDialog.h"
#include "views/EventMapPage.h"

#include <algorithm>
#include <cmath>

namespace {

// The default link's bend lies 16 km down the fibre.
constexpr double kBendKm = 16.0;

// Gives the index of the first event less than 0.1 km from the distance, or -1 when the slot has
// none there.
int EventNear(int slot, double km) {
    for (int i = 0; i < EventTable.EventCount[slot]; ++i) {
        if (std::abs(EventTable.EventDistance[slot][i] - km) < 0.1) {
            return i;
        }
    }
    return -1;
}

} // namespace

// The event-map mode on the default module (1310 and 1550 nm) and the default link.
class EventMapMode : public KeyFixture {
protected:
    void StartOnEventMap(dev::BoardOptions options = {}) {
        Start({}, options);
        ui_->Key(ui::kKeySoft5);
        ASSERT_EQ(dialog_->ScreenCode, kScreenEventMap);
        ASSERT_NE(dialog_->EventMap, nullptr);
    }

    // Starts the test and runs the clock until it has ended or a box asks; `during` runs once
    // while the automatic test stages the first wavelength.
    void RunTest(const std::function<void()>& during = {}) {
        ui_->Key(ui::kKeyTest);
        bool ran = false;
        // Waits in steps of 100 ms, at most 9000 of them or 900 s of the instrument's time. All
        // three test flags must be at rest before the run counts as over, and a box ends the wait
        // early because it needs an answer.
        for (int s = 0; s < 9000 && dialog_->Prompt == nullptr &&
                        (TestRunning == 1 || TestSessionActive == 1 || TestProgress >= 0);
             ++s) {
            // The hook waits for progress 20 on the first trace, so it acts in the middle of that
            // measurement, and ran keeps it from firing again on later steps.
            if (during && !ran && CurrentTrace == 0 && TestProgress >= 20 &&
                dialog_->AutoStage != kNoAutoStage) {
                during();
                ran = true;
            }
            ui_->Wait(100);
        }
    }

    // Valid only once StartOnEventMap has opened the page, as the pointer is dereferenced
    // unchecked.
    EventMapPage& Map() { return *dialog_->EventMap; }
};

TEST_F(EventMapMode, TheTestMeasuresEveryWavelengthAndJudgesEachEvent) {
    StartOnEventMap();
    RunTest();
    ASSERT_EQ(dialog_->Prompt, nullptr);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        const EventMapSlot& s = Map().Slots[slot];
        EXPECT_EQ(s.Measured, 1);
        EXPECT_GE(s.EventCount, 3);
        EXPECT_EQ(s.EventCount, EventTable.EventCount[slot]);
        EXPECT_NEAR(s.FibreLengthKm, 20.0, 0.05);
    }
    EXPECT_EQ(Map().Slots[0].WavelengthCode, kWavelengthCode1310);
    EXPECT_EQ(Map().Slots[1].WavelengthCode, kWavelengthCode1550);
    EXPECT_EQ(Map().CurrentSlot, 1) << "the view followed the test";
    const int bend = EventNear(1, kBendKm);
    ASSERT_GE(bend, 0);
    EXPECT_EQ(Map().Category(bend), kCategoryBend) << "the 1550 nm bend is flagged";
    EXPECT_EQ(Map().Verdict(bend), kVerdictPass) << "1.1 dB, below the bend threshold";
    const int connector = EventNear(1, 8.0);
    ASSERT_GE(connector, 0);
    EXPECT_EQ(Map().Category(connector), kCategoryReflective);
    const int splice = EventNear(1, 12.0);
    ASSERT_GE(splice, 0);
    EXPECT_EQ(Map().Category(splice), kCategorySplice) << "a splice loses alike at both";
    EXPECT_EQ(Map().Category(Map().ShownEventCount() - 1), kCategoryFibreEnd);

    // With two slots, OK on the map steps from slot 1 round to slot 0, and the next OK leads back
    // to slot 1.
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(Map().CurrentSlot, 0);
    const int bendAt1310 = EventNear(0, kBendKm);
    // The bend may go undetected at 1310 nm, so its absence is accepted; if it is found, it must
    // not be classed as a bend.
    if (bendAt1310 >= 0) {
        EXPECT_NE(Map().Category(bendAt1310), kCategoryBend) << "no bend check at 1310 nm";
    }
    ui_->Key(ui::kKeyRight);
    EXPECT_EQ(Map().SelectedEvent, 1);
    // Selecting an event also puts the first cursor on that event's sample.
    EXPECT_EQ(Map().Model.Cursors.CursorSample[0], EventTable.EventPosition[0][1]);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(Map().CurrentSlot, 1);
    EXPECT_EQ(Map().SelectedEvent, 0) << "each slot starts at its first event";
}

TEST_F(EventMapMode, TheViewKeyAndTheMarkerKeyWorkTheTraceView) {
    StartOnEventMap();
    RunTest();
    // Soft key 5 switches between map and trace view. In the trace view the right key zooms, where
    // in the map it would select the next event.
    ui_->Key(ui::kKeySoft5);
    EXPECT_EQ(Map().MapMode, kTraceView);
    EXPECT_EQ(Map().TouchZone, kZoneTrace);
    ui_->Key(ui::kKeyRight);
    EXPECT_EQ(Map().Model.Cursors.HorizontalZoom, 2);
    ui_->Key(ui::kKeyUp);
    EXPECT_EQ(Map().Model.VerticalLevel, 1);
    ui_->Key(ui::kKeyMarker);
    EXPECT_EQ(Map().Model.ActiveCursor, 1);
    ui_->Key(ui::kKeySoft5);
    EXPECT_EQ(Map().MapMode, kMapView);
}

TEST_F(EventMapMode, NewPassThresholdsChangeTheVerdictsAtOnce) {
    StartOnEventMap();
    RunTest();
    const int splice = EventNear(1, 12.0);
    ASSERT_GE(splice, 0);
    ASSERT_EQ(Map().Verdict(splice), kVerdictPass);
    // Taken before the thresholds change, to show that stricter limits turn passes into fails
    // without making any verdict unknown.
    const int unknownBefore = Map().Slots[0].UnknownCount;
    ui_->Key(ui::kKeySoft4);
    ASSERT_TRUE(dialog_->PassThreshold->IsWindowVisible());
    // The values are written straight into the panel's fields; the OK key below carries them into
    // TestParameters and has the events judged again.
    dialog_->PassThreshold->SpliceLoss = 0.02f;
    dialog_->PassThreshold->BendLoss = 0.5f;
    ui_->Key(ui::kKeyOk);
    EXPECT_FALSE(dialog_->PassThreshold->IsWindowVisible());
    EXPECT_FLOAT_EQ(TestParameters.SpliceLossThreshold, 0.02f);
    EXPECT_EQ(Map().Verdict(splice), kVerdictFail);
    EXPECT_EQ(Map().Verdict(EventNear(1, kBendKm)), kVerdictFail) << "1.1 dB past 0.5 dB";
    EXPECT_EQ(Map().Slots[0].UnknownCount, unknownBefore) << "no splice verdict is unknown";
    EXPECT_EQ(Map().CurrentSlot, 1) << "OK closed the panel, it chose no slot";
}

// The user looks at the second slot while the first wavelength is measured: its results still
// land in the first slot, which is then measured, and the view follows the test on.
TEST_F(EventMapMode, ResultsLandInTheSlotMeasuredWhicheverSlotIsShown) {
    StartOnEventMap();
    const EventMapRects r = Map().Rects();
    // Adding the band's header and one row height to its top skips the first row, and 5 more
    // pixels put the tap inside the second.
    const int secondRowY = 29 + r.mapBand.top + kMapBandHeader + MapBandRowHeight(r.mapBand) + 5;
    bool looked = false;
    RunTest([&] {
        ui_->Tap(100, secondRowY);
        EXPECT_EQ(Map().CurrentSlot, 1) << "the view changes";
        EXPECT_EQ(Map().Slots[1].Measured, 0);
        // Slot 1 has no results yet, so the page must show nothing rather than the events of the
        // slot being measured.
        EXPECT_EQ(Map().ShownEventCount(), 0);
        looked = true;
    });
    // Without this check the test could pass although the tap never happened.
    ASSERT_TRUE(looked);
    ASSERT_EQ(dialog_->Prompt, nullptr);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Map().Slots[slot].Measured, 1);
        EXPECT_GT(Map().Slots[slot].EventCount, 0);
        EXPECT_EQ(Map().Slots[slot].EventCount, EventTable.EventCount[slot]);
    }
    EXPECT_EQ(Map().CurrentSlot, 1);
    // Categories and verdicts belong to one slot at a time, so they must have been worked out
    // again for the slot now in view.
    EXPECT_EQ(Map().ClassifiedSlot, 1) << "the verdicts shown are the shown slot's";
}

TEST_F(EventMapMode, AFailedWavelengthIsNotShownMeasured) {
    dev::BoardOptions options;
    ASSERT_EQ(dev::ApplyBoardFault("done-fails-after=60", options), "");
    StartOnEventMap(options);
    RunTest();
    // The fault raises a box, which is also what ends the wait in RunTest. The first wavelength
    // was already complete by then and keeps its results.
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(Map().Slots[0].Measured, 1);
    EXPECT_EQ(Map().Slots[1].Measured, 0);
    EXPECT_EQ(Map().ShownEventCount(), 0) << "the failed slot shows no events";
    ui_->Key(ui::kKeyOk);
}
