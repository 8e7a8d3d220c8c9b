/*
 * Checks what the acquisition engine writes to the test board, what it reads back and how long it
 * waits. Most tests build an AcquisitionHarness, set global settings such as TestParameters or
 * LastBatteryAdc, call the engine and compare a board register, the board's log or the clock with
 * fixed values. The settings are shared globals that the engine reads when called, so they are set
 * between building the harness and the call under test. Board faults are different: they go in
 * through BoardOptions when the harness is built.
 */
#include "tests/acquisition/AcquisitionHarness.h"

#include <gtest/gtest.h>

namespace {

using dev::BoardLogEntry;
using dev::BoardLogKind;

// One entry the board's log must hold. The wait is in milliseconds, while the log stamps its
// entries in microseconds.
struct ExpectedWrite {
    BoardLogKind kind;
    uint32_t address;
    uint32_t value;
    uint32_t settleMs; // time to the next entry
};

TEST(BoardRegisters, StartUpProgramsTheBoardInItsFixedOrder) {
    dev::BoardOptions options;
    AcquisitionHarness h(dev::DefaultFibreLink(), options);
    // Program once more from a clean log, with a control image and backlight of our own.
    BoardControlBits = 0x0A;
    BacklightLevel = 7;
    h.Board().Log().Clear();
    h.engine->InitBoardRegisters();

    // The order is part of the check: the access latch goes to 0x80 before the mode, range, laser,
    // receiver and offset writes and back to 0 after them, and the phase delay comes last. The
    // wait in the last row is not compared, because no entry follows it.
    const ExpectedWrite expected[] = {
        {BoardLogKind::Write, reg::kControl, 0x0A, 2},
        {BoardLogKind::Backlight, 0, 7, 0},
        {BoardLogKind::Write, reg::kFixedSetting, 22, 2},
        {BoardLogKind::Write, reg::kAccessLatch, 0x80, 2},
        {BoardLogKind::Write, reg::kMode, 6, 2},
        {BoardLogKind::Write, reg::kRangeCode, 6, 2},
        {BoardLogKind::Write, reg::kLaser, 0x98, 2},
        {BoardLogKind::Write, reg::kReceiver, 0, 10},
        {BoardLogKind::Write, reg::kOffsetCode, 2735, 10},
        {BoardLogKind::Write, reg::kAccessLatch, 0, 2},
        {BoardLogKind::Write, reg::kPhaseDelay, 120, 2},
    };
    const std::vector<BoardLogEntry> log = h.Board().Log().Entries();
    // Stops the test on a different count, since the loop indexes the expected table by log
    // position.
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].kind, expected[i].kind) << i;
        EXPECT_EQ(log[i].address, expected[i].address) << i;
        EXPECT_EQ(log[i].value, expected[i].value) << i;
        if (i + 1 < log.size()) {
            EXPECT_EQ(log[i + 1].timeUs - log[i].timeUs, expected[i].settleMs * 1000) << i;
        }
    }
}

// With the idle switch-off disabled the receiver register holds 5 after start-up, not the 0 of the
// fixed order above.
TEST(BoardRegisters, ReceiverLeftOnAtStartUpWhenNotSwitchedOffWhenIdle) {
    AcquisitionHarness h;
    ReceiverOffWhenIdle = 0;
    MultimodeReceiver = 1;
    h.Board().Log().Clear();
    h.engine->InitBoardRegisters();
    EXPECT_EQ(h.Board().RegisterValue(reg::kReceiver), 5);
}

TEST(BoardRegisters, RangeAndPulseAreClampedBeforeTheyReachTheBoard) {
    AcquisitionHarness h;
    TestParameters.RangeIndex = 12;
    TestParameters.PulseIndex = 20;
    TestParameters.WavelengthCode = kWavelengthCode1550;
    h.engine->SetRangeCode();
    h.engine->SetLaserAndPulse();
    EXPECT_EQ(TestParameters.RangeIndex, 9) << "the range is stored back clamped";
    EXPECT_EQ(TestParameters.PulseIndex, 20) << "the pulse index is not stored back";
    EXPECT_EQ(h.Board().RegisterValue(reg::kRangeCode), 6);
    // Pulse index 20 reaches the board as 15 in the low bits, and 1550 nm adds nothing to the
    // selector bits, which gives 0x8F.
    EXPECT_EQ(h.Board().RegisterValue(reg::kLaser), 0x80 | 0x00 | 15);
}

