#pragma once

#include "platform/ce/Thread.h"
#include "platform/net/Socket.h"
#include "platform/net/Wakeup.h"
#include "remote/BinaryFrame.h"
#include "remote/RemoteServer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One accepted client: its socket, its receive state and its queue of packets to send, served
// by one thread that reads and writes the socket and never blocks on anything else. Made and
// freed by the RemoteServer only.
class RemoteConnection {
public:
    RemoteConnection(RemoteServer& server, uint32_t id, net::Socket socket, std::string peer,
                     uint16_t peerPort, RemoteCut cut);
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection&) = delete;
    RemoteConnection& operator=(const RemoteConnection&) = delete;

    // Starts the thread; the connection is already listed, so the UI may answer its first
    // command.
    bool StartThread();
    // Asks the thread to end after it has sent what is queued (for about a second at most).
    void RequestStop();
    // Ends the connection at once, without sending what is queued.
    void Drop();
    void Join();
    bool Ended() const { return ended_; }

    enum class Queued { Yes, Gone, Overflow };
    Queued Queue(std::vector<uint8_t> bytes, RemoteSendKind kind);
    // The UI took `bytes` of this connection's received data.
    void Consumed(size_t bytes);

    uint32_t Id() const { return id_; }
    const std::string& Peer() const { return peer_; }
    uint16_t PeerPort() const { return peerPort_; }

private:
    struct Outbound {
        std::vector<uint8_t> bytes;
        size_t sent = 0;
        RemoteSendKind kind = RemoteSendKind::Reply;
    };

    void Run();
    bool Receive();
    bool DeliverText(const uint8_t* data, size_t size);
    bool DeliverFrames(const uint8_t* data, size_t size);
    // Sends what the socket takes now; false when the socket failed.
    bool Flush();
    bool HasOutbound();
    bool InboundFull() const;
    void FlushBeforeClose();

    RemoteServer& server_;
    const uint32_t id_;
    net::Socket socket_;
    const std::string peer_;
    const uint16_t peerPort_;
    const RemoteCut cut_;
    net::Wakeup wakeup_;
    BinaryFrameAssembler assembler_;
    std::unique_ptr<ce::Thread> thread_;

    std::mutex outMutex_;
    std::deque<Outbound> out_;
    size_t queuedBytes_ = 0; // unsent bytes of replies and results

    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> dropRequested_{false};
    std::atomic<bool> ended_{false};
    std::atomic<size_t> inboundBytes_{0};
};
