/*
 * Runs the power switch and USB disk thread bodies on real threads under virtual time, signalling
 * them through named events and observing them through callbacks. Each test sets an event, lets
 * the clock settle and only then reads the results, since before that the thread may not have
 * acted. The events and test-state globals are shared by the process, so the fixture clears them
 * after each test.
 */
#include "app/BackgroundThreads.h"

#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/ce/Thread.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The threads run against the virtual clock: after a Set, letting the clock settle guarantees
// the woken thread has done its work and blocked again.
class BackgroundThreadsTest : public testing::Test {
protected:
    void SetUp() override { ce::Clock::UseVirtualTime(true); }
    void TearDown() override {
        for (const char* name :
             {kPowerSwitchEventName, kUsbDiskInsertedEventName, kUsbDiskRemovedEventName}) {
            ce::Event::RemoveName(name);
        }
        TestRunning = 0;
        TestProgress = -1;
        ce::Clock::UseVirtualTime(false);
    }
    // Advancing only to the present moment lets woken threads run without ending a timed rest;
    // Pass is what moves time on.
    static void Settle() { ce::Clock::AdvanceToNextDeadline(ce::Clock::NowUs()); }
    static void Pass(uint32_t ms) { ce::Sleep(ms); }
};

} // namespace

TEST_F(BackgroundThreadsTest, PowerSwitchStopsTheTestAndTellsTheUiThread) {
    auto powerSwitch = ce::Event::Create(kPowerSwitchEventName, false, false);
    int presses = 0;
    // The callback captures presses by reference, so the thread has to be stopped and joined
    // before this test returns.
    auto thread =
        ce::Thread::Start("power", [&] { PowerSwitchThread(powerSwitch, [&] { ++presses; }); });
    Settle();
    EXPECT_EQ(presses, 0);

    TestRunning = 1;
    TestProgress = 40;
    powerSwitch->Set();
    Settle();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(TestRunning, 0);
    EXPECT_EQ(TestProgress, -1);

    // No test is running now, yet the press must still reach the callback.
    powerSwitch->Set();
    Settle();
    EXPECT_EQ(presses, 2);

    thread->Stop();
    thread->Join();
}

TEST_F(BackgroundThreadsTest, UsbDiskReportsEachChangeThenRests) {
    // Both events must exist before the thread starts, otherwise it reports EventsMissing and
    // ends.
    auto inserted = ce::Event::Create(kUsbDiskInsertedEventName, false, false);
    auto removed = ce::Event::Create(kUsbDiskRemovedEventName, false, false);
    std::vector<UsbDiskChange> changes;
    auto thread = ce::Thread::Start(
        "udisk", [&] { UsbDiskThread([&](UsbDiskChange c) { changes.push_back(c); }); });
    Settle();
    inserted->Set();
    Settle();
    ASSERT_EQ(changes, std::vector<UsbDiskChange>{UsbDiskChange::Inserted});

    // While it rests, a removal waits in its event and is reported once the second is over.
    removed->Set();
    Settle();
    EXPECT_EQ(changes.size(), 1u);
    Pass(kUsbDiskSettleMs);
    Settle();
    EXPECT_EQ(changes,
              (std::vector<UsbDiskChange>{UsbDiskChange::Inserted, UsbDiskChange::Removed}));

    thread->Stop();
    thread->Join();
}

TEST_F(BackgroundThreadsTest, UsbDiskWithoutEventsEndsAtOnce) {
    // The first round has neither event, the second only the inserted one; either way one report
    // is expected.
    for (bool haveInserted : {false, true}) {
        ce::Event::RemoveName(kUsbDiskInsertedEventName);
        ce::Event::RemoveName(kUsbDiskRemovedEventName);
        std::shared_ptr<ce::Event> only;
        if (haveInserted) {
            only = ce::Event::Create(kUsbDiskInsertedEventName, false, false);
        }
        std::vector<UsbDiskChange> changes;
        auto thread = ce::Thread::Start(
            "udisk", [&] { UsbDiskThread([&](UsbDiskChange c) { changes.push_back(c); }); });
        // There is no Stop before this Join: the thread has to return by itself, or the test would
        // hang here.
        thread->Join();
        EXPECT_EQ(changes, std::vector<UsbDiskChange>{UsbDiskChange::EventsMissing});
    }
}
