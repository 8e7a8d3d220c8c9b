// The binary dialect's frame reassembler on arbitrary bytes cut at arbitrary places: every
// frame it hands out is whole (its declared length, 56 bytes or more, within the limit), it
// holds less than one frame, and reading a frame never goes past it.
#include "remote/BinaryFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte chooses the segment size, so the same stream is tried cut many ways.
    const size_t segment = 1 + data[0] % 97;
    const std::span<const uint8_t> stream(data + 1, size - 1);

    BinaryFrameAssembler assembler;
    std::vector<std::vector<uint8_t>> frames;
    size_t delivered = 0;
    for (size_t at = 0; at < stream.size(); at += segment) {
        const auto piece = stream.subspan(at, std::min(segment, stream.size() - at));
        const auto outcome = assembler.Feed(piece, frames);
        for (const auto& frame : frames) {
            if (frame.size() < kFrameOverheadBytes || frame.size() > kMaxFrameBytes ||
                ReadU32(frame, kFrameLengthOffset) != frame.size()) {
                std::abort();
            }
            const FrameView view = ReadFrame(frame);
            if (view.payloadFits &&
                view.payload.data() + view.payload.size() > frame.data() + frame.size()) {
                std::abort();
            }
            delivered += frame.size();
        }
        frames.clear();
        if (outcome == BinaryFrameAssembler::Outcome::TooLong) {
            break;
        }
        if (assembler.Held() > kMaxFrameBytes || delivered + assembler.Held() > stream.size()) {
            std::abort();
        }
    }
    return 0;
}
