#pragma once

#include "platform/device/Fibre.h"

#include <string>
#include <string_view>

namespace dev {

// The fibre file: one element a line, distances in metres, '#' starts a comment.
//   fibre LENGTH_M ATT1310 ATT1550 ATT1625 [GROUP_INDEX [BACKSCATTER_DB]]   (dB/km)
//   splice LOSS
//   connector LOSS REFLECTANCE
//   bend LOSS1310 LOSS1550 LOSS1625
//   splitter N EXCESS
//   end REFLECTANCE | end none
//   live_light [COUNTS]  noise COUNTS  seed N  nothing_connected
struct FibreFileError {
    int line = 0; // 1-based; 0 when the fault is the file as a whole
    std::string reason;

    std::string Message() const; // "line 3: ..." or the reason alone
};

// Parses the text into `link`. On an error returns false, fills `error` and leaves `link` alone.
bool ParseFibreText(std::string_view text, FibreLink& link, FibreFileError& error);

// Reads and parses a file (at most kMaxFibreFileBytes).
inline constexpr size_t kMaxFibreFileBytes = 1 << 20;
bool LoadFibreFile(const std::string& path, FibreLink& link, FibreFileError& error);

} // namespace dev
