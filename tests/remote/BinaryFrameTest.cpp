/*
 * Checks the layout of a binary packet, the reading of a frame, and the cutting of a byte stream
 * into frames. Header makes bare frame starts with any declared length, and BuildPacket makes
 * complete ones. ReferenceCut cuts a whole stream in one simple pass, and the last test compares
 * its frames and its too-long flag with what the assembler gives when fed the same stream in
 * pieces.
 */
#include "remote/BinaryFrame.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

// Returns kFrameOverheadBytes bytes whatever length is declared, so the declaration may disagree
// with the real size. The rest is filler.
std::vector<uint8_t> Header(uint32_t declaredLength) {
    std::vector<uint8_t> bytes(kFrameOverheadBytes, 0xAB);
    for (int i = 0; i < 4; ++i) {
        // Low byte first: 0x80000000 is stored as 00 00 00 80.
        bytes[kFrameLengthOffset + i] = static_cast<uint8_t>(declaredLength >> (8 * i));
    }
    return bytes;
}

// The plain reading of the stream, for comparison: frames one after the other, a frame
// declaring less than 56 bytes dropped after its 56, an overlong one ending the stream.
Frames ReferenceCut(const std::vector<uint8_t>& stream, bool* tooLong) {
    Frames frames;
    size_t at = 0;
    *tooLong = false;
    // The subtraction cannot wrap, because at only moves forward by amounts already known to be
    // left in the stream.
    while (stream.size() - at >= kFrameOverheadBytes) {
        const uint32_t length = ReadU32(stream, at + kFrameLengthOffset);
        // Tested before asking whether the whole frame is present, so the header alone is enough
        // to end the stream. A length equal to the limit is still accepted.
        if (length > kMaxFrameBytes) {
            *tooLong = true;
            break;
        }
        if (length < kFrameOverheadBytes) {
            // Moves on by the fixed overhead, not by the declared length: a declared 0 would
            // otherwise keep the loop at the same place forever.
            at += kFrameOverheadBytes;
            continue;
        }
        // A frame whose end has not arrived is left out, and that does not count as too long.
        if (stream.size() - at < length) {
            break;
        }
        frames.emplace_back(stream.begin() + static_cast<ptrdiff_t>(at),
                            stream.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    }
    return frames;
}

TEST(BinaryFrame, PacketLayout) {
    const std::vector<uint8_t> payload = {1, 2, 3};
    const auto packet = BuildPacket(0x90000001, payload);
    // 56 bytes of overhead plus 3 of payload. The payload starts at 52, so the closing marker lies
    // at 52 + 3 = 55.
    ASSERT_EQ(packet.size(), 59u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.data())), "ParvoOtdr-5100K");
    EXPECT_EQ(packet[15], 0);
    EXPECT_EQ(ReadU32(packet, 16), 59u);
    EXPECT_EQ(ReadU32(packet, 20), 0x3000u);
    EXPECT_EQ(ReadU32(packet, 24), 1u);
    EXPECT_EQ(ReadU32(packet, 28) | ReadU32(packet, 32) | ReadU32(packet, 36), 0u);
    EXPECT_EQ(ReadU32(packet, 40), 0xFFFFEEEEu);
    EXPECT_EQ(ReadU32(packet, 44), 0x90000001u);
    EXPECT_EQ(ReadU32(packet, 48), 3u);
    EXPECT_EQ(packet[52], 1);
    EXPECT_EQ(ReadU32(packet, 55), 0xFFFFEEEEu);

    const FrameView view = ReadFrame(packet);
    EXPECT_EQ(view.command, 0x90000001u);
    ASSERT_TRUE(view.payloadFits);
    EXPECT_EQ(std::vector<uint8_t>(view.payload.begin(), view.payload.end()), payload);
}

