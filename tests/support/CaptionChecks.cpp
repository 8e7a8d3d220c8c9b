/*
 * Compares the width of a control's caption with its room and returns an assertion result, so a
 * failed EXPECT_TRUE prints the control, its font and both widths; an exact fit passes.
 */
#include "support/CaptionChecks.h"

#include "platform/ui/FittedCaptions.h"
#include "platform/ui/Font.h"

testing::AssertionResult CaptionFitsItsControl(const ui::Window& control) {
    const std::string caption = control.GetWindowText();
    const ui::Font* font = control.GetFont();
    const int width = ui::GetTextExtent(font, caption).cx;
    const int room = ui::CaptionRoom(control);
    if (width <= room) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "control " << control.GetDlgCtrlID() << " \"" << caption << "\" is " << width
           << " px wide in " << font->FaceName() << " " << font->Height() << " px, room " << room;
}
