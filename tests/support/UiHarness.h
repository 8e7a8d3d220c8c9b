#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string_view>

// In-process UI tests: the headless 640 x 480 screen on the virtual clock (starting at 0),
// with the UI running on a fiber so that a test can stop inside a modal box, look, and go on.
// Every action runs the UI until it is idle again.
//
//   UiHarness ui;
//   MyPage page;  page.Create(&main);         // windows are made on the test's own thread
//   ui.Key(ui::VK_F7);                         // down + up
//   ui.Hold(ui::VK_F7, 45);                    // 45 repeated key-downs, then up
//   ui.Tap(100, 200);
//   ui.Wait(500);                              // 500 ms of clock time, timers firing
//   int* result = ui.StartModal(box);          // box stays open; *result once it closed
//   EXPECT_EQ(ui.Pixel(10, 10), RGB(0, 0, 0));
//   EXPECT_FALSE(ui.TaskBarVisible());
class UiHarness {
public:
    // `body`, when given, is the program's UI (run on the fiber), e.g. creating the main
    // window and running it modally; by default a plain message loop.
    explicit UiHarness(std::function<void()> body = {});
    ~UiHarness();

    // Keys and stylus.
    void Key(ui::UINT vk) { driver_->Key(vk); }
    void KeyDown(ui::UINT vk, bool repeat = false) { driver_->KeyDown(vk, repeat); }
    void KeyUp(ui::UINT vk) { driver_->KeyUp(vk); }
    void Hold(ui::UINT vk, int repeats) { driver_->Hold(vk, repeats); }
    void Tap(int x, int y) { driver_->Tap(ui::Point(x, y)); }
    void StylusDown(int x, int y) { driver_->StylusDown(ui::Point(x, y)); }
    void StylusMove(int x, int y) { driver_->StylusMove(ui::Point(x, y)); }
    void StylusUp(int x, int y) { driver_->StylusUp(ui::Point(x, y)); }
    void Type(std::string_view utf8) { driver_->Type(utf8); }

    // Time.
    void Wait(uint32_t ms) { driver_->RunFor(ms); }
    void RunUntil(uint64_t timeUs) { driver_->RunUntil(timeUs); }
    void Idle() { driver_->RunUntilIdle(); }
    uint32_t NowMs() const;

    // Runs `fn` on the UI (anything that may open a modal box), then until idle.
    void OnUi(std::function<void()> fn) { driver_->RunOnUi(std::move(fn)); }
    // Starts `box.DoModal()` on the UI and returns once the box is up. The pointer holds
    // the result after the box closed (it stays valid for the harness's life).
    const int* StartModal(ui::Dialog& box);
    bool Finished() const { return driver_->Finished(); }

    // What the user sees.
    const gfx::Bitmap& Screen() const;
    ui::COLORREF Pixel(int x, int y) const;
    // The first window with that id: under the main window first, then any top-level window.
    ui::Window* Find(int id) const;
    ui::Window* Focus() const;
    bool TaskBarVisible() const;
    bool CursorVisible() const;
    bool SipShown() const;

    ui::Automation& Driver() { return *driver_; }

private:
    std::unique_ptr<ui::Automation> driver_;
    std::vector<std::unique_ptr<int>> results_;
};
