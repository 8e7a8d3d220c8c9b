/*
 * Maps a storage choice to its folder and search pattern; the internal folder is resolved through
 * StorageKind, which EnsureTraceStorage sets by detection while it is still unset.
 */
#include "files/TraceStorage.h"

#include "app/Globals.h"
#include "app/StorageDetection.h"
#include "platform/ce/FileFinder.h"
#include "platform/ce/Text.h"
#include "views/FileNameNumber.h"

std::string FileNameBase = kDefaultFileNameBase;
std::string CurrentFileName;
int32_t SaveStorageChoice = kStorageInternal;
int32_t FileStorageSource = kStorageInternal;

std::string TraceStorageRoot(int storage) {
    switch (storage) {
    case kStorageUsbDisk:
        return kUsbDiskRoot;
    case kStorageSdCard:
        return kSdCardRoot;
    default:
        return TraceFolder(StorageKind);
    }
}

std::string TraceStoragePattern(int storage) {
    return TraceStorageRoot(storage) + "*" + kTraceFileExtension;
}

bool HasTraceFileSuffix(std::string_view name) {
    constexpr std::string_view kSuffix = "sor";
    // The length test comes first because the subtraction would wrap for a shorter name. No dot is
    // compared, so "a.SOR" and "sensor" both pass.
    return name.size() >= kSuffix.size() &&
           ce::EqualsNoCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

size_t CountFiles(std::string_view pattern) {
    return ce::CountMatches(pattern);
}

void EnsureTraceStorage() {
    // A detection that returns this same value makes no folder and lets the next call detect
    // again.
    if (StorageKind == kStorageApplicationFolder) {
        StorageKind = DetectStorageRoot();
        if (StorageKind > kStorageApplicationFolder) {
            CreateTraceFolder();
        }
    }
}
