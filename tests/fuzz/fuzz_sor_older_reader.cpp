// libFuzzer entry for the older binary trace files: whatever the bytes, the reader stays in
// its buffers and a file it accepts applies cleanly.

#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"
#include "files/TraceFileMapping.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto loaded = std::make_unique<LoadedTraceRecord>();
    if (ReadOlderTraceFile(std::span<const uint8_t>(data, size), *loaded) == 0) {
        static const SorRecord unused;
        LoadedTraceView view;
        ApplyLoadedTrace(*loaded, unused, kFileKindOlderBinary, view);
    }
    return 0;
}
