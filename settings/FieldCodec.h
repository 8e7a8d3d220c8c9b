#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// Little-endian field dumps as the settings files store them: fields one after the other, no
// padding, texts as 8-bit bytes followed by one zero byte.

inline constexpr size_t kMaxTextFieldBytes = 1023; // text bytes before the zero

// The longest prefix of an 8-bit (GBK) text that fits a text field: at most 1023 bytes, cut
// before a zero byte and never inside a two-byte character.
size_t TextFieldLength(std::string_view gbk);

class FieldWriter {
public:
    template <typename T>
    void Put(T value) {
        static_assert(std::is_arithmetic_v<T>);
        using U = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t,
                               std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        const U bits = std::bit_cast<U>(value);
        for (size_t i = 0; i < sizeof(T); ++i) {
            bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    // An array of arrays goes out row after row.
    template <typename T, size_t N>
    void PutAll(const std::array<T, N>& values) {
        for (const T& v : values) {
            if constexpr (std::is_arithmetic_v<T>) {
                Put(v);
            } else {
                PutAll(v);
            }
        }
    }
    template <size_t N>
    void PutBytes(const std::array<uint8_t, N>& raw) {
        // Resize-and-copy rather than insert: GCC 12 warns falsely on a range insert into a
        // still-empty vector at -O2.
        const size_t at = bytes_.size();
        bytes_.resize(at + N);
        std::copy(raw.begin(), raw.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Writes the text as far as TextFieldLength allows, then the zero byte, so the fields
    // after it stay where every reader expects them.
    void PutText(std::string_view gbk);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Reads fields in order. A field that the data no longer holds in full is left as it was and
// ends the reading, as a short file leaves the remaining fields at their initial values.
class FieldReader {
public:
    explicit FieldReader(std::span<const uint8_t> data) : data_(data) {}

    template <typename T>
    void Get(T& value) {
        static_assert(std::is_arithmetic_v<T>);
        if (!Has(sizeof(T))) {
            return;
        }
        using U = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t,
                               std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        U bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            bits = static_cast<U>(bits | (static_cast<U>(data_[pos_ + i]) << (8 * i)));
        }
        value = std::bit_cast<T>(bits);
        pos_ += sizeof(T);
    }
    template <typename T, size_t N>
    void GetAll(std::array<T, N>& values) {
        for (T& v : values) {
            if constexpr (std::is_arithmetic_v<T>) {
                Get(v);
            } else {
                GetAll(v);
            }
        }
    }
    template <size_t N>
    void GetBytes(std::array<uint8_t, N>& raw) {
        if (Has(N)) {
            std::memcpy(raw.data(), data_.data() + pos_, N);
            pos_ += N;
        }
    }
    // Takes the bytes up to and including the first zero byte (or the end of the data); the
    // text keeps at most 1023 of them. Nothing left: the text stays as it was.
    void GetText(std::string& gbk);

    size_t position() const { return pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }

private:
    bool Has(size_t n) {
        if (data_.size() - pos_ >= n) {
            return true;
        }
        pos_ = data_.size();
        return false;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};
