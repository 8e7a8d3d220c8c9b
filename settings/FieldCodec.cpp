#include "settings/FieldCodec.h"

#include <algorithm>

namespace {

constexpr uint8_t kGbkLeadFirst = 0x81;
constexpr uint8_t kGbkLeadLast = 0xFE;

bool IsGbkLead(uint8_t b) {
    return b >= kGbkLeadFirst && b <= kGbkLeadLast;
}

} // namespace

size_t TextFieldLength(std::string_view gbk) {
    size_t i = 0;
    while (i < gbk.size() && gbk[i] != '\0') {
        const bool pair =
            IsGbkLead(static_cast<uint8_t>(gbk[i])) && i + 1 < gbk.size() && gbk[i + 1] != '\0';
        const size_t next = i + (pair ? 2 : 1);
        if (next > kMaxTextFieldBytes) {
            break;
        }
        i = next;
    }
    return i;
}

void FieldWriter::PutText(std::string_view gbk) {
    const size_t n = TextFieldLength(gbk);
    bytes_.insert(bytes_.end(), gbk.begin(), gbk.begin() + static_cast<std::ptrdiff_t>(n));
    bytes_.push_back(0);
}

void FieldReader::GetText(std::string& gbk) {
    if (AtEnd()) {
        return;
    }
    const auto begin = data_.begin() + static_cast<std::ptrdiff_t>(pos_);
    const auto zero = std::find(begin, data_.end(), uint8_t{0});
    const std::string_view raw(reinterpret_cast<const char*>(&*begin),
                               static_cast<size_t>(zero - begin));
    gbk.assign(raw.substr(0, TextFieldLength(raw)));
    pos_ = static_cast<size_t>(zero - data_.begin()) + (zero == data_.end() ? 0 : 1);
}
