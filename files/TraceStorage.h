#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where trace files are saved, listed and read: the internal trace folder (by `StorageKind`),
// the USB disk and the SD card, each with the pattern that counts or lists its trace files.

inline constexpr int kStorageInternal = 0;
inline constexpr int kStorageUsbDisk = 1;
inline constexpr int kStorageSdCard = 2;

inline constexpr const char* kUsbDiskRoot = "\\硬盘\\";
inline constexpr const char* kSdCardRoot = "\\Storage Card\\";
inline constexpr const char* kTraceFileExtension = ".sor";

// The folder of a storage choice (0 internal, 1 USB disk, 2 SD card; any other value is
// internal), with its trailing backslash.
std::string TraceStorageRoot(int storage);
// That folder's "*.sor" pattern.
std::string TraceStoragePattern(int storage);

// True for a name ending in "sor" in any letter case: what the listings and the load take for a
// trace file.
bool HasTraceFileSuffix(std::string_view name);

// Detects the internal storage when `StorageKind` is still 0 and makes its trace folder.
void EnsureTraceStorage();

// The number of directory entries matching `pattern`, 0 when none.
size_t CountFiles(std::string_view pattern);

// The saving names: the base of by-name saving (the last name typed in the save form) and the
// name of the file last saved by one-key or automatic saving, both without folder and ".sor".
extern std::string FileNameBase;
extern std::string CurrentFileName;
// The save form's storage at its last successful OK (0 internal, 1 USB disk).
extern int32_t SaveStorageChoice;
// The storage the browse page lists and reads from (0 internal, 1 USB disk, 2 SD card).
extern int32_t FileStorageSource;
