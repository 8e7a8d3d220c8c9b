/*
 * Stresses the UI with random input and checks that a worker thread touching a window is caught.
 * Each round opens a fresh modal page, feeds it up to 60 random steps through the harness, closes
 * it if it is still open, and checks that its window is gone. The result that StartModal points to
 * links the steps: it reads -100 until the box ends.
 */
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/VirtualKeys.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace ui;

namespace {

class Page : public Dialog {
public:
    // One control of each kind the input should reach. The label has SS_NOTIFY because a static
    // without it lets taps through to the window behind.
    static constexpr ControlSpec kControls[] = {
        {ControlKind::Edit, 10, ui::Rect::FromSize(10, 10, 200, 24), WS_VISIBLE | WS_BORDER},
        {ControlKind::Button, 11, ui::Rect::FromSize(220, 10, 40, 24), WS_VISIBLE, "x"},
        {ControlKind::Button, 12, ui::Rect::FromSize(270, 10, 80, 24), WS_VISIBLE | BS_AUTOCHECKBOX,
         "box"},
        {ControlKind::ListView, 13, ui::Rect::FromSize(10, 50, 300, 100),
         WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL},
        {ControlKind::ComboBox, 14, ui::Rect::FromSize(320, 10, 120, 200), WS_VISIBLE},
        {ControlKind::Static, 15, ui::Rect::FromSize(320, 300, 120, 40), WS_VISIBLE | SS_NOTIFY,
         "label"},
        {ControlKind::Button, IDOK, ui::Rect::FromSize(450, 400, 80, 30), WS_VISIBLE, "OK"},
    };
    static constexpr DialogTemplate kLayout{ui::Rect::FromSize(0, 0, 540, 451), WS_POPUP,
                                            kControls};
    Page() : Dialog(kLayout) {}

protected:
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        auto* list = static_cast<ListView*>(GetDlgItem(13));
        list->InsertColumn(0, "No", LVCFMT_LEFT, 60);
        for (int i = 0; i < 30; ++i)
            list->InsertItem(i, std::to_string(i));
        auto* combo = static_cast<ComboBox*>(GetDlgItem(14));
        for (int i = 0; i < 12; ++i)
            combo->AddString("item " + std::to_string(i));
        // A tick every 40 ms keeps timer messages mixed in with the keys, taps and waits.
        SetTimer(1, 40);
        return true;
    }
};

// Random keys, taps, drags and text for a while, with boxes opening and closing: nothing may
// crash, hang or leave the window tree inconsistent.
TEST(Robustness, RandomInputLeavesTheUiWorking) {
    UiHarness h;
    // The seed is fixed, so the same build draws the same numbers again and a failing round can be
    // reproduced.
    std::mt19937 rng(12345);
    // Gives 0 to n - 1, and n must not be 0. The modulo is done unsigned, so the result is never
    // negative.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const UINT keys[] = {VK_F1,   VK_F7,   VK_F8,     VK_F9,     VK_F10,
                         VK_UP,   VK_DOWN, VK_LEFT,   VK_RIGHT,  VK_DELETE,
                         VK_HOME, VK_END,  VK_RETURN, VK_ESCAPE, VK_SPACE};
    int boxesClosed = 0;
    for (int round = 0; round < 20; ++round) {
        Page box;
        const int* result = h.StartModal(box);
        // Even rounds ask for the input panel and odd rounds run without it.
        SipShowIM(round % 2 == 0);
        // A random step may itself end the box, for instance by a tap on OK, so the result is
        // looked at before every step.
        for (int step = 0; step < 60 && *result == -100; ++step) {
            switch (pick(6)) {
            case 0:
                h.Key(keys[pick(static_cast<int>(std::size(keys)))]);
                break;
            case 1:
            case 2:
                // Taps range over 640 x 480 while the page is 540 x 451, so some land outside it.
                // Two of the six cases lead here, which makes taps the most frequent step.
                h.Tap(pick(640), pick(480));
                break;
            case 3:
                h.StylusDown(pick(640), pick(480));
                h.StylusMove(pick(640), pick(480));
                h.StylusUp(pick(640), pick(480));
                break;
            case 4:
                // One text mixes a one-byte and a multi-byte character before a backspace; the
                // other only deletes, possibly from an empty field.
                h.Type(pick(2) ? "a中\b" : "\b\b");
                break;
            default:
                h.Wait(static_cast<uint32_t>(pick(200)));
                break;
            }
        }
        if (*result == -100)
            h.OnUi([&] { box.EndDialog(IDCANCEL); });
        h.Idle();
        EXPECT_FALSE(box.IsCreated()) << "round " << round << " result " << *result;
        ++boxesClosed;
    }
    EXPECT_EQ(boxesClosed, 20);
    EXPECT_TRUE(TopLevelWindows().empty());
}

TEST(UiThreadDeathTest, AWorkerThreadTouchingAWindowIsCaught) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds";
#else
    // In this style the death test runs in a freshly started process, so threads already running
    // in the parent are not carried over by a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            UiHarness h;
            Window w;
            w.Create("", WS_POPUP, ui::Rect(0, 0, 10, 10), nullptr);
            std::thread worker([&] { w.SetWindowText("from a worker"); });
            worker.join();
        },
        "off the UI thread");
#endif
}

} // namespace
