/*
 * Writes the program's state as lines of text, through providers registered by name with the
 * display code. RegisterShellDump installs the providers, and UnregisterShellDump removes them
 * under the same names. The writers hold no copy of the state: they read the globals and the main
 * window each time they are called.
 */
#include "app/StateDump.h"

#include "acquisition/TraceDump.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "files/SaveFileDialog.h"
#include "meters/MeterDump.h"
#include "platform/ce/Format.h"
#include "platform/device/BoardDump.h"
#include "platform/display/Dump.h"
#include "remote/NetworkSettingsStore.h"
#include "remote/RemoteState.h"
#include "remote/TextProtocolSettings.h"
#include "settings/SettingsDump.h"
#include "settings/TestParametersDump.h"

#include <ostream>

namespace {
constexpr const char* kShellProvider = "shell";
constexpr const char* kTraceProvider = "traces";
constexpr const char* kParametersProvider = "test_parameters";
constexpr const char* kRemoteProvider = "remote";
constexpr const char* kMessageProvider = "message_box";
constexpr const char* kFilePagesProvider = "file_pages";

// The number of the open message box, 0 while none is open.
void WriteMessageBoxDump(std::ostream& out, const MainDialog& main) {
    // The open prompt decides, not MessageId, so a number left in MessageId is not reported once
    // Prompt is null.
    out << "message_box " << (main.Prompt != nullptr ? MessageId : 0) << '\n';
}

void WriteFilePagesDump(std::ostream& out, const MainDialog& main) {
    // Each page writes only while its object exists; with none of the three the section stays
    // empty.
    if (main.SaveForm) {
        main.SaveForm->WriteDump(out);
    }
    if (main.FileBrowse) {
        main.FileBrowse->WriteDump(out);
    }
    if (main.FileCopy) {
        main.FileCopy->WriteDump(out);
    }
}

// The remote port's state.
void WriteRemoteDump(std::ostream& out, const MainDialog& main) {
    out << "remote_running " << RemoteServerRunning.load() << '\n';
    out << "remote_clients " << main.Server.ConnectionCount() << '\n';
}

constexpr const char* kMeterModesProvider = "meter_modes";
constexpr const char* kBoardProvider = "board";

// The light source's channels and the fault locator, which the main window keeps.
void WriteMeterModes(std::ostream& out, const MainDialog& main) {
    out << "source lit";
    for (uint8_t lit : main.SourceOn) {
        // The cast makes the stream print a number; a uint8_t would go out as a raw character.
        out << ' ' << static_cast<int>(lit);
    }
    const ui::Window* indicator = main.GetDlgItem(kIdVflIndicator);
    // The leading newline ends the source line above, whose length depends on the number of
    // channels. A missing indicator control is reported as 0, the same as a hidden one.
    out << "\nvfl mode " << main.VflMode << " blinking " << main.VflBlinkRunning << " indicator "
        << (indicator != nullptr && indicator->HasVisibleStyle() ? 1 : 0) << '\n';
}
} // namespace

void WriteShellDump(std::ostream& out, uint32_t screenCode) {
    // Only the low 16 bits carry the page, padded to four digits: 0x100 prints as 0x0100.
    out << ce::Format("screen_code 0x%04X\n", static_cast<unsigned>(screenCode & 0xFFFF));
    out << "test_running " << TestRunning.load() << '\n';
    out << "current_trace " << CurrentTrace << '\n';
    out << "test_progress " << TestProgress.load() << '\n';
    out << "accumulation_count " << AccumulationCount << '\n';
}

void RegisterShellDump(const MainDialog& main) {
    // The lambdas capture the main window by reference, so it must outlive the registration: call
    // UnregisterShellDump before it is destroyed. ScreenCode is read when the dump is written, not
    // here.
    display::RegisterDumpProvider(
        kShellProvider, [&main](std::ostream& out) { WriteShellDump(out, main.ScreenCode); });
    display::RegisterDumpProvider(kTraceProvider, WriteTraceDump);
    display::RegisterDumpProvider(kParametersProvider, WriteTestParametersDump);
    // Three writers share this one provider, so their output keeps this order and a single
    // unregister call removes them together.
    display::RegisterDumpProvider(kRemoteProvider, [&main](std::ostream& out) {
        WriteRemoteDump(out, main);
        WriteRemoteTextDump(out);
        WriteNetworkDump(out);
    });
    display::RegisterDumpProvider(kMessageProvider,
                                  [&main](std::ostream& out) { WriteMessageBoxDump(out, main); });
    display::RegisterDumpProvider(kFilePagesProvider,
                                  [&main](std::ostream& out) { WriteFilePagesDump(out, main); });
    RegisterSettingsDump();
    RegisterMeterDump();
    display::RegisterDumpProvider(kMeterModesProvider,
                                  [&main](std::ostream& out) { WriteMeterModes(out, main); });
    display::RegisterDumpProvider(kBoardProvider, dev::WriteBoardDump);
}

void UnregisterShellDump() {
    // A provider added to RegisterShellDump needs its counterpart here; one left behind with a
    // captured main window would read it after its end.
    display::UnregisterDumpProvider(kShellProvider);
    display::UnregisterDumpProvider(kTraceProvider);
    display::UnregisterDumpProvider(kParametersProvider);
    display::UnregisterDumpProvider(kRemoteProvider);
    display::UnregisterDumpProvider(kMessageProvider);
    display::UnregisterDumpProvider(kFilePagesProvider);
    UnregisterSettingsDump();
    // Registered through RegisterMeterDump but removed directly by its name.
    display::UnregisterDumpProvider(kMeterDumpProvider);
    display::UnregisterDumpProvider(kMeterModesProvider);
    display::UnregisterDumpProvider(kBoardProvider);
}
