#include "platform/ui/MessageLoop.h"

#include "TestWindows.h"
#include "platform/ce/Clock.h"
#include "platform/ce/Thread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VirtualKeys.h"
#include "support/UiHarness.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ui;

namespace {

constexpr UINT kRemoteData = WM_USER + 0x65; // the remote subsystem's messages
constexpr UINT kRemoteLink = WM_USER + 0x66;

TEST(Timers, TickEveryPeriodOfClockTime) {
    UiHarness h;
    ColourWindow w(RGB(1, 1, 1));
    w.Create("", WS_POPUP | WS_VISIBLE, R(0, 0, 10, 10), nullptr);
    w.SetTimer(1, 100);
    h.Wait(1000);
    EXPECT_EQ(w.timerTicks, 10);
    w.KillTimer(1);
    h.Wait(1000);
    EXPECT_EQ(w.timerTicks, 10);
}

TEST(Timers, ASlowHandlerLeavesOneLateTickNotABurst) {
    UiHarness h;
    struct Slow : ColourWindow {
        Slow() : ColourWindow(0) {}
        std::vector<uint32_t> at;
        void OnTimer(UINT_PTR) override {
            at.push_back(ce::GetTickCount());
            if (at.size() == 1)
                ce::Sleep(200); // five periods of clock time inside one tick
        }
    } w;
    w.Create("", WS_POPUP, R(0, 0, 10, 10), nullptr);
    w.SetTimer(2, 40);
    h.RunUntil(279'000);
    ASSERT_EQ(w.at.size(), 2u);
    EXPECT_EQ(w.at[0], 40u);
    EXPECT_EQ(w.at[1], 240u); // the one pending tick, delivered as soon as the handler ended
    h.RunUntil(280'000);
    EXPECT_EQ(w.at.size(), 3u);
}

// A handler slower than its period: the next tick is due at once, every time. The front end
// (the idle handler) must still run between two ticks, and what it reads (a key) comes before
// the next tick, or the screen freezes and keys wait until the ticks stop.
TEST(Timers, BackToBackTicksLeaveTheIdleHandlerATurnBetweenThem) {
    UiHarness h;
    std::vector<std::string> order;
    struct Slow : ColourWindow {
        Slow() : ColourWindow(0) {}
        std::vector<std::string>* order = nullptr;
        void OnTimer(UINT_PTR id) override {
            order->push_back("tick");
            ce::Sleep(100);
            if (std::count(order->begin(), order->end(), "tick") == 20)
                KillTimer(id); // a bound, so that a loop that never idles still ends
        }
    } w;
    w.order = &order;
    w.Create("", WS_POPUP, R(0, 0, 10, 10), nullptr);
    w.MapMessage(kRemoteData, [&](WPARAM, LPARAM) {
        order.push_back("key");
        return 0;
    });
    int pumps = 0;
    h.Driver().SetPump([&] {
        if (!order.empty() && order.back() == "tick") {
            order.push_back("pump");
            if (++pumps == 2)
                w.PostMessage(kRemoteData); // what the front end read meanwhile
        }
        return ce::Clock::kNever;
    });
    w.SetTimer(1, 40);
    h.RunUntil(400'000);
    const std::vector<std::string> want = {"tick", "pump", "tick", "pump",
                                           "key",  "tick", "pump", "tick"};
    ASSERT_GE(order.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + want.size()), want);
    // A driver waiting for idle gets the UI back between two such ticks.
    h.Driver().SetPump(nullptr);
    const size_t before = order.size();
    h.Idle();
    EXPECT_LE(order.size(), before + 1);
}

TEST(Timers, TicksWaitForPostedMessages) {
    UiHarness h;
    std::vector<UINT> order;
    struct Recorder : ColourWindow {
        Recorder() : ColourWindow(0) {}
        std::vector<UINT>* order = nullptr;
        void OnTimer(UINT_PTR) override { order->push_back(WM_TIMER); }
    } w;
    w.order = &order;
    w.Create("", WS_POPUP, R(0, 0, 10, 10), nullptr);
    w.MapMessage(kRemoteData, [&](WPARAM, LPARAM) {
        order.push_back(kRemoteData);
        return 0;
    });
    w.SetTimer(1, 10);
    // The timer falls due while the UI is busy, and three messages arrive meanwhile: all
    // three come before the tick.
    h.OnUi([&] {
        ce::Sleep(10);
        for (int i = 0; i < 3; ++i)
            w.PostMessage(kRemoteData);
    });
    EXPECT_EQ(order, (std::vector<UINT>{kRemoteData, kRemoteData, kRemoteData, WM_TIMER}));
}

TEST(Messages, PostedFromAWorkerThreadArriveInOrder) {
    UiHarness h;
    ColourWindow w(0);
    w.Create("", WS_POPUP, R(0, 0, 10, 10), nullptr);
    std::vector<WPARAM> got;
    w.MapMessage(kRemoteData, [&](WPARAM wp, LPARAM) {
        got.push_back(wp);
        return 0;
    });
    w.MapMessage(kRemoteLink, [&](WPARAM, LPARAM) { return 0; });
    HWND target = w.GetSafeHwnd();
    auto worker = ce::Thread::Start("poster", [target] {
        for (WPARAM i = 0; i < 50; ++i)
            PostMessage(target, kRemoteData, i);
        SetTimer(target, 7, 30); // timers too may be set from another thread
    });
    worker->Join();
    h.Wait(100);
    ASSERT_EQ(got.size(), 50u);
    for (WPARAM i = 0; i < 50; ++i)
        EXPECT_EQ(got[i], i);
    EXPECT_EQ(w.timerTicks, 3);
}

TEST(Messages, AMessageToADestroyedWindowIsDropped) {
    UiHarness h;
    auto w = std::make_unique<ColourWindow>(0);
    w->Create("", WS_POPUP, R(0, 0, 10, 10), nullptr);
    HWND handle = w->GetSafeHwnd();
    w->SetTimer(1, 10);
    PostMessage(handle, kRemoteData);
    w.reset();
    h.Wait(50); // neither the message nor the timer may touch freed memory
    EXPECT_EQ(Window::FromHandle(handle), nullptr);
    EXPECT_EQ(SendMessage(handle, kRemoteData), 0);
}

// A page and its main window, both recording the pre-translation walk.
struct Tree {
    std::vector<std::string> trail;
    ColourWindow main{RGB(0, 0, 0)};
    ColourWindow page{RGB(0, 0, 64)};
    ColourWindow control{RGB(0, 0, 128)};
    Tree() {
        main.name = "main";
        page.name = "page";
        control.name = "control";
        for (ColourWindow* w : {&main, &page, &control})
            w->trail = &trail;
        main.Create("", WS_POPUP | WS_VISIBLE, R(0, 0, 640, 480), nullptr);
        page.Create("", WS_CHILD | WS_VISIBLE, R(0, 29, 540, 451), &main);
        control.Create("", WS_CHILD | WS_VISIBLE, R(10, 10, 50, 20), &page, 100);
        SetMainWindow(&main);
    }
};

TEST(PreTranslate, WalksFromTheTargetUpToTheMainWindow) {
    UiHarness h;
    Tree t;
    t.control.SetFocus();
    h.KeyDown(VK_F3);
    EXPECT_EQ(t.trail, (std::vector<std::string>{"control", "page", "main"}));
    EXPECT_EQ(t.control.keysDown, std::vector<UINT>{VK_F3});
    // A filter that consumes stops the walk and the dispatch.
    t.trail.clear();
    t.page.consumeKeys = true;
    h.KeyDown(VK_F4);
    EXPECT_EQ(t.trail, (std::vector<std::string>{"control", "page"}));
    EXPECT_EQ(t.control.keysDown.size(), 1u);
}

TEST(PreTranslate, KeysWithoutFocusGoToTheActiveWindow) {
    UiHarness h;
    Tree t;
    h.KeyDown(VK_F1);
    EXPECT_EQ(t.trail, std::vector<std::string>{"main"});
    EXPECT_EQ(t.main.keysDown, std::vector<UINT>{VK_F1});
}

class Box : public Dialog {
public:
    static constexpr ControlSpec kControls[] = {
        {ControlKind::Button, IDOK, ui::Rect::FromSize(10, 10, 60, 24), WS_VISIBLE, "OK"},
        {ControlKind::Button, IDCANCEL, ui::Rect::FromSize(80, 10, 60, 24), WS_VISIBLE, "Cancel"},
    };
    static constexpr DialogTemplate kLayout{ui::Rect::FromSize(100, 100, 200, 100), WS_POPUP,
                                            kControls};
    Box(Window* owner, std::vector<std::string>* trail, std::string name)
        : Dialog(kLayout, owner), trail_(trail), name_(std::move(name)) {}
    int ticks = 0;
    std::function<void()> onF2;

    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        SetTimer(3, 100);
        return true;
    }
    bool PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) {
            trail_->push_back(name_);
            if (msg->wParam == VK_F2 && onF2) {
                onF2();
                return true;
            }
            if (msg->wParam == VK_F8) {
                EndDialog(IDCANCEL);
                return true;
            }
        }
        return false;
    }

protected:
    void OnTimer(UINT_PTR) override { ++ticks; }

private:
    std::vector<std::string>* trail_;
    std::string name_;
};

