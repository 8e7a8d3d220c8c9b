#pragma once

#include "views/EventViewHost.h"
#include "views/TraceViewHost.h"

class MainDialog;

// The main window as the trace pages and the event pages see it. A separate object rather than
// a base of MainDialog: the pages' names for what they ask (`InfoBar()`, `TestDiagnosis()`) are
// the main window's member names.
class MainDialogViewHost : public TraceViewHost, public EventViewHost {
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

    int AskMessage(uint32_t messageId) override;
    void ConfirmPage() override;
    void GoBack() override;
    bool TestBusy() const override;
    TraceDisplayModel* TraceGraphModel() override;
    void PlaceTraceCursor(int cursor, int sample) override;
    double ShownTraceSpacing() const override;
    TraceAnalyzer* AnalysisEngine() override;
    const LoadedTraceRecord& LoadedFile() const override;
    bool LoadedSpacingCounts() const override;
    void RefreshTracePreview() override;

private:
    MainDialog& main_;
};
