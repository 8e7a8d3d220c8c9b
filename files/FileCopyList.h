#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the copy page lists and copies, free of windows: the rows of a folder (folders as
// "NAME\\", the ".." row of a subfolder, files), the folder patterns its lists step through,
// and the copy of the marked files from one side to the other.

inline constexpr std::string_view kUpRow = "..";
inline constexpr std::string_view kFolderRowSuffix = "\\\\";
inline constexpr std::string_view kAllFilesPattern = "*.*";

// The rows of the folder `pattern` ("...\*.*") names: ".." first when `withUpRow`, then the
// folders and files in directory order; `traceFilesOnly` keeps only files ending in "sor" (in
// any letter case). Names that are not plain file names are never shown: a row's name
// becomes part of a path.
std::vector<std::string> CopyListRows(std::string_view pattern, bool withUpRow,
                                      bool traceFilesOnly);

bool IsFolderRow(std::string_view row);
// A row that stands for a file: neither a folder nor "..".
bool IsCopyFileRow(std::string_view row);

// The folder of a pattern, without its "*.*".
std::string PatternFolder(std::string_view pattern);
// The pattern of the folder a folder row names, or of the folder above ("..").
std::string EnterFolderPattern(std::string_view pattern, std::string_view row);
std::string ParentPattern(std::string_view pattern);

enum class CopyResult : int {
    Copied = 0,
    Failed = 1,        // a copy failed (the disk went, a write failed)
    NothingMarked = 2, //
    MemoryFull = 3,    // the instrument's folder holds its 3000 trace files
    DiskFull = 4,      // the instrument's volume is below the room a save needs
};

struct CopyRequest {
    std::vector<std::string> names; // the marked file rows, in list order
    std::string sourceFolder;
    std::string targetFolder;
    // Into the instrument's own trace folder: the file cap and the free-space floor of a
    // save apply.
    bool intoMemory = false;
    // Bytes available on the volume of a folder; false when it cannot tell.
    std::function<bool(const std::string&, uint64_t*)> freeSpace;
};

struct CopyOutcome {
    CopyResult result = CopyResult::NothingMarked;
    std::vector<size_t> copied; // indexes into the request's names
};

// Copies the named files in order, replacing a file of the same name and keeping each file's
// last-write time; stops at the first that cannot be copied. Files copied before it stay.
CopyOutcome CopyMarkedFiles(const CopyRequest& request);
