// The text dialect on arbitrary chunks: nothing read outside the text or the trace, every
// reply a whole line or a whole trace block, and the test parameters a command leaves inside
// their ranges.
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ce/Paths.h"
#include "remote/TextProtocol.h"
#include "remote/TextProtocolSettings.h"
#include "settings/TestParameters.h"
#include "tests/support/MemoryTextHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// The most significant byte comes first, so the bytes 0, 0, 1, 0 give 256. Each character passes
// through uint8_t because a plain char may be signed, and a byte from 0x80 up would then spread
// ones over the higher bits. The caller must supply at least four characters.
uint32_t BigEndian32(std::string_view s) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8 | static_cast<uint8_t>(s[3]);
}

bool WellFormed(const std::string& reply) {
    if (reply.empty() || reply.ends_with("\r\n")) {
        return true;
    }
    // A block is a four-byte count followed by two bytes for each unit counted: a count of 3 needs
    // 4 + 6 = 10 bytes. The size test comes first because BigEndian32 reads four characters
    // unconditionally.
    return reply.size() >= 4 && reply.size() == 4 + 2 * static_cast<size_t>(BigEndian32(reply));
}

bool ParametersInRange() {
    const TestParameterSet& p = TestParameters;
    return p.RangeIndex < kRangeIndexCount && p.PulseIndex < kPulseIndexCount &&
           p.AttenuationIndex < kAttenuationStepCount && p.WavelengthCode < kWavelengthCodeCount &&
           p.AverageCount >= 1 && p.AverageCount <= 3000 && p.AutoAverageCount >= 3 &&
           p.AutoAverageCount <= 50;
}

} // namespace

// libFuzzer calls this once before the first input, so the trace and events set here are what
// every command finds at the start of a run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = std::filesystem::temp_directory_path() / "otdr-fuzz-text";
    ce::SetDataRoot(root);
    MetresPerSample = 2.0;
    for (size_t i = 0; i < kTracePoints; ++i) {
        // A falling ramp that starts at 20000. The cast keeps the low 16 bits, so a point past
        // 20000 would wrap: i = 20001 gives 65535.
        TraceSamples[0][i] = static_cast<uint16_t>(20000 - i);
    }
    EventTable.EventCount[0] = 5;
    for (int n = 0; n < 5; ++n) {
        EventTable.EventDistance[0][n] = 1.5f * static_cast<float>(n + 1);
        EventTable.EventType[0][n] = static_cast<EventTypeCode>(n % 4);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Host and protocol outlive a single input, so a command cut between two inputs can continue,
    // and a failure may depend on inputs that came before.
    static MemoryTextHost host(7);
    static TextProtocol protocol;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string reply = protocol.Handle(1, bytes, host);
    if (!WellFormed(reply) || !ParametersInRange()) {
        std::abort();
    }
    return 0;
}
