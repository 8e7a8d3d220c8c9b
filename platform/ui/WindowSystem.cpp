#include "platform/ui/WindowSystem.h"

#include "platform/ui/Screen.h"
#include "platform/ui/UiThread.h"

#include <algorithm>

namespace ui {
namespace {

constexpr COLORREF kDesktopColour = RGB(0, 0, 0);
// Painting a window may invalidate others (a page repainting a neighbour); a few passes settle
// it, and a paint loop that never settles must not hang the UI.
constexpr int kMaxPaintPasses = 4;

class DesktopWindow final : public Window {
public:
    const char* GetClassName() const override { return "Desktop"; }

protected:
    bool OnEraseBkgnd(gfx::DC* dc) override {
        dc->FillSolidRect(GetClientRect(), kDesktopColour);
        return true;
    }
    void OnPaint() override {
        PAINTSTRUCT ps;
        BeginPaint(&ps);
        EndPaint(&ps);
    }
};

} // namespace

WindowSystem& WindowSystem::Get() {
    static WindowSystem system;
    return system;
}

WindowSystem::WindowSystem() : screen_(kScreenWidth, kScreenHeight, kDesktopColour) {
    desktop_ = std::make_unique<DesktopWindow>();
    Window& d = *desktop_;
    d.style_ = WS_VISIBLE;
    d.rect_ = Rect(0, 0, kScreenWidth, kScreenHeight);
    d.hwnd_ = Register(&d);
}

HWND WindowSystem::Register(Window* window) {
    HWND h{nextHandle_++};
    handles_[h.value] = window;
    return h;
}

void WindowSystem::Unregister(HWND hwnd) {
    handles_.erase(hwnd.value);
}

Window* WindowSystem::Find(HWND hwnd) const {
    auto it = handles_.find(hwnd.value);
    return it == handles_.end() ? nullptr : it->second;
}

void WindowSystem::BindUiThread() {
    uiThread_ = std::this_thread::get_id();
    uiThreadBound_ = true;
}

bool WindowSystem::IsUiThread() {
    if (!uiThreadBound_)
        BindUiThread();
    return uiThread_ == std::this_thread::get_id();
}

void WindowSystem::SetFocus(Window* window) {
    Window* old = focus;
    if (old == window)
        return;
    focus = window;
    HWND oldHandle = old ? old->GetSafeHwnd() : kNoWindow;
    HWND newHandle = window ? window->GetSafeHwnd() : kNoWindow;
    if (old)
        old->SendMessage(WM_KILLFOCUS, newHandle.value);
    // The kill-focus handler may have moved the focus again or destroyed the window.
    if (window && focus == window && Find(newHandle) == window)
        window->SendMessage(WM_SETFOCUS, oldHandle.value);
}

void WindowSystem::SetCapture(Window* window) {
    Window* old = capture;
    if (old == window)
        return;
    capture = window;
    if (old)
        old->SendMessage(WM_CAPTURECHANGED, 0, window ? window->GetSafeHwnd().value : 0);
}

void WindowSystem::Forget(Window* window, bool destroyed) {
    if (focus && (focus == window || focus->IsDescendantOf(window))) {
        if (destroyed)
            focus = nullptr; // no kill-focus to a window on its way out
        else
            SetFocus(nullptr);
    }
    if (capture && (capture == window || capture->IsDescendantOf(window)))
        capture = nullptr;
    if (destroyed && mainWindow == window)
        mainWindow = nullptr;
}

Point WindowSystem::ScreenOrigin(const Window* w) const {
    Point p;
    for (; w != nullptr && w != desktop_.get(); w = w->parent_) {
        p.x += w->rect_.left;
        p.y += w->rect_.top;
    }
    return p;
}

void WindowSystem::MarkDirty(Window* w, const Rect& screenRect, bool erase) {
    Rect r = Intersection(screenRect, w->VisibleScreenRect());
    if (r.IsRectEmpty())
        return;
    if (w->dirty_.IsRectEmpty())
        ++dirtyCount_;
    w->dirty_.UnionRect(w->dirty_, r);
    w->eraseDirty_ = w->eraseDirty_ || erase;
}

void WindowSystem::Invalidate(Window* window, const Rect& screenRect, bool erase) {
    if (!window->IsWindowVisible())
        return;
    Rect area = Intersection(screenRect, window->VisibleScreenRect());
    if (area.IsRectEmpty())
        return;
    MarkDirty(window, area, erase);
    MarkPaintedAfter(window, area);
}

void WindowSystem::MarkPaintedAfter(Window* window, const Rect& area) {
    bool after = false;
    // Paint order: a window, then its children bottom to top. Subtrees that do not meet the
    // area cannot be covered by it (children are clipped to their parents).
    std::function<void(Window*)> visit = [&](Window* w) {
        if (w == window) {
            after = true;
        } else if (after) {
            MarkDirty(w, area, true);
        }
        for (Window* c : w->children_) {
            if (c->HasVisibleStyle() && !Intersection(c->VisibleScreenRect(), area).IsRectEmpty())
                visit(c);
            else if (c == window || window->IsDescendantOf(c))
                visit(c);
        }
    };
    visit(desktop_.get());
}

void WindowSystem::InvalidateAbove(Window* window, const Rect& screenRect) {
    bool after = false;
    std::function<void(Window*)> visit = [&](Window* w) {
        if (w == window) {
            after = true;
            return; // its own children were drawn over on purpose
        }
        if (after)
            MarkDirty(w, screenRect, true);
        for (Window* c : w->children_) {
            if (c->HasVisibleStyle() || c == window || window->IsDescendantOf(c))
                visit(c);
        }
    };
    visit(desktop_.get());
}

void WindowSystem::ClearDirty(Window* w) {
    if (!w->dirty_.IsRectEmpty()) {
        w->dirty_ = Rect();
        --dirtyCount_;
    }
    w->eraseDirty_ = false;
}

void WindowSystem::ClearDirtyTree(Window* w) {
    ClearDirty(w);
    for (Window* c : w->children_)
        ClearDirtyTree(c);
}

void WindowSystem::PaintOne(Window* w) {
    HWND h = w->GetSafeHwnd();
    Rect clip = Intersection(w->dirty_, w->VisibleScreenRect());
    bool erase = w->eraseDirty_;
    ClearDirty(w);
    if (clip.IsRectEmpty())
        return;
    // The dirty area is one rectangle around every invalidation since the last paint, so it
    // may cover windows above that none of them touched: they are drawn again over it.
    MarkPaintedAfter(w, clip);
    w->paintClip_ = clip;
    w->inPaint_ = true;
    if (erase) {
        gfx::DC dc(&screen_);
        dc.SetViewportOrg(ScreenOrigin(w));
        dc.SetSystemClip(clip);
        w->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc));
    }
    if (Find(h) == w)
        w->SendMessage(WM_PAINT);
    if (Find(h) == w)
        w->inPaint_ = false;
    ++changeCount_;
}

