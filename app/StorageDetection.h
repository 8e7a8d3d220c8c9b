#pragma once

#include <cstdint>

// The internal volume that holds the trace folder, as `StorageKind` records it.
inline constexpr int32_t kStorageApplicationFolder = 0; // "\Userflash\APP\TSOR\"
inline constexpr int32_t kStorageUDisk = 1;             // "\UDISK\TSOR\"
inline constexpr int32_t kStorageUserflash2 = 2;        // "\Userflash2\TSOR\"

// The internal trace folder of a `StorageKind`; any other value is the application's own.
const char* TraceFolder(int32_t storageKind);

// 2 when "\UserFlash2\" is a folder, else 1 when "\UDISK\" is one or the application's own
// trace folder is missing, else 0.
int32_t DetectStorageRoot();

// Creates the trace folder of `StorageKind` 1 or 2 unless it exists; a failure is ignored.
void CreateTraceFolder();
