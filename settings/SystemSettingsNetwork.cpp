#include "settings/SystemSettingsDialog.h"

// The network group of the system settings page: the digit keys edit the focused address or
// port field. The stored addresses and the actions of "Set" and "Listen" are the network
// settings' (with the remote server); until they are there the group opens with empty fields
// and the two buttons do nothing.

ui::Edit* SystemSettingsDialog::FocusedNetworkEdit() {
    if (!network_ || FocusIndex < kFocusAddress || FocusIndex > kFocusGateway) {
        return nullptr;
    }
    return &networkEdits_[static_cast<size_t>(FocusIndex - kFocusAddress)];
}

std::string SystemSettingsDialog::NetworkFieldText(int field) const {
    return field >= 0 && field < 4 ? networkEdits_[static_cast<size_t>(field)].GetWindowText()
                                   : std::string();
}

void SystemSettingsDialog::OnKeypadKey(int code) {
    ui::Edit* edit = FocusedNetworkEdit();
    if (edit == nullptr) {
        return;
    }
    edit->SetFocus();
    TextEditState s;
    s.text = edit->GetWindowText();
    edit->GetSel(s.start, s.end);
    const TextEditState after = ApplyNetworkKey(s, code, FocusIndex == kFocusPort);
    if (after.text != s.text) {
        edit->SetWindowText(after.text);
    }
    edit->SetSel(after.start, after.end);
}

bool SystemSettingsDialog::ReadNetworkFields() {
    return true;
}

void SystemSettingsDialog::OnNetworkSet() {}

void SystemSettingsDialog::OnListenToggle() {}
