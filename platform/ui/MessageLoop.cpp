#include "platform/ui/MessageLoop.h"

#include "platform/ce/Clock.h"
#include "platform/ce/Event.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace ui {
namespace {

constexpr uint64_t kNever = ce::Clock::kNever;
constexpr uint64_t kUsPerMs = 1000;

enum class Input { None, KeyDown, KeyUp, Char, StylusDown, StylusMove, StylusUp };

struct Entry {
    MSG msg;
    Input input = Input::None;
    UINT vk = 0;
    bool repeat = false;
    uint32_t codePoint = 0;
    Point point;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id = 0;
    uint64_t periodUs = 0;
    uint64_t dueUs = 0;
};

class Queue {
public:
    static Queue& Get() {
        static Queue q;
        return q;
    }

    void Push(Entry e) {
        e.msg.time = ce::GetTickCount();
        {
            std::lock_guard lock(mu_);
            entries_.push_back(std::move(e));
        }
        wake_->Set();
    }
    bool Pop(Entry* e) {
        std::lock_guard lock(mu_);
        if (entries_.empty())
            return false;
        *e = std::move(entries_.front());
        entries_.pop_front();
        return true;
    }
    bool Empty() {
        std::lock_guard lock(mu_);
        return entries_.empty();
    }

    void Quit(int code) {
        {
            std::lock_guard lock(mu_);
            quit_ = true;
            quitCode_ = code;
        }
        wake_->Set();
    }
    bool QuitRequested() {
        std::lock_guard lock(mu_);
        return quit_;
    }
    int QuitCode() {
        std::lock_guard lock(mu_);
        return quitCode_;
    }

    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
        uint64_t period = std::max<uint64_t>(1, elapseMs) * kUsPerMs;
        uint64_t due = ce::Clock::NowUs() + period;
        {
            std::lock_guard lock(mu_);
            auto it = Find(hwnd, id);
            if (it != timers_.end()) {
                it->periodUs = period;
                it->dueUs = due;
            } else {
                timers_.push_back(Timer{hwnd, id, period, due});
            }
        }
        wake_->Set(); // a waiting loop must recompute its time-out
        return id;
    }
    bool KillTimer(HWND hwnd, UINT_PTR id) {
        std::lock_guard lock(mu_);
        auto it = Find(hwnd, id);
        if (it == timers_.end())
            return false;
        timers_.erase(it);
        return true;
    }
    void KillTimers(HWND hwnd) {
        std::lock_guard lock(mu_);
        std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
    }
    uint64_t NextDue() {
        std::lock_guard lock(mu_);
        uint64_t due = kNever;
        for (const Timer& t : timers_)
            due = std::min(due, t.dueUs);
        return due;
    }
    // The most overdue timer's tick; its next tick is one period from now, not from when it
    // was due, which is what coalesces the ticks a slow handler missed.
    bool TakeDue(MSG* msg) {
        uint64_t now = ce::Clock::NowUs();
        std::lock_guard lock(mu_);
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->dueUs <= now && (best == timers_.end() || it->dueUs < best->dueUs))
                best = it;
        }
        if (best == timers_.end())
            return false;
        best->dueUs = now + best->periodUs;
        *msg = MSG{best->hwnd, WM_TIMER, best->id, 0, ce::GetTickCount(), lastStylus_};
        return true;
    }

    void Wait(uint64_t untilUs) {
        uint64_t now = ce::Clock::NowUs();
        if (untilUs <= now)
            return;
        uint32_t ms = ce::kInfinite;
        if (untilUs != kNever) {
            uint64_t wait = (untilUs - now + kUsPerMs - 1) / kUsPerMs;
            ms = static_cast<uint32_t>(std::min<uint64_t>(wait, ce::kInfinite - 1));
        }
        wake_->Wait(ms);
    }

    void Reset() {
        std::lock_guard lock(mu_);
        entries_.clear();
        timers_.clear();
        quit_ = false;
        quitCode_ = 0;
        wake_->Reset();
    }

    IdleHandler idle;
    Point lastStylus_;

