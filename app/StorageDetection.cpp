#include "app/StorageDetection.h"

#include "app/Globals.h"
#include "platform/ce/File.h"

int32_t DetectStorageRoot() {
    if (ce::IsDirectory("\\UserFlash2\\")) {
        return kStorageUserflash2;
    }
    if (ce::IsDirectory("\\UDISK\\")) {
        return kStorageUDisk;
    }
    if (!ce::IsDirectory("\\Userflash\\APP\\TSOR\\")) {
        return kStorageUDisk;
    }
    return kStorageApplicationFolder;
}

void CreateTraceFolder() {
    const char* folder = StorageKind == kStorageUDisk ? "\\UDISK\\TSOR\\" : "\\Userflash2\\TSOR\\";
    if (!ce::IsDirectory(folder)) {
        ce::CreateDirectory(folder);
    }
}
