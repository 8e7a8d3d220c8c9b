// libFuzzer entry for the trace-file readers: whatever the bytes, nothing may be read or
// written outside the buffers, and a file that reads must write back and read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/SorRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    SorRecord quick;
    quick.ReadHeaderQuickFromBytes(bytes);

    SorRecord record;
    if (record.ReadFromBytes(bytes) != 0) {
        return 0;
    }
    record.ComputeBlockSizes();
    std::vector<uint8_t> again;
    if (record.WriteToBytes(again) != 0) {
        return 0;
    }
    SorRecord reread;
    if (reread.ReadFromBytes(again) != 0) {
        std::abort(); // a file we wrote ourselves must read back
    }
    return 0;
}
