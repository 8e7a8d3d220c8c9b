#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

#include <map>

namespace ui {

// How wide a control's one-line caption may be: a button's caption room, the client width of
// any other control.
int CaptionRoom(const Window& control);

// The fonts of a page's captions that are too wide for their control in the page's face: such
// a control draws in the largest smaller face that fits (gfx::FittingFont), kept here for as
// long as the page lives; every other control keeps the page's font itself.
class FittedCaptions {
public:
    // Call after the control's caption is set, and again whenever it changes.
    void Fit(Window& control, const Font& font, bool redraw = false);

private:
    std::map<const Window*, Font> fonts_;
};

} // namespace ui