TEST(BinaryFrame, APayloadLengthBeyondTheFrameDoesNotFit) {
    auto packet = BuildPacket(kCommandUpdate, std::vector<uint8_t>(100, 0));
    // Raises the low byte of the payload length from 100 to 101, one more than the frame carries.
    packet[48] = 101;
    EXPECT_FALSE(ReadFrame(packet).payloadFits);
    EXPECT_TRUE(ReadFrame(packet).payload.empty());
    packet[48] = 0xFF;
    packet[51] = 0xFF; // huge: no overflow in the check
    EXPECT_FALSE(ReadFrame(packet).payloadFits);
}

TEST(BinaryFrame, AssemblerCases) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        size_t frames;
        bool tooLong;
    };
    const auto exact = Header(56);
    auto shortThenValid = Header(40);
    const auto valid = BuildPacket(kCommandStopTest, std::vector<uint8_t>(4, 1));
    // The 40 is below 56, so 56 bytes are skipped and reading resumes exactly at the valid packet.
    shortThenValid.insert(shortThenValid.end(), valid.begin(), valid.end());
    auto huge = valid;
    const auto hugeHeader = Header(0x80000000u);
    // The good packet ahead of the bad header must still be delivered, hence one frame together
    // with TooLong.
    huge.insert(huge.end(), hugeHeader.begin(), hugeHeader.end());
    auto limit = Header(kMaxFrameBytes);
    // Pads the stream to the full declared length; with the header alone the frame would be
    // incomplete and none would come out.
    limit.resize(kMaxFrameBytes, 0);
    for (const Case& c :
         {Case{"exactly 56", exact, 1, false}, Case{"short then valid", shortThenValid, 1, false},
          Case{"valid then 2^31", huge, 1, true}, Case{"at the limit", limit, 1, false},
          Case{"over the limit", Header(kMaxFrameBytes + 1), 0, true}}) {
        BinaryFrameAssembler whole;
        Frames frames;
        EXPECT_EQ(whole.Feed(c.stream, frames) == BinaryFrameAssembler::Outcome::TooLong, c.tooLong)
            << c.name;
        EXPECT_EQ(frames.size(), c.frames) << c.name;
    }
}

TEST(BinaryFrame, FeedingInRandomPiecesMatchesTheReference) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> stream;
        const int pieces = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < pieces; ++i) {
            const uint32_t kind = random() % 5;
            if (kind == 0) {
                // Declares 0 to 55, always too short to be a frame.
                const auto bogus = Header(random() % 56);
                stream.insert(stream.end(), bogus.begin(), bogus.end());
            } else if (kind == 1 && i == pieces - 1) {
                const auto over = Header(kMaxFrameBytes + 1 + random() % 1000);
                stream.insert(stream.end(), over.begin(), over.end());
            } else {
                std::vector<uint8_t> payload(random() % 3000);
                for (uint8_t& b : payload) {
                    b = static_cast<uint8_t>(random());
                }
                const auto packet = BuildPacket(random(), payload);
                stream.insert(stream.end(), packet.begin(), packet.end());
            }
        }
        bool expectTooLong = false;
        const Frames expected = ReferenceCut(stream, &expectTooLong);

        BinaryFrameAssembler assembler;
        // Shared by all the Feed calls of a round, so each call has to append its frames and keep
        // the earlier ones.
        Frames got;
        bool tooLong = false;
        for (size_t at = 0; at < stream.size() && !tooLong;) {
            // Takes 1 to 1500 bytes, capped at what is left. Packets run up to 2999 + 56 = 3055
            // bytes, so one may span several calls, and one call may hold several small ones.
            const size_t take = std::min<size_t>(1 + random() % 1500, stream.size() - at);
            tooLong = assembler.Feed(std::span(stream).subspan(at, take), got) ==
                      BinaryFrameAssembler::Outcome::TooLong;
            at += take;
        }
        EXPECT_EQ(tooLong, expectTooLong) << round;
        EXPECT_EQ(got, expected) << round;
    }
}

} // namespace
