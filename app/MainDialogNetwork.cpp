#include "app/Globals.h"
#include "app/MainDialog.h"
#include "platform/device/DevApi.h"

namespace {

constexpr uint8_t kRestartTimeoutCode = 1;

} // namespace

// The file is the record that survives a restart; the registry, which the network stack and
// the server read, is rewritten from it at every start of an instrument with the network
// group (the file "NET" writes takes effect then, whatever the variant). A missing or damaged
// file leaves the registry as it is.
void MainDialog::ApplyStoredNetworkSettings() {
    if (!HasNetworkGroup()) {
        return;
    }
    const std::optional<NetworkAddressRecord> stored = LoadNetworkSettingsFile();
    if (!stored) {
        return;
    }
    NetworkAddress = *stored;
    WriteTcpipRegistry(StoredSettingsTexts(*stored));
}

bool MainDialog::SaveNetworkSettings(const NetworkSettingsText& settings) {
    return SaveNetworkSettingsFile(settings, &NetworkAddress);
}

TcpipWriteResult MainDialog::WriteTcpipRegistry(const NetworkSettingsText& settings) {
    return ::WriteTcpipRegistry(settings);
}

TcpipReadResult MainDialog::ReadTcpipRegistry(NetworkSettingsText* settings) {
    return ::ReadTcpipRegistry(settings);
}

void MainDialog::RestartFromRemote() {
    StopRemoteServer();
    API_WDT_SetTimeOut(kRestartTimeoutCode);
    API_WDT_Enable();
}
