#pragma once

#include "platform/ui/Types.h"

namespace ui {

// The selection colours every control that shows a selection paints with, so an edit, a
// combo box and a list view mark their selection alike.
inline constexpr COLORREF kHighlight = RGB(0, 0, 128);
inline constexpr COLORREF kHighlightText = RGB(255, 255, 255);

} // namespace ui
