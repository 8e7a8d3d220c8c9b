#include "remote/ProgramUpdate.h"

#include "platform/ce/File.h"
#include "remote/BinaryFrame.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr size_t kNameBytes = 30;
constexpr size_t kShortestPayload = 87;
constexpr std::string_view kNamePrefix = "OTDR";
constexpr std::array<uint8_t, 4> kMarkValue = {1, 0, 0, 0}; // i32 1

} // namespace

int32_t StoreProgramUpdate(std::span<const uint8_t> payload) {
    if (payload.size() < kShortestPayload ||
        !std::equal(kNamePrefix.begin(), kNamePrefix.end(), payload.begin())) {
        return kReplyUpdateRefused;
    }
    if (!ce::WriteFileAtomic(kUpdateImagePath, payload.subspan(kNameBytes)) ||
        !ce::WriteFileAtomic(kUpdateMarkPath, kMarkValue)) {
        return kReplyUpdateNotWritten;
    }
    return kReplyUpdateStored;
}
