#pragma once

#include <cstdarg>
#include <string>

namespace ce {

// printf-style formatting into a std::string, as the instrument's texts are built.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

} // namespace ce
