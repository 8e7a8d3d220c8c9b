#pragma once

#include <cstdint>
#include <string>

namespace ui {
class Window;
}

// The platform's own message box: the start-up failures reported before the instrument's
// message box can be used (interrupt not available, language file missing) and the trace
// views' plain guard messages ("xz<1 error", ...), which are not numbered instrument messages.
// `flags` takes the platform's values; only the stop icon is drawn differently.
inline constexpr uint32_t kMessageBoxOk = 0x00;
inline constexpr uint32_t kMessageBoxIconStop = 0x10;

// Runs the box modally over `owner`; returns IDOK (the OK key, Enter or the button) or
// IDCANCEL (Back or Escape).
int SystemMessageBox(ui::Window* owner, const std::string& text, uint32_t flags);
