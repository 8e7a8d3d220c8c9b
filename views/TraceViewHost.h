#pragma once

#include "files/LoadedTraceRecord.h"

#include <cstdint>
#include <string>

class TraceGraphPane;
class TestInfoBar;

// What the OTDR screen's trace pages need of the main window. MainDialog implements it and
// passes itself to the pages it creates; tests pass a fake.
class TraceViewHost {
public:
    virtual ~TraceViewHost() = default;

    // The pages as the main window holds them (null while one does not exist).
    virtual TraceGraphPane* TracePane() = 0;
    virtual TestInfoBar* InfoBar() = 0;

    // The one-key save of the current result (RunOneKeySave does the steps).
    virtual void OneKeySave() = 0;
    // `MessageId` = id, then `PromptDialog` modally, as every numbered message is shown.
    virtual void ShowPrompt(uint32_t messageId) = 0;
    // `EventEditDialog::ShowNewPosition`(sample) while the add / change event dialog is open;
    // nothing otherwise.
    virtual void ShowNewCursorPosition(uint16_t sample) = 0;
    // Whether the event list page exists, and `MainDialog::ShowEventListPanel`.
    virtual bool EventListPageExists() const = 0;
    virtual void ShowEventListPanel() = 0;
    // The main window's record of the last load: the wavelength code and group index of each
    // loaded trace, read when the shown trace changes.
    virtual const LoadedTraceRecord& LoadedTraces() const = 0;
    // `TestDiagnosis`: 1 good, 2 failed, else none.
    virtual uint16_t TestDiagnosis() const = 0;
    // `TraceFileNames`[slot]: the file name of each trace of a loaded file.
    virtual std::string TraceFileName(int slot) const = 0;
};
