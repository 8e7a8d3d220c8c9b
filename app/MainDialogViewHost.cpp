/*
 * Forwards what the trace and event pages ask to the main dialog behind `main_`, keeping no state
 * of its own, so answers reflect the dialog at the moment of the call. File names come from the
 * global `TraceFileNames` instead. Pointers handed out are borrowed from the dialog's smart
 * pointers, and the graph pane and event editor are tested for null before use.
 */
#include "app/MainDialogViewHost.h"

#include "analysis/TraceAnalyzer.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/MainDialogSaveHost.h"
#include "views/EventEditDialog.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

TraceGraphPane* MainDialogViewHost::TracePane() {
    return main_.TraceGraph.get();
}

TestInfoBar* MainDialogViewHost::InfoBar() {
    return main_.InfoBar.get();
}

void MainDialogViewHost::OneKeySave() {
    // The save host lives on the stack for this one call, so nothing may keep a reference to it
    // after `RunOneKeySave` returns.
    MainDialogSaveHost host(main_);
    RunOneKeySave(host);
}

void MainDialogViewHost::ShowPrompt(uint32_t messageId) {
    main_.ShowMessage(messageId);
}

void MainDialogViewHost::ShowNewCursorPosition(uint16_t sample) {
    // Without an event editor the new position is dropped, not kept for later.
    if (main_.EventEdit) {
        main_.EventEdit->ShowNewPosition(sample);
    }
}

bool MainDialogViewHost::EventListPageExists() const {
    return main_.EventList != nullptr;
}

void MainDialogViewHost::ShowEventListPanel() {
    main_.ShowEventListPanel();
}

const LoadedTraceRecord& MainDialogViewHost::LoadedTraces() const {
    return main_.LoadedRecord;
}

uint16_t MainDialogViewHost::TestDiagnosis() const {
    return main_.TestDiagnosis;
}

std::string MainDialogViewHost::TraceFileName(int slot) const {
    // Slot -1, or one equal to the size, gives an empty name; the sign test must precede indexing.
    return slot >= 0 && slot < static_cast<int>(TraceFileNames.size()) ? TraceFileNames[slot]
                                                                       : std::string();
}

int MainDialogViewHost::AskMessage(uint32_t messageId) {
    return main_.ShowMessage(messageId);
}

void MainDialogViewHost::ConfirmPage() {
    main_.ConfirmPage();
}

void MainDialogViewHost::GoBack() {
    main_.GoBack();
}

bool MainDialogViewHost::TestBusy() const {
    return main_.TestBusy();
}

TraceDisplayModel* MainDialogViewHost::TraceGraphModel() {
    // Points into the pane, so it is valid no longer than the pane itself.
    return main_.TraceGraph ? &main_.TraceGraph->Model : nullptr;
}

void MainDialogViewHost::PlaceTraceCursor(int cursor, int sample) {
    main_.PlaceCursor(cursor, sample);
    // The cursor is placed even without a pane; with one, the repaint follows the placing so that
    // it shows the new position.
    if (main_.TraceGraph) {
        main_.TraceGraph->Invalidate(false);
    }
}

double MainDialogViewHost::ShownTraceSpacing() const {
    return main_.ShownTraceSpacing();
}

TraceAnalyzer* MainDialogViewHost::AnalysisEngine() {
    return main_.Analyzer.get();
}

const LoadedTraceRecord& MainDialogViewHost::LoadedFile() const {
    return main_.LoadedRecord;
}

bool MainDialogViewHost::LoadedSpacingCounts() const {
    return main_.LoadedFileIsStandard == 1;
}

void MainDialogViewHost::RefreshTracePreview() {
    main_.InvalidateRect(&main_.PreviewRect, false);
}
