#pragma once

#include "platform/ce/Thread.h"
#include "platform/net/Socket.h"
#include "platform/net/Wakeup.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RemoteConnection;

// How a connection's byte stream is cut into commands: the text dialect takes every received
// chunk (up to 1024 bytes) as one command; the binary dialect reassembles whole frames.
enum class RemoteCut { TextChunks, BinaryFrames };

// What the server's threads hand to the UI thread. A connection is named by its id, never by
// a pointer: the UI may read a message after the connection is gone.
struct RemoteMessage {
    enum class Kind { Connected, Disconnected, Data };
    Kind kind = Kind::Data;
    uint32_t connection = 0;
    std::string peer;           // Connected, Disconnected: the client's dotted address
    std::vector<uint8_t> bytes; // Data: one text chunk or one whole binary frame
};

// How a queued packet may be treated while it waits: a trace frame is replaced by a newer one
// that arrives before it is sent; replies and results are always sent, in order.
enum class RemoteSendKind { Reply, TraceFrame };

// The remote-control TCP server, a member of the main window for the whole run. An accept
// thread takes clients (at most kMaxConnections at a time) and one thread per client reads its
// commands and writes what the UI queued for it. The UI thread never waits on a socket: it takes
// messages from the server's inbox (the notify callback says when there are some) and queues
// packets with Send. Only the server creates and frees connections; Stop asks every thread to
// end and joins it.
class RemoteServer {
public:
    static constexpr uint16_t kDefaultPort = 5000;
    static constexpr int kBacklog = 8;
    static constexpr size_t kMaxConnections = 8;
    // Unsent replies and results one client may hold; a client that lets more pile up is not
    // reading and is dropped.
    static constexpr size_t kMaxQueuedBytes = 4u << 20;
    // Received bytes one client may have waiting for the UI; past it the client is not read
    // until the UI catches up. Above the longest frame, so any frame fits.
    static constexpr size_t kMaxInboundBytes = 12'000'000;
    // What a waiting message counts besides its bytes: a flood of tiny frames holds at most
    // about a thousand messages, so the other clients' commands are not queued behind it.
    static constexpr size_t kMessageOverheadBytes = kMaxInboundBytes / 1000;
    static constexpr size_t InboundCost(size_t bytes) { return bytes + kMessageOverheadBytes; }

    // Start results.
    static constexpr int kStarted = 1;
    static constexpr int kStartFailed = -1;
    static constexpr int kBindFailed = -3;
    static constexpr int kListenFailed = -4;

    RemoteServer();
    ~RemoteServer();
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    // Listens on address:port (port 0: a free one, see BoundPort) and starts accepting.
    // `notify` runs on a server thread whenever the inbox turns non-empty; it must only post.
    int Start(const std::string& address, uint16_t port, RemoteCut cut,
              std::function<void()> notify, std::string* error = nullptr);
    // Ends the accept thread and every client. What was queued for a client is still sent
    // when the client takes it within about a second. Safe when the server never started.
    void Stop();
    bool Running() const;
    uint16_t BoundPort() const { return boundPort_; }

    // UI thread: the oldest message, false when there is none.
    bool TakeMessage(RemoteMessage* message);
    // Queues a packet for a connection; false when the connection is gone (nothing is sent),
    // or when it holds too much unsent (it is then dropped).
    bool Send(uint32_t connection, std::vector<uint8_t> bytes,
              RemoteSendKind kind = RemoteSendKind::Reply);
    // Drops a connection, as a failed send would.
    void RemoveConnection(uint32_t connection);
    size_t ConnectionCount() const;

    uint16_t Port = kDefaultPort;

    // For the connections' threads.
    void Post(RemoteMessage message);
    void ConnectionEnded();

private:
    void AcceptThread();
    void AcceptOne();
    void ReapEnded();
    std::shared_ptr<RemoteConnection> Find(uint32_t connection) const;

    RemoteCut cut_ = RemoteCut::BinaryFrames;
    std::function<void()> notify_;
    net::Socket listener_;
    net::Wakeup acceptWakeup_;
    std::unique_ptr<ce::Thread> acceptThread_;
    uint16_t boundPort_ = 0;
    uint32_t nextId_ = 1; // guarded by listMutex_
    std::atomic<bool> stopping_{false};
    std::atomic<bool> acceptEnded_{false};

    mutable std::mutex listMutex_;
    std::vector<std::shared_ptr<RemoteConnection>> connections_; // RemoteClientList

    std::mutex inboxMutex_;
    std::deque<RemoteMessage> inbox_;
};
