/*
 * Works the meter pages through keys, taps and waits on the main dialog, while a simulated board
 * supplies the light and logs what is written to it. Results are checked in three places: the
 * texts on the page, the global meter state and the board log. Most tests go to the menu, set the
 * port through Inject, Dark or Port, press keys, then wait for the timers to bring a reading. The
 * log is cleared just before the step under test, so that WritesTo and VflEdges return what that
 * step caused and nothing earlier.
 */
#include "KeyFixture.h"
#include "meters/CloudPage.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "meters/PowerMeterState.h"
#include "platform/ce/Format.h"
#include "settings/CalibrationEntryDialog.h"
#include "support/CaptionChecks.h"

#include <cmath>

// The meter modes from the main menu, as a user works them, against the simulated port.
class MeterModes : public KeyFixture {
protected:
    // Register addresses as they appear in the board log. A stopped meter leaves 127 in kOpmGain
    // and 0 in kReceiver.
    static constexpr uint32_t kOpmGain = 0xABC;
    static constexpr uint32_t kReceiver = 0xA94;
    static constexpr uint32_t kLaser = 0xA90;
    // Shared by meter and laser: stopping the meter clears bit 0x02, and bit 0x08 follows the
    // light source. The tests mask their own bit because the others may hold anything.
    static constexpr uint32_t kControl = 0xAAC;
    // The number of a GPIO line, not a register address; it is matched against GpioOutput entries
    // alone.
    static constexpr uint32_t kVflLine = 4;
    static constexpr uint32_t kMessageZeroFailed = 18;
    static constexpr uint32_t kMessageReferenceRefused = 20;

    // The meter state is global and outlasts a test. The base goes first, so whatever it may put
    // into these globals is overwritten here; offsets and references of zero make a reading equal
    // to its relative value.
    void SetUp() override {
        KeyFixture::SetUp();
        ResetPowerMeterState();
        OpmZeroOffset.fill(0);
        OpmReference.fill(0);
    }
    // The reset comes after the base has been taken down, so meter state changed while closing
    // does not reach the next test.
    void TearDown() override {
        KeyFixture::TearDown();
        ResetPowerMeterState();
    }

    // Reads the current options, changes some and writes them all back, so fields the callback
    // leaves alone keep their values. The loss test relies on this when it raises the cord loss
    // and stays in loopback.
    void Port(const std::function<void(dev::OpmPortOptions&)>& change) {
        dev::OpmPortOptions port = dev::CurrentBoard().OpmPort();
        change(port);
        dev::CurrentBoard().SetOpmPort(port);
    }
    void Inject(double dbm, int nm) {
        Port([&](dev::OpmPortOptions& p) {
            p.input = dev::OpmInput::External;
            p.externalDbm = dbm;
            p.externalNm = nm;
        });
    }
    void Dark() {
        Port([](dev::OpmPortOptions& p) { p.input = dev::OpmInput::Dark; });
    }

    // The power meter from the menu, zeroed with the port dark.
    void EnterPowerMeterZeroed() {
        StartOnMenu();
        // The port must be dark before the zero starts, because the counts read during it become
        // the offsets. With stray light the zero fails and raises a prompt.
        Dark();
        ui_->Key(ui::kKeySoft4);
        ASSERT_EQ(dialog_->ScreenCode, kScreenPowerMeter);
        ui_->Key(ui::kKeySetup);
        ASSERT_EQ(dialog_->ScreenCode, kScreenPowerMeterSettings);
        ui_->Key(ui::kKeySoft1);
        ui_->Wait(5000);
        // A failed zero would have raised its prompt within this wait, so no prompt means the
        // offsets were stored.
        ASSERT_EQ(dialog_->Prompt, nullptr);
        ui_->Key(ui::kKeySoft5);
        ASSERT_EQ(dialog_->ScreenCode, kScreenPowerMeter);
    }

    std::string MeterText(int id) { return dialog_->PowerMeter->Text(id); }
    std::string LossText(int id) { return dialog_->LossTest->Text(id); }

