#include "acquisition/OtdrTestControl.h"
#include "analysis/AnalysisDriver.h"
#include "analysis/TraceAnalyzer.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "files/TraceSource.h"
#include "remote/RemoteState.h"
#include "settings/PassThresholdDialog.h"
#include "settings/TestParameters.h"
#include "views/EventMapPage.h"
#include "views/TraceGraphPane.h"

// The control is made on first use: it holds the acquisition object, which the start-up makes
// after the pages.
OtdrTestControl* MainDialog::TestControlInstance() {
    if (!TestControl && Acquisition) {
        TestControl = std::make_unique<OtdrTestControl>(*Acquisition, testHost_);
    }
    return TestControl.get();
}

void MainDialog::ToggleOtdrTest() {
    ToggleOtdrTestFor(0);
}

void MainDialog::ToggleOtdrTestFor(uint32_t textStarter) {
    if (!TestIsRunning()) {
        TextTestStarter = textStarter;
    }
    if (OtdrTestControl* control = TestControlInstance()) {
        control->ToggleOtdrTest();
    }
}

void MainDialog::ToggleTestFromPanel() {
    if (PassThreshold && PassThreshold->IsWindowVisible()) {
        PassThreshold->ShowWindow(ui::SW_HIDE);
    }
    ShowModeCaption(1);
    const bool stopping = TestIsRunning();
    ToggleOtdrTest();
    // A real-time or averaged trace stopped by hand is a result; an automatic test stopped
    // before its end has none.
    if (stopping && !TestIsRunning() && EventMap && TestParameters.MeasureMode != kModeAutomatic) {
        EventMap->FinishTestSlot(CurrentTrace);
    }
}

bool MainDialog::TestIsRunning() {
    OtdrTestControl* control = TestControlInstance();
    return control != nullptr ? control->TestIsRunning() : TestRunning == 1;
}

bool MainDialog::TestBusy() const {
    return TestRunning == 1 || (TestParameters.MeasureMode == kModeAutomatic && TestProgress > 0);
}

bool MainDialog::TestRunsOnToItsEnd() const {
    // The test's timer ticks do nothing under a modal box.
    return TestRunsToAnEnd() && !ModalBoxOpen();
}

void MainDialog::AnalyseCurrentTrace() {
    if (!Analyzer) {
        return;
    }
    const uint32_t fileSpacing = IsTraceSlot(CurrentTrace) ? LoadedRecord.spacing[CurrentTrace] : 0;
    ::AnalyseCurrentTrace(*Analyzer,
                          CurrentAnalysisRequest(DataSource, LoadedFileIsStandard, fileSpacing));
}

void MainDialog::PlaceCursor(int cursor, int sample) {
    if (TraceGraph) {
        ::PlaceCursor(TraceGraph->Model.Cursors, cursor, sample);
    }
}
