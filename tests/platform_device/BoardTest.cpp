/*
 * Drives the simulated board through its registers, GPIO, ADC and watchdog, and checks what it
 * logs, signals and returns. Most tests use BoardHarness, which puts the board on the virtual
 * clock, so timestamps and waits can be compared exactly. A shot programs the range, laser,
 * receiver and offset, writes the start register, waits for USER0_EVENT and then reads sample
 * memory. The last test reaches a process-wide board through the API_ functions instead.
 */
#include "platform/device/DevApi.h"
#include "support/FibreFixtures.h"
#include "tests/platform_device/BoardHarness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

namespace {

using dev::BoardLogKind;
using harness::BoardHarness;

// Range 8 takes a single phase, so one shot fills its whole 16384-word trace.
constexpr int kRange8Code = 5;

// Averages 500 words from word 15600, which at 80 ns and about 8.17 m per word lies some 127 km
// out, far behind the 20 km default fibre. Only offset, noise and foreign light remain there. The
// laser value lacks the 0x80 fire bit. A shot that times out yields 0.
double DarkLevel(BoardHarness& h) {
    h.Program(kRange8Code, 0x01, harness::kReceiverDark);
    if (!h.Shot()) {
        return 0;
    }
    const std::vector<double> w = h.Bank(0, 15600, 500);
    return std::accumulate(w.begin(), w.end(), 0.0) / 500;
}

TEST(Board, LogsEveryWriteWithTheClocksTime) {
    BoardHarness h;
    // Entries are checked by index from 0, so whatever construction and opening logged has to go
    // first.
    h.board->Log().Clear();
    const uint64_t t0 = ce::Clock::NowUs();
    h.board->Write(0xAAC, 0x20);
    // On the virtual clock this advances time by exactly 5 ms, hence the t0 + 5000 microseconds
    // below.
    ce::Sleep(5);
    h.board->Write(0x1234, 7); // unknown registers are accepted and logged
    h.board->WriteGpio(dev::kGpioFaultLocator, 1);
    h.board->SetBacklight(6);
    const std::vector<dev::BoardLogEntry> log = h.board->Log().Entries();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], (dev::BoardLogEntry{t0, BoardLogKind::Write, 0xAAC, 0x20}));
    EXPECT_EQ(log[1], (dev::BoardLogEntry{t0 + 5000, BoardLogKind::Write, 0x1234, 7}));
    EXPECT_EQ(log[2], (dev::BoardLogEntry{t0 + 5000, BoardLogKind::GpioOutput, 4, 1}));
    EXPECT_EQ(log[3], (dev::BoardLogEntry{t0 + 5000, BoardLogKind::Backlight, 0, 6}));
    EXPECT_EQ(h.board->RegisterValue(0x1234), 7);
    EXPECT_EQ(h.board->Read(0x1234), 7);
    EXPECT_EQ(h.board->Log().WritesTo(0xAAC).size(), 1u);
    h.board->Log().Clear();
    EXPECT_EQ(h.board->Log().Size(), 0u);
}

TEST(Board, DoneFollowsTheRangeWait) {
    struct Case {
        int rangeCode;
        uint64_t ms;
    };
    // Code 0 waits as long as code 5. The longest wait, 199 ms, stays well under the 1000 ms
    // timeout of Shot.
    for (Case c : {Case{1, 11}, Case{2, 24}, Case{3, 24}, Case{4, 59}, Case{5, 99}, Case{6, 199},
                   Case{0, 99}}) {
        BoardHarness h;
        h.Program(c.rangeCode, harness::kLaser1550, harness::kReceiverAtt0);
        h.board->Log().Clear();
        ASSERT_TRUE(h.Shot()) << c.rangeCode;
        const auto start = h.board->Log().WritesTo(dev::kRegStart);
        const auto done = h.board->Log().Of(BoardLogKind::AcquisitionDone);
        ASSERT_EQ(start.size(), 1u);
        ASSERT_EQ(done.size(), 1u);
        // Log times are in microseconds, so code 4 with its 59 ms must show a difference of 59000.
        EXPECT_EQ(done[0].timeUs - start[0].timeUs, c.ms * 1000) << c.rangeCode;
        EXPECT_EQ(h.board->DoneLatencyMs(), c.ms);
    }
}

