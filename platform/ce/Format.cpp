/*
 * Builds printf-style text by measuring it first and then writing it into a string of that length.
 */
#include "platform/ce/Format.h"

#include <cstdio>

namespace ce {

std::string FormatV(const char* format, va_list args) {
    va_list copy;
    // Measuring consumes a va_list, so it runs on a copy and args stays fresh for the second pass.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(size), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

} // namespace ce
