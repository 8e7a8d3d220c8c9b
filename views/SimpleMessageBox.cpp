/*
 * Shows one text with an OK key in a fixed 300 x 116 dialog and returns what DoModal returns.
 */
#include "views/SimpleMessageBox.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"

namespace {

// Ties the label in the layout to the lookup in OnInitDialog; both must use the same id.
constexpr ui::UINT kTextId = 1000;

constexpr ui::ControlSpec kControls[] = {
    {ui::ControlKind::Button, ui::IDOK, ui::Rect::FromSize(110, 76, 80, 28),
     ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, "OK"},
    {ui::ControlKind::Static, kTextId, ui::Rect::FromSize(12, 12, 276, 56),
     ui::WS_VISIBLE | ui::SS_CENTER, ""},
};
constexpr ui::DialogTemplate kLayout{ui::Rect::FromSize(170, 180, 300, 116),
                                     ui::WS_POPUP | ui::WS_VISIBLE | ui::WS_BORDER, kControls};

class SimpleMessageDialog : public ui::Dialog {
public:
    SimpleMessageDialog(ui::Window* owner, std::string text)
        : Dialog(kLayout, owner), text_(std::move(text)) {}

    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        // The layout is a constant with an empty label, so the text can only be filled in once the
        // dialog is being set up.
        if (ui::Window* label = GetDlgItem(kTextId)) {
            label->SetWindowText(text_);
        }
        return true;
    }

private:
    std::string text_;
};

} // namespace

int ShowSimpleMessage(ui::Window* owner, const std::string& text) {
    // The box lives on the stack, which suffices because DoModal returns only after the dialog has
    // closed.
    SimpleMessageDialog box(owner, text);
    return box.DoModal();
}
