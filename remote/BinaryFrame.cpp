#include "remote/BinaryFrame.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<uint8_t, 16> kIdentification = {'P', 'a', 'r', 'v', 'o', 'O', 't', 'd',
                                                     'r', '-', '5', '1', '0', '0', 'K', 0};
constexpr uint32_t kHeaderConstant1 = 0x3000;
constexpr uint32_t kHeaderConstant2 = 1;
constexpr int kHeaderZeroWords = 3;
constexpr std::array<uint8_t, 4> kMarker = {0xEE, 0xEE, 0xFF, 0xFF};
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

std::vector<uint8_t> BuildPacket(uint32_t command, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out;
    out.reserve(payload.size() + kFrameOverheadBytes);
    out.insert(out.end(), kIdentification.begin(), kIdentification.end());
    AppendU32(out, static_cast<uint32_t>(payload.size() + kFrameOverheadBytes));
    AppendU32(out, kHeaderConstant1);
    AppendU32(out, kHeaderConstant2);
    for (int i = 0; i < kHeaderZeroWords; ++i) {
        AppendU32(out, 0);
    }
    out.insert(out.end(), kMarker.begin(), kMarker.end());
    AppendU32(out, command);
    AppendU32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), kMarker.begin(), kMarker.end());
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
