#include "TestWindows.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Static.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Scene {
    ColourWindow top{kRed};
    ColourWindow child{kBlue};
    ColourWindow sibling{kGreen};
    Scene() {
        top.Create("", WS_POPUP | WS_VISIBLE, R(0, 0, 200, 200), nullptr);
        child.Create("", WS_CHILD | WS_VISIBLE, R(150, 150, 100, 100), &top, 10);
        sibling.Create("", WS_CHILD | WS_VISIBLE, R(170, 100, 100, 80), &top, 11);
    }
};

TEST(WindowTree, ChildrenClipToParentAndLaterSiblingsLieOnTop) {
    UiHarness h;
    Scene s;
    h.Idle();
    struct Probe {
        int x, y;
        COLORREF colour;
    } probes[] = {
        {10, 10, kRed},     // parent only
        {160, 190, kBlue},  // child, below the sibling
        {180, 160, kGreen}, // child and sibling overlap: the later sibling wins
        {199, 199, kBlue},  // the child's last pixel inside the parent
        {205, 205, kBlack}, // the child goes on, but the parent clips it
        {250, 120, kBlack}, // sibling clipped too
    };
    for (const Probe& p : probes)
        EXPECT_EQ(h.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(WindowTree, HidingAndMovingRepaintsWhatWasBelow) {
    UiHarness h;
    Scene s;
    h.Idle();
    s.sibling.ShowWindow(SW_HIDE);
    h.Idle();
    EXPECT_EQ(h.Pixel(180, 160), kBlue);
    EXPECT_EQ(h.Pixel(180, 110), kRed);
    s.child.MoveWindow(R(0, 0, 20, 20));
    h.Idle();
    EXPECT_EQ(h.Pixel(160, 190), kRed);
    EXPECT_EQ(h.Pixel(5, 5), kBlue);
    s.top.ShowWindow(SW_HIDE);
    h.Idle();
    EXPECT_EQ(h.Pixel(5, 5), kBlack);
    EXPECT_FALSE(s.child.IsWindowVisible()); // its own style says visible, its parent not
}

TEST(WindowTree, InvalidatingAChildRepaintsWindowsAboveIt) {
    UiHarness h;
    Scene s;
    ColourWindow popup(kWhite);
    popup.Create("", WS_POPUP | WS_VISIBLE, R(160, 160, 20, 20), nullptr);
    h.Idle();
    int popupPaints = popup.paints;
    s.child.colour_ = RGB(1, 2, 3);
    s.child.Invalidate(false);
    h.Idle();
    EXPECT_EQ(h.Pixel(155, 155), RGB(1, 2, 3));
    EXPECT_EQ(h.Pixel(165, 165), kWhite); // the popup over it was painted again after it
    EXPECT_GT(popup.paints, popupPaints);
}

// Two small invalidations far apart make the parent repaint the rectangle around both; a
// child lying between them, which neither touched, is drawn again over that repaint.
TEST(WindowTree, ChildrenBetweenTwoInvalidationsAreRepainted) {
    UiHarness h;
    Scene s;
    ColourWindow between(kWhite);
    between.Create("", WS_CHILD | WS_VISIBLE, R(60, 10, 20, 20), &s.top, 12);
    h.Idle();
    const Rect left = R(10, 10, 10, 10);
    const Rect right = R(120, 10, 10, 10);
    s.top.InvalidateRect(&left, false);
    s.top.InvalidateRect(&right, false);
    h.Idle();
    EXPECT_EQ(h.Pixel(70, 15), kWhite);
    EXPECT_EQ(h.Pixel(15, 15), kRed);
}

TEST(WindowTree, DestroyingATopLevelWindowUncoversTheOneBelow) {
    UiHarness h;
    Scene s;
    {
        ColourWindow popup(kWhite);
        popup.Create("", WS_POPUP | WS_VISIBLE, R(0, 0, 50, 50), nullptr);
        h.Idle();
        EXPECT_EQ(h.Pixel(10, 10), kWhite);
    }
    h.Idle();
    EXPECT_EQ(h.Pixel(10, 10), kRed);
}

TEST(HitTest, DeepestVisibleEnabledWindowUnderTheStylus) {
    UiHarness h;
    Scene s;
    Static label;
    label.Create("label", WS_CHILD | WS_VISIBLE, R(0, 0, 50, 20), &s.child, 20);
    struct Case {
        const char* what;
        std::function<void()> setup;
        Point at;
        Window* expected;
    } cases[] = {
        {"parent alone", [] {}, Point(10, 10), &s.top},
        {"child", [] {}, Point(160, 190), &s.child},
        {"top sibling", [] {}, Point(180, 160), &s.sibling},
        {"static without notify is transparent", [] {}, Point(155, 155), &s.child},
        {"disabled sibling lets the child below take it", [&] { s.sibling.EnableWindow(false); },
         Point(180, 160), &s.child},
        {"hidden child: the parent", [&] { s.child.ShowWindow(SW_HIDE); }, Point(160, 190), &s.top},
        {"outside every window", [] {}, Point(300, 300), nullptr},
    };
    for (Case& c : cases) {
        c.setup();
        Point p = c.at;
        EXPECT_EQ(WindowFromPoint(p), c.expected) << c.what;
    }
    // Disabling a top-level window takes it out entirely (a modal box's owner).
    s.top.EnableWindow(false);
    EXPECT_EQ(WindowFromPoint(Point(10, 10)), nullptr);
}

TEST(HitTest, TheWindowTouchedKeepsTheStylusUntilRelease) {
    UiHarness h;
    Scene s;
    struct Tracker : ColourWindow {
        Tracker() : ColourWindow(RGB(9, 9, 9)) {}
        std::vector<Point> moves, ups;
        void OnMouseMove(UINT, Point p) override { moves.push_back(p); }
        void OnLButtonUp(UINT, Point p) override { ups.push_back(p); }
    } tracker;
    tracker.Create("", WS_CHILD | WS_VISIBLE, R(10, 10, 30, 30), &s.top, 30);
    h.StylusDown(20, 20);
    h.StylusMove(100, 100); // over the parent now, still the tracker's
    h.StylusUp(120, 120);
    ASSERT_EQ(tracker.taps.size(), 1u);
    EXPECT_EQ(tracker.taps[0], Point(10, 10)); // client coordinates
    ASSERT_EQ(tracker.moves.size(), 1u);
    EXPECT_EQ(tracker.moves[0], Point(90, 90));
    ASSERT_EQ(tracker.ups.size(), 1u);
    EXPECT_EQ(tracker.ups[0], Point(110, 110));
    EXPECT_TRUE(s.top.taps.empty());
    h.Tap(100, 100); // released: the next tap goes by position again
    EXPECT_EQ(s.top.taps.size(), 1u);
}

} // namespace