    // Values come in log order, so back() is the state left behind and front() the first one
    // written. The check on the kind keeps out other entries whose address happens to be the same
    // number.
    static std::vector<uint32_t> WritesTo(uint32_t address) {
        std::vector<uint32_t> values;
        for (const BoardWrite& w : BoardWrites()) {
            if (w.kind == dev::BoardLogKind::Write && w.address == address) {
                values.push_back(w.value);
            }
        }
        return values;
    }

    // The fault locator's line: the time of every level change since the last clear.
    static std::vector<std::pair<uint64_t, uint32_t>> VflEdges() {
        std::vector<std::pair<uint64_t, uint32_t>> edges;
        for (const dev::BoardLogEntry& e :
             dev::CurrentBoard().Log().Of(dev::BoardLogKind::GpioOutput)) {
            if (e.address == kVflLine) {
                // Microseconds are cut to whole milliseconds, which shifts the gap between two
                // edges by less than 1 ms, well inside the 12 ms the tests allow.
                edges.emplace_back(e.timeUs / 1000, e.value);
            }
        }
        return edges;
    }
};

TEST_F(MeterModes, PowerMeterReadsRangesAndStops) {
    EnterPowerMeterZeroed();
    // The zero stored the detector's dark counts of each range, and wrote them to its file.
    EXPECT_GT(OpmZeroOffset[7], OpmZeroOffset[0]);
    EXPECT_LT(OpmZeroOffset[7], 1536);

    Inject(-13.0, 1310);
    ui_->Key(ui::kKeySoft1);
    ui_->Wait(700);
    EXPECT_EQ(MeterText(PowerMeterDialog::kAbsoluteId), "-13.0");
    // The reference is still 0 dBm, so the relative value equals the absolute one.
    EXPECT_EQ(MeterText(PowerMeterDialog::kRelativeId), "-13.0");
    // -13 dBm is 10^-1.3 = 0.0501 mW, shown as 50.1 uW.
    EXPECT_EQ(MeterText(PowerMeterDialog::kLinearId), "50.1");
    EXPECT_EQ(MeterText(PowerMeterDialog::kLinearUnitId), "uW");
    EXPECT_NEAR(OpmPowerDbm, -13.0, 0.01);
    const uint16_t range = OpmGainRange;

    // More loss: the meter moves to a more sensitive range and reads on.
    Inject(-33.0, 1310);
    ui_->Wait(1500);
    EXPECT_GT(OpmGainRange, range);
    EXPECT_EQ(MeterText(PowerMeterDialog::kAbsoluteId), "-33.0");
    // -33 dBm is 10^-3.3 mW, about 0.5 uW, so the display steps down to nW.
    EXPECT_EQ(MeterText(PowerMeterDialog::kLinearUnitId), "nW");

    // Nothing on the port: no number.
    Dark();
    ui_->Wait(3000);
    EXPECT_EQ(MeterText(PowerMeterDialog::kAbsoluteId), "*.**");
    // The lost signal shows in the global count as well as on the page, so code reading
    // OpmReadingCounts must test for this value.
    EXPECT_EQ(OpmReadingCounts, kOpmInvalidCounts);

    ClearBoardLog();
    ui_->Key(ui::kKeySoft1);
    EXPECT_EQ(OpmMeasuring, 0);
    // Stopping parks the detector with a single gain write; the whole list is compared, so a
    // second write would fail the test.
    EXPECT_EQ(WritesTo(kOpmGain), std::vector<uint32_t>{127});
    EXPECT_EQ(WritesTo(kReceiver), std::vector<uint32_t>{0});
    EXPECT_EQ(WritesTo(kControl).back() & 0x02, 0u);
    ui_->Wait(1000);
    // A measurement still running would have written the gain register again during this second.
    EXPECT_TRUE(WritesTo(kOpmGain).size() == 1) << "no readings once stopped";
}

