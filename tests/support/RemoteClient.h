#pragma once

#include "platform/net/Socket.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A test's client of the remote port over real TCP: sends bytes as the test cuts them and
// reads whole binary frames back, every wait bounded.
class RemoteClient {
public:
    RemoteClient() = default;
    // Connects to 127.0.0.1:port; IsConnected says whether it worked.
    explicit RemoteClient(uint16_t port, const std::string& address = "127.0.0.1");

    bool IsConnected() const { return socket_.IsValid(); }
    void Close() { socket_.Close(); }
    net::Socket& Socket() { return socket_; }

    bool Send(std::span<const uint8_t> bytes);
    bool Send(const std::string& text);
    // Sends in writes of `segment` bytes, each pushed out on its own.
    bool SendInSegments(std::span<const uint8_t> bytes, size_t segment);

    // Up to `size` bytes within the time-out; empty on time-out or close.
    std::vector<uint8_t> Receive(size_t size, int timeoutMs);
    // Exactly `size` bytes, or nothing when they do not come within the time-out.
    std::optional<std::vector<uint8_t>> ReceiveExactly(size_t size, int timeoutMs);
    // The next whole frame (its total length read at offset 16), or nothing.
    std::optional<std::vector<uint8_t>> ReceiveFrame(int timeoutMs = 10000);
    // The next text line up to and with its "\r\n", or nothing when it does not come whole.
    std::optional<std::string> ReceiveLine(int timeoutMs = 10000);
    // The text dialect's trace block: its big-endian count, then that many big-endian samples.
    std::optional<std::vector<uint16_t>> ReceiveTraceBlock(int timeoutMs = 10000);
    // True when the instrument closed the connection within the time-out.
    bool ClosedByPeer(int timeoutMs);

private:
    net::Socket socket_;
    std::vector<uint8_t> pending_;
};

// The command code and payload of a received frame.
uint32_t FrameCommand(std::span<const uint8_t> frame);
std::vector<uint8_t> FramePayload(std::span<const uint8_t> frame);
// The code of a reply frame (0xA0000000), or nothing for another frame.
std::optional<int32_t> ReplyCode(std::span<const uint8_t> frame);

// The start-test payload a client sends (words W0..W11).
struct StartRequest {
    int32_t mode = 1; // 1 average, 2 real-time
    int32_t intermediate = 0;
    int32_t intervalMs = 0;
    int32_t wavelengthNm = 1550;
    int32_t rangeMetres = 20000;
    int32_t pulseNs = 100;
    int32_t averaging = 5000;
    float groupIndex = 1.4675f;
    float endThreshold = 10.0f;
    float lossThreshold = 0.0f;
};
std::vector<uint8_t> StartPayload(const StartRequest& request);
std::vector<uint8_t> WordPayload(int32_t word);

// A result (0x90000000) or trace-frame (0x90000001) payload as a client reads it.
struct ResultRecord {
    uint32_t position = 0;
    uint8_t kind = 0;
    float reflectance = 0;
    float loss = 0;
    float attenuation = 0;
    float cumulativeLoss = 0;
};
struct ResultView {
    uint32_t sampleRate = 0;
    uint32_t nominalRange = 0;
    uint32_t pulseNs = 0;
    uint32_t wavelengthNm = 0;
    uint32_t elapsedMs = 0;
    float groupIndex = 0;
    float lengthM = 0;
    float totalLoss = 0;
    float lossPerKm = 0;
    float lossThreshold = 0;
    float endThreshold = 0;
    uint32_t realTime = 0;  // 2 real-time, else 1
    uint32_t automatic = 0; // 1 automatic, else 2
    std::vector<uint16_t> points;
    std::vector<ResultRecord> records;
};
// Nothing when the payload's lengths do not add up.
std::optional<ResultView> ReadResultPayload(std::span<const uint8_t> payload);
std::optional<std::vector<uint16_t>> ReadTraceFramePayload(std::span<const uint8_t> payload);
