#include "acquisition/TraceData.h"
#include "analysis/AnalysisDriver.h"
#include "analysis/EventTable.h"
#include "analysis/TraceAnalyzer.h"
#include "app/EventEditing.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "files/TraceSource.h"
#include "settings/CalibrationTables.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/TraceGraphPane.h"

// Adding, changing and deleting events by hand. The edit works on the engine's event list of
// the shown trace and the events are then measured again on that trace, with the automatic
// deletion of weak events off so the user's events stay.

namespace {

int ShownEventCount() {
    return IsTraceSlot(CurrentTrace) ? EventTable.EventCount[CurrentTrace] : 0;
}

} // namespace

void MainDialog::AddEvent() {
    DestroyPage(EventList);
    OpenEventEditor(EventEditDialog::kAddMode, 0);
}

void MainDialog::ChangeEvent() {
    if (ShownEventCount() == 0) {
        return;
    }
    const int row = EventList ? EventList->SelectedRow : 0;
    DestroyPage(EventList);
    OpenEventEditor(EventEditDialog::kChangeMode, row);
}

void MainDialog::OpenEventEditor(int mode, int row) {
    EventEditDialog* editor = EnsurePage(EventEdit, this, EventEditDialog::kPageRect, viewHost_);
    if (editor == nullptr) {
        return;
    }
    editor->Mode = mode;
    editor->EventRow = row;
    editor->SetCaptions(UiLanguage);
    editor->ShowNewPosition(TraceGraph ? TraceGraph->Model.ActiveSample() : 0);
    editor->ShowEventValues();
}

void MainDialog::DeleteEvent() {
    if (!EventList || ShownEventCount() == 0 || !Analyzer) {
        return;
    }
    AdoptSlotEvents(*Analyzer, CurrentTrace);
    if (!DeleteListedEvent(*Analyzer, EventList->SelectedRow)) {
        return;
    }
    EventTable.EventCount[CurrentTrace] = Analyzer->EventList[0];
    RemeasureEvents();
    ShowEventListPanel();
}

void MainDialog::CommitEventEdit() {
    if (!EventEdit || !Analyzer || !TraceGraph || !IsTraceSlot(CurrentTrace)) {
        return;
    }
    AdoptSlotEvents(*Analyzer, CurrentTrace);
    const int sample = TraceGraph->Model.ActiveSample();
    if (EventEdit->Mode == EventEditDialog::kChangeMode) {
        MoveListedEvent(*Analyzer, EventEdit->EventRow, sample);
    } else if (AddListedEvent(*Analyzer, sample)) {
        EventTable.EventCount[CurrentTrace] = Analyzer->EventList[0];
    }
    RemeasureEvents();
}

double MainDialog::ShownTraceSpacing() const {
    const uint32_t fileSpacing = IsTraceSlot(CurrentTrace) ? LoadedRecord.spacing[CurrentTrace] : 0;
    return AnalysisSpacing(DataSource, LoadedFileIsStandard, fileSpacing, PointSpacing());
}

void MainDialog::RemeasureEvents() {
    const int slot = CurrentTrace;
    if (!Analyzer || !IsTraceSlot(slot)) {
        return;
    }
    AnalysisRequest request =
        CurrentAnalysisRequest(DataSource, LoadedFileIsStandard, LoadedRecord.spacing[slot]);
    // The slot keeps the wavelength its events were measured at, whatever is selected now.
    const int16_t analysed = EventTable.AnalysedWavelengthCode[slot];
    if (analysed >= 0 && analysed < kWavelengthCodeCount) {
        request.WavelengthCode = analysed;
        const bool knownPulse = request.PulseIndex < kPulseIndexCount;
        request.LossFactor = knownPulse ? LossFactorTable[analysed][request.PulseIndex] : 1.0;
    }
    RemeasureEditedEvents(*Analyzer, request);
}