TEST_F(MeterModes, StrayLightFailsTheZeroAndKeepsTheOffsets) {
    StartOnMenu();
    // Values unlike those of a fresh zero, so that a partial overwrite by the failing zero would
    // show in the comparison below.
    OpmZeroOffset = {1, 1, 2, 2, 3, 5, 9, 17};
    Port([](dev::OpmPortOptions& p) {
        p.input = dev::OpmInput::Dark;
        p.strayCounts = 2000;
    });
    ui_->Key(ui::kKeySoft4);
    ui_->Key(ui::kKeySetup);
    ui_->Key(ui::kKeySoft1);
    ui_->Wait(1000);
    EXPECT_TRUE(dialog_->PowerMeter->Progress.HasVisibleStyle()) << "the zero shows its progress";
    EXPECT_EQ(dialog_->Prompt, nullptr);
    // Polls in steps of 500 ms, up to 5 s more, so the test does not depend on the exact moment
    // the zero gives up.
    for (int s = 0; s < 10 && dialog_->Prompt == nullptr; ++s) {
        ui_->Wait(500);
    }
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageZeroFailed);
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(OpmZeroOffset, (std::array<double, 8>{1, 1, 2, 2, 3, 5, 9, 17}));
    EXPECT_FALSE(dialog_->PowerMeter->Progress.HasVisibleStyle());
    EXPECT_EQ(dev::CurrentBoard().RegisterValue(kOpmGain), 127) << "the detector parked";
}

TEST_F(MeterModes, ReferenceAndItsRefusal) {
    EnterPowerMeterZeroed();
    ui_->Key(ui::kKeySoft3); // no reading yet, power 0 dBm: taken as it stands
    EXPECT_EQ(MeterText(PowerMeterDialog::kReferenceId), "0.00 dBm");
    Inject(30.0, 1310); // beyond what the meter accepts as a reference
    ui_->Key(ui::kKeySoft1);
    ui_->Wait(2000);
    // The second press stops the meter. The reference is then taken from the last reading, 30 dBm,
    // and refused.
    ui_->Key(ui::kKeySoft1);
    ui_->Key(ui::kKeySoft3);
    ASSERT_NE(dialog_->Prompt, nullptr);
    EXPECT_EQ(MessageId, kMessageReferenceRefused);
    ui_->Key(ui::kKeyOk);

    Inject(-5.5, 1550);
    ui_->Key(ui::kKeySoft2); // 1310 -> 1550 nm
    ui_->Key(ui::kKeySoft1);
    ui_->Wait(700);
    ui_->Key(ui::kKeySoft3);
    EXPECT_EQ(MeterText(PowerMeterDialog::kReferenceId), "-5.50 dBm");
    // Relative is absolute minus reference: -5.5 - (-5.5) = 0. At -8.5 dBm below it becomes -8.5 +
    // 5.5 = -3.00.
    EXPECT_EQ(MeterText(PowerMeterDialog::kRelativeId), "0.00");
    // References are kept per wavelength index; 1310 nm is index 2 and 1550 nm is index 3.
    EXPECT_NEAR(OpmReference[3], -5.5, 0.01);
    Inject(-8.5, 1550);
    ui_->Wait(700);
    EXPECT_EQ(MeterText(PowerMeterDialog::kRelativeId), "-3.00");
    ui_->Key(ui::kKeySoft4);
    EXPECT_EQ(OpmReference[3], 0.0);
    EXPECT_EQ(MeterText(PowerMeterDialog::kReferenceId), "0.00 dBm");
}