private:
    std::vector<Timer>::iterator Find(HWND hwnd, UINT_PTR id) {
        return std::find_if(timers_.begin(), timers_.end(),
                            [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    }

    std::mutex mu_;
    std::deque<Entry> entries_;
    std::vector<Timer> timers_;
    bool quit_ = false;
    int quitCode_ = 0;
    std::shared_ptr<ce::Event> wake_ = ce::Event::Create("", false, false);
};

// A timer tick was handed out since the idle handler last ran, and when that ran.
bool tickSinceIdle = false;
uint64_t lastIdleUs = 0;

// The window that got the stylus by being under it; its capture ends with the release. A
// capture a window took itself stays until it lets go.
HWND implicitCapture;
bool releaseImplicitCapture = false;

void ReleaseImplicitCapture() {
    WindowSystem& ws = WindowSystem::Get();
    releaseImplicitCapture = false;
    if (ws.capture && ws.capture->GetSafeHwnd() == implicitCapture)
        ws.SetCapture(nullptr);
    implicitCapture = kNoWindow;
}

LPARAM ClientPoint(Window* w, Point screen) {
    w->ScreenToClient(&screen);
    return PointToLParam(screen);
}

// Turns raw input into a message for the window it belongs to now, not when it was queued:
// an earlier tap may have changed what lies under the stylus.
bool ResolveInput(const Entry& e, MSG* msg) {
    WindowSystem& ws = WindowSystem::Get();
    Window* target = nullptr;
    *msg = e.msg;
    msg->pt = Queue::Get().lastStylus_;
    switch (e.input) {
    case Input::KeyDown:
    case Input::KeyUp:
        target = ws.KeyTarget();
        if (!target)
            return false;
        msg->message = e.input == Input::KeyDown ? WM_KEYDOWN : WM_KEYUP;
        msg->wParam = e.vk;
        msg->lParam = e.input == Input::KeyDown ? KeyDownLParam(e.repeat) : KeyUpLParam();
        break;
    case Input::Char:
        target = ws.focus;
        if (!target || !IsSipShown())
            return false;
        msg->message = WM_CHAR;
        msg->wParam = e.codePoint;
        msg->lParam = 1;
        break;
    case Input::StylusDown:
        if (releaseImplicitCapture)
            ReleaseImplicitCapture();
        // A window that holds the stylus (a dropped list) gets the tap wherever it lands;
        // otherwise the window under it does and holds the stylus until release.
        target = ws.capture ? ws.capture : ws.WindowFromPoint(e.point);
        if (!target)
            return false;
        implicitCapture = ws.capture ? kNoWindow : target->GetSafeHwnd();
        if (!ws.capture)
            ws.SetCapture(target);
        msg->message = WM_LBUTTONDOWN;
        msg->wParam = MK_LBUTTON;
        msg->lParam = ClientPoint(target, e.point);
        break;
    case Input::StylusMove:
    case Input::StylusUp:
        target = ws.capture ? ws.capture : ws.WindowFromPoint(e.point);
        if (!target)
            return false;
        msg->message = e.input == Input::StylusMove ? WM_MOUSEMOVE : WM_LBUTTONUP;
        msg->wParam = e.input == Input::StylusMove && ws.capture ? MK_LBUTTON : 0;
        msg->lParam = ClientPoint(target, e.point);
        if (e.input == Input::StylusUp)
            releaseImplicitCapture = true; // once the release has been dispatched
        break;
    case Input::None:
        return true;
    }
    if (e.input == Input::StylusDown || e.input == Input::StylusMove ||
        e.input == Input::StylusUp) {
        Queue::Get().lastStylus_ = e.point;
        msg->pt = e.point;
    }
    msg->hwnd = target->GetSafeHwnd();
    return true;
}

void PushInput(Input kind, UINT vk, bool repeat, uint32_t cp, Point p) {
    Entry e;
    e.input = kind;
    e.vk = vk;
    e.repeat = repeat;
    e.codePoint = cp;
    e.point = p;
    Queue::Get().Push(std::move(e));
}

} // namespace

void KillWindowTimers(HWND hwnd) {
    Queue::Get().KillTimers(hwnd);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd)
        return false;
    Entry e;
    e.msg = MSG{hwnd, message, wParam, lParam, 0, Point()};
    Queue::Get().Push(std::move(e));
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UI_ASSERT_THREAD();
    Window* w = Window::FromHandle(hwnd);
    return w ? w->WindowProc(message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
    Queue::Get().Quit(exitCode);
}
bool QuitRequested() {
    return Queue::Get().QuitRequested();
}
int QuitExitCode() {
    return Queue::Get().QuitCode();
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    if (!hwnd)
        return 0;
    return Queue::Get().SetTimer(hwnd, id, elapseMs);
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
    return Queue::Get().KillTimer(hwnd, id);
}

uint64_t NextTimerDueUs() {
    return Queue::Get().NextDue();
}

