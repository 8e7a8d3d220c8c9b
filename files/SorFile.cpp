#include "files/SorRecord.h"
#include "files/TraceFileMapping.h"
#include "platform/ce/File.h"

#include <algorithm>
#include <string>
#include <vector>

// The trace-file operations on instrument paths. Parsing and serialising work on whole
// buffers; only these functions touch the disk.

namespace {

// Far above any trace file (a 16384-point file is 33 KB); a larger file is not read at all.
constexpr int64_t kMaxSorFileBytes = int64_t{64} << 20;

bool ReadTraceFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    ce::File file;
    if (!file.Open(path, ce::File::Mode::Read)) {
        return false;
    }
    const int64_t size = file.Size();
    if (size < 0 || size > kMaxSorFileBytes) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    return file.Read(bytes.data(), bytes.size());
}

} // namespace

int SorRecord::Write(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (WriteToBytes(bytes) != 0) {
        return -1;
    }
    // Written beside the target and renamed over it: a disk pulled mid-write leaves the old
    // file or none, never a short one, and the failure is reported.
    return ce::WriteFileAtomic(path, bytes) ? 0 : -1;
}

int SorRecord::Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadTraceFileBytes(path, bytes)) {
        return -1;
    }
    return ReadFromBytes(bytes);
}

int SorRecord::ReadHeaderQuick(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadTraceFileBytes(path, bytes)) {
        return -1;
    }
    return ReadHeaderQuickFromBytes(bytes);
}

int LoadSorTraceSet(std::span<const std::string> paths, SorRecord& record,
                    LoadedTraceRecord& loaded) {
    const size_t count = std::min<size_t>(paths.size(), kTraceSlots);
    std::vector<std::vector<uint8_t>> contents(count);
    std::vector<std::span<const uint8_t>> files;
    for (size_t k = 0; k < count; ++k) {
        if (!ReadTraceFileBytes(paths[k], contents[k])) {
            return kMessageFileUnreadable;
        }
        files.emplace_back(contents[k]);
    }
    return LoadSorTraceSetFromBytes(files, record, loaded);
}