TEST_F(MeterModes, RangeAndAverageChoicesAreStoredAndRefusedWhileMeasuring) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft4);
    ui_->Key(ui::kKeySetup);
    ui_->Key(ui::kKeySoft3);
    ASSERT_EQ(dialog_->ScreenCode, kScreenPowerMeterRange);
    EXPECT_TRUE(dialog_->PowerMeter->RangeList.IsWindowVisible());
    for (int i = 0; i < 3; ++i) {
        ui_->Key(ui::kKeyDown);
    }
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->ScreenCode, kScreenPowerMeterSettings);
    EXPECT_EQ(OpmManualRange, 1);
    // The list starts with the automatic entry and range 0 comes next, so three steps down select
    // range 2.
    EXPECT_EQ(OpmGainRange, 2);
    EXPECT_FALSE(dialog_->PowerMeter->RangeList.HasVisibleStyle());

    ui_->Key(ui::kKeySoft2);
    ASSERT_EQ(dialog_->ScreenCode, kScreenPowerMeterAverage);
    ui_->Key(ui::kKeyUp);
    // Setup confirms the choice here, as OK does in the range list.
    ui_->Key(ui::kKeySetup);
    EXPECT_EQ(OpmAverageIndex, 4);

    ui_->Key(ui::kKeySoft3);
    ui_->Key(ui::kKeyUp);
    ui_->Key(ui::kKeyUp);
    ui_->Key(ui::kKeyUp);
    ui_->Key(ui::kKeyOk); // back to automatic
    EXPECT_EQ(OpmManualRange, 0);
    // Going back to automatic also replaces the manual range 2 with range 4 as the starting point.
    EXPECT_EQ(OpmGainRange, 4);

    ui_->Key(ui::kKeySoft5);
    ui_->Key(ui::kKeySoft1); // measuring: the settings stay shut
    ui_->Key(ui::kKeySetup);
    EXPECT_EQ(dialog_->ScreenCode, kScreenPowerMeter);
    // Called directly, past the settings page that the key could not open, which shows that
    // OpenOpmRange refuses by itself while measuring.
    ui_->OnUi([&] { dialog_->OpenOpmRange(); });
    EXPECT_EQ(dialog_->ScreenCode, kScreenPowerMeter);
    EXPECT_FALSE(dialog_->PowerMeter->RangeList.HasVisibleStyle());
}

// "Average Time:" ran under the choice beside it: every one-line text of the power meter draws
// whole in its place, the choices' labels included.
TEST_F(MeterModes, PowerMeterTextsFitTheirPlaces) {
    StartOnMenu();
    // Set before the page is opened, so that its labels come up in English.
    UiLanguage = 1;
    ui_->Key(ui::kKeySoft4);
    ui_->Key(ui::kKeySetup);
    ui_->Key(ui::kKeySoft2);
    ASSERT_EQ(dialog_->ScreenCode, kScreenPowerMeterAverage);
    PowerMeterDialog& page = *dialog_->PowerMeter;
    EXPECT_EQ(page.AverageLabel.GetWindowText(), "Average Time:");
    for (ui::Window* w : page.GetChildren()) {
        // SS_CENTERIMAGE goes with a single, vertically centred line; statics without it may wrap
        // and are not measured.
        if (dynamic_cast<ui::Static*>(w) != nullptr && (w->GetStyle() & ui::SS_CENTERIMAGE) != 0) {
            EXPECT_TRUE(CaptionFitsItsControl(*w));
        }
    }
}

