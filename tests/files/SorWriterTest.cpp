/*
 * Writes records to a byte vector and checks the result against literal offsets, so that a change
 * of layout shows even if SorRecord stays consistent with itself. The helpers decode little-endian
 * numbers and raw text independently of the code under test. Block starts come from BlockOffset,
 * which relies on the computed block sizes; a record whose contents no longer match those sizes is
 * refused. The checksum is compared with a known check value and with a plain bit-by-bit version.
 */
#include "SorFixtures.h"
#include "files/SorBytes.h"
#include "files/SorRecord.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads through at(), so a file that is too short throws and fails the test instead of reading
// past the end.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return Le16(b, at) | (static_cast<uint32_t>(Le16(b, at + 2)) << 16);
}

// Keeps embedded zeros, which is why expected texts with a terminator are built with an explicit
// length. The caller must keep at + n within the buffer.
std::string Bytes(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

TEST(SorWriterTest, MapOfSevenBlocksIs108BytesAndListsPresentBlocksInOrder) {
    SorRecord r = SavedStyleRecord(0);
    std::vector<uint8_t> file;
    ASSERT_EQ(r.WriteToBytes(file), 0);

    EXPECT_EQ(Bytes(file, 0, 4), std::string("Map\0", 4));
    EXPECT_EQ(Le16(file, 4), 200);
    EXPECT_EQ(Le32(file, 6), 108u);
    EXPECT_EQ(Le16(file, 10), 7);
    size_t at = 12;
    for (const char* name :
         {"GenParams", "SupParams", "FxdParams", "DataPts", "SpclProprietary", "Cksum"}) {
        const size_t n = std::strlen(name) + 1;
        EXPECT_EQ(Bytes(file, at, n), std::string(name, n));
        EXPECT_EQ(Le16(file, at + n), 200);
        // Steps over the name with its terminator, the two-byte revision and the four-byte size.
        // For "DataPts" that is 8 + 6 = 14.
        at += n + 6;
    }
    EXPECT_EQ(at, 108u);
    EXPECT_EQ(Bytes(file, 108, 10), std::string("GenParams\0", 10));
    EXPECT_EQ(file.size(),
              108u + r.blockSize[0] + r.blockSize[1] + r.blockSize[2] + 32788u + 112u + 8u);
}

TEST(SorWriterTest, FieldsLieAtTheirOffsets) {
    SorRecord r = SavedStyleRecord(2);
    std::vector<uint8_t> file;
    ASSERT_EQ(r.WriteToBytes(file), 0);

    // GenParams: id, 2-byte language code without terminator, cable ID, fibre ID, fibre type.
    EXPECT_EQ(Bytes(file, r.BlockOffset(kGenParamsBlock) + 10, 5), std::string("CHC1\0", 5));
    // Offset 16 is the 10-byte id, 2 bytes of language, 3 of "C1" with its terminator and 1 for
    // the empty fibre ID.
    EXPECT_EQ(Le16(file, r.BlockOffset(kGenParamsBlock) + 16), 652);
    EXPECT_EQ(Le16(file, r.BlockOffset(kGenParamsBlock) + 18), 1550);

    const size_t fxd = r.BlockOffset(kFxdParamsBlock);
    EXPECT_EQ(Bytes(file, fxd, 10), std::string("FxdParams\0", 10));
    EXPECT_EQ(Le32(file, fxd + 10), 0x01020304u);
    EXPECT_EQ(Bytes(file, fxd + 14, 2), "km");
    EXPECT_EQ(Le16(file, fxd + 16), 15500);
    EXPECT_EQ(Le16(file, fxd + 26), 1);
    EXPECT_EQ(Le16(file, fxd + 28), 1000);
    EXPECT_EQ(Le32(file, fxd + 30), 97929u);
    EXPECT_EQ(Le32(file, fxd + 34), 16384u);
    EXPECT_EQ(Le32(file, fxd + 38), 146850u);
    EXPECT_EQ(Bytes(file, fxd + 74, 2), "ST");

    const size_t keys = r.BlockOffset(kKeyEventsBlock);
    EXPECT_EQ(Le16(file, keys + 10), 2);
    EXPECT_EQ(Le16(file, keys + 12), 1);
    // Le16 returns an unsigned value; the cast turns 65531 back into -5.
    EXPECT_EQ(static_cast<int16_t>(Le16(file, keys + 20)), -5);
    EXPECT_EQ(Bytes(file, keys + 26, 8), "0F9999LS");
    // Event records here are 43 bytes long, so this is the same field as above, in the second
    // event.
    EXPECT_EQ(Bytes(file, keys + 12 + 43 + 14, 8), "1E9999LS");

    const size_t data = r.BlockOffset(kDataPtsBlock);
    EXPECT_EQ(Bytes(file, data, 8), std::string("DataPts\0", 8));
    // The samples start at 20: id 8, point count 4, number of scale factors 2, points of this
    // factor 4, scale 2.
    EXPECT_EQ(Le32(file, data + 8), 16384u);
    EXPECT_EQ(Le16(file, data + 12), 1);
    EXPECT_EQ(Le32(file, data + 14), 16384u);
    EXPECT_EQ(Le16(file, data + 18), 1000);
    EXPECT_EQ(Le16(file, data + 20), 65535); // sample 0
    EXPECT_EQ(Le16(file, data + 22), 0);     // sample 65535
    EXPECT_EQ(Le16(file, data + 24), 65535 - 29998);

    const size_t own = r.BlockOffset(kProprietaryBlock);
    EXPECT_EQ(Bytes(file, own, 16), std::string("SpclProprietary\0", 16));
    EXPECT_EQ(Le16(file, own + 16), 2);
    EXPECT_EQ(Le32(file, own + 22), 6400u);
}

TEST(SorWriterTest, ChecksumIsCrc16CcittFalseOfEverythingBeforeIt) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc16CcittFalse({reinterpret_cast<const uint8_t*>(check.data()), check.size()}),
              0x29B1);

    SorRecord r = SavedStyleRecord(1);
    std::vector<uint8_t> file;
    ASSERT_EQ(r.WriteToBytes(file), 0);
    // The checksum takes the last two bytes, and the "Cksum" id before it is itself covered.
    const size_t covered = file.size() - 2;
    EXPECT_EQ(Bytes(file, covered - 6, 6), std::string("Cksum\0", 6));
    const uint16_t crc = Crc16CcittFalse({file.data(), covered});
    EXPECT_EQ(Le16(file, covered), crc);
    EXPECT_EQ(r.cksum.checksum, crc);
}

