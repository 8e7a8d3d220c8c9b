#pragma once

#include "platform/ce/LocalTime.h"

#include <cstdint>
#include <string>

// The one-key save of the current result (the fast-save buttons of the trace graph pane and of
// the information bar): a name from the clock or the next by-name save name, one file per
// measured wavelength, into internal memory only.

inline constexpr size_t kMaxInternalTraceFiles = 3000;
inline constexpr uint32_t kMessageMemoryFull = 28;
inline constexpr int32_t kFastSaveOff = 0;
inline constexpr int32_t kFastSaveByTime = 1;
inline constexpr int32_t kFastSaveByName = 2;

// What the save needs of the main window and the trace-file commands.
class OneKeySaveHost {
public:
    virtual ~OneKeySaveHost() = default;
    // `MainDialog::SaveTraceFile`(name, 0, 0); true when it saved.
    virtual bool SaveTraceFile(const std::string& name) = 0;
    // `MainDialog::ShowSaveFileCaption`(1).
    virtual void ShowSaveFileCaption() = 0;
    // `MessageId` = id, then the message box modally.
    virtual void ShowPrompt(uint32_t messageId) = 0;
    virtual std::string& FileNameBase() = 0;
    virtual void SetCurrentFileName(const std::string& name) = 0;
};

enum class OneKeySaveResult {
    Busy,       // a test runs: nothing done
    MemoryFull, // 3000 trace files already: message 28 shown
    Saved,
    Failed, // the writer refused; it reported the failure itself
};

OneKeySaveResult RunOneKeySave(OneKeySaveHost& host);

// The steps after the busy check, shared with the automatic save after a test: detect the
// internal storage, refuse a full folder, name the save by name (advancing the base name) or
// by the clock, save, and show the saved name.
OneKeySaveResult SaveUnderNewName(OneKeySaveHost& host, bool byName);

// "%02d%02d%02d%02d%02d%02d" of year modulo 100, month, day, hour, minute, second.
std::string ClockFileName(const ce::SystemTime& time);