TEST_F(MeterModes, LightSourceKeysSwitchOneChannel) {
    StartOnMenu(); // the default module: 1310 and 1550 nm
    ui_->Key(ui::kKeySoft2);
    ASSERT_EQ(dialog_->ScreenCode, kScreenLightSource);
    LightSourceDialog& page = *dialog_->LightSource;

    ClearBoardLog();
    ui_->Key(ui::kKeySoft1);
    // Soft keys 1 to 4 stand for slots 0 to 3. The default module fills slot 0 with 1310 nm and
    // slot 2 with 1550 nm.
    EXPECT_EQ(dialog_->SourceOn, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(WritesTo(kLaser), std::vector<uint32_t>{0xD0}); // continuous, selector 0
    EXPECT_EQ(WritesTo(kControl).back() & 0x08, 0x08u);
    // A wavelength has a lit and a dark picture, and one of the two is visible. The first argument
    // is the wavelength code, 1 for 1310 nm and 6 for 1550 nm.
    EXPECT_TRUE(page.Picture(1, true)->IsWindowVisible());
    EXPECT_FALSE(page.Picture(1, false)->IsWindowVisible());

    ClearBoardLog(); // another slot: the first goes dark and the second lights, in one step
    ui_->Key(ui::kKeySoft3);
    EXPECT_EQ(dialog_->SourceOn, (std::array<uint8_t, 4>{0, 0, 1, 0}));
    // One write moves the laser to the other channel, with no 0 in between.
    EXPECT_EQ(WritesTo(kLaser), std::vector<uint32_t>{0xC0});
    EXPECT_TRUE(page.Picture(1, false)->IsWindowVisible());
    EXPECT_TRUE(page.Picture(6, true)->IsWindowVisible());

    ClearBoardLog(); // a slot the module lacks: nothing, by key or by command
    ui_->Key(ui::kKeySoft2);
    ui_->OnUi([&] { dialog_->SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(1242, ui::BN_CLICKED)); });
    EXPECT_TRUE(BoardWrites().empty());
    EXPECT_EQ(dialog_->SourceOn[2], 1);

    ClearBoardLog(); // the lit key again darkens it
    ui_->Key(ui::kKeySoft3);
    EXPECT_EQ(dialog_->SourceOn, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(WritesTo(kLaser), std::vector<uint32_t>{0});
    EXPECT_EQ(WritesTo(kControl).back() & 0x08, 0u);

    // A tap on the 1550 nm picture toggles its slot.
    const ui::Rect r = page.Picture(6, false)->GetRectInParent();
    // The rectangle is relative to the page, and the page starts 29 pixels down the main window,
    // so 29 is added to y before the offset into the picture.
    ui_->Tap(r.left + 40, r.top + 29 + 90);
    EXPECT_EQ(dialog_->SourceOn[2], 1);

    // Return leaves it lit; the OTDR mode darkens it.
    ui_->Key(ui::kKeySoft5);
    EXPECT_EQ(dialog_->SourceOn[2], 1);
    ClearBoardLog();
    ui_->Key(ui::kKeySoft1);
    EXPECT_EQ(dialog_->SourceOn, (std::array<uint8_t, 4>{}));
    // Just the first laser write is checked: it must be dark before the OTDR mode makes writes of
    // its own.
    EXPECT_EQ(WritesTo(kLaser).front(), 0u);
}

TEST_F(MeterModes, FaultLocatorBlinksByTheClockAndGoesDarkOnReturn) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft3);
    ASSERT_EQ(dialog_->ScreenCode, kScreenFaultLocator);
    ui::Window* indicator = dialog_->StaticControl(kIdVflIndicator);

    ClearBoardLog();
    ui_->Key(ui::kKeySoft2); // 1 Hz
    ui_->Wait(2100);
    auto edges = VflEdges();
    // A 500 ms half-period plus 5 ms settling is 505 ms. Even if the first edge comes a full
    // half-period after the key, the fourth falls at 2020 ms, inside the 2100 ms wait.
    ASSERT_GE(edges.size(), 4u);
    for (size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].second, i % 2 == 0 ? 1u : 0u) << i;
        if (i > 0) {
            // 500 ms and the line's 5 ms settle; another timer's tick (the battery reading) may
            // delay an edge by its own few milliseconds.
            EXPECT_NEAR(static_cast<double>(edges[i].first - edges[i - 1].first), 505, 12) << i;
        }
    }

    ClearBoardLog();
    ui_->Key(ui::kKeySoft3); // 2 Hz takes over at the next half-period
    EXPECT_EQ(dialog_->VflBlinkRunning, 1);
    ui_->Wait(2000);
    edges = VflEdges();
    // Even after two old half-periods of 505 ms, 990 ms remain, enough for three new ones of 255
    // ms: five edges.
    ASSERT_GE(edges.size(), 5u);
    // Starts at 2 because the gap between the first two edges may still belong to the old rate.
    for (size_t i = 2; i < edges.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(edges[i].first - edges[i - 1].first), 255, 12) << i;
    }

    ui_->Key(ui::kKeySoft1); // steady: lit, and stays lit
    ClearBoardLog();
    ui_->Wait(1500);
    EXPECT_TRUE(VflEdges().empty());
    EXPECT_EQ(dev::CurrentBoard().GpioOutput(kVflLine), 1);
    EXPECT_TRUE(indicator->IsWindowVisible());

    // Blinking is started again so that the next key has a running blink to end.
    ui_->Key(ui::kKeySoft2);
    ui_->Key(ui::kKeySoft4); // off: dark, indicator hidden
    EXPECT_EQ(dev::CurrentBoard().GpioOutput(kVflLine), 0);
    EXPECT_FALSE(indicator->HasVisibleStyle());
    ClearBoardLog();
    ui_->Key(ui::kKeySoft4); // the current mode's key again changes nothing
    EXPECT_TRUE(BoardWrites().empty());

    ui_->Key(ui::kKeySoft3);
    ui_->Wait(300);
    ui_->Key(ui::kKeySoft5); // Return while blinking
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_EQ(dialog_->VflMode, 0);
    EXPECT_EQ(dev::CurrentBoard().GpioOutput(kVflLine), 0);
    ClearBoardLog();
    // At 2 Hz this covers about four half-periods, so a blink that outlived the page would leave
    // edges in the log.
    ui_->Wait(1000);
    EXPECT_TRUE(VflEdges().empty()) << "the blink ended with the page";
    EXPECT_FALSE(indicator->HasVisibleStyle());
}

