#include "app/MainDialog.h"
#include "remote/RemoteState.h"

// The network-controlled variant's start-up: the stored addresses go to the adapter, then
// the server listens. The network subsystem fills both in; until then the server is reported
// as not running, so nothing waits for remote answers.
void MainDialog::ApplyStoredNetworkSettings() {}

int MainDialog::StartRemoteServer() {
    Server.Port = RemoteServer::kDefaultPort;
    RemoteServerRunning = 0;
    return 0;
}
