/*
 * Moves the network group's values between its four edits and the host, which reads and applies
 * the adapter settings and runs the server. The edits hold the working copy: keys change their
 * text, and nothing reaches the host until one of the two buttons is pressed. Both buttons go
 * through SetNetworkFromFields, which shows its own message on a refusal and returns whether the
 * settings were applied.
 */
#include "settings/EditKeyPress.h"
#include "settings/ParameterRules.h"
#include "settings/SettingsHost.h"
#include "settings/SystemSettingsDialog.h"

#include <string>

// The network group of the system settings page: the digit keys edit the focused address or
// port field; "Set" applies the four fields to the adapter and stores them, "Listen" starts
// and stops the remote server.

namespace {

// Indexes into networkEdits_. The order must match kFocusAddress to kFocusGateway, because
// FocusedNetworkEdit turns a focus index into an edit by subtraction: 13 - 11 = 2, the mask.
enum NetworkField { kAddressField = 0, kPortField = 1, kMaskField = 2, kGatewayField = 3 };

constexpr uint32_t kMessageStopListeningFirst = 34;
constexpr uint32_t kMessageNetworkFailed = 35;
constexpr uint32_t kMessageAddressWrong = 36;
constexpr uint32_t kMessagePortWrong = 37;

// The page's message for a refused "Set"; 0 when it went through.
uint32_t MessageFor(TcpipWriteResult result) {
    switch (result) {
    case TcpipWriteResult::Written:
        return 0;
    case TcpipWriteResult::AddressInvalid:
    case TcpipWriteResult::MaskInvalid:
    case TcpipWriteResult::GatewayInvalid:
        return kMessageAddressWrong;
    case TcpipWriteResult::PortInvalid:
        return kMessagePortWrong;
    default:
        return kMessageNetworkFailed;
    }
}

} // namespace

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
    const bool port = FocusIndex == kFocusPort;
    // ApplyNetworkKey hands back the old text for a refused key, so no separate error path is
    // needed here.
    PressOnEdit(*edit,
                [code, port](const TextEditState& s) { return ApplyNetworkKey(s, code, port); });
}

bool SystemSettingsDialog::ReadNetworkFields() {
    NetworkSettingsText settings;
    // On failure the edits keep their text, since none is written before this check.
    if (!host_.ReadNetworkSettings(&settings)) {
        return false;
    }
    networkEdits_[kAddressField].SetWindowText(settings.address);
    networkEdits_[kPortField].SetWindowText(std::to_string(settings.port));
    networkEdits_[kMaskField].SetWindowText(settings.mask);
    networkEdits_[kGatewayField].SetWindowText(settings.gateway);
    return true;
}

bool SystemSettingsDialog::SetNetworkFromFields() {
    if (host_.RemoteServerRunning()) {
        host_.ShowPrompt(kMessageStopListeningFirst);
        return false;
    }
    NetworkSettingsText settings;
    settings.address = NetworkFieldText(kAddressField);
    // The port is checked as a long before it is narrowed; an unacceptable one goes to the host as
    // 0, and the host's result picks the message.
    const long port = ReadEditInteger(NetworkFieldText(kPortField));
    settings.port = IsValidRemotePort(port) ? static_cast<int32_t>(port) : 0;
    settings.mask = NetworkFieldText(kMaskField);
    settings.gateway = NetworkFieldText(kGatewayField);
    const uint32_t message = MessageFor(host_.SetNetworkSettings(settings));
    if (message != 0) {
        host_.ShowPrompt(message);
        return false;
    }
    return true;
}

void SystemSettingsDialog::OnNetworkSet() {
    if (network_) {
        SetNetworkFromFields();
    }
}

// The server starts only on settings that were applied: a refused "Set" leaves it stopped.
void SystemSettingsDialog::OnListenToggle() {
    if (!network_) {
        return;
    }
    // The order of the && matters: a refused "Set" has already shown its message, so the start is
    // not tried and no second prompt appears.
    if (host_.RemoteServerRunning()) {
        host_.StopRemoteServer();
    } else if (SetNetworkFromFields() && !host_.StartRemoteServer()) {
        host_.ShowPrompt(kMessageNetworkFailed);
    }
    // Runs after a failure too, so the caption is renewed whatever the outcome.
    ShowListenCaption();
}
