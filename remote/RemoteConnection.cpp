#include "remote/RemoteConnection.h"

#include "platform/net/Tcp.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

constexpr size_t kTextChunkBytes = 1024;
constexpr size_t kReceiveBytes = 1 << 16;
// A wait with nothing to do ends now and then, so a missed signal costs at most this.
constexpr int kIdleWaitMs = 1000;
// At the stop a client gets this many waits of kCloseWaitMs to take what was queued for it.
constexpr int kCloseWaits = 20;
constexpr int kCloseWaitMs = 50;

bool WouldBlock() {
    const int error = net::LastError();
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

RemoteConnection::RemoteConnection(RemoteServer& server, uint32_t id, net::Socket socket,
                                   std::string peer, uint16_t peerPort, RemoteCut cut)
    : server_(server), id_(id), socket_(std::move(socket)), peer_(std::move(peer)),
      peerPort_(peerPort), cut_(cut) {}

RemoteConnection::~RemoteConnection() {
    Drop();
    Join();
}

bool RemoteConnection::StartThread() {
    if (!wakeup_.IsValid()) {
        return false;
    }
    thread_ = ce::Thread::Start("remote client " + std::to_string(id_), [this] { Run(); });
    return thread_ != nullptr;
}

void RemoteConnection::RequestStop() {
    stopRequested_ = true;
    wakeup_.Signal();
}

void RemoteConnection::Drop() {
    dropRequested_ = true;
    wakeup_.Signal();
}

// The thread ends by itself once it has flushed (RequestStop): destroying it first would stop it,
// and a thread stopped before it first ran skips its body, and with it the last packets.
void RemoteConnection::Join() {
    if (thread_) {
        thread_->Join();
    }
    thread_.reset();
}

RemoteConnection::Queued RemoteConnection::Queue(std::vector<uint8_t> bytes, RemoteSendKind kind) {
    if (ended_ || dropRequested_ || stopRequested_) {
        return Queued::Gone;
    }
    {
        std::lock_guard<std::mutex> guard(outMutex_);
        if (kind == RemoteSendKind::TraceFrame) {
            auto waiting = std::find_if(out_.begin(), out_.end(), [](const Outbound& o) {
                return o.kind == RemoteSendKind::TraceFrame && o.sent == 0;
            });
            if (waiting != out_.end()) {
                waiting->bytes = std::move(bytes);
                wakeup_.Signal();
                return Queued::Yes;
            }
        } else if (queuedBytes_ + bytes.size() > RemoteServer::kMaxQueuedBytes) {
            return Queued::Overflow;
        } else {
            queuedBytes_ += bytes.size();
        }
        out_.push_back({std::move(bytes), 0, kind});
    }
    wakeup_.Signal();
    return Queued::Yes;
}

void RemoteConnection::Consumed(size_t bytes) {
    const size_t before = inboundBytes_.fetch_sub(bytes);
    if (before >= RemoteServer::kMaxInboundBytes &&
        before - bytes < RemoteServer::kMaxInboundBytes) {
        wakeup_.Signal();
    }
}

bool RemoteConnection::InboundFull() const {
    return inboundBytes_ >= RemoteServer::kMaxInboundBytes;
}

bool RemoteConnection::HasOutbound() {
    std::lock_guard<std::mutex> guard(outMutex_);
    return !out_.empty();
}

void RemoteConnection::Run() {
    while (!dropRequested_) {
        if (stopRequested_) {
            FlushBeforeClose();
            break;
        }
        const net::SocketEvents events =
            net::WaitSocket(socket_.Fd(), !InboundFull(), HasOutbound(), wakeup_, kIdleWaitMs);
        if (events.woken) {
            wakeup_.Clear();
        }
        if (events.error || (events.writable && !Flush()) || (events.readable && !Receive())) {
            break;
        }
    }
    ended_ = true;
    socket_.Shutdown();
    server_.Post({RemoteMessage::Kind::Disconnected, id_, peer_, {}});
    server_.ConnectionEnded();
}

bool RemoteConnection::Receive() {
    std::array<uint8_t, kReceiveBytes> buffer;
    const size_t want = cut_ == RemoteCut::TextChunks ? kTextChunkBytes : buffer.size();
    const ptrdiff_t got = net::Receive(socket_, buffer.data(), want);
    if (got < 0) {
        return WouldBlock();
    }
    if (got == 0) {
        return false; // the peer closed
    }
    const size_t size = static_cast<size_t>(got);
    return cut_ == RemoteCut::TextChunks ? DeliverText(buffer.data(), size)
                                         : DeliverFrames(buffer.data(), size);
}

bool RemoteConnection::DeliverText(const uint8_t* data, size_t size) {
    inboundBytes_ += RemoteServer::InboundCost(size);
    server_.Post({RemoteMessage::Kind::Data, id_, {}, std::vector<uint8_t>(data, data + size)});
    return true;
}

bool RemoteConnection::DeliverFrames(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> frames;
    const auto outcome = assembler_.Feed({data, size}, frames);
    for (std::vector<uint8_t>& frame : frames) {
        inboundBytes_ += RemoteServer::InboundCost(frame.size());
        server_.Post({RemoteMessage::Kind::Data, id_, {}, std::move(frame)});
    }
    return outcome == BinaryFrameAssembler::Outcome::Ok;
}

bool RemoteConnection::Flush() {
    std::lock_guard<std::mutex> guard(outMutex_);
    while (!out_.empty()) {
        Outbound& o = out_.front();
        const ptrdiff_t sent = net::Send(socket_, o.bytes.data() + o.sent, o.bytes.size() - o.sent);
        if (sent < 0) {
            return WouldBlock();
        }
        o.sent += static_cast<size_t>(sent);
        if (o.sent < o.bytes.size()) {
            return true;
        }
        if (o.kind == RemoteSendKind::Reply) {
            queuedBytes_ -= o.bytes.size();
        }
        out_.pop_front();
    }
    return true;
}

void RemoteConnection::FlushBeforeClose() {
    for (int wait = 0; wait < kCloseWaits && !dropRequested_ && HasOutbound(); ++wait) {
        const net::SocketEvents events =
            net::WaitSocket(socket_.Fd(), false, true, wakeup_, kCloseWaitMs);
        if (events.woken) {
            wakeup_.Clear();
        }
        if (events.error || (events.writable && !Flush())) {
            return;
        }
    }
}
