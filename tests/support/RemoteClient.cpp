#include "support/RemoteClient.h"

#include "platform/net/Tcp.h"
#include "remote/BinaryFrame.h"

#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string_view>
#include <sys/socket.h>

namespace {

constexpr int kConnectMs = 5000;
constexpr int kSendMs = 5000;

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

RemoteClient::RemoteClient(uint16_t port, const std::string& address)
    : socket_(net::Connect(address, port, kConnectMs)) {}

bool RemoteClient::Send(std::span<const uint8_t> bytes) {
    return net::SendAll(socket_, bytes.data(), bytes.size(), kSendMs);
}

bool RemoteClient::Send(const std::string& text) {
    return Send(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool RemoteClient::SendInSegments(std::span<const uint8_t> bytes, size_t segment) {
    int on = 1;
    ::setsockopt(socket_.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    for (size_t at = 0; at < bytes.size(); at += segment) {
        if (!Send(bytes.subspan(at, std::min(segment, bytes.size() - at)))) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> RemoteClient::Receive(size_t size, int timeoutMs) {
    if (!pending_.empty()) {
        const size_t take = std::min(size, pending_.size());
        std::vector<uint8_t> out(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(take));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(take));
        return out;
    }
    if (net::WaitReadable(socket_.Fd(), timeoutMs) != net::Ready::Yes) {
        return {};
    }
    std::vector<uint8_t> out(size);
    const ptrdiff_t got = net::Receive(socket_, out.data(), out.size());
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

std::optional<std::vector<uint8_t>> RemoteClient::ReceiveExactly(size_t size, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        std::vector<uint8_t> part = Receive(size - out.size(), RemainingMs(deadline));
        if (part.empty()) {
            pending_.insert(pending_.begin(), out.begin(), out.end());
            return std::nullopt;
        }
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::optional<std::string> RemoteClient::ReceiveLine(int timeoutMs) {
    constexpr std::string_view kLineEnd = "\r\n";
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        const std::vector<uint8_t> part = Receive(4096, RemainingMs(deadline));
        if (part.empty()) {
            pending_.insert(pending_.begin(), line.begin(), line.end());
            return std::nullopt;
        }
        line.append(part.begin(), part.end());
        const size_t end = line.find(kLineEnd);
        if (end != std::string::npos) {
            pending_.insert(pending_.begin(), line.begin() + static_cast<ptrdiff_t>(end + 2),
                            line.end());
            line.resize(end + 2);
            return line;
        }
    }
}

std::optional<std::vector<uint16_t>> RemoteClient::ReceiveTraceBlock(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::optional<std::vector<uint8_t>> head = ReceiveExactly(4, timeoutMs);
    if (!head) {
        return std::nullopt;
    }
    const uint32_t count = static_cast<uint32_t>((*head)[0]) << 24 |
                           static_cast<uint32_t>((*head)[1]) << 16 |
                           static_cast<uint32_t>((*head)[2]) << 8 | (*head)[3];
    const std::optional<std::vector<uint8_t>> body =
        ReceiveExactly(2 * static_cast<size_t>(count), RemainingMs(deadline));
    if (!body) {
        return std::nullopt;
    }
    std::vector<uint16_t> samples(count);
    for (size_t k = 0; k < count; ++k) {
        samples[k] = static_cast<uint16_t>((*body)[2 * k] << 8 | (*body)[2 * k + 1]);
    }
    return samples;
}

std::optional<std::vector<uint8_t>> RemoteClient::ReceiveFrame(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto head = ReceiveExactly(kFrameOverheadBytes, timeoutMs);
    if (!head) {
        return std::nullopt;
    }
    const uint32_t length = ReadU32(*head, kFrameLengthOffset);
    if (length <= head->size()) {
        return head;
    }
    auto rest = ReceiveExactly(length - head->size(), RemainingMs(deadline));
    if (!rest) {
        pending_.insert(pending_.begin(), head->begin(), head->end());
        return std::nullopt;
    }
    head->insert(head->end(), rest->begin(), rest->end());
    return head;
}

bool RemoteClient::ClosedByPeer(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = RemainingMs(deadline);
        if (net::WaitReadable(socket_.Fd(), left) != net::Ready::Yes) {
            return false;
        }
        uint8_t byte[4096];
        const ptrdiff_t got = net::Receive(socket_, byte, sizeof byte);
        if (got <= 0) {
            return true;
        }
        if (left == 0) {
            return false;
        }
    }
}

uint32_t FrameCommand(std::span<const uint8_t> frame) {
    return ReadU32(frame, kFrameCommandOffset);
}

std::vector<uint8_t> FramePayload(std::span<const uint8_t> frame) {
    const FrameView view = ReadFrame(frame);
    return {view.payload.begin(), view.payload.end()};
}

std::optional<int32_t> ReplyCode(std::span<const uint8_t> frame) {
    if (frame.size() < kFrameOverheadBytes + 4 || FrameCommand(frame) != kCommandReply) {
        return std::nullopt;
    }
    return static_cast<int32_t>(ReadU32(frame, kFrameHeaderBytes));
}
