/*
 * Shuts the main window down, from the measuring hardware through the remote links and pages to
 * the window itself. DestroyWindow silences the outputs and the interrupt thread, closes the
 * server and the serial port, then frees the pages before the objects they use. OnDestroy finishes
 * the window's own destruction and starts the system shell when ExitMode is 0.
 */
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/InterruptThread.h"
#include "analysis/TraceAnalyzer.h"
#include "app/Globals.h"
#include "app/LedFont.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "app/SerialPortClose.h"
#include "app/StateDump.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/SaveFileDialog.h"
#include "meters/CloudPage.h"
#include "meters/LaserWarningDialog.h"
#include "meters/LightSourceDialog.h"
#include "meters/LossTestDialog.h"
#include "meters/PowerMeterDialog.h"
#include "platform/ce/Process.h"
#include "platform/device/DevApi.h"
#include "platform/ui/Shell.h"
#include "remote/RemoteState.h"
#include "settings/DeviceInfoDialog.h"
#include "settings/HelpDialog.h"
#include "settings/PassThresholdDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "settings/TestSettingsDialog.h"
#include "views/EventEditDialog.h"
#include "views/EventListPage.h"
#include "views/EventMapPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"
#include "views/TraceToolBar.h"

namespace {

constexpr const char* kSystemShell = "\\windows\\explorer.exe";
constexpr const char* kTaskBarClass = "HHTaskBar";

} // namespace

// The teardown, in the instrument's order: the board goes quiet before anything it signals
// into is freed, and the pages go before the engines they read. Every step tolerates what
// the start-up never opened.
bool MainDialog::DestroyWindow() {
    // Without a created window, nothing below runs and the caller gets false.
    if (!IsCreated()) {
        return false;
    }
    UnregisterShellDump();
    // This writes the control register through Acquisition, so it has to run before
    // Acquisition.reset() below.
    SwitchMetersOff();
    SuspendInterruptThread();
    StopInterruptThread();
    API_SRAM_Close();

    RemoteServerRunning = 0;
    Server.Stop();

    // -1 marks a port that is not open; it is stored again after closing so that the handle is not
    // closed twice.
    if (SerialPortHandle != -1) {
        CloseSerialPort(SerialPortHandle, SerialReaderRunning, SerialReaderThread);
        SerialPortHandle = -1;
    }

    ButtonImages = gfx::ImageList();
    PanelBrush.DeleteObject();

    DestroyPages();
    // The test control was built on a reference to *Acquisition, so it has to be freed first.
    TestControl.reset();
    Acquisition.reset();
    Analyzer.reset();

    ui::ShowWindow(ui::FindWindow(kTaskBarClass, nullptr), ui::SW_SHOW);
    UnloadLedFont();
    return ui::Dialog::DestroyWindow();
}

// Frees the pages only: TestControl, Acquisition and Analyzer are still alive while each page
// closes.
void MainDialog::DestroyPages() {
    DestroyPage(ModeMenu);
    DestroyPage(ToolBar);
    DestroyPage(TraceGraph);
    DestroyPage(InfoBar);
    DestroyPage(EventList);
    DestroyPage(TestSettings);
    DestroyPage(FileBrowse);
    DestroyPage(SaveForm);
    DestroyPage(FileCopy);
    DestroyPage(Help);
    DestroyPage(DeviceInfo);
    DestroyPage(SystemSettings);
    DestroyPage(EventEdit);
    DestroyPage(PassThreshold);
    DestroyPage(EventMap);
    DestroyPage(Cloud);
    DestroyPage(LightSource);
    DestroyPage(PowerMeter);
    DestroyPage(FaultLocator);
    DestroyPage(LossTest);
}

void MainDialog::OnDestroy() {
    ui::Dialog::OnDestroy();
    if (ExitMode == 0) {
        ce::StartProcess(kSystemShell);
    }
}