TEST(BoardRegisters, LaserSelectorByWavelengthAndVariant) {
    struct Case {
        uint16_t code;
        uint32_t variant;
        uint16_t selector;
    };
    // The variant matters: code 10 selects 2 with variant 2 but 1 with variant 1. Codes 0, 7 and
    // 40 fall back to selector 0.
    const Case cases[] = {{1, 2, 0}, {6, 2, 1},  {5, 2, 2}, {10, 2, 2}, {8, 2, 3},
                          {9, 2, 3}, {11, 2, 3}, {0, 2, 0}, {7, 2, 0},  {1, 1, 0},
                          {6, 1, 1}, {10, 1, 1}, {40, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(LaserSelector(c.code, c.variant), c.selector) << c.code << " " << c.variant;
    }
    AcquisitionHarness h;
    h.engine->SetSourceLaser(kWavelengthCode1550);
    EXPECT_EQ(h.Board().RegisterValue(reg::kLaser), 0xC0);
    h.engine->SetSourceLaser(kWavelengthCode1310);
    EXPECT_EQ(h.Board().RegisterValue(reg::kLaser), 0xD0);
}

TEST(BoardRegisters, ReceiverGainByAttenuationPathAndMultimode) {
    AcquisitionHarness h;
    struct Case {
        uint16_t attenuation;
        uint16_t path;
        uint16_t multimode;
        uint16_t value;
    };
    // The attenuation picks the top three bits, the path bit adds 0x02, multimode adds 0x01, and
    // 0x04 is set in every row. Attenuation 2 with both gives 0xC0 + 0x04 + 0x02 + 0x01 = 0xC7.
    // Attenuation 9 gives the same value as 4.
    const Case cases[] = {{0, 1, 0, 0x86}, {1, 1, 0, 0x06}, {2, 1, 1, 0xC7},
                          {3, 0, 0, 0xE4}, {4, 1, 0, 0x66}, {9, 1, 0, 0x66}};
    for (const Case& c : cases) {
        TestParameters.AttenuationIndex = c.attenuation;
        ReceiverPathBit = c.path;
        MultimodeReceiver = c.multimode;
        h.engine->SetReceiverGain();
        EXPECT_EQ(h.Board().RegisterValue(reg::kReceiver), c.value) << c.attenuation;
    }
}

TEST(BoardRegisters, BacklightIsClampedToItsSteps) {
    AcquisitionHarness h;
    // Levels run from 1 to 10, so a request for 0 or less still sends 1.
    for (auto [asked, sent] : {std::pair{0, 1}, {12, 10}, {5, 5}, {-3, 1}}) {
        h.engine->SetBacklightLevel(asked);
        EXPECT_EQ(h.Board().Backlight(), sent) << asked;
    }
}

TEST(BoardRegisters, StartWaitsTheRangesTime) {
    AcquisitionHarness h;
    for (auto [range, ms] : {std::pair{0, 12},
                             {3, 12},
                             {4, 25},
                             {5, 25},
                             {6, 30},
                             {7, 60},
                             {8, 100},
                             {9, 200},
                             {10, 100}}) {
        TestParameters.RangeIndex = static_cast<uint16_t>(range);
        // The clock is compared before WaitAcquisitionDone runs, so only the wait inside
        // StartAcquisition counts. Range 10 gets there unclamped, because SetRangeCode is not
        // called here.
        const uint64_t before = ce::Clock::NowUs();
        h.engine->StartAcquisition();
        EXPECT_EQ(ce::Clock::NowUs() - before, uint64_t(ms) * 1000) << range;
        WaitAcquisitionDone();
    }
}

TEST(BoardRegisters, BatteryReadingRejectsAGlitchButFollowsARealDrop) {
    AcquisitionHarness h;
    struct Step {
        uint16_t millivolts;
        uint16_t shown;
    };
    // From 1000 mV: 4 % down is accepted, 6 % down is a glitch, unless it stays.
    LastBatteryAdc = 1000;
    h.Board().SetBatteryMillivolts(960);
    EXPECT_EQ(h.engine->ReadBatteryAdc(), 960);
    // A single 940 after 1000 is held back. At 900 after 1010 the first two readings still show
    // 1010 and the third in a row is accepted. The good 1010 in between restarts the count,
    // otherwise the second 900 would already be the third low reading. The rise to 910 is accepted
    // at once.
    const Step steps[] = {{940, 1000}, {1010, 1010}, {900, 1010},
                          {900, 1010}, {900, 900},   {910, 910}};
    LastBatteryAdc = 1000;
    for (const Step& s : steps) {
        h.Board().SetBatteryMillivolts(s.millivolts);
        const uint16_t shown = h.engine->ReadBatteryAdc();
        EXPECT_EQ(shown, s.shown) << s.millivolts;
        LastBatteryAdc = shown; // as the 1 s timer stores it
    }
}

TEST(BoardRegisters, BatteryReadingSumsWide) {
    AcquisitionHarness h;
    h.Board().SetBatteryMillivolts(14000); // five of them overflow 16 bits
    // From a last reading of 0 nothing is a drop, so the mean comes through unfiltered. A 16-bit
    // sum would wrap from 70000 to 4464 and give 892.
    LastBatteryAdc = 0;
    EXPECT_EQ(h.engine->ReadBatteryAdc(), 14000);
}

TEST(BoardRegisters, GpioReaders) {
    AcquisitionHarness h;
    h.Board().SetGpioInput(2, 0);
    EXPECT_EQ(h.engine->ReadGpioInput2(), 0);
    h.Board().SetGpioInput(2, 1);
    EXPECT_EQ(h.engine->ReadGpioInput2(), 1);
    EXPECT_EQ(h.engine->ReadGpioInput5(), 0);
}

TEST(WaitAcquisitionDone, ADoneThatArrivesWithinTheBoundCounts) {
    dev::BoardOptions options;
    options.faults.done = dev::DoneFault::Late;
    options.faults.lateMs = 300; // well after the start wait, within the bound
    AcquisitionHarness h(dev::DefaultFibreLink(), options);
    TestParameters.RangeIndex = 3;
    h.engine->SetRangeCode();
    h.engine->StartAcquisition();
    EXPECT_EQ(WaitAcquisitionDone(), 1);
    EXPECT_EQ(AcquisitionTimedOut, 0);
}

TEST(WaitAcquisitionDone, TimesOutOnlyAfterTheBound) {
    dev::BoardOptions options;
    options.faults.done = dev::DoneFault::Never;
    AcquisitionHarness h(dev::DefaultFibreLink(), options);
    TestParameters.RangeIndex = 3;
    h.engine->SetRangeCode();
    h.engine->StartAcquisition();
    // Taken after StartAcquisition has returned, so the start wait is not counted against the
    // bound. The upper limit leaves 2 ms of slack.
    const uint64_t before = ce::Clock::NowUs();
    EXPECT_EQ(WaitAcquisitionDone(), 0);
    EXPECT_EQ(AcquisitionTimedOut, 1);
    EXPECT_GE(ce::Clock::NowUs() - before, uint64_t{kDoneWaitBoundMs} * 1000);
    EXPECT_LE(ce::Clock::NowUs() - before, uint64_t{kDoneWaitBoundMs + 2} * 1000);
}

TEST(WaitAcquisitionDone, ReturnsAtOnceWhenAlreadyDone) {
    AcquisitionHarness h;
    // Set by hand with no acquisition started: the wait must see the flag before it sleeps, so the
    // clock may not move at all.
    AcquisitionDone = 1;
    const uint64_t before = ce::Clock::NowUs();
    EXPECT_EQ(WaitAcquisitionDone(), 1);
    EXPECT_EQ(ce::Clock::NowUs(), before);
}

TEST(InterruptThread, MissingEventIsReported) {
    dev::BoardOptions options;
    options.missingEvents = {"USER0_EVENT"};
    AcquisitionHarness h(dev::DefaultFibreLink(), options);
    // The harness is still built when an event is missing; the failure shows only in this flag.
    EXPECT_FALSE(h.interruptStarted);
}

} // namespace
