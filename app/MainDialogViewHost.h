#pragma once

#include "views/TraceViewHost.h"

class MainDialog;

// The main window as the trace pages see it. A separate object rather than a base of
// MainDialog: the pages' names for what they ask (`InfoBar()`, `TestDiagnosis()`) are the
// main window's member names.
class MainDialogViewHost : public TraceViewHost {
public:
    explicit MainDialogViewHost(MainDialog& main) : main_(main) {}

    TraceGraphPane* TracePane() override;
    TestInfoBar* InfoBar() override;
    void OneKeySave() override;
    void ShowPrompt(uint32_t messageId) override;
    void ShowNewCursorPosition(uint16_t sample) override;
    bool EventListPageExists() const override;
    void ShowEventListPanel() override;
    const LoadedTraceRecord& LoadedTraces() const override;
    uint16_t TestDiagnosis() const override;
    std::string TraceFileName(int slot) const override;

private:
    MainDialog& main_;
};
