/*
 * Splits a name into a prefix and its trailing digits and puts the number back raised by one.
 */
#include "views/FileNameNumber.h"

#include "platform/ce/Text.h"

#include <string>

namespace {

// Seven digits for the one-key and automatic saves, so the value and its successor fit an int.
constexpr size_t kSaveDigits = 7;
constexpr size_t kMaxNameCharacters = 20;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string NextNumberedName(std::string_view name, size_t maxDigits) {
    if (name.empty() || ce::Utf16Length(name) >= kMaxNameCharacters) {
        return std::string(name);
    }
    size_t digitsStart = name.size();
    // Digits beyond maxDigits stay in the prefix: with 7, "A12345678" splits into "A1" and 2345678
    // and becomes "A12345679".
    while (digitsStart > 0 && name.size() - digitsStart < maxDigits &&
           IsDigit(name[digitsStart - 1])) {
        --digitsStart;
    }
    const std::string digits(name.substr(digitsStart));
    // std::stoull throws on an empty string, so a name without digits takes 0 here.
    const unsigned long long value = digits.empty() ? 0 : std::stoull(digits);
    return std::string(name.substr(0, digitsStart)) + std::to_string(value + 1);
}

void IncrementFileNameNumber(std::string& fileNameBase) {
    if (fileNameBase.empty()) {
        fileNameBase = kDefaultFileNameBase;
        return;
    }
    fileNameBase = NextNumberedName(fileNameBase, kSaveDigits);
}
