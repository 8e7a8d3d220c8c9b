#pragma once

#include "platform/ui/Types.h"

namespace ui {

// Stand-ins for the parts of the instrument's shell the program touches.

// The shell task bar ("HHTaskBar"): the program hides it at start and shows it at exit.
// FindWindow knows only that class; ShowWindow on its handle sets the flag a harness reads.
HWND FindWindow(const char* className, const char* windowName);
bool ShowWindow(HWND hwnd, int cmd);
bool IsTaskBarVisible();

// The mouse cursor: a display counter as the platform keeps it (shown while >= 0). Returns
// the new count.
int ShowCursor(bool show);
bool IsCursorVisible();

// The soft input panel. Typed characters reach the focused edit only while it is shown.
bool SipShowIM(bool show);
bool IsSipShown();

// Back to the state at start-up (task bar and cursor shown, panel hidden).
void ResetShellState();

} // namespace ui
