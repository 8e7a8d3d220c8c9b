/*
 * Turns numbers and texts into file bytes and back, and computes a checksum over a run of bytes.
 * The writer appends to a vector its caller owns, so the vector's size is the write position. The
 * reader moves one position through a fixed span; its numeric and fixed-length reads ask Take
 * first, and a failure is remembered, so a caller can read a whole block and check Ok once at the
 * end. Text the reader finds goes through DecodeFileText.
 */
#include "files/SorBytes.h"

#include "platform/ce/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

void SorByteWriter::U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
}

void SorByteWriter::U32(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out_.push_back(static_cast<uint8_t>(v >> shift));
    }
}

void SorByteWriter::U16Array(std::span<const uint16_t> values) {
    const size_t start = out_.size();
    out_.resize(start + values.size() * 2);
    // Taken after the resize, which may move the vector's storage.
    uint8_t* p = out_.data() + start;
    for (uint16_t v : values) {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
}

void SorByteWriter::Bytes(std::span<const uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void SorByteWriter::Text(std::string_view text) {
    // Without a zero byte find gives npos, and min then keeps the whole text.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    out_.insert(out_.end(), text.begin(), text.end());
    out_.push_back(0);
}

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void SorByteWriter::FixedText(std::string_view text, size_t n) {
    size_t keep = std::min(text.size(), n);
    // Cut before a character that does not fit whole, so the field stays valid UTF-8.
    if (keep < text.size()) {
        // With n = 4 and two ASCII letters followed by a three-byte character, keep starts at 4,
        // steps back over the continuation bytes at 4 and 3 and stops at 2; two zeros then fill
        // the field.
        while (keep > 0 && IsContinuationByte(text[keep])) {
            --keep;
        }
    }
    out_.insert(out_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(keep));
    out_.insert(out_.end(), n - keep, 0);
}

// Only checks; the caller advances pos_ after using the bytes. Once the reader has failed, even n
// = 0 is refused.
bool SorByteReader::Take(size_t n) {
    if (failed_ || n > Remaining()) {
        Fail();
        return false;
    }
    return true;
}

uint8_t SorByteReader::U8() {
    if (!Take(1)) {
        return 0;
    }
    return bytes_[pos_++];
}

uint16_t SorByteReader::U16() {
    if (!Take(2)) {
        return 0;
    }
    const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t SorByteReader::U32() {
    if (!Take(4)) {
        return 0;
    }
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | bytes_[pos_ + static_cast<size_t>(i)];
    }
    pos_ += 4;
    return v;
}

void SorByteReader::U16Array(uint16_t* out, size_t count) {
    // Dividing first keeps count * 2 from overflowing: with 5 bytes left, at most 2 values pass.
    if (count > Remaining() / 2 || !Take(count * 2)) {
        Fail();
        return;
    }
    const uint8_t* p = bytes_.data() + pos_;
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
    pos_ += count * 2;
}

void SorByteReader::Bytes(uint8_t* out, size_t count) {
    if (!Take(count)) {
        return;
    }
    // An empty target may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(out, bytes_.data() + pos_, count);
    }
    pos_ += count;
}

std::string SorByteReader::Text() {
    if (failed_) {
        return {};
    }
    // A text without its zero byte runs to the end of the buffer.
    const uint8_t* begin = bytes_.data() + pos_;
    const uint8_t* end = bytes_.data() + bytes_.size();
    const uint8_t* zero = std::find(begin, end, uint8_t{0});
    const size_t length = static_cast<size_t>(zero - begin);
    // Advances by the full length even when less is kept, so the next field starts in the right
    // place.
    pos_ += length + (zero != end ? 1 : 0);
    const size_t kept = std::min(length, kMaxTextBytes);
    std::string_view raw(reinterpret_cast<const char*>(begin), kept);
    if (kept < length) {
        // Do not leave half a character at the cut.
        size_t whole = kept;
        while (whole > 0 && IsContinuationByte(raw[whole])) {
            --whole;
        }
        // GBK bytes can fall in the continuation range too, so the shorter cut is taken only if it
        // proves to be UTF-8; otherwise all kept bytes go to the decoder.
        if (ce::IsValidUtf8(raw.substr(0, whole))) {
            raw = raw.substr(0, whole);
        }
    }
    return DecodeFileText(raw);
}

std::string SorByteReader::FixedText(size_t n) {
    if (!Take(n)) {
        return {};
    }
    const char* begin = reinterpret_cast<const char*>(bytes_.data() + pos_);
    pos_ += n;
    std::string_view raw(begin, n);
    return DecodeFileText(raw.substr(0, std::min(n, raw.find('\0'))));
}

bool SorByteReader::Seek(uint64_t offset) {
    // The end itself is a legal position, and moving backwards is allowed, but a seek does not
    // revive a failed reader.
    if (failed_ || offset > bytes_.size()) {
        Fail();
        return false;
    }
    pos_ = static_cast<size_t>(offset);
    return true;
}

// Divides instead of multiplying, so a huge count cannot wrap: with 100 bytes left, 10 records of
// 10 bytes pass and 11 do not. A refusal does not set the failed state.
bool SorByteReader::CanHold(uint64_t count, uint64_t recordBytes) const {
    return !failed_ && (recordBytes == 0 || count <= Remaining() / recordBytes);
}

namespace {

constexpr int kCrcSlices = 8;
using CrcTables = std::array<std::array<uint16_t, 256>, kCrcSlices>;

// Table k gives the register change of one byte followed by k zero bytes, so eight bytes are
// folded in with eight independent lookups: a whole trace file is checksummed in microseconds.
constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        t[0][i] = crc;
    }
    for (int k = 1; k < kCrcSlices; ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const uint16_t prev = t[static_cast<size_t>(k - 1)][i];
            // Appends one more zero byte to the result of the table before, so the tables must be
            // filled in rising k.
            t[static_cast<size_t>(k)][i] = static_cast<uint16_t>((prev << 8) ^ t[0][prev >> 8]);
        }
    }
    return t;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

} // namespace

uint16_t Crc16CcittFalse(std::span<const uint8_t> bytes) {
    uint16_t crc = 0xFFFF;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= kCrcSlices; n -= kCrcSlices, p += kCrcSlices) {
        // The register is 16 bits wide, so it mixes only with the first two bytes; the other six
        // are looked up as they are.
        crc = static_cast<uint16_t>(
            kCrcTables[7][p[0] ^ (crc >> 8)] ^ kCrcTables[6][p[1] ^ (crc & 0xFF)] ^
            kCrcTables[5][p[2]] ^ kCrcTables[4][p[3]] ^ kCrcTables[3][p[4]] ^ kCrcTables[2][p[5]] ^
            kCrcTables[1][p[6]] ^ kCrcTables[0][p[7]]);
    }
    // Folds in the last 0 to 7 bytes singly; empty input returns the initial 0xFFFF.
    for (; n > 0; --n, ++p) {
        crc = static_cast<uint16_t>((crc << 8) ^ kCrcTables[0][((crc >> 8) ^ *p) & 0xFF]);
    }
    return crc;
}

std::string DecodeFileText(std::string_view raw) {
    // UTF-8 is tested first because its rules are strict, while many UTF-8 sequences would also
    // pass as GBK.
    if (ce::IsValidUtf8(raw)) {
        return std::string(raw);
    }
    return ce::GbkToUtf8(raw);
}