TEST_F(MeterModes, LossTestMeasuresAPatchCordAgainstItsReference) {
    EnterPowerMeterZeroed();
    ui_->Key(ui::kKeySoft5);
    ui_->Key(ui::kKeySoft2); // the light source lit beforehand
    ui_->Key(ui::kKeySoft1);
    ASSERT_EQ(dialog_->SourceOn[0], 1);
    ui_->Key(ui::kKeySoft5);
    Port([](dev::OpmPortOptions& p) {
        p.input = dev::OpmInput::Loopback;
        p.patchCordLossDb = 0.5;
    });
    // Menu changes what the soft keys open: Soft3 leads to the fault locator before it and to the
    // loss test after it.
    ui_->Key(ui::kKeyMenu);
    ui_->Key(ui::kKeySoft3);
    ASSERT_EQ(dialog_->ScreenCode, kScreenLossTest);
    EXPECT_EQ(LossText(LossTestDialog::kLossId), "  *.** dB");

    ui_->Key(ui::kKeySoft1);
    // Starting the loss test clears the light source page's slots, since both drive the same
    // laser.
    EXPECT_EQ(dialog_->SourceOn, (std::array<uint8_t, 4>{})) << "the source is the loss test's";
    ui_->Wait(700);
    EXPECT_EQ(LossText(LossTestDialog::kPowerId), "-5.50 dBm");
    ui_->Key(ui::kKeySoft3);
    EXPECT_EQ(LossText(LossTestDialog::kLossId), " 0.00 dB");
    Port([](dev::OpmPortOptions& p) { p.patchCordLossDb = 4.0; });
    ui_->Wait(700);
    // The extra 3.5 dB of cord loss takes the reading from -5.5 to -9.0 dBm. The page shows
    // reading minus reference, so a loss appears as a negative number.
    EXPECT_EQ(LossText(LossTestDialog::kLossId), "-3.50 dB");
    ui_->Key(ui::kKeySoft4);
    // Soft4 switches the unit: -9 dBm is 10^-0.9 = 0.126 mW, or 126 uW.
    EXPECT_EQ(LossText(LossTestDialog::kPowerId), " 126 uW");

    // The cord pulled: no stale numbers.
    Dark();
    ui_->Wait(3000);
    EXPECT_EQ(LossText(LossTestDialog::kLossId), "  *.** dB");
    // Without a signal the placeholder carries dBm, although the display had been switched to uW.
    EXPECT_EQ(LossText(LossTestDialog::kPowerId), "  *.** dBm");

    ClearBoardLog();
    ui_->Key(ui::kKeySoft5);
    EXPECT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    EXPECT_EQ(OpmMeasuring, 0);
    EXPECT_EQ(WritesTo(kLaser), std::vector<uint32_t>{0});
    EXPECT_EQ(WritesTo(kOpmGain), std::vector<uint32_t>{127});
    EXPECT_EQ(WritesTo(kReceiver), std::vector<uint32_t>{0});
}

