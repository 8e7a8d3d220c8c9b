/*
 * Turns folder contents into list rows, works out the pattern reached by opening a row, and copies
 * a batch of named files. Rows are plain strings told apart by spelling: the up row, folder rows
 * with a suffix, and file rows. A pattern is a folder path plus the all-files wildcard, and
 * PatternFolder takes the wildcard off again so that a name can be appended.
 */
#include "files/FileCopyList.h"

#include "app/SaveFileName.h"
#include "files/TraceFileCommands.h"
#include "files/TraceStorage.h"
#include "platform/ce/File.h"
#include "platform/ce/FileFinder.h"
#include "views/OneKeySave.h"

namespace {

constexpr char kSeparator = '\\';

bool EndsWith(std::string_view text, std::string_view end) {
    // The length test comes first because the unsigned subtraction would wrap for a shorter text.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Room for one more trace file in the instrument's folder: the same cap and floor as a save.
CopyResult MemoryRoom(const CopyRequest& request, size_t traceFiles, bool replaces) {
    // A replaced file adds nothing to the count, so it is let through even when the cap is
    // reached.
    if (!replaces && traceFiles >= kMaxInternalTraceFiles) {
        return CopyResult::MemoryFull;
    }
    uint64_t available = 0;
    if (request.freeSpace && request.freeSpace(request.targetFolder, &available) &&
        available < kMinFreeBytesForSave) {
        return CopyResult::DiskFull;
    }
    return CopyResult::Copied;
}

} // namespace

std::vector<std::string> CopyListRows(std::string_view pattern, bool withUpRow,
                                      bool traceFilesOnly) {
    std::vector<std::string> rows;
    if (withUpRow) {
        rows.emplace_back(kUpRow);
    }
    ce::FileFinder finder;
    ce::FindData data;
    for (bool more = finder.First(pattern, &data); more; more = finder.Next(&data)) {
        if (!IsPlainFileName(data.name)) {
            continue;
        }
        // An exact match, so a directory with a further attribute bit, such as hidden, gets no
        // row; the next branch leaves it out too.
        if (data.attributes == ce::kAttrDirectory) {
            rows.push_back(data.name + std::string(kFolderRowSuffix));
        } else if (!data.IsDirectory() && (!traceFilesOnly || HasTraceFileSuffix(data.name))) {
            rows.push_back(data.name);
        }
    }
    return rows;
}

bool IsFolderRow(std::string_view row) {
    return EndsWith(row, kFolderRowSuffix);
}

bool IsCopyFileRow(std::string_view row) {
    return !row.empty() && row != kUpRow && row.front() != kSeparator && row.back() != kSeparator;
}

std::string PatternFolder(std::string_view pattern) {
    return std::string(EndsWith(pattern, kAllFilesPattern)
                           ? pattern.substr(0, pattern.size() - kAllFilesPattern.size())
                           : pattern);
}

std::string ParentPattern(std::string_view pattern) {
    std::string folder = PatternFolder(pattern); // "\硬盘\DATA\"
    // Without this the search below would find the closing separator and return the same folder.
    // With it "\硬盘\DATA\*.*" gives "\硬盘\*.*".
    if (!folder.empty() && folder.back() == kSeparator) {
        folder.pop_back();
    }
    const size_t cut = folder.find_last_of(kSeparator);
    if (cut == std::string::npos) {
        return std::string(pattern);
    }
    return folder.substr(0, cut + 1) + std::string(kAllFilesPattern);
}

std::string EnterFolderPattern(std::string_view pattern, std::string_view row) {
    if (row == kUpRow) {
        return ParentPattern(pattern);
    }
    if (!IsFolderRow(row)) {
        return std::string(pattern);
    }
    const std::string_view name = row.substr(0, row.size() - kFolderRowSuffix.size());
    return PatternFolder(pattern) + std::string(name) + kSeparator + std::string(kAllFilesPattern);
}

CopyOutcome CopyMarkedFiles(const CopyRequest& request) {
    CopyOutcome outcome;
    if (request.names.empty()) {
        return outcome;
    }
    size_t traceFiles = request.intoMemory ? CountFiles(TraceStoragePattern(kStorageInternal)) : 0;
    for (size_t i = 0; i < request.names.size(); ++i) {
        const std::string& name = request.names[i];
        if (!IsPlainFileName(name)) {
            continue;
        }
        const std::string target = request.targetFolder + name;
        // Has to be asked before the copy, after which the target exists in either case.
        const bool replaces = ce::FileExists(target);
        if (request.intoMemory) {
            const CopyResult room = MemoryRoom(request, traceFiles, replaces);
            if (room != CopyResult::Copied) {
                // The files already copied stay listed in outcome.copied, so the caller can tell
                // them from the rest.
                outcome.result = room;
                return outcome;
            }
        }
        if (!ce::CopyFile(request.sourceFolder + name, target)) {
            outcome.result = CopyResult::Failed;
            return outcome;
        }
        outcome.copied.push_back(i);
        // The folder is counted once, before the loop, so the count is kept up here. With 2998
        // files and a cap of 3000, two new trace files are copied and a third ends in MemoryFull.
        if (!replaces && HasTraceFileSuffix(name)) {
            ++traceFiles;
        }
    }
    outcome.result = outcome.copied.empty() ? CopyResult::NothingMarked : CopyResult::Copied;
    return outcome;
}
