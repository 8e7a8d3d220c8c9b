#pragma once

#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"
#include "files/TraceFileMapping.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The save and load operations behind the main window's trace-file commands, free of windows:
// the main window passes itself as the host that shows the numbered messages.

inline constexpr uint32_t kMessageBadFileName = 1;
inline constexpr uint32_t kMessageSaveFailedMemory = 7;
inline constexpr uint32_t kMessageNoValidTrace = 8;
inline constexpr uint32_t kMessageDiskFull = 9;
inline constexpr uint32_t kMessageFileExists = 10;
inline constexpr uint32_t kMessageSaveFailedUsbDisk = 30;
inline constexpr uint32_t kMessageSaveFailedSdCard = 31;
inline constexpr uint32_t kMessageCopyFailed = 14;
inline constexpr uint32_t kMessageNothingMarked = 15;
inline constexpr uint32_t kMessageDeleteFile = 32;
inline constexpr uint32_t kMessageDeleteAll = 33;
inline constexpr uint32_t kMessageDeleteMarked = 39;

// A save needs this much room on the volume, when the volume can tell.
inline constexpr uint64_t kMinFreeBytesForSave = 307200;

class TraceFileHost {
public:
    virtual ~TraceFileHost() = default;
    // Shows the numbered message modally; true when it was answered with OK.
    virtual bool AskMessage(uint32_t messageId) = 0;
    // Bytes available on the volume holding `folder`; false when that cannot be told.
    virtual bool FreeSpace(const std::string& folder, uint64_t* bytes) = 0;
};

// One file of a save: the trace slot, its wavelength code and the full path.
struct TraceSaveTarget {
    int slot = 0;
    uint16_t code = 0;
    std::string path;
};

// The files a save of `name` into `storage` writes, one per trace of the result: the measured
// wavelengths of the mask, or the traces of the loaded set (`DataSource` 2). A result of several
// traces gets "-<nm>" before ".sor" in every name.
std::vector<TraceSaveTarget> TraceSaveTargets(const std::string& name, int storage,
                                              const LoadedTraceRecord& loaded);

// True when trace slot 0 holds a trace worth saving (a mean of at least 50 over 300 samples).
bool HasValidTrace();

// The save of the current result (the main window's `SaveTraceFile`): checks the name, the
// trace, the room on the volume and existing files (asking before it overwrites), then writes
// one file per trace through `record`. False when it did not save all; the reason has been
// shown. Files written before a failing one stay.
bool SaveTraceSet(TraceFileHost& host, SorRecord& record, const TraceSaveContext& context,
                  const std::string& name, int storage);

// The files of one multi-wavelength set, given the selected path in names[0]: fills the others
// and returns how many files the set has (1..4), 0 when the selected file cannot be read.
int LoadCompanionWavelength(std::array<std::string, kTraceSlots>& names);

// What a load hands the main window besides the record and the loaded traces.
struct LoadedFileSet {
    int32_t fileKind = kFileKindSor;                // 1 ".sor", 0 older binary file
    int fileCount = 0;                              // traces loaded
    std::array<std::string, kTraceSlots> fileNames; // per slot, without the storage root
};

// The load of a trace file or set (the main window's `LoadTraceFile`), from the storage of
// `storageSource`: 0, or the message of the failure (11 cannot be read, 13 not a usable data
// file). `record`, `loaded` and `set` change only when the whole set was read.
int LoadTraceFileSet(const std::string& path, int storageSource, SorRecord& record,
                     LoadedTraceRecord& loaded, LoadedFileSet& set);

// The name a trace of a loaded set is shown by: the path without its storage root.
std::string FileNameInStorage(const std::string& path, int storageSource);
