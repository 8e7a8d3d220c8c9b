#pragma once

#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>

namespace ui {

// Thread-safe: queues a message for the window's UI thread. False when the handle is empty.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// UI thread only: calls the window procedure now. 0 when the window does not exist.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Ends every running message loop (modal loops unwind one after the other).
void PostQuitMessage(int exitCode);
bool QuitRequested();
int QuitExitCode();

// Timers per window and id, settable from any thread. A timer ticks every `elapseMs`; a tick
// is delivered only when the queue is otherwise empty, and at most one is pending per timer,
// so a slow handler gets one late tick rather than a burst. Setting an existing id restarts it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
bool KillTimer(HWND hwnd, UINT_PTR id);
// The clock time (microseconds) of the next timer tick, or UINT64_MAX.
uint64_t NextTimerDueUs();

// The loop. GetMessage waits (on the clock, so virtual time moves while the UI is idle) until
// a message is there; it paints invalidated windows and generates timer ticks when the queue
// runs dry. False on WM_QUIT.
bool GetMessage(MSG* msg);
// The walk from the target window up to the main window; true when one consumed the message.
bool PreTranslate(MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Runs the loop until `done` is true or a quit arrives. Returns false on quit. Modal loops
// and tests pump with this.
bool RunMessageLoop(const std::function<bool()>& done);

// Called on the UI thread each time the loop is idle (nothing queued, nothing to paint, no
// timer due), before it waits. It may post messages or inject input; it returns the latest
// clock time (microseconds) it wants to be called again, or UINT64_MAX. Front ends, scripts
// and tests drive the UI through it. One handler at a time; an empty function removes it.
using IdleHandler = std::function<uint64_t()>;
void SetIdleHandler(IdleHandler handler);

// Raw input from the front ends, routed when it is taken from the queue: keys to the focus
// window, taps to the window under the stylus (which holds the capture until release).
// Thread-safe.
void PostKeyDown(UINT vk, bool repeat);
void PostKeyUp(UINT vk);
// A character from the soft input panel (a Unicode code point); dropped while the panel is
// hidden.
void PostChar(uint32_t codePoint);
void PostStylusDown(Point screenPoint);
void PostStylusMove(Point screenPoint);
void PostStylusUp(Point screenPoint);

// Drops queued messages, timers and the quit request (test teardown).
void ResetMessageQueue();

} // namespace ui
