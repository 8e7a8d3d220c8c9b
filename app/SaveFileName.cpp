/*
 * Decides whether a typed name can serve as a file name. IsPlainFileName tests the bytes first,
 * then looks at each character in the code points that CodePoints builds; IsValidSaveName adds the
 * length limit. Nothing is kept between calls.
 */
#include "app/SaveFileName.h"

#include "platform/ce/File.h"
#include "platform/ce/Text.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr std::u32string_view kRefused = U"\\/\"*:<>?|";
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kLastC1Control = 0x9F;

bool IsControl(char32_t c) {
    return c < kFirstPrintable || (c >= kDelete && c <= kLastC1Control);
}

std::u32string CodePoints(std::u16string_view utf16) {
    std::u32string out;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size()) {
            // A surrogate pair becomes one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. This relies on the callers having validated the UTF-8 first.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

bool StartsWithTempPrefix(std::string_view name) {
    const std::string_view prefix = ce::kTempFilePrefix;
    return name.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

bool IsPlainFileName(std::string_view utf8) {
    // The empty test has to stay ahead of back(), which is undefined on an empty view.
    if (utf8.empty() || !ce::IsValidUtf8(utf8) || utf8.find("..") != std::string_view::npos ||
        utf8.back() == '.' || StartsWithTempPrefix(utf8)) {
        return false;
    }
    const std::u32string name = CodePoints(ce::Utf8ToUtf16(utf8));
    return std::none_of(name.begin(), name.end(), [](char32_t c) {
        return IsControl(c) || kRefused.find(c) != std::u32string_view::npos;
    });
}

bool IsValidSaveName(std::string_view utf8) {
    // Counted in code points: twenty characters of three bytes each, 60 bytes, still pass.
    return IsPlainFileName(utf8) &&
           CodePoints(ce::Utf8ToUtf16(utf8)).size() <= static_cast<size_t>(kMaxSaveNameCharacters);
}