TEST(ModalLoop, NestedBoxesKeepTimersAndTheWalkGoing) {
    UiHarness h;
    Tree t;
    t.main.SetTimer(1, 100);
    Box outer(&t.main, &t.trail, "outer");
    Box inner(&t.main, &t.trail, "inner");
    int innerResult = -100;
    outer.onF2 = [&] { innerResult = inner.DoModal(); };

    const int* outerResult = h.StartModal(outer);
    ASSERT_TRUE(outer.IsWindowVisible());
    EXPECT_FALSE(t.main.IsWindowEnabled());
    h.Wait(500);
    EXPECT_EQ(t.main.timerTicks, 5);
    EXPECT_EQ(outer.ticks, 5);

    h.KeyDown(VK_F2); // opens the inner box from inside the outer box's key filter
    ASSERT_TRUE(inner.IsWindowVisible());
    EXPECT_FALSE(outer.IsWindowEnabled());
    t.trail.clear();
    h.Wait(300);
    EXPECT_EQ(t.main.timerTicks, 8); // the main window's timer never stopped
    EXPECT_EQ(outer.ticks, 8);
    EXPECT_EQ(inner.ticks, 3);

    // Keys go to the innermost box and walk up through its owner to the main window.
    h.KeyDown(VK_F5);
    EXPECT_EQ(t.trail, (std::vector<std::string>{"inner", "outer", "main"}));

    // A tap on the main window's area does nothing while it is disabled.
    h.Tap(600, 400);
    EXPECT_TRUE(t.main.taps.empty());

    h.Tap(100 + 85, 100 + 20); // the inner box's Cancel button
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_FALSE(inner.IsCreated());
    EXPECT_TRUE(outer.IsWindowEnabled());
    EXPECT_EQ(*outerResult, -100); // the outer box is still open

    h.Tap(100 + 20, 100 + 20); // its OK button
    EXPECT_EQ(*outerResult, IDOK);
    EXPECT_TRUE(t.main.IsWindowEnabled());
    h.Wait(100);
    EXPECT_EQ(t.main.timerTicks, 9);
}

TEST(ModalLoop, AQuitUnwindsEveryLoop) {
    UiHarness h;
    Tree t;
    Box outer(&t.main, &t.trail, "outer");
    const int* result = h.StartModal(outer);
    h.Driver().Quit(0);
    EXPECT_EQ(*result, -1);
    EXPECT_TRUE(t.main.IsWindowEnabled());
}

} // namespace
