#include "views/FileNameNumber.h"

#include "platform/ce/Text.h"

#include <string>

namespace {

constexpr size_t kMaxDigits = 7;
constexpr size_t kMaxNameCharacters = 20;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void IncrementFileNameNumber(std::string& fileNameBase) {
    if (fileNameBase.empty()) {
        fileNameBase = kDefaultFileNameBase;
        return;
    }
    size_t digitsStart = fileNameBase.size();
    while (digitsStart > 0 && fileNameBase.size() - digitsStart < kMaxDigits &&
           IsDigit(fileNameBase[digitsStart - 1])) {
        --digitsStart;
    }
    // Seven digits at most, so the value and its successor fit an int.
    const std::string digits = fileNameBase.substr(digitsStart);
    const long value = digits.empty() ? 0 : std::stol(digits);
    if (ce::Utf16Length(fileNameBase) >= kMaxNameCharacters) {
        return;
    }
    fileNameBase = fileNameBase.substr(0, digitsStart) + std::to_string(value + 1);
}
