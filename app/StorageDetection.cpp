/*
 * Maps a storage kind to its trace folder and picks a kind by probing which folders exist;
 * CreateTraceFolder works from the global StorageKind, so that has to be set before it is called.
 */
#include "app/StorageDetection.h"

#include "app/Globals.h"
#include "platform/ce/File.h"

const char* TraceFolder(int32_t storageKind) {
    switch (storageKind) {
    case kStorageUDisk:
        return "\\UDISK\\TSOR\\";
    case kStorageUserflash2:
        return "\\Userflash2\\TSOR\\";
    default:
        return "\\Userflash\\APP\\TSOR\\";
    }
}

int32_t DetectStorageRoot() {
    if (ce::IsDirectory("\\UserFlash2\\")) {
        return kStorageUserflash2;
    }
    if (ce::IsDirectory("\\UDISK\\")) {
        return kStorageUDisk;
    }
    // Falls back to the disk when the application's own folder is absent, so a result of 0 means
    // that folder was there.
    if (!ce::IsDirectory(TraceFolder(kStorageApplicationFolder))) {
        return kStorageUDisk;
    }
    return kStorageApplicationFolder;
}

void CreateTraceFolder() {
    // Only the two volume kinds get a folder made; the application's own is part of the install.
    const char* folder =
        TraceFolder(StorageKind == kStorageUDisk ? kStorageUDisk : kStorageUserflash2);
    if (!ce::IsDirectory(folder)) {
        ce::CreateDirectory(folder);
    }
}
