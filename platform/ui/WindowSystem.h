#pragma once

// Internal to platform/ui: the process-wide state behind the window tree (handles, the
// desktop, focus, capture, the main window) and the compositor.

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"

#include <functional>
#include <thread>
#include <unordered_map>

namespace ui {

// Timers die with their window (MessageLoop.cpp).
void KillWindowTimers(HWND hwnd);

class WindowSystem {
public:
    static WindowSystem& Get();

    HWND Register(Window* window);
    void Unregister(HWND hwnd);
    Window* Find(HWND hwnd) const;

    Window& Desktop() { return *desktop_; }
    bool IsDesktop(const Window* w) const { return w == desktop_.get(); }

    void BindUiThread();
    bool IsUiThread();

    Window* mainWindow = nullptr;
    Window* focus = nullptr;
    Window* capture = nullptr;

    void SetFocus(Window* window);
    void SetCapture(Window* window);
    // Called as a window is destroyed or hidden: focus and capture leave it and its children.
    void Forget(Window* window, bool destroyed);

    // Painting. `screenRect` is marked on `window` and on every window painted after it that
    // it overlaps, since painting `window` there covers them.
    void Invalidate(Window* window, const Rect& screenRect, bool erase);
    // Something uncovered `screenRect`: everything there is repainted.
    void Expose(const Rect& screenRect) { Invalidate(desktop_.get(), screenRect, true); }
    // Windows painted after `window` (its own children left out) that overlap `screenRect`.
    void InvalidateAbove(Window* window, const Rect& screenRect);
    void ClearDirty(Window* w);
    void ClearDirtyTree(Window* w);
    bool PaintPending() const { return dirtyCount_ > 0; }
    void PaintAll();
    gfx::Bitmap& Screen() { return screen_; }
    uint64_t ChangeCount() const { return changeCount_; }
    void NoteScreenChanged() { ++changeCount_; }

    Window* WindowFromPoint(Point p);
    Window* ActiveWindow();
    Window* KeyTarget();

    Point ScreenOrigin(const Window* w) const;
    void DestroyAll();

private:
    WindowSystem();
    void MarkDirty(Window* w, const Rect& screenRect, bool erase);
    // Marks what is painted after `window` (its children, then the windows above it) where it
    // meets `screenRect`.
    void MarkPaintedAfter(Window* window, const Rect& screenRect);
    bool PaintTree(Window* w);
    void PaintOne(Window* w);
    Window* HitTest(Window* w, Point p);

    std::unique_ptr<Window> desktop_;
    std::unordered_map<uint32_t, Window*> handles_;
    uint32_t nextHandle_ = 1;
    std::thread::id uiThread_;
    bool uiThreadBound_ = false;
    gfx::Bitmap screen_;
    uint64_t changeCount_ = 0;
    int dirtyCount_ = 0;
};

} // namespace ui
