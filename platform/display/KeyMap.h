#pragma once

#include "platform/ui/Types.h"

namespace display {

// The PC keyboard on the instrument's keys: F1-F12 as themselves, Shift+F1..F4 for F13-F16,
// the arrows for F9-F12 (up, down, left, right), Enter for F7 (OK), Escape for F8 (Back),
// digits for the number keys. `sdlKey` is an SDL key code; 0 when the key has no meaning.
ui::UINT MapPcKey(int sdlKey, bool shift);

} // namespace display
