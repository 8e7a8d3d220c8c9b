#include "app/MainDialogViewHost.h"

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
    MainDialogSaveHost host(main_);
    RunOneKeySave(host);
}

void MainDialogViewHost::ShowPrompt(uint32_t messageId) {
    main_.ShowMessage(messageId);
}

void MainDialogViewHost::ShowNewCursorPosition(uint16_t sample) {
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
    return slot >= 0 && slot < static_cast<int>(TraceFileNames.size()) ? TraceFileNames[slot]
                                                                       : std::string();
}
