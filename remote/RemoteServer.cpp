#include "remote/RemoteServer.h"

#include "platform/net/Tcp.h"
#include "remote/RemoteConnection.h"

#include <algorithm>

namespace {

// The accept thread looks at the stop request and reaps ended clients at least this often.
constexpr int kAcceptWaitMs = 1000;

} // namespace

RemoteServer::RemoteServer() = default;

RemoteServer::~RemoteServer() {
    Stop();
}

int RemoteServer::Start(const std::string& address, uint16_t port, RemoteCut cut,
                        std::function<void()> notify, std::string* error) {
    Stop();
    if (!acceptWakeup_.IsValid()) {
        return kStartFailed;
    }
    std::string why;
    listener_ = net::Listen(address, port, kBacklog, &boundPort_, &why);
    if (!listener_.IsValid()) {
        if (error != nullptr) {
            *error = why;
        }
        return why.rfind("listen", 0) == 0 ? kListenFailed : kBindFailed;
    }
    net::SetNonBlocking(listener_, true);
    cut_ = cut;
    notify_ = std::move(notify);
    stopping_ = false;
    acceptThread_ = ce::Thread::Start("remote accept", [this] { AcceptThread(); });
    if (!acceptThread_) {
        listener_.Close();
        return kStartFailed;
    }
    return kStarted;
}

bool RemoteServer::Running() const {
    return acceptThread_ != nullptr && !acceptEnded_;
}

void RemoteServer::Stop() {
    stopping_ = true;
    acceptWakeup_.Signal();
    if (acceptThread_) {
        acceptThread_->Join(); // ends by itself, having started every client it accepted
        acceptThread_.reset();
    }
    acceptEnded_ = false;
    listener_.Close();
    std::vector<std::shared_ptr<RemoteConnection>> all;
    {
        std::lock_guard<std::mutex> guard(listMutex_);
        all.swap(connections_);
    }
    // All at once, so each client's last packets go out in the same second.
    for (const auto& connection : all) {
        connection->RequestStop();
    }
    for (const auto& connection : all) {
        connection->Join();
    }
    all.clear();
    std::lock_guard<std::mutex> guard(inboxMutex_);
    inbox_.clear();
}

void RemoteServer::AcceptThread() {
    while (!stopping_) {
        ReapEnded();
        const net::SocketEvents events =
            net::WaitSocket(listener_.Fd(), true, false, acceptWakeup_, kAcceptWaitMs);
        if (events.woken) {
            acceptWakeup_.Clear();
        }
        if (stopping_) {
            break;
        }
        if (events.error) {
            break; // clients stay served; no new ones come
        }
        if (events.readable) {
            AcceptOne();
        }
    }
    acceptEnded_ = true;
}

void RemoteServer::AcceptOne() {
    std::string peer;
    uint16_t peerPort = 0;
    net::Socket socket = net::Accept(listener_, &peer, &peerPort);
    if (!socket.IsValid()) {
        return;
    }
    ReapEnded();
    std::shared_ptr<RemoteConnection> connection;
    {
        std::lock_guard<std::mutex> guard(listMutex_);
        if (connections_.size() >= kMaxConnections || !net::SetNonBlocking(socket, true)) {
            return; // refused: the socket closes here
        }
        connection = std::make_shared<RemoteConnection>(*this, nextId_++, std::move(socket), peer,
                                                        peerPort, cut_);
        connections_.push_back(connection);
    }
    Post({RemoteMessage::Kind::Connected, connection->Id(), peer, {}});
    if (!connection->StartThread()) {
        {
            std::lock_guard<std::mutex> guard(listMutex_);
            std::erase(connections_, connection);
        }
        Post({RemoteMessage::Kind::Disconnected, connection->Id(), peer, {}});
    }
}

void RemoteServer::ReapEnded() {
    std::vector<std::shared_ptr<RemoteConnection>> ended;
    {
        std::lock_guard<std::mutex> guard(listMutex_);
        auto split = std::stable_partition(connections_.begin(), connections_.end(),
                                           [](const auto& c) { return !c->Ended(); });
        ended.assign(split, connections_.end());
        connections_.erase(split, connections_.end());
    }
    for (const auto& connection : ended) {
        connection->Join();
    }
}

void RemoteServer::ConnectionEnded() {
    acceptWakeup_.Signal();
}

void RemoteServer::Post(RemoteMessage message) {
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> guard(inboxMutex_);
        wasEmpty = inbox_.empty();
        inbox_.push_back(std::move(message));
    }
    if (wasEmpty && notify_) {
        notify_();
    }
}

bool RemoteServer::TakeMessage(RemoteMessage* message) {
    {
        std::lock_guard<std::mutex> guard(inboxMutex_);
        if (inbox_.empty()) {
            return false;
        }
        *message = std::move(inbox_.front());
        inbox_.pop_front();
    }
    if (message->kind == RemoteMessage::Kind::Data) {
        if (auto connection = Find(message->connection)) {
            connection->Consumed(InboundCost(message->bytes.size()));
        }
    }
    return true;
}

std::shared_ptr<RemoteConnection> RemoteServer::Find(uint32_t connection) const {
    std::lock_guard<std::mutex> guard(listMutex_);
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [connection](const auto& c) { return c->Id() == connection; });
    return it == connections_.end() ? nullptr : *it;
}

bool RemoteServer::Send(uint32_t connection, std::vector<uint8_t> bytes, RemoteSendKind kind) {
    std::shared_ptr<RemoteConnection> target = Find(connection);
    if (!target) {
        return false;
    }
    switch (target->Queue(std::move(bytes), kind)) {
    case RemoteConnection::Queued::Yes:
        return true;
    case RemoteConnection::Queued::Overflow:
        target->Drop();
        return false;
    case RemoteConnection::Queued::Gone:
        return false;
    }
    return false;
}

void RemoteServer::RemoveConnection(uint32_t connection) {
    if (std::shared_ptr<RemoteConnection> target = Find(connection)) {
        target->Drop();
    }
}

size_t RemoteServer::ConnectionCount() const {
    std::lock_guard<std::mutex> guard(listMutex_);
    return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(),
                                             [](const auto& c) { return !c->Ended(); }));
}
