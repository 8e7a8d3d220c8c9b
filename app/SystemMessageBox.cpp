/*
 * Shows a fixed-layout modal box with one text and an OK button, painted by its own code.
 * SystemMessageBox builds the dialog on the stack and blocks in DoModal, so the owner and the box
 * only have to last for that call. The code a key handler passes to EndDialog becomes the caller's
 * result.
 */
#include "app/SystemMessageBox.h"

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"
#include "platform/ui/Styles.h"
#include "platform/ui/VirtualKeys.h"

namespace {

constexpr int kTextId = 100;
constexpr ui::Rect kBoxRect = ui::Rect::FromSize(120, 170, 400, 140);
constexpr ui::Rect kIconRect = ui::Rect::FromSize(16, 24, 32, 32);
constexpr gfx::COLORREF kFace = gfx::RGB(212, 208, 200);
constexpr gfx::COLORREF kStopRed = gfx::RGB(210, 20, 20);

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Button, ui::IDOK, ui::Rect::FromSize(160, 96, 80, 30),
     ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, "OK"},
    {ui::ControlKind::Static, kTextId, ui::Rect::FromSize(60, 20, 320, 66), ui::WS_VISIBLE},
};

class SystemBox : public ui::Dialog {
public:
    SystemBox(ui::Window* owner, const std::string& text, uint32_t flags)
        : ui::Dialog(ui::DialogTemplate{kBoxRect, ui::WS_POPUP | ui::WS_BORDER, kControls}, owner),
          text_(text), stopIcon_((flags & kMessageBoxIconStop) != 0) {}

protected:
    bool OnInitDialog() override {
        ui::Dialog::OnInitDialog();
        // The template entry carries no text, so the message is put in here, once the base class
        // has run its own initialisation.
        if (ui::Window* text = GetDlgItem(kTextId)) {
            text->SetWindowText(text_);
        }
        return true;
    }

    // The instrument's OK and Back keys answer the box like Enter and Escape.
    bool PreTranslateMessage(ui::MSG* msg) override {
        // Only key releases end the box; every other message, key presses included, takes the base
        // class's path.
        if (msg->message != ui::WM_KEYUP) {
            return ui::Dialog::PreTranslateMessage(msg);
        }
        switch (msg->wParam) {
        case ui::VK_F7:
        case ui::VK_RETURN:
            EndDialog(ui::IDOK);
            return true;
        case ui::VK_F8:
        case ui::VK_ESCAPE:
            EndDialog(ui::IDCANCEL);
            return true;
        default:
            return ui::Dialog::PreTranslateMessage(msg);
        }
    }

    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override {
        (void)control, (void)ctlColor;
        dc->SetTextColor(gfx::RGB(0, 0, 0));
        // Without a transparent background the text would be drawn on blocks of the device's
        // background colour instead of the face brush.
        dc->SetBkMode(gfx::TRANSPARENT);
        return gfx::Brush(kFace);
    }

    void OnPaint() override {
        ui::PAINTSTRUCT ps;
        gfx::DC dc = BeginPaint(&ps);
        dc.FillSolidRect(GetClientRect(), kFace);
        dc.DrawEdge(GetClientRect(), gfx::EDGE_RAISED);
        if (stopIcon_) {
            dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kStopRed));
            dc.SelectBrush(gfx::Brush(kStopRed));
            dc.Ellipse(kIconRect);
            // The white cross goes over the red disc, 10 pixels in from the icon's edges: with the
            // icon at 16..48 by 24..56, the first stroke runs from (26, 34) to (38, 46).
            dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 3, gfx::RGB(255, 255, 255)));
            dc.MoveTo(kIconRect.left + 10, kIconRect.top + 10);
            dc.LineTo(kIconRect.right - 10, kIconRect.bottom - 10);
            dc.MoveTo(kIconRect.right - 10, kIconRect.top + 10);
            dc.LineTo(kIconRect.left + 10, kIconRect.bottom - 10);
        }
        EndPaint(&ps);
    }

    // Reports the background as done, because OnPaint fills the whole client area; erasing as well
    // would only add flicker.
    bool OnEraseBkgnd(gfx::DC*) override { return true; }

private:
    std::string text_;
    bool stopIcon_;
};

} // namespace

int SystemMessageBox(ui::Window* owner, const std::string& text, uint32_t flags) {
    SystemBox box(owner, text, flags);
    return box.DoModal();
}
