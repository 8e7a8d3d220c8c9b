#include "app/MainDialog.h"
#include "app/ScreenCodes.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/CalibrationEntryDialog.h"
#include "settings/NumericKeypadDialog.h"

namespace {

bool IsSoftKey(ui::UINT key) {
    return key >= ui::kKeySoft1 && key <= ui::kKeySoft5;
}

} // namespace

// The key filter as far as the shell's own pages need it: an open box takes OK and Back and
// nothing else acts meanwhile; a soft key runs the command of the button shown in its row,
// the menu key toggles the menu page or leaves the mode, Back returns. Keys act on release.
bool MainDialog::PreTranslateMessage(ui::MSG* msg) {
    if (msg->message != ui::WM_KEYDOWN && msg->message != ui::WM_KEYUP) {
        return ui::Dialog::PreTranslateMessage(msg);
    }
    if (Prompt != nullptr || Keypad != nullptr || CalibrationEntry != nullptr) {
        if (msg->message == ui::WM_KEYUP) {
            AnswerOpenBox(static_cast<ui::UINT>(msg->wParam));
        }
        return true;
    }
    if (ShutdownNotice != nullptr || !IsWindowEnabled() || msg->message != ui::WM_KEYUP) {
        return ui::Dialog::PreTranslateMessage(msg);
    }
    ui::UINT key = static_cast<ui::UINT>(msg->wParam);
    if (IsSoftKey(key)) {
        uint16_t id = SoftKeysFor(ScreenCode)[key - ui::kKeySoft1];
        ImageButton* button = id == kNoButton ? nullptr : SoftKey(id);
        if (button != nullptr && button->IsWindowVisible() && button->IsWindowEnabled()) {
            SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::BN_CLICKED), 0);
        }
        return true;
    }
    if (key == ui::kKeyMenu) {
        ToggleMenuPage();
        return true;
    }
    if (key == ui::kKeyBack) {
        GoBack();
        return true;
    }
    return ui::Dialog::PreTranslateMessage(msg);
}

void MainDialog::AnswerOpenBox(ui::UINT key) {
    bool ok = key == ui::kKeyOk;
    if (!ok && key != ui::kKeyBack) {
        return;
    }
    if (Prompt != nullptr) {
        ok ? Prompt->OnOK() : Prompt->OnCancel();
    } else if (CalibrationEntry != nullptr) {
        ok ? CalibrationEntry->PressOk() : CalibrationEntry->PressCancel();
    } else if (Keypad != nullptr) {
        ok ? Keypad->PressOk() : Keypad->PressCancel();
    }
}
