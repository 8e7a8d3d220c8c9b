/*
 * Measures a control's caption in the page's font and substitutes a fitted one when it exceeds the
 * control's room.
 */
#include "platform/ui/FittedCaptions.h"

#include "platform/gfx/FittingFont.h"
#include "platform/ui/Button.h"

namespace ui {

int CaptionRoom(const Window& control) {
    if (const auto* button = dynamic_cast<const Button*>(&control)) {
        return button->CaptionRoom();
    }
    return control.GetClientRect().Width();
}

void FittedCaptions::Fit(Window& control, const Font& font, bool redraw) {
    const std::string caption = control.GetWindowText();
    if (GetTextExtent(&font, caption).cx <= CaptionRoom(control)) {
        control.SetFont(&font, redraw);
        return;
    }
    // Map entries stay put as others are added, so the pointer given to SetFont remains valid.
    Font& fitted = fonts_[&control];
    fitted = gfx::FittingFont(font, caption, CaptionRoom(control));
    control.SetFont(&fitted, redraw);
}

} // namespace ui
