/*
 * Keeps the task bar, cursor and input panel as three process-wide flags that can be set and read
 * without any real shell. Window calls on the task bar's reserved handle change its flag, and
 * other handles go on to the real window.
 */
#include "platform/ui/Shell.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <atomic>
#include <cstring>

namespace ui {
namespace {

constexpr const char* kTaskBarClass = "HHTaskBar";
// Outside the window table's range, so no real window shares it.
constexpr HWND kTaskBarHandle{0xFFFFFF01u};

// Atomic, so each can be read or set from any thread, though not all three as one step.
std::atomic<bool> taskBarVisible{true};
std::atomic<int> cursorCount{0};
std::atomic<bool> sipShown{false};

} // namespace

HWND FindWindow(const char* className, const char* windowName) {
    (void)windowName;
    if (className != nullptr && std::strcmp(className, kTaskBarClass) == 0)
        return kTaskBarHandle;
    return kNoWindow;
}

bool ShowWindow(HWND hwnd, int cmd) {
    if (hwnd == kTaskBarHandle) {
        // The result is the state before the call, as for a real window.
        bool was = taskBarVisible.exchange(cmd != SW_HIDE);
        return was;
    }
    Window* w = Window::FromHandle(hwnd);
    return w != nullptr && w->ShowWindow(cmd);
}

bool IsTaskBarVisible() {
    return taskBarVisible.load();
}

// Calls must balance: after two hides the count is -2, and one show leaves it at -1, still hidden.
int ShowCursor(bool show) {
    return show ? ++cursorCount : --cursorCount;
}
bool IsCursorVisible() {
    return cursorCount.load() >= 0;
}

bool SipShowIM(bool show) {
    sipShown.store(show);
    return true;
}
bool IsSipShown() {
    return sipShown.load();
}

void ResetShellState() {
    taskBarVisible.store(true);
    cursorCount.store(0);
    sipShown.store(false);
}

} // namespace ui