bool WindowSystem::PaintTree(Window* w) {
    HWND h = w->GetSafeHwnd();
    if (!w->dirty_.IsRectEmpty()) {
        if (w->IsWindowVisible())
            PaintOne(w);
        else
            ClearDirty(w);
    }
    if (Find(h) != w)
        return false; // destroyed while painting: the tree changed under us
    // Copy: a paint handler may create or destroy windows.
    std::vector<HWND> children;
    for (Window* c : w->children_)
        children.push_back(c->GetSafeHwnd());
    for (HWND ch : children) {
        Window* c = Find(ch);
        if (c && c->HasVisibleStyle() && !PaintTree(c))
            return false;
    }
    return true;
}

void WindowSystem::PaintAll() {
    for (int pass = 0; pass < kMaxPaintPasses && dirtyCount_ > 0; ++pass)
        PaintTree(desktop_.get());
    if (dirtyCount_ > 0) {
        // Whatever is left belongs to hidden windows or keeps re-invalidating itself.
        ClearDirtyTree(desktop_.get());
        dirtyCount_ = 0;
    }
}

Window* WindowSystem::HitTest(Window* w, Point p) {
    for (auto it = w->children_.rbegin(); it != w->children_.rend(); ++it) {
        Window* c = *it;
        if (!c->HasVisibleStyle() || !c->IsWindowEnabled() || c->IsHitTransparent())
            continue;
        if (!c->VisibleScreenRect().PtInRect(p))
            continue;
        Point client = p;
        c->ScreenToClient(&client);
        if (!c->TakesTapAt(client))
            continue;
        Window* deeper = HitTest(c, p);
        return deeper ? deeper : c;
    }
    return nullptr;
}

Window* WindowSystem::WindowFromPoint(Point p) {
    return HitTest(desktop_.get(), p);
}

Window* WindowSystem::ActiveWindow() {
    auto& tops = desktop_->children_;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if ((*it)->HasVisibleStyle() && (*it)->IsWindowEnabled())
            return *it;
    }
    return nullptr;
}

Window* WindowSystem::KeyTarget() {
    if (focus) {
        Window* top = focus->GetTopLevelParent();
        if (top && top->IsWindowEnabled() && focus->IsWindowVisible())
            return focus;
    }
    return ActiveWindow();
}

void WindowSystem::DestroyAll() {
    while (!desktop_->children_.empty())
        desktop_->children_.back()->DestroyWindow();
    focus = nullptr;
    capture = nullptr;
    mainWindow = nullptr;
    dirtyCount_ = 0;
    desktop_->dirty_ = Rect();
    screen_.Fill(kDesktopColour);
    ++changeCount_;
}

// Public entry points.

void BindUiThread() {
    WindowSystem::Get().BindUiThread();
}
bool IsUiThread() {
    return WindowSystem::Get().IsUiThread();
}

const gfx::Bitmap& ScreenBitmap() {
    return WindowSystem::Get().Screen();
}
uint64_t ScreenChangeCount() {
    return WindowSystem::Get().ChangeCount();
}
void PaintScreen() {
    UI_ASSERT_THREAD();
    WindowSystem::Get().PaintAll();
}
bool ScreenPaintPending() {
    return WindowSystem::Get().PaintPending();
}
Window* WindowFromPoint(Point screenPoint) {
    return WindowSystem::Get().WindowFromPoint(screenPoint);
}
void SetMainWindow(Window* window) {
    WindowSystem::Get().mainWindow = window;
}
Window* GetMainWindow() {
    return WindowSystem::Get().mainWindow;
}
Window* GetKeyTarget() {
    return WindowSystem::Get().KeyTarget();
}
const std::vector<Window*>& TopLevelWindows() {
    return WindowSystem::Get().Desktop().GetChildren();
}
void DestroyAllWindows() {
    UI_ASSERT_THREAD();
    WindowSystem::Get().DestroyAll();
}

} // namespace ui
