/*
 * Resets the clock mode, windows, message queue and shell state, then lets a ui::Automation drive
 * the UI. That state is shared by the process, so the harness clears it at both ends of its life
 * and two harnesses must not overlap.
 */
#include "support/UiHarness.h"

#include "platform/ce/Clock.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/UiThread.h"

UiHarness::UiHarness(std::function<void()> body) {
    ce::Clock::UseVirtualTime(true);
    ui::BindUiThread();
    ui::DestroyAllWindows();
    ui::ResetMessageQueue();
    ui::ResetShellState();
    // The driver comes after the resets, because its first run may already create windows through
    // `body`.
    driver_ = std::make_unique<ui::Automation>(std::move(body));
    driver_->RunUntilIdle();
}

UiHarness::~UiHarness() {
    driver_.reset();
    ui::DestroyAllWindows();
    ui::ResetMessageQueue();
    ui::ResetShellState();
}

uint32_t UiHarness::NowMs() const {
    return ce::GetTickCount();
}

const int* UiHarness::StartModal(ui::Dialog& box) {
    // Each result has its own allocation, so its address holds when results_ grows. It reads -100
    // until DoModal returns.
    results_.push_back(std::make_unique<int>(-100));
    int* result = results_.back().get();
    // The pointer is captured by value because the lambda is still running after StartModal
    // returns; `box` must live until it closes.
    driver_->RunOnUi([&box, result] { *result = box.DoModal(); });
    return result;
}

const gfx::Bitmap& UiHarness::Screen() const {
    return ui::ScreenBitmap();
}

ui::COLORREF UiHarness::Pixel(int x, int y) const {
    return ui::ScreenBitmap().GetPixel(x, y);
}

ui::Window* UiHarness::Find(int id) const {
    if (ui::Window* main = ui::GetMainWindow()) {
        if (ui::Window* w = main->FindDescendant(id))
            return w;
    }
    const auto& tops = ui::TopLevelWindows();
    // Top-level windows are searched from the last in the list to the first, each before its
    // descendants.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if ((*it)->GetDlgCtrlID() == id)
            return *it;
        if (ui::Window* w = (*it)->FindDescendant(id))
            return w;
    }
    return nullptr;
}

ui::Window* UiHarness::Focus() const {
    return ui::Window::GetFocus();
}
bool UiHarness::TaskBarVisible() const {
    return ui::IsTaskBarVisible();
}
bool UiHarness::CursorVisible() const {
    return ui::IsCursorVisible();
}
bool UiHarness::SipShown() const {
    return ui::IsSipShown();
}
