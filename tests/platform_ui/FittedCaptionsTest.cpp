/*
 * Checks the width each kind of control leaves its caption, and the font a caption gets when the
 * page's face is too wide for it. Both tests build the same small page and look its controls up by
 * id, so the page has to be created first. The fitting test sets the page's face, calls Fit, then
 * reads the control's font back.
 */
#include "platform/ui/FittedCaptions.h"

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"
#include "support/CaptionChecks.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

constexpr UINT kPushId = 1094;
constexpr UINT kBoxId = 1155;
constexpr UINT kRadioId = 1160;
constexpr UINT kLabelId = 1032;

class Page : public Dialog {
public:
    static constexpr ControlSpec kControls[] = {
        {ControlKind::Button, kPushId, ui::Rect::FromSize(10, 10, 88, 36), WS_VISIBLE, "Backspace"},
        {ControlKind::Button, kBoxId, ui::Rect::FromSize(10, 60, 134, 30), WS_VISIBLE | BS_CHECKBOX,
         "1310/1550 nm"},
        {ControlKind::Button, kRadioId, ui::Rect::FromSize(10, 100, 100, 24),
         WS_VISIBLE | BS_RADIOBUTTON, "10 ns"},
        {ControlKind::Static, kLabelId, ui::Rect::FromSize(10, 140, 50, 24), WS_VISIBLE, "Pulse:"},
    };
    static constexpr DialogTemplate kLayout{ui::Rect::FromSize(0, 0, 540, 451),
                                            WS_CHILD | WS_VISIBLE, kControls};
    Page() : Dialog(kLayout) {}
};

} // namespace

TEST(CaptionRoom, IsWhatEachKindOfControlLeavesItsCaption) {
    UiHarness h;
    Page page;
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(CaptionRoom(*page.GetDlgItem(kPushId)), 88 - 6) << "inside the raised border";
    EXPECT_EQ(CaptionRoom(*page.GetDlgItem(kBoxId)), 134 - 17) << "beside the box";
    EXPECT_EQ(CaptionRoom(*page.GetDlgItem(kRadioId)), 100 - 17);
    EXPECT_EQ(CaptionRoom(*page.GetDlgItem(kLabelId)), 50);
    page.DestroyWindow();
}

// Captions too wide for their control in the page's face draw in a smaller one; those that fit
// keep the page's font itself, and a caption changed later is fitted again.
TEST(FittedCaptions, TooWideCaptionsShrinkOthersKeepThePageFont) {
    UiHarness h;
    Page page;
    ASSERT_TRUE(page.Create());
    const Font face("宋体", 20, 550);
    const Font latin("Arial", 19, 560);
    FittedCaptions fitted;
    for (UINT id : {kPushId, kBoxId, kRadioId, kLabelId}) {
        Window& control = *page.GetDlgItem(id);
        control.SetFont(&face, false);
        // The radio button is exempt, because its short caption is expected to fit the 100 - 17 =
        // 83 pixels it has. The other three must start out too wide, or the shrinking checked
        // below would prove nothing.
        ASSERT_FALSE(id != kRadioId && CaptionFitsItsControl(control))
            << "the page's face must be too wide for control " << id;
        fitted.Fit(control, face);
        EXPECT_TRUE(CaptionFitsItsControl(control));
        // Compares addresses, not looks: a caption that fits must hold the caller's own font
        // object, a shrunk one some other object with the same face name.
        EXPECT_EQ(control.GetFont() == &face, id == kRadioId);
        EXPECT_EQ(control.GetFont()->FaceName(), "宋体");
    }
    Window& push = *page.GetDlgItem(kPushId);
    push.SetWindowText("<");
    fitted.Fit(push, latin);
    EXPECT_EQ(push.GetFont(), &latin);
    push.SetWindowText("Caps Lock Del");
    fitted.Fit(push, latin);
    EXPECT_TRUE(CaptionFitsItsControl(push));
    EXPECT_EQ(push.GetFont()->FaceName(), "Arial");
    // The page was declared before the fonts, so its destructor runs after theirs. Destroying the
    // window here ends it while they still exist.
    page.DestroyWindow();
}