TEST(Board, DoneFaults) {
    struct Case {
        dev::DoneFault fault;
        uint32_t arg;
        std::vector<bool> completes; // of successive acquisitions, waited for 2 s each
    };
    // With a delay of 1500 ms the first shot gives up after its 1000 ms wait, and the signal then
    // falls into the 2000 ms wait that follows. FailAfter 2 lets two acquisitions finish and none
    // after them.
    const Case cases[] = {
        {dev::DoneFault::None, 0, {true, true, true}},
        {dev::DoneFault::Never, 0, {false, false}},
        {dev::DoneFault::Late, 1500, {false, true}}, // the first signals after 2 s of waiting
        {dev::DoneFault::FailAfter, 2, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        dev::BoardOptions o;
        o.faults.done = c.fault;
        o.faults.lateMs = c.arg;
        o.faults.failAfter = c.arg;
        BoardHarness h(dev::DefaultFibreLink(), o);
        h.Program(kRange8Code, harness::kLaser1550, harness::kReceiverAtt0);
        for (size_t i = 0; i < c.completes.size(); ++i) {
            // This step waits on the named event directly, since another Shot would write the
            // start register again.
            if (c.fault == dev::DoneFault::Late && i == 1) {
                // Nothing restarted: the late signal of the first start arrives.
                const auto e = ce::Event::Open("USER0_EVENT");
                EXPECT_EQ(e->Wait(2000), ce::WaitResult::Signalled);
                continue;
            }
            EXPECT_EQ(h.Shot(120, 1000), c.completes[i]) << int(c.fault) << " #" << i;
        }
    }
}

TEST(Board, OpenFailsAndClosedBoardIgnoresAccess) {
    dev::BoardOptions o;
    o.faults.openFails = true;
    BoardHarness h(dev::DefaultFibreLink(), o); // its Open failed
    EXPECT_FALSE(h.board->IsOpen());
    // Open returns 0 on failure and 1 on success, and retrying does not clear the fault.
    EXPECT_EQ(h.board->Open(), 0);
    h.board->Write(dev::kRegLaser, 0x86);
    EXPECT_EQ(h.board->Log().WritesTo(dev::kRegLaser).size(), 1u) << "still logged";
    EXPECT_EQ(h.board->RegisterValue(dev::kRegLaser), 0) << "not applied";
    EXPECT_FALSE(h.Shot(120, 500));
    // The start write was logged like the laser write, but it must not count as an acquisition
    // while the board is closed.
    EXPECT_EQ(h.board->Acquisitions(), 0u);
    EXPECT_EQ(h.board->Read(dev::kSampleMemoryBase), 0);

    dev::Board plain;
    plain.Close(); // tolerated without an open
    EXPECT_EQ(plain.Open(), 1);
    plain.Close();
    EXPECT_FALSE(plain.IsOpen());
}

TEST(Board, FaultsReachEachRefusalOfTheDarkCheck) {
    struct Case {
        const char* name;
        void (*set)(dev::BoardOptions&);
        double lo, hi; // the dark level the check sees
    };
    // The live light band ends at 65534 so that it cannot be mistaken for the circuitry fault,
    // where the average is exactly 65535. The normal band is the 1000 counts of dark plus or minus
    // 10.
    const Case cases[] = {
        {"normal", [](dev::BoardOptions&) {}, 990, 1010},
        {"circuitry", [](dev::BoardOptions& o) { o.faults.allWordsFfff = true; }, 65535, 65535},
        {"live light", [](dev::BoardOptions& o) { o.liveLight = true; }, 0xE001, 65534},
    };
    for (const Case& c : cases) {
        dev::BoardOptions o;
        c.set(o);
        BoardHarness h(dev::DefaultFibreLink(), o);
        const double level = DarkLevel(h);
        EXPECT_GE(level, c.lo) << c.name;
        EXPECT_LE(level, c.hi) << c.name;
    }
}

TEST(Board, LiveLightFromTheFibreFileOrTheFault) {
    dev::FibreLink link = dev::DefaultFibreLink();
    link.liveLightCounts = dev::kDefaultLiveLightCounts;
    BoardHarness fromFile(link);
    EXPECT_GT(DarkLevel(fromFile), 0xE000);
    // Both harnesses use the same event name and virtual clock, so the first is finished with
    // before this one is made.
    BoardHarness switched;
    switched.board->SetLiveLight(true);
    EXPECT_GT(DarkLevel(switched), 0xE000);
    switched.board->SetLiveLight(false);
    EXPECT_LT(DarkLevel(switched), 1100);
}

TEST(Board, GpioAdcAndDefaults) {
    // No harness and no Open here: lines, ADC and defaults answer on a board that was never
    // opened.
    dev::Board board;
    EXPECT_EQ(board.ReadGpio(dev::kGpioResetButton), 1) << "button released";
    EXPECT_EQ(board.ReadGpio(dev::kGpioCharger), 1) << "on battery";
    EXPECT_EQ(board.ReadGpio(dev::kGpioPowerOff), 0);
    EXPECT_EQ(board.ReadGpio(200), 0);
    EXPECT_EQ(board.ReadAdc(0), 4000);
    EXPECT_EQ(board.ReadAdc(3), 0);
    board.SetBatteryMillivolts(3300);
    board.SetGpioInput(dev::kGpioResetButton, 0);
    EXPECT_EQ(board.ReadAdc(0), 3300);
    EXPECT_EQ(board.ReadGpio(dev::kGpioResetButton), 0);
    // Only the SetGpioInput call leaves an entry of this kind; the reads above leave none.
    EXPECT_EQ(board.Log().Of(BoardLogKind::GpioInput).size(), 1u);
    board.WriteGpio(dev::kGpioFaultLocator, 1);
    EXPECT_EQ(board.GpioOutput(dev::kGpioFaultLocator), 1);
}

TEST(Board, PowerOffLineEndsTheRunOnceThroughTheHandler) {
    dev::Board board;
    int calls = 0;
    board.SetPowerOffHandler([&] { ++calls; });
    board.WriteGpio(dev::kGpioPowerOff, 0);
    EXPECT_EQ(calls, 0);
    board.WriteGpio(dev::kGpioPowerOff, 1);
    // Writing 1 again must not call the handler or log a second PowerOff.
    board.WriteGpio(dev::kGpioPowerOff, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(board.PowerOffRequested());
    EXPECT_EQ(board.ReadGpio(dev::kGpioPowerOff), 1);
    EXPECT_EQ(board.Log().Of(BoardLogKind::PowerOff).size(), 1u);
}

TEST(Board, WatchdogRequestsARestartAfterItsTimeout) {
    BoardHarness h;
    int restarts = 0;
    h.board->SetRestartHandler([&] { ++restarts; });
    h.board->SetWatchdogTimeout(1);
    h.board->EnableWatchdog();
    // 999 ms plus 1 ms is exactly the timeout of 1 second, so the restart must come neither early
    // nor late. The virtual clock makes both sleeps instant.
    ce::Sleep(999);
    EXPECT_EQ(restarts, 0);
    ce::Sleep(1);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(h.board->RestartRequested());
    const auto log = h.board->Log().Entries();
    ASSERT_GE(log.size(), 3u);
    // Counted from the end, because entries from opening the board may come first. Setting the
    // timeout is logged before enabling, and the restart is last.
    EXPECT_EQ(log[log.size() - 3].kind, BoardLogKind::WatchdogTimeout);
    EXPECT_EQ(log[log.size() - 2].kind, BoardLogKind::WatchdogEnable);
    EXPECT_EQ(log.back().kind, BoardLogKind::Restart);
}

TEST(Board, ProcessWideBoardBehindTheLibraryCalls) {
    // The board is handed over here, and later access goes through CurrentBoard or the API_ calls.
    dev::InstallBoard(std::make_unique<dev::Board>());
    ASSERT_NE(API_SRAM_Open(), 0);
    API_SRAM_Write(0xAB8, 22);
    uint16_t value = 0;
    API_SRAM_Read(0xAB8, &value);
    EXPECT_EQ(value, 22);
    uint16_t mv = 0;
    API_ADC_Read(0, &mv);
    EXPECT_EQ(mv, 4000);
    // 9 is neither line level, so a call that left the output untouched would show.
    uint8_t line = 9;
    API_GPIO_Input(0, &line);
    EXPECT_EQ(line, 1);
    API_BL_SetLevel(7, 0);
    EXPECT_EQ(dev::CurrentBoard().Backlight(), 7);
    API_SRAM_Close();
    // value still holds 22, so the 0 shows that a read on a closed board writes its output.
    API_SRAM_Read(0xAB8, &value);
    EXPECT_EQ(value, 0);

    std::string error;
    EXPECT_FALSE(dev::SetUpBoard({}, "/nonexistent/fibre.txt", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_TRUE(dev::SetUpBoard({}, "", error));
    EXPECT_DOUBLE_EQ(dev::CurrentBoard().Fibre().LengthM(), 20000);
}

} // namespace
