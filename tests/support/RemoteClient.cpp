/*
 * Exchanges bytes with the instrument over one TCP socket, and builds and reads the payloads
 * inside its frames. All reading but ClosedByPeer goes through Receive, which serves pending_
 * before the socket. ReceiveExactly, ReceiveLine and ReceiveFrame put the bytes of an incomplete
 * read back at the front of pending_, so the next call sees the stream in order. A read made of
 * several steps sets one deadline at its start, and the steps share the caller's time-out.
 */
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
    // The characters go out as they are: no line end or closing zero is added.
    return Send(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool RemoteClient::SendInSegments(std::span<const uint8_t> bytes, size_t segment) {
    // Without TCP_NODELAY the kernel may hold back small writes and join them, which would undo
    // the cuts the test asks for.
    int on = 1;
    ::setsockopt(socket_.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // `segment` must be above 0, because the loop advances by it. The last write takes what is
    // left: 10 bytes in segments of 4 go out as 4, 4 and 2.
    for (size_t at = 0; at < bytes.size(); at += segment) {
        if (!Send(bytes.subspan(at, std::min(segment, bytes.size() - at)))) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> RemoteClient::Receive(size_t size, int timeoutMs) {
    // Bytes put back earlier are handed out at once, even with no time left, and are not topped up
    // from the socket, so the result may be shorter than `size`.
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
    // A close or an error gives an empty vector, just like a time-out; callers see one kind of
    // failure.
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

// A `size` of 0 succeeds at once with an empty vector, without touching the socket.
std::optional<std::vector<uint8_t>> RemoteClient::ReceiveExactly(size_t size, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        std::vector<uint8_t> part = Receive(size - out.size(), RemainingMs(deadline));
        if (part.empty()) {
            // The part already taken goes in front of anything still pending, so a later call can
            // start again from the same byte.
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
        // The whole text is searched after each read, so a "\r" and "\n" that arrive in separate
        // reads are still found together.
        const size_t end = line.find(kLineEnd);
        if (end != std::string::npos) {
            // What follows the line end is kept before the line is cut. "AB\r\nCD" has its end at
            // 2: "CD" goes back to pending_ and the first 4 characters are returned.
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
    // The count is in samples of two bytes each. A count of 0 gives an empty block, which is not
    // the same as nothing.
    const std::optional<std::vector<uint8_t>> body =
        ReceiveExactly(2 * static_cast<size_t>(count), RemainingMs(deadline));
    if (!body) {
        return std::nullopt;
    }
    std::vector<uint16_t> samples(count);
    for (size_t k = 0; k < count; ++k) {
        // High byte first: 0x12 then 0x34 gives 0x1234.
        samples[k] = static_cast<uint16_t>((*body)[2 * k] << 8 | (*body)[2 * k + 1]);
    }
    return samples;
}

std::optional<std::vector<uint8_t>> RemoteClient::ReceiveFrame(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // A frame is at least its overhead long, so this many bytes can be read before the length is
    // known, without running into the next frame.
    auto head = ReceiveExactly(kFrameOverheadBytes, timeoutMs);
    if (!head) {
        return std::nullopt;
    }
    const uint32_t length = ReadU32(*head, kFrameLengthOffset);
    // The length covers the whole frame, including the bytes already read. With nothing more to
    // come the frame is complete, and the subtraction below cannot go under 0.
    if (length <= head->size()) {
        return head;
    }
    auto rest = ReceiveExactly(length - head->size(), RemainingMs(deadline));
    if (!rest) {
        // ReceiveExactly has already put back its part of the rest; the head goes in front of it,
        // which restores the order of the frame.
        pending_.insert(pending_.begin(), head->begin(), head->end());
        return std::nullopt;
    }
    head->insert(head->end(), rest->begin(), rest->end());
    return head;
}

// Data that arrives before the close is read and dropped, since the close shows only after it. A
// receive error counts as closed too.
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
        // Data found with no time left ends the wait, so a peer that keeps sending cannot hold the
        // loop past the time-out.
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
    // The size is tested first, so the command and code are read only from a frame long enough to
    // hold a four-byte code.
    if (frame.size() < kFrameOverheadBytes + 4 || FrameCommand(frame) != kCommandReply) {
        return std::nullopt;
    }
    return static_cast<int32_t>(ReadU32(frame, kFrameHeaderBytes));
}

namespace {

// Appends four bytes in the machine's own order; `value` must point to a four-byte int or float.
void Put(std::vector<uint8_t>& out, const void* value) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + 4);
}

// memcpy allows offsets that are not aligned for T. There is no bounds check here: callers compare
// the payload's size first.
template <typename T>
T Get(std::span<const uint8_t> bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::vector<uint16_t> Points(std::span<const uint8_t> bytes, size_t offset, uint32_t count) {
    std::vector<uint16_t> points(count);
    for (uint32_t i = 0; i < count; ++i) {
        points[i] = Get<uint16_t>(bytes, offset + 2 * i);
    }
    return points;
}

} // namespace

std::vector<uint8_t> StartPayload(const StartRequest& r) {
    std::vector<uint8_t> out;
    const int32_t unused = 0;
    // The order of this list is the word order on the wire. Nine integers and the three floats
    // after them make 12 words, 48 bytes.
    for (const int32_t* w : {&r.mode, &unused, &unused, &r.intermediate, &r.intervalMs,
                             &r.wavelengthNm, &r.rangeMetres, &r.pulseNs, &r.averaging}) {
        Put(out, w);
    }
    for (const float* f : {&r.groupIndex, &r.endThreshold, &r.lossThreshold}) {
        Put(out, f);
    }
    return out;
}

std::vector<uint8_t> WordPayload(int32_t word) {
    std::vector<uint8_t> out;
    Put(out, &word);
    return out;
}

std::optional<ResultView> ReadResultPayload(std::span<const uint8_t> p) {
    constexpr size_t kHead = 56;
    // The shortest payload has no points and no records: the 56-byte head and a record count, 60
    // bytes.
    if (p.size() < kHead + 4) {
        return std::nullopt;
    }
    ResultView v;
    v.sampleRate = Get<uint32_t>(p, 0);
    v.nominalRange = Get<uint32_t>(p, 4);
    v.pulseNs = Get<uint32_t>(p, 8);
    v.wavelengthNm = Get<uint32_t>(p, 12);
    v.elapsedMs = Get<uint32_t>(p, 16);
    v.groupIndex = Get<float>(p, 20);
    v.lengthM = Get<float>(p, 24);
    v.totalLoss = Get<float>(p, 28);
    v.lossPerKm = Get<float>(p, 32);
    v.lossThreshold = Get<float>(p, 36);
    v.endThreshold = Get<float>(p, 40);
    v.realTime = Get<uint32_t>(p, 44);
    v.automatic = Get<uint32_t>(p, 48);
    const uint32_t t = Get<uint32_t>(p, 52);
    // Widening to size_t comes before the doubling: in 32 bits, a count of 0x80000000 times 2
    // would wrap to 0 and pass the check.
    if (p.size() < kHead + 2 * size_t{t} + 4) {
        return std::nullopt;
    }
    v.points = Points(p, kHead, t);
    const size_t recordsAt = kHead + 2 * size_t{t};
    const uint32_t count = Get<uint32_t>(p, recordsAt);
    // The size must match exactly. With 3 points and 1 record, the records part starts at 56 + 6 =
    // 62 and the payload is 62 + 4 + 24 = 90 bytes.
    if (p.size() != recordsAt + 4 + 24 * size_t{count}) {
        return std::nullopt;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = recordsAt + 4 + 24 * size_t{i};
        ResultRecord r;
        r.position = Get<uint32_t>(p, at);
        // The kind takes one byte at offset 4; the next field starts at 8, and the three bytes
        // between are not read.
        r.kind = p[at + 4];
        r.reflectance = Get<float>(p, at + 8);
        r.loss = Get<float>(p, at + 12);
        r.attenuation = Get<float>(p, at + 16);
        r.cumulativeLoss = Get<float>(p, at + 20);
        v.records.push_back(r);
    }
    return v;
}

std::optional<std::vector<uint16_t>> ReadTraceFramePayload(std::span<const uint8_t> p) {
    if (p.size() < 4) {
        return std::nullopt;
    }
    const uint32_t t = Get<uint32_t>(p, 0);
    // Trailing bytes are refused as well as missing ones: 3 samples need exactly 10 bytes.
    if (p.size() != 4 + 2 * size_t{t}) {
        return std::nullopt;
    }
    return Points(p, 4, t);
}
