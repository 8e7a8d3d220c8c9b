#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <vector>

namespace ui {

class Window;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The instrument's 640 x 480 screen: every window is composed into this bitmap in z-order,
// each clipped to its ancestors. Front ends show it; tests read its pixels.
const gfx::Bitmap& ScreenBitmap();
// Counts the paints that changed the screen, so a front end uploads only new frames.
uint64_t ScreenChangeCount();
// Paints every invalidated part now (the loop does this when its queue runs dry).
void PaintScreen();
bool ScreenPaintPending();

// The deepest visible, enabled window under a screen point that takes taps, or null.
Window* WindowFromPoint(Point screenPoint);

// The application's main window: the end of every pre-translation walk.
void SetMainWindow(Window* window);
Window* GetMainWindow();

// The window that gets keys: the focus window, or the topmost enabled top-level window when
// the focus is nowhere or inside a disabled (modal-owner) window.
Window* GetKeyTarget();

// The top-level windows, bottom to top.
const std::vector<Window*>& TopLevelWindows();

// Destroys every window left (test teardown and program exit).
void DestroyAllWindows();

} // namespace ui
