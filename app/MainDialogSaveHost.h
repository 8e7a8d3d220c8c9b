#pragma once

#include "app/MainDialog.h"
#include "files/TraceStorage.h"
#include "views/OneKeySave.h"

// The main window as the one-key and automatic saves see it: they always save into internal
// memory, under the save names of the trace files.
class MainDialogSaveHost : public OneKeySaveHost {
public:
    explicit MainDialogSaveHost(MainDialog& main) : main_(main) {}

    bool SaveTraceFile(const std::string& name) override {
        return main_.SaveTraceFile(name, kStorageInternal, 0);
    }
    void ShowSaveFileCaption() override { main_.ShowSaveFileCaption(1); }
    void ShowPrompt(uint32_t messageId) override { main_.ShowMessage(messageId); }
    std::string& FileNameBase() override { return ::FileNameBase; }
    void SetCurrentFileName(const std::string& name) override { CurrentFileName = name; }

private:
    MainDialog& main_;
};
