/*
 * Saves the current result under a fresh name. RunOneKeySave adds the busy check and the choice of
 * naming, then SaveUnderNewName does the work through the host.
 */
#include "views/OneKeySave.h"

#include "app/Globals.h"
#include "files/TraceStorage.h"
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

OneKeySaveResult RunOneKeySave(OneKeySaveHost& host) {
    if (TestBusy()) {
        return OneKeySaveResult::Busy;
    }
    // Modes other than by-name, kFastSaveOff included, use the clock.
    return SaveUnderNewName(host, FastSaveMode == kFastSaveByName);
}

OneKeySaveResult SaveUnderNewName(OneKeySaveHost& host, bool byName) {
    EnsureTraceStorage();
    if (CountFiles(TraceStoragePattern(kStorageInternal)) >= kMaxInternalTraceFiles) {
        host.ShowPrompt(kMessageMemoryFull);
        return OneKeySaveResult::MemoryFull;
    }
    std::string name;
    if (byName) {
        // This changes the host's own base name before the save, so a failed save still uses up
        // its number.
        IncrementFileNameNumber(host.FileNameBase());
        name = host.FileNameBase();
    } else {
        name = ClockFileName(ce::GetLocalTime());
    }
    host.SetCurrentFileName(name);
    // The current file name is already set at this point and is not put back on failure.
    if (!host.SaveTraceFile(name)) {
        return OneKeySaveResult::Failed;
    }
    host.ShowSaveFileCaption();
    return OneKeySaveResult::Saved;
}
