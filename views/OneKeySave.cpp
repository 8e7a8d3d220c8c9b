#include "views/OneKeySave.h"

#include "app/Globals.h"
#include "app/StorageDetection.h"
#include "platform/ce/FileFinder.h"
#include "platform/ce/Format.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"
#include "views/FileNameNumber.h"

namespace {

bool TestBusy() {
    return TestRunning.load() == 1 ||
           (TestParameters.MeasureMode == kModeAutomatic && TestProgress.load() > 0);
}

} // namespace

std::string ClockFileName(const ce::SystemTime& t) {
    return ce::Format("%02d%02d%02d%02d%02d%02d", t.year % 100, t.month, t.day, t.hour, t.minute,
                      t.second);
}

const char* InternalTracePattern(int32_t storageKind) {
    switch (storageKind) {
    case kStorageUDisk:
        return "\\UDISK\\TSOR\\*.sor";
    case kStorageUserflash2:
        return "\\Userflash2\\TSOR\\*.sor";
    default:
        return "\\Userflash\\APP\\TSOR\\*.sor";
    }
}

OneKeySaveResult RunOneKeySave(OneKeySaveHost& host) {
    if (TestBusy()) {
        return OneKeySaveResult::Busy;
    }
    if (StorageKind == kStorageApplicationFolder) {
        StorageKind = DetectStorageRoot();
        if (StorageKind > kStorageApplicationFolder) {
            CreateTraceFolder();
        }
    }
    if (ce::CountMatches(InternalTracePattern(StorageKind)) >= kMaxInternalTraceFiles) {
        host.ShowPrompt(kMessageMemoryFull);
        return OneKeySaveResult::MemoryFull;
    }
    std::string name;
    if (FastSaveMode == kFastSaveByName) {
        IncrementFileNameNumber(host.FileNameBase());
        name = host.FileNameBase();
    } else {
        name = ClockFileName(ce::GetLocalTime());
    }
    host.SetCurrentFileName(name);
    if (!host.SaveTraceFile(name)) {
        return OneKeySaveResult::Failed;
    }
    host.ShowSaveFileCaption();
    return OneKeySaveResult::Saved;
}
