#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Frames of the binary dialect. Every frame, either way: a 52-byte header (identification
// text, total length, constants, marker, command, payload length), the payload and a 4-byte
// trailer. All fields little-endian.

inline constexpr size_t kFrameHeaderBytes = 52;
inline constexpr size_t kFrameTrailerBytes = 4;
inline constexpr size_t kFrameOverheadBytes = kFrameHeaderBytes + kFrameTrailerBytes; // 56
// The receive side never holds a longer frame; a peer that declares one is dropped.
inline constexpr uint32_t kMaxFrameBytes = 10'000'000;

// The marker before the command and the trailer after the payload.
inline constexpr std::array<uint8_t, 4> kFrameMarker = {0xEE, 0xEE, 0xFF, 0xFF};
inline constexpr size_t kFrameLengthOffset = 16;
inline constexpr size_t kFrameCommandOffset = 44;
inline constexpr size_t kFramePayloadLengthOffset = 48;

// Command codes from the client.
inline constexpr uint32_t kCommandStartTest = 0x10000000;
inline constexpr uint32_t kCommandStopTest = 0x10000001;
inline constexpr uint32_t kCommandSetAddress = 0x10000002;
inline constexpr uint32_t kCommandIgnored1 = 0x10000003;
inline constexpr uint32_t kCommandIgnored2 = 0x10000004;
inline constexpr uint32_t kCommandUpdate = 0x20000000;
// Command codes from the instrument.
inline constexpr uint32_t kCommandReply = 0xA0000000;
inline constexpr uint32_t kCommandResult = 0x90000000;
inline constexpr uint32_t kCommandTraceFrame = 0x90000001;

// `ReplyCode` values of the reply packet.
inline constexpr int32_t kReplyAddressAccepted = 0;
inline constexpr int32_t kReplyUnknownCommand = 4;
inline constexpr int32_t kReplyWrongLength = 5;
inline constexpr int32_t kReplyRangeTooLong = 16;
inline constexpr int32_t kReplyBadGroupIndex = 17;
inline constexpr int32_t kReplyBadLossThreshold = 18;
inline constexpr int32_t kReplyBusyOrBadMode = 19;
inline constexpr int32_t kReplyBadAddress = 20;
inline constexpr int32_t kReplyUpdateRefused = 100;
inline constexpr int32_t kReplyUpdateNotWritten = 102;
inline constexpr int32_t kReplyUpdateStored = 103;

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset);
void AppendU32(std::vector<uint8_t>& out, uint32_t value);
void PutU32(std::vector<uint8_t>& out, size_t offset, uint32_t value);

// A whole packet around `payload`.
std::vector<uint8_t> BuildPacket(uint32_t command, std::span<const uint8_t> payload);
// A packet whose payload `append` writes straight after the header (about `payloadBytes`
// long), so a large payload is not copied; the lengths are filled in after it.
template <typename Append>
std::vector<uint8_t> BuildPacketWith(uint32_t command, size_t payloadBytes, Append append) {
    std::vector<uint8_t> out = BuildPacket(command, {});
    out.resize(kFrameHeaderBytes);
    out.reserve(payloadBytes + kFrameOverheadBytes);
    append(out);
    const size_t payload = out.size() - kFrameHeaderBytes;
    out.insert(out.end(), kFrameMarker.begin(), kFrameMarker.end());
    PutU32(out, kFrameLengthOffset, static_cast<uint32_t>(out.size()));
    PutU32(out, kFramePayloadLengthOffset, static_cast<uint32_t>(payload));
    return out;
}

// A reply packet: command 0xA0000000 with one i32 code.
std::vector<uint8_t> BuildReply(int32_t code);

// What the instrument reads of a received frame (at least 56 bytes): the command and the
// payload. The declared payload length must fit the frame; when it does not, `payloadFits` is
// false and `payload` is empty.
struct FrameView {
    uint32_t command = 0;
    uint32_t payloadLength = 0;
    bool payloadFits = false;
    std::span<const uint8_t> payload;
};
FrameView ReadFrame(std::span<const uint8_t> frame);

// Cuts a byte stream into frames by their declared total length: the first 56 bytes, then the
// rest of the length at offset 16. A frame declaring less than 56 bytes is dropped and the
// stream goes on after it; one declaring more than kMaxFrameBytes cannot be held, and the
// connection must end. Each connection has its own.
class BinaryFrameAssembler {
public:
    enum class Outcome { Ok, TooLong };

    // Appends received bytes; every frame completed is appended to `frames` in order.
    Outcome Feed(std::span<const uint8_t> data, std::vector<std::vector<uint8_t>>& frames);
    // Bytes of the frame under way.
    size_t Held() const { return frame_.size(); }

private:
    std::vector<uint8_t> frame_;
    uint32_t length_ = 0; // declared total length, once the first 56 bytes are in
};