bool GetMessage(MSG* msg) {
    UI_ASSERT_THREAD();
    Queue& q = Queue::Get();
    WindowSystem& ws = WindowSystem::Get();
    if (releaseImplicitCapture)
        ReleaseImplicitCapture();
    for (;;) {
        Entry e;
        if (q.Pop(&e)) {
            if (e.input == Input::None) {
                *msg = e.msg;
                return true;
            }
            if (ResolveInput(e, msg))
                return true;
            continue;
        }
        if (q.QuitRequested()) {
            *msg = MSG{kNoWindow, WM_QUIT, static_cast<WPARAM>(q.QuitCode()), 0, 0, Point()};
            return false;
        }
        if (ws.PaintPending()) {
            ws.PaintAll();
            continue;
        }
        const uint64_t now = ce::Clock::NowUs();
        if (q.NextDue() <= now) {
            // A tick that took longer than a period leaves the next one due at once. The idle
            // handler still gets its turn between two such ticks, so the front end shows the
            // frame and reads the keys, and a key waits for one tick at most, on either clock.
            // Ticks that fall due at one instant still come together.
            if (tickSinceIdle && now > lastIdleUs && q.idle) {
                tickSinceIdle = false;
                lastIdleUs = now;
                IdleHandler handler = q.idle;
                handler();
                continue;
            }
            if (q.TakeDue(msg)) {
                tickSinceIdle = true;
                return true;
            }
        }
        tickSinceIdle = false;
        // Idle at this time. In virtual time the other threads first get to finish what the
        // present moment woke them for; what they post counts before we call the UI idle.
        if (ce::Clock::IsVirtual()) {
            ce::Clock::AdvanceToNextDeadline(ce::Clock::NowUs());
            if (!q.Empty())
                continue;
        }
        uint64_t wakeAt = q.NextDue();
        if (q.idle) {
            lastIdleUs = ce::Clock::NowUs();
            IdleHandler handler = q.idle; // it may replace itself
            wakeAt = std::min(wakeAt, handler());
            if (!q.Empty() || ws.PaintPending() || q.QuitRequested() ||
                q.NextDue() <= ce::Clock::NowUs())
                continue;
        }
        q.Wait(wakeAt);
    }
}

bool PreTranslate(MSG* msg) {
    UI_ASSERT_THREAD();
    WindowSystem& ws = WindowSystem::Get();
    Window* main = ws.mainWindow;
    HWND mainHandle = main ? main->GetSafeHwnd() : kNoWindow;
    bool mainVisited = false;
    // Handles, not pointers: a filter may close the window the walk is standing on.
    HWND h = msg->hwnd;
    while (h) {
        Window* w = ws.Find(h);
        if (!w || ws.IsDesktop(w))
            break;
        Window* parent = w->GetParent();
        HWND next = parent && !ws.IsDesktop(parent) ? parent->GetSafeHwnd() : kNoWindow;
        if (w->PreTranslateMessage(msg))
            return true;
        if (h == mainHandle) {
            mainVisited = true;
            break;
        }
        h = next;
    }
    // A window outside the main window's tree still goes past the main window's filter.
    if (!mainVisited && mainHandle) {
        Window* m = ws.Find(mainHandle);
        if (m && m->PreTranslateMessage(msg))
            return true;
    }
    return false;
}

LRESULT DispatchMessage(const MSG* msg) {
    UI_ASSERT_THREAD();
    Window* w = WindowSystem::Get().Find(msg->hwnd);
    return w ? w->WindowProc(msg->message, msg->wParam, msg->lParam) : 0;
}

bool RunMessageLoop(const std::function<bool()>& done) {
    while (!done()) {
        MSG msg;
        if (!GetMessage(&msg))
            return false;
        if (!PreTranslate(&msg))
            DispatchMessage(&msg);
    }
    return true;
}

void SetIdleHandler(IdleHandler handler) {
    Queue::Get().idle = std::move(handler);
}

void PostKeyDown(UINT vk, bool repeat) {
    PushInput(Input::KeyDown, vk, repeat, 0, Point());
}
void PostKeyUp(UINT vk) {
    PushInput(Input::KeyUp, vk, false, 0, Point());
}
void PostChar(uint32_t codePoint) {
    PushInput(Input::Char, 0, false, codePoint, Point());
}
void PostStylusDown(Point p) {
    PushInput(Input::StylusDown, 0, false, 0, p);
}
void PostStylusMove(Point p) {
    PushInput(Input::StylusMove, 0, false, 0, p);
}
void PostStylusUp(Point p) {
    PushInput(Input::StylusUp, 0, false, 0, p);
}

void ResetMessageQueue() {
    Queue::Get().Reset();
    implicitCapture = kNoWindow;
    releaseImplicitCapture = false;
    tickSinceIdle = false;
    lastIdleUs = 0;
    Queue::Get().idle = nullptr;
}

} // namespace ui
