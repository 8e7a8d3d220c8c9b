#include "settings/NumericKeypadDialog.h"

#include "app/Globals.h"
#include "platform/ui/Styles.h"

#include <cstdlib>

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(255, 255, 255);

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Edit, NumericKeypadDialog::kValueEditId, ui::Rect::FromSize(10, 10, 305, 30),
     ui::WS_VISIBLE | ui::ES_AUTOHSCROLL},
};

const ui::DialogTemplate kLayout{NumericKeypadDialog::kBoxRect, ui::WS_POPUP, kControls};

} // namespace

NumericKeypadDialog::NumericKeypadDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void NumericKeypadDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kValueEditId, ValueEdit);
}

bool NumericKeypadDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    ValueEdit.SetWindowText(KeypadValueText);
    return true;
}

void NumericKeypadDialog::PressOk() {
    EnteredValue = std::strtod(ValueEdit.GetWindowText().c_str(), nullptr);
    EndDialog(ui::IDOK);
}

void NumericKeypadDialog::PressCancel() {
    EndDialog(ui::IDCANCEL);
}