TEST_F(MeterModes, LossTestSourceKeyStepsTheModuleAndTheMeterFollows) {
    StartOnMenu();
    // The module is changed before the loss test opens. Three of the four places are in use, so
    // stepping on from 1650 nm wraps to 1310 nm and skips the empty one.
    ModuleWavelengths = {1, 6, 9, 0}; // 1310, 1550, 1650 nm
    ModuleWavelengthCount = 3;
    ui_->Key(ui::kKeyMenu);
    ui_->Key(ui::kKeySoft3);
    ui_->Key(ui::kKeySoft1);
    const std::pair<const char*, uint32_t> steps[] = {
        {"1550 nm", 0xC0}, {"1650 nm", 0xF0}, {"1310 nm", 0xD0}};
    for (const auto& [text, laser] : steps) {
        ClearBoardLog();
        ui_->Key(ui::kKeySoft2);
        EXPECT_EQ(LossText(LossTestDialog::kSourceWaveId), text);
        EXPECT_EQ(LossText(LossTestDialog::kMeterWaveId), std::string(" ") + text);
        // A step changes the laser with one write, without switching it off in between.
        EXPECT_EQ(WritesTo(kLaser), std::vector<uint32_t>{laser}) << text;
    }
    // The meter's wavelength can also be stepped by itself, here from the 1310 nm it had just
    // followed the source to.
    ui_->OnUi([&] { dialog_->NextLossTestMeterWavelength(); });
    EXPECT_EQ(LossText(LossTestDialog::kMeterWaveId), " 1550 nm");
}

TEST_F(MeterModes, TeardownSwitchesEverythingOffBeforeTheBoardCloses) {
    StartOnMenu();
    ui_->Key(ui::kKeySoft2);
    ui_->Key(ui::kKeySoft1); // source lit
    ui_->Key(ui::kKeySoft5);
    ui_->Key(ui::kKeySoft3);
    ui_->Key(ui::kKeySoft2); // locator blinking
    ui_->Wait(200);
    // Cleared with both lights in use, so an "off" logged earlier cannot satisfy the checks below.
    ClearBoardLog();
    // Closed inside the test body, so that the order of the entries around the Close entry can be
    // examined.
    Close();
    const auto entries = dev::CurrentBoard().Log().Entries();
    auto close = std::find_if(entries.begin(), entries.end(), [](const dev::BoardLogEntry& e) {
        return e.kind == dev::BoardLogKind::Close;
    });
    ASSERT_NE(close, entries.end());
    bool vflOff = false;
    bool laserOff = false;
    // The two "off" entries may come in either order, but both must precede Close.
    for (auto it = entries.begin(); it != close; ++it) {
        vflOff |=
            it->kind == dev::BoardLogKind::GpioOutput && it->address == kVflLine && it->value == 0;
        laserOff |= it->kind == dev::BoardLogKind::Write && it->address == kLaser && it->value == 0;
    }
    EXPECT_TRUE(vflOff);
    EXPECT_TRUE(laserOff);
    for (auto it = close; it != entries.end(); ++it) {
        EXPECT_FALSE(it->kind == dev::BoardLogKind::GpioOutput && it->address == kVflLine)
            << "the blink stopped with the board";
    }
}

