/*
 * Turns UTF-8 text into code points and cuts them into lines that fit a pixel width. Text is
 * decoded first, then split at hard line ends, and each resulting line can be wrapped using the
 * advances of a FontInstance. SplitLines and WrapLine return views into the text they were given,
 * so the decoded string must outlive the lines.
 */
#include "platform/gfx/TextLayout.h"

namespace gfx::detail {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Chinese, Japanese and Korean characters and punctuation: a line may break on either side.
bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Line-break punctuation a line must not start with (closing marks, full stops, commas).
bool IsClosingPunctuation(char32_t c) {
    constexpr char32_t kClosing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF01,
                                     0xFF1F, 0xFF09, 0x300D, 0x300F, 0x201D, 0x2019, 0x3011};
    for (char32_t k : kClosing)
        if (c == k)
            return true;
    return false;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b0 = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes. It rejects overlong forms: C0 80
        // decodes to 0, below 0x80, and gives two replacements, one for each byte.
        char32_t minimum = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            cp = b0 & 0x1F;
            minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            cp = b0 & 0x0F;
            minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            cp = b0 & 0x07;
            minimum = 0x10000;
        }
        bool ok = length > 0 && i + length <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            ok = (b & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E4 BD A0 goes 0x4 -> 0x13D -> 0x4F60.
            cp = (cp << 6) | (b & 0x3F);
        }
        // Surrogates and values past 0x10FFFF are not characters even when the bytes are well
        // formed.
        ok = ok && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.push_back(cp);
            i += length;
        } else {
            out.push_back(kReplacement);
            // Moves on by one byte, not by `length`, so a valid character right after a broken
            // lead byte is still decoded.
            ++i;
        }
    }
    return out;
}

int MeasureRun(FontInstance& font, std::u32string_view text) {
    int width = 0;
    for (char32_t c : text)
        width += font.Advance(c);
    return width;
}

std::vector<std::u32string_view> SplitLines(std::u32string_view text) {
    std::vector<std::u32string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\n' && text[i] != U'\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            ++i;
        start = i + 1;
    }
    // The rest is added even when empty, so n line ends give n + 1 lines: "a\r\nb\n" gives "a",
    // "b" and "", and empty text gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

// Greedy: each pass of the outer loop emits one line, remembering the latest break point until a
// character no longer fits. With advances of 10 and a width of 50, "hello world" overflows at 'w'
// (60 + 10), breaks at index 6 and gives "hello" and "world".
std::vector<std::u32string_view> WrapLine(FontInstance& font, std::u32string_view line,
                                          int maxWidth) {
    // A line may end before `i` after a run of spaces, or beside a Chinese character unless a
    // closing mark follows.
    auto canBreakBefore = [&](size_t i) {
        const char32_t before = line[i - 1], c = line[i];
        if (IsSpace(c))
            return false;
        if (IsSpace(before))
            return true;
        return (IsIdeographic(c) || IsIdeographic(before)) && !IsClosingPunctuation(c);
    };
    std::vector<std::u32string_view> out;
    size_t pos = 0;
    // The test comes last so that an empty line still gives one empty result.
    do {
        int width = 0;
        size_t breakAt = 0; // 0: no opportunity yet on this line
        size_t end = line.size();
        for (size_t i = pos; i < line.size(); ++i) {
            if (i > pos && canBreakBefore(i))
                breakAt = i;
            // The `i > pos` test below lets the first character stay however wide it is, so every
            // line takes at least one character and the loop ends.
            const int advance = font.Advance(line[i]);
            // Spaces may run past the edge: they are dropped at the break.
            if (i > pos && !IsSpace(line[i]) && width + advance > maxWidth) {
                end = breakAt > pos ? breakAt : i;
                break;
            }
            width += advance;
        }
        // `end` is where the next line starts; only the view is shortened, so the dropped spaces
        // are not carried over.
        size_t visibleEnd = end;
        while (visibleEnd > pos && IsSpace(line[visibleEnd - 1]))
            --visibleEnd;
        out.push_back(line.substr(pos, visibleEnd - pos));
        pos = end;
    } while (pos < line.size());
    return out;
}

} // namespace gfx::detail
