#include "app/Globals.h"
#include "app/MainDialog.h"
#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"
#include "platform/ui/MessageLoop.h"
#include "remote/BinaryFrame.h"
#include "remote/RemoteState.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kBinaryDialect = 2;
constexpr const char* kPortValueName = "OTDRPort";
constexpr size_t kPortValueBytes = 100;
// Messages held by a modal box, or left over from a batch, are looked at again this often.
constexpr uint32_t kRemoteHoldMs = 40;
constexpr int kRemoteBatch = 256;

// Start results of StartRemoteServer.
constexpr int kStartedOrTried = 0;
constexpr int kNoAdapter = 1;
constexpr int kNoRegistryKey = 2;

// The port the settings give: the adapter key's "OTDRPort" text, 5000 when there is none. A
// stored value that is no port (the key is written by us, but the file can be edited) is
// taken as missing rather than as 0, which would listen on a random port.
int ReadConfiguredPort(uint16_t* port) {
    std::string adapter;
    if (net::GetAdaptersInfo(net::kAdapterInfoRecordBytes, &adapter) != net::AdapterQuery::Ok) {
        return kNoAdapter;
    }
    ce::RegKey key;
    if (ce::RegKey::Open(ce::RegRoot::LocalMachine, "comm\\" + adapter + "\\parms\\tcpip", &key) !=
        ce::RegResult::Ok) {
        return kNoRegistryKey;
    }
    *port = RemoteServer::kDefaultPort;
    std::string text;
    if (key.QueryString(kPortValueName, &text, kPortValueBytes) == ce::RegResult::Ok) {
        const std::optional<int32_t> value = ParsePortText(text);
        if (value && *value >= 1) {
            *port = static_cast<uint16_t>(*value);
        }
    }
    return kStartedOrTried;
}

} // namespace

int MainDialog::StartRemoteServer() {
    RemoteServerRunning = 0;
    uint16_t port = RemoteServer::kDefaultPort;
    const int found = ReadConfiguredPort(&port);
    if (found != kStartedOrTried && !RemoteSetup.listenPort) {
        std::fprintf(stderr, "otdr: remote port not started: no network adapter settings\n");
        return found;
    }
    Server.Port = RemoteSetup.listenPort.value_or(port);
    const RemoteCut cut =
        RemoteDialect == kBinaryDialect ? RemoteCut::BinaryFrames : RemoteCut::TextChunks;
    const ui::HWND self = GetSafeHwnd();
    std::string error;
    const int started = Server.Start(
        RemoteSetup.listenAddress, Server.Port, cut,
        [self] { ui::PostMessage(self, WM_REMOTE_DATA); }, &error);
    RemoteServerRunning = started == RemoteServer::kStarted ? 1 : 0;
    if (RemoteServerRunning != 0) {
        std::printf("listening %s:%u\n", RemoteSetup.listenAddress.c_str(), Server.BoundPort());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "otdr: remote port not started: %s\n", error.c_str());
    }
    return kStartedOrTried;
}

void MainDialog::StopRemoteServer() {
    RemoteServerRunning = 0;
    Server.Stop();
}

void MainDialog::BindRemoteMessages() {
    MapMessage(WM_REMOTE_DATA, [this](ui::WPARAM, ui::LPARAM) {
        OnRemoteData();
        return ui::LRESULT{0};
    });
}

// A modal box's own loop delivers posted messages too; a command run there would act under
// the box (start a test the box was about to report on, or answer from a half-changed
// state), so the messages wait in the server's inbox until the box has closed. A batch at a
// time, so a client that floods the port leaves the keys and the test timers their turn.
void MainDialog::OnRemoteData() {
    RemoteMessage message;
    for (int taken = 0; taken < kRemoteBatch && !ModalBoxOpen(); ++taken) {
        if (!Server.TakeMessage(&message)) {
            KillTimer(kRemoteHoldTimer);
            return;
        }
        DispatchRemoteMessage(message);
    }
    SetTimer(kRemoteHoldTimer, kRemoteHoldMs);
}

void MainDialog::DispatchRemoteMessage(const RemoteMessage& message) {
    if (message.kind == RemoteMessage::Kind::Disconnected) {
        TextCommands.Forget(message.connection);
    }
    if (message.kind != RemoteMessage::Kind::Data) {
        return; // connects and disconnects change nothing else
    }
    ReplyConnection = message.connection;
    if (RemoteDialect == kBinaryDialect) {
        if (message.bytes.size() >= kFrameOverheadBytes) {
            OnBinaryPacket(message.bytes);
        }
        return;
    }
    OnTextCommand(message.bytes);
}

void MainDialog::OnTextCommand(std::span<const uint8_t> text) {
    const std::string_view command(reinterpret_cast<const char*>(text.data()), text.size());
    const std::string reply = RunTextCommand(ReplyConnection, command);
    if (!reply.empty()) {
        Server.Send(ReplyConnection, std::vector<uint8_t>(reply.begin(), reply.end()));
    }
}

std::string MainDialog::RunTextCommand(uint32_t connection, std::string_view command) {
    return TextCommands.Handle(connection, command, textHost_);
}

void MainDialog::SendReply(int32_t code) {
    Server.Send(ReplyConnection, BuildReply(code));
}