TEST_F(MeterModes, CalibrationEntryTakesItsAdjustsFromTheLiveReading) {
    EnterPowerMeterZeroed();
    auto press = [&](int id) {
        // Sends the button's click straight to the calibration box, so the box must be open when
        // this is called.
        ui_->OnUi([&] {
            dialog_->CalibrationEntry->SendMessage(ui::WM_COMMAND,
                                                   ui::MAKEWPARAM(id, ui::BN_CLICKED));
        });
    };
    // Before any reading the reference calibration derives nothing.
    ui_->Hold(ui::kKeyOk, 21);
    ASSERT_NE(dialog_->CalibrationEntry, nullptr);
    ASSERT_EQ(CalibrationKind, 7);
    press(CalibrationEntryDialog::kReferenceButtonId);
    // Index 2 is 1310 nm, the wavelength in use. With no valid reading the adjust keeps its 0.
    EXPECT_EQ(OpmWholeAdjust[2], 0.0);
    ui_->Key(ui::kKeyBack);

    // With the calibration light (-11 dBm at 1310 nm) read 1.3 dB low, the whole adjust makes
    // up for it, stored at once although the box is cancelled.
    Inject(-12.3, 1310);
    ui_->Key(ui::kKeySoft1);
    ui_->Wait(700);
    ui_->Hold(ui::kKeyOk, 21);
    ASSERT_NE(dialog_->CalibrationEntry, nullptr);
    press(CalibrationEntryDialog::kReferenceButtonId);
    EXPECT_NEAR(OpmWholeAdjust[2], 1.3, 0.02);
    EXPECT_EQ(dialog_->CalibrationEntry->ValueEdit.GetWindowText(),
              ce::Format("%.2f", OpmWholeAdjust[2]));
    ui_->Key(ui::kKeyBack);
    ui_->Wait(700);
    // Back discards the box but not the adjust: -12.3 + 1.3 = -11.0 dBm.
    EXPECT_EQ(MeterText(PowerMeterDialog::kAbsoluteId), "-11.0");
    std::vector<uint8_t> file;
    ASSERT_TRUE(ce::ReadWholeFile(kOpmCalibrationPath, &file));
    OpmCalibrationRecord stored;
    ParseOpmCalibration(file, stored);
    // Parsed back from the file, which shows that the button saved the adjust without OK.
    EXPECT_DOUBLE_EQ(stored.WholeAdjust[2], OpmWholeAdjust[2]);

    // Kind 8 at the next wavelength: OK stores at that wavelength and the reading's range.
    ui_->Hold(ui::kKeyOk, 21);
    ui_->Key(ui::kKeyMarker);
    ASSERT_EQ(CalibrationKind, 8);
    press(CalibrationEntryDialog::kWavelengthButtonId);
    EXPECT_EQ(OpmWavelengthIndex, 3);
    EXPECT_EQ(MeterText(PowerMeterDialog::kWavelengthId), "1550");
    // Changing the wavelength reloads the field with the adjust stored for the new one, still 0
    // here.
    EXPECT_EQ(dialog_->CalibrationEntry->ValueEdit.GetWindowText(), "0.00");
    // Kept before OK is pressed, because the level adjust is stored per wavelength and gain range.
    const uint16_t range = OpmGainRange;
    dialog_->CalibrationEntry->ValueEdit.SetWindowText("1.5");
    ui_->Key(ui::kKeyOk);
    EXPECT_EQ(dialog_->CalibrationEntry, nullptr);
    EXPECT_EQ(OpmLevelAdjust[3][range], 1.5);
    EXPECT_EQ(OpmLevelAdjust[0][0], 0.0);
}

TEST_F(MeterModes, CloudPagePaintsItsLayout) {
    StartOnMenu();
    ui_->Key(ui::kKeyMenu);
    ui_->Key(ui::kKeySoft1);
    ASSERT_EQ(dialog_->ScreenCode, kScreenCloud);
    const int top = 29; // the page's place in the main window
    struct Probe {
        const char* name;
        int x;
        int y;
        ui::COLORREF colour;
    };
    const Probe probes[] = {
        {"title band", 300, top + 2, ui::RGB(51, 176, 230)},
        {"title box", 500, top + 20, ui::RGB(235, 173, 52)},
        {"bottom band", 300, top + 440, ui::RGB(34, 150, 149)},
        {"filter block", 190, top + 80, ui::RGB(103, 49, 143)},
        {"calendar cell", 185, top + 260, ui::RGB(0, 0, 0)},
        {"find button", 10, top + 380, ui::RGB(1, 127, 64)},
        {"find frame", 2, top + 390, ui::RGB(255, 255, 255)},
        {"tab row", 210, top + 50, ui::RGB(1, 127, 64)},
        {"tab line", 200 + 340 / 3, top + 50, ui::RGB(255, 255, 255)},
        {"list header", 530, top + 97, ui::RGB(150, 150, 150)}, // below its captions
        {"list", 400, top + 300, ui::RGB(255, 255, 255)},
        {"calendar line", 100, top + 156 + 209 / 7, ui::RGB(100, 100, 100)},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(ui_->Pixel(p.x, p.y), p.colour) << p.name;
    }
    // "Today" in red in the third date box.
    bool red = false;
    // The exact place of the glyphs depends on the font, so the box is scanned and one pixel of
    // the exact red is enough.
    for (int x = 160; x < 200; ++x) {
        for (int y = top + 134; y < top + 156; ++y) {
            red |= ui_->Pixel(x, y) == ui::RGB(213, 13, 26);
        }
    }
    EXPECT_TRUE(red);
}
