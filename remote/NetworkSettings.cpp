#include "remote/NetworkSettings.h"

namespace {

constexpr int kParts = 4;
constexpr int kMaxDigits = 3;
constexpr int kMaxPart = 255;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsValidIpv4(std::string_view text) {
    size_t at = 0;
    for (int part = 0; part < kParts; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') {
                return false;
            }
            ++at;
        }
        int value = 0;
        int digits = 0;
        while (at < text.size() && IsDigit(text[at]) && digits < kMaxDigits) {
            value = value * 10 + (text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0 || value > kMaxPart) {
            return false;
        }
    }
    return at == text.size();
}
