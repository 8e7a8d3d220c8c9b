/*
 * Lets text commands start tests, count events, clear traces and change settings, mostly by
 * forwarding to the main window. It also holds two MainDialog methods for remote use: one empties
 * the trace data and refreshes the views, the other reports a failed test to the remote clients.
 */
#include "app/MainDialogTextHost.h"

#include "analysis/EventTable.h"
#include "analysis/TraceAnalyzer.h"
#include "app/EventEditing.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "files/TraceSource.h"
#include "remote/RemoteState.h"
#include "settings/ParameterRules.h"
#include "settings/SettingsFiles.h"
#include "views/EventListPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

bool MainDialogTextHost::TestIsRunning() {
    return main_.TestIsRunning();
}

// The starter is remembered only if no test is running, so a toggle that stops a test leaves the
// failure report with whoever started it.
void MainDialogTextHost::ToggleTest(TextConnectionId starter) {
    main_.ToggleOtdrTestFor(starter);
}

// The engine's list follows the shown slot first, as before an edit: after a file load or a
// multi-wavelength test it may describe another trace.
int MainDialogTextHost::EngineEventCount() {
    if (!main_.Analyzer) {
        return 0;
    }
    AdoptSlotEvents(*main_.Analyzer, CurrentTrace);
    return main_.Analyzer->EventList[0];
}

void MainDialogTextHost::ClearTraces() {
    main_.ClearTraces();
}

void MainDialogTextHost::TestSettingsChanged() {
    SaveOtdrConfig();
    if (main_.InfoBar) {
        main_.InfoBar->RefreshIndicators();
    }
}

bool MainDialogTextHost::SaveNetworkSettings(const NetworkSettingsText& settings) {
    return main_.SaveNetworkSettings(settings);
}

TcpipReadResult MainDialogTextHost::ReadTcpipRegistry(NetworkSettingsText* settings) {
    return main_.ReadTcpipRegistry(settings);
}

void MainDialogTextHost::Restart() {
    main_.RestartFromRemote();
}

// All slots and counters are emptied before any view is refreshed, so the views redraw from
// cleared data.
void MainDialog::ClearTraces() {
    for (int slot = 0; slot < kTraceSlots; ++slot) {
        ClearEventSlot(slot);
    }
    for (TraceSlot& slot : TraceSamples) {
        slot.fill(0);
    }
    EventsFound = 0;
    DataSource = 0;
    MetresPerSample = PointSpacing();
    if (InfoBar) {
        InfoBar->RefreshIndicators();
    }
    if (EventList && EventList->IsWindowVisible()) {
        EventList->FillEventList();
    }
    if (TraceGraph) {
        TraceGraph->RestoreScale();
        TraceGraph->Invalidate(false);
    }
}

void MainDialog::ReportRemoteFailure(int32_t code) {
    RemoteResultCode = code;
    // A starter of 0 means that no text connection began the test; the binary report below is made
    // either way.
    if (TextTestStarter != 0) {
        TextCommands.ReportTestFailure(TextTestStarter, code);
    }
    ReportBinaryFailure(code);
}
