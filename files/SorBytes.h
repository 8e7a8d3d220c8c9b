#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Little-endian field access for trace files. The reader never looks outside its buffer: a
// field that does not fit sets the failed state, yields zero and leaves the position at the end.

class SorByteWriter {
public:
    explicit SorByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U16Array(std::span<const uint16_t> values);
    void Bytes(std::span<const uint8_t> bytes);
    // The text up to its first zero byte, then one zero byte.
    void Text(std::string_view text);
    // Exactly n bytes: the text cut to n bytes at a character boundary, padded with zeros.
    void FixedText(std::string_view text, size_t n);

    size_t Position() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

class SorByteReader {
public:
    // Longest text kept; the rest of a longer text is skipped up to its zero byte.
    static constexpr size_t kMaxTextBytes = 1023;

    explicit SorByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void U16Array(uint16_t* out, size_t count);
    void Bytes(uint8_t* out, size_t count);
    std::string Text();
    std::string FixedText(size_t n);

    bool Seek(uint64_t offset);
    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    // True when count records of at least recordBytes each can still follow.
    bool CanHold(uint64_t count, uint64_t recordBytes) const;
    void Fail() {
        failed_ = true;
        pos_ = bytes_.size();
    }
    bool Ok() const { return !failed_; }

private:
    bool Take(size_t n);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, no reflection, no final XOR.
uint16_t Crc16CcittFalse(std::span<const uint8_t> bytes);

// A text read from a file: kept when it is UTF-8, otherwise taken as GBK.
std::string DecodeFileText(std::string_view raw);