// Reference version: start value 0xFFFF, polynomial 0x1021, highest bit first. Each byte enters
// the upper half, and the casts drop what the shift pushes beyond 16 bits. Empty input gives
// 0xFFFF.
uint16_t BitwiseCrc(const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

TEST(SorWriterTest, SlicedChecksumMatchesTheBitwiseDefinition) {
    // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(20240611);
    std::vector<size_t> lengths;
    // Lengths 0 to 39 leave every possible remainder for any slice width up to 40, including input
    // shorter than one slice.
    for (size_t n = 0; n < 40; ++n) {
        lengths.push_back(n);
    }
    lengths.push_back(32999);
    for (size_t n : lengths) {
        std::vector<uint8_t> bytes(n);
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(random());
        }
        EXPECT_EQ(Crc16CcittFalse(bytes), BitwiseCrc(bytes)) << n;
    }
}

TEST(SorWriterTest, FixedTextsAreCutAndPaddedWithoutTerminator) {
    SorRecord r = SavedStyleRecord(0);
    r.genParams.languageCode = "ENGLISH";
    r.genParams.currentDataFlag = "光"; // does not fit two bytes: left out whole
    r.fxdParams.distanceUnits = "m";
    r.ComputeBlockSizes();
    std::vector<uint8_t> file;
    ASSERT_EQ(r.WriteToBytes(file), 0);
    const size_t gen = r.BlockOffset(kGenParamsBlock);
    EXPECT_EQ(Bytes(file, gen + 10, 2), "EN");
    // cable ID "C1", empty fibre ID, fibre type, wavelength, three empty texts, then the flag
    EXPECT_EQ(Bytes(file, gen + 12 + 3 + 1 + 4 + 3, 2), std::string("\0\0", 2));
    EXPECT_EQ(Bytes(file, r.BlockOffset(kFxdParamsBlock) + 14, 2), std::string("m\0", 2));
}

TEST(SorWriterTest, SizesThatDoNotMatchTheContentsAreRefused) {
    SorRecord r = SavedStyleRecord(0);
    // The comment has variable length, so the stored GenParams size is now stale until
    // ComputeBlockSizes runs again.
    r.genParams.comment = "changed after the sizes were computed";
    std::vector<uint8_t> file;
    EXPECT_EQ(r.WriteToBytes(file), -1);
    EXPECT_TRUE(file.empty());

    // A default record still has zero sizes, which do not match its contents either.
    SorRecord unsized;
    EXPECT_EQ(unsized.WriteToBytes(file), -1);
}

} // namespace
