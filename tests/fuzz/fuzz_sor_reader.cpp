// libFuzzer entry for the trace-file reader and the load conversion: whatever the bytes,
// nothing may be read or written outside the buffers, a file that reads must write back and
// read again, and a file that converts must apply.

#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"
#include "files/TraceFileMapping.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    SorRecord quick;
    quick.ReadHeaderQuickFromBytes(bytes);

    SorRecord record;
    if (record.ReadFromBytes(bytes) != 0) {
        return 0;
    }
    static auto loaded = std::make_unique<LoadedTraceRecord>();
    if (ConvertSorToLoadedTrace(record, 0, *loaded) == 0) {
        loaded->traceCount = 1;
        LoadedTraceView view;
        ApplyLoadedTrace(*loaded, record, kFileKindSor, view);
    }

    record.ComputeBlockSizes();
    std::vector<uint8_t> again;
    if (record.WriteToBytes(again) != 0) {
        std::abort(); // every record that was read can be written
    }
    SorRecord reread;
    if (reread.ReadFromBytes(again) != 0) {
        std::abort(); // and a file we wrote ourselves must read back
    }
    return 0;
}
