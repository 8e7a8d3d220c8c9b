#pragma once

#include <cassert>

namespace ui {

// The one thread that owns the windows: the first thread that creates a window or runs a
// message loop, unless bound explicitly before.
void BindUiThread();
bool IsUiThread();

} // namespace ui

// Window calls made from a worker thread are a fault of the caller: caught in debug builds.
#define UI_ASSERT_THREAD() assert(::ui::IsUiThread() && "window touched off the UI thread")
