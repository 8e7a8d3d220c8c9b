#include "remote/BinaryFrame.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<uint8_t, 16> kIdentification = {'P', 'a', 'r', 'v', 'o', 'O', 't', 'd',
                                                     'r', '-', '5', '1', '0', '0', 'K', 0};
constexpr uint32_t kHeaderConstant1 = 0x3000;
constexpr uint32_t kHeaderConstant2 = 1;
constexpr size_t kFrameConstant1Offset = 20;
constexpr size_t kFrameConstant2Offset = 24;
constexpr size_t kFrameMarkerOffset = 40; // after three zero words
// A frame under way reserves at most this much ahead; longer ones grow as they arrive, so a
// peer that only declares a long frame holds little.
constexpr size_t kReserveAhead = 1 << 16;

} // namespace

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset) {
    return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
           uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutU32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

std::vector<uint8_t> BuildPacket(uint32_t command, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out(payload.size() + kFrameOverheadBytes, 0);
    std::copy(kIdentification.begin(), kIdentification.end(), out.begin());
    PutU32(out, kFrameLengthOffset, static_cast<uint32_t>(out.size()));
    PutU32(out, kFrameConstant1Offset, kHeaderConstant1);
    PutU32(out, kFrameConstant2Offset, kHeaderConstant2);
    std::copy(kFrameMarker.begin(), kFrameMarker.end(), out.begin() + kFrameMarkerOffset);
    PutU32(out, kFrameCommandOffset, command);
    PutU32(out, kFramePayloadLengthOffset, static_cast<uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), out.begin() + kFrameHeaderBytes);
    std::copy(kFrameMarker.begin(), kFrameMarker.end(), out.end() - kFrameTrailerBytes);
    return out;
}

std::vector<uint8_t> BuildReply(int32_t code) {
    std::vector<uint8_t> payload;
    AppendU32(payload, static_cast<uint32_t>(code));
    return BuildPacket(kCommandReply, payload);
}

FrameView ReadFrame(std::span<const uint8_t> frame) {
    FrameView view;
    if (frame.size() < kFrameOverheadBytes) {
        return view;
    }
    view.command = ReadU32(frame, kFrameCommandOffset);
    view.payloadLength = ReadU32(frame, kFramePayloadLengthOffset);
    view.payloadFits = view.payloadLength <= frame.size() - kFrameOverheadBytes;
    if (view.payloadFits) {
        view.payload = frame.subspan(kFrameHeaderBytes, view.payloadLength);
    }
    return view;
}

BinaryFrameAssembler::Outcome
BinaryFrameAssembler::Feed(std::span<const uint8_t> data,
                           std::vector<std::vector<uint8_t>>& frames) {
    while (!data.empty()) {
        const size_t wanted = length_ == 0 ? kFrameOverheadBytes : length_;
        const size_t take = std::min(wanted - frame_.size(), data.size());
        frame_.insert(frame_.end(), data.begin(), data.begin() + static_cast<ptrdiff_t>(take));
        data = data.subspan(take);
        if (frame_.size() < wanted) {
            break;
        }
        if (length_ == 0) {
            const uint32_t declared = ReadU32(frame_, kFrameLengthOffset);
            if (declared > kMaxFrameBytes) {
                frame_.clear();
                return Outcome::TooLong;
            }
            if (declared < kFrameOverheadBytes) {
                frame_.clear(); // shorter than its own header: dropped
                continue;
            }
            length_ = declared;
            if (length_ > frame_.size()) {
                frame_.reserve(std::min<size_t>(length_, frame_.size() + kReserveAhead));
                continue;
            }
        }
        frames.push_back(std::move(frame_));
        frame_ = {};
        length_ = 0;
    }
    return Outcome::Ok;
}
