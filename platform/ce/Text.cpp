/*
 * Converts between UTF-8, GBK and UTF-16 and supplies validity checks and ASCII case folding.
 * DecodeUtf8 is the base of the UTF-8 readers: it accepts or refuses one sequence at a time, and
 * ForEachCodePoint turns each refusal into U+FFFD, so a conversion goes on past bad input. GBK
 * goes through iconv, with UTF-8 sanitized first so that what iconv refuses is a whole character.
 * UTF-16 is computed here, and the little-endian byte forms are layered on the char16_t ones.
 */
#include "platform/ce/Text.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace ce {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[pos] into *cp and returns its length; returns 0 when
// invalid, with *bad the length of the maximal invalid part (replaced by one U+FFFD).
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t* cp, size_t* bad = nullptr) {
    // Goes through unsigned char, as a plain char may be signed and the range checks below would
    // then fail. pos must be inside the text.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t badLength = 1;
    if (bad == nullptr) {
        bad = &badLength;
    }
    *bad = 1;
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    // The allowed range of the second byte excludes overlong forms, surrogates and > U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF, so
    // both fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            return 0;
        }
        unsigned char next = byte(pos + i);
        // Only the second byte has the narrowed range. E0 80 is refused because low is A0, and ED
        // A0, the start of a surrogate, because high is 9F.
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
        // Each continuation byte adds six bits. *bad grows with the bytes accepted so far: E4 B8
        // at the end of the text is one invalid part of 2 bytes, while E4 followed by 'A' is a
        // part of 1 and the 'A' is read next.
        value = (value << 6) | (next & 0x3F);
        *bad = i + 1;
    }
    *cp = value;
    return length;
}

void AppendUtf8(std::string* out, char32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+786C splits into 7, 0x21 and 0x2C, which gives E7 A1 AC.
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

template <typename Fn>
void ForEachCodePoint(std::string_view text, Fn fn) {
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        size_t bad = 1;
        size_t length = DecodeUtf8(text, pos, &cp, &bad);
        if (length == 0) {
            fn(kReplacement);
            // *bad is at least 1, so the loop moves on whatever the input.
            pos += bad;
        } else {
            fn(cp);
            pos += length;
        }
    }
}

// One converter per direction and thread: iconv descriptors carry state and are not shared.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns the number of input bytes consumed. Stops at the
    // first sequence iconv refuses (the caller decides what replaces it).
    size_t Convert(std::string_view in, std::string* out) {
        // Returns the descriptor to its initial state, so an earlier conversion that stopped
        // midway does not affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out->append(buffer, static_cast<size_t>(outPtr - buffer));
            // E2BIG only says that the buffer is full; its contents are already in *out and the
            // next round goes on with the rest. Other errors mean that iconv stopped at the byte
            // inPtr points to.
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                break;
            }
        }
        return in.size() - inLeft;
    }

    // Converts all of `in`: where iconv stops, `replace` appends a stand-in to `out` and
    // returns how many input bytes it stands for (at least one). Empty without a converter.
    template <typename Replace>
    std::string ConvertAll(std::string_view in, Replace replace) {
        std::string out;
        if (!Valid()) {
            return out;
        }
        while (!in.empty()) {
            in.remove_prefix(Convert(in, &out));
            if (!in.empty()) {
                // The count must be at least 1, or the loop would never end, and no more than what
                // is left of `in`.
                in.remove_prefix(replace(in, &out));
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

Converter& ToGbk() {
    thread_local Converter converter("CP936", "UTF-8");
    return converter;
}

Converter& FromGbk() {
    thread_local Converter converter("UTF-8", "CP936");
    return converter;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        size_t length = DecodeUtf8(text, pos, &cp);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view text) {
    // Valid text is returned unchanged without being taken apart.
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    ForEachCodePoint(text, [&](char32_t cp) { AppendUtf8(&out, cp); });
    return out;
}

std::string PrintableText(std::string_view text) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    std::string out;
    // Sanitizing first means that bytes from 0x80 up belong to whole characters and can pass as
    // they are. A tab comes out as "\x09"; a backslash in the text is not escaped.
    for (char c : SanitizeUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPrintable || byte == kDelete) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Utf8ToGbk(std::string_view text) {
    const std::string clean = SanitizeUtf8(text);
    // A character GBK cannot hold becomes '?'.
    return ToGbk().ConvertAll(clean, [](std::string_view rest, std::string* out) {
        char32_t cp = 0;
        // Skips the whole character, so a 4-byte one gives a single '?' and not four.
        const size_t length = DecodeUtf8(rest, 0, &cp);
        out->push_back('?');
        return length == 0 ? size_t{1} : length;
    });
}

std::string GbkToUtf8(std::string_view bytes) {
    // A byte that starts no GBK character becomes U+FFFD.
    return FromGbk().ConvertAll(bytes, [](std::string_view, std::string* out) {
        AppendUtf8(out, kReplacement);
        return size_t{1};
    });
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no UTF-8 sequence yields more units than it has bytes.
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) {
        if (cp >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // Only a high surrogate directly followed by a low one forms a pair, and the second unit
        // is then skipped. A surrogate on its own becomes U+FFFD, and the unit after it is still
        // read normally.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            AppendUtf8(&out, cp);
            ++i;
        } else if (high || low) {
            AppendUtf8(&out, kReplacement);
        } else {
            AppendUtf8(&out, unit);
        }
    }
    return out;
}

std::vector<uint8_t> Utf8ToUtf16Le(std::string_view text) {
    std::u16string units = Utf8ToUtf16(text);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        // The low byte goes first whatever the host's byte order; no byte order mark or terminator
        // is added.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Stops before an odd last byte, which is half a unit and is reported as one U+FFFD below.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    std::string out = Utf16ToUtf8(units);
    if (bytes.size() % 2 != 0) {
        AppendUtf8(&out, kReplacement);
    }
    return out;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    // Counts the units Utf8ToUtf16 would produce, without building the string; an invalid part
    // counts as 1.
    ForEachCodePoint(text, [&](char32_t cp) { units += cp >= 0x10000 ? 2 : 1; });
    return units;
}

char ToLowerAscii(char c) {
    // Bytes of multi-byte UTF-8 characters are outside 'A' to 'Z', so folding a string byte by
    // byte leaves them intact.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = ToLowerAscii(c);
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Folding never changes the length, so different sizes cannot match.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace ce
