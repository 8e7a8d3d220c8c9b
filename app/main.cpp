/*
 * Turns the command line into a running instrument and its end into an exit status. Options are
 * parsed first, then the data folder, the simulated board and its drivers are set up, each failure
 * ending the program before the next step. Only then is the application object given its front
 * end, remote options and variant, and InitInstance called. The handlers hooked to the board end
 * the run by posting a quit message, and the status is worked out after InitInstance returns.
 */
#include "acquisition/OtdrTestControl.h"
#include "app/Globals.h"
#include "app/InstrumentApp.h"
#include "app/InstrumentArtwork.h"
#include "app/MainDialog.h"
#include "app/ProgramOptions.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/device/DevApi.h"
#include "platform/device/Drivers.h"
#include "platform/display/FrontEnd.h"
#include "platform/display/Switches.h"
#include "platform/gfx/Resources.h"
#include "platform/net/Adapter.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The instrument's boot restarts the program on this status (a watchdog restart).
constexpr int kExitRestart = 75;
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
constexpr unsigned kPrivateFolderMode = 0700;
constexpr unsigned kFolderMode = 0755;

// Written by the restart handler and read by main after the run; being atomic, it may be set from
// another thread.
std::atomic<bool> restartRequested{false};

// The power-off line and the watchdog end the run the way the instrument would: power off
// ends it cleanly, the watchdog asks the boot to start it again.
void HookBoardEnd() {
    dev::Board& board = dev::CurrentBoard();
    board.SetPowerOffHandler([] { ui::PostQuitMessage(0); });
    board.SetRestartHandler([] {
        // Set before the quit is posted, so main finds the flag once the message has ended the
        // run.
        restartRequested = true;
        ui::PostQuitMessage(kExitRestart);
    });
}

void HookSwitches() {
    display::SetPowerSwitchHandler(dev::PressPowerSwitch);
    display::SetUsbDiskHandler(dev::SetUsbDiskInserted);
    display::SetSdCardHandler(dev::SetSdCardInserted);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ProgramOptionsResult parsed = ParseProgramOptions(args);
    // A parse error wins over a request for help and gives the usage status.
    if (!parsed.error.empty()) {
        display::PrintError(parsed.error);
        return kExitUsage;
    }
    const ProgramOptions& options = parsed.options;
    if (options.showHelp) {
        std::fputs(ProgramOptionsHelp().c_str(), stdout);
        return 0;
    }

    const bool defaultData = options.dataDir.empty();
    std::string dataDir = defaultData ? DefaultDataDir() : options.dataDir;
    std::string error;
    // The default folder holds the user's own data: private, as the desktop's data folders are.
    if (!ce::SetDataRoot(dataDir, &error, defaultData ? kPrivateFolderMode : kFolderMode)) {
        display::PrintError("data folder " + dataDir + ": " + error);
        return kExitFailed;
    }
    ce::RemoveStaleTempFiles(ce::DataRoot());
    net::InstallAdapterRegistryDefaults();
    if (!dev::SetUpBoard(options.board, options.fibreFile, error)) {
        display::PrintError("fibre file " + error);
        return kExitFailed;
    }
    dev::BootDrivers(options.board.missingEvents);
    // The handlers are set on the current board object, so this has to follow SetUpBoard.
    HookBoardEnd();
    HookSwitches();
    RegisterInstrumentArtwork();

    display::FrontEndOptions frontEnd;
    frontEnd.headless = options.headless;
    frontEnd.scale = options.scale;
    frontEnd.virtualTime = options.virtualTime;
    frontEnd.scriptPath = options.scriptFile;
    frontEnd.screenshotPath = options.screenshotFile;
    frontEnd.busy = [] {
        // The window is looked up at each call, so no pointer to a closed window is kept; without
        // a main window of this type the free function answers.
        const auto* main = dynamic_cast<const MainDialog*>(ui::GetMainWindow());
        return main != nullptr ? main->TestRunsOnToItsEnd() : TestRunsToAnEnd();
    };
    TheApp.SetFrontEnd(frontEnd);
    TheApp.SetRemoteOptions(options.remote);
    ProductVariant = options.variant;
    TheApp.InitInstance();

    // A restart takes precedence over whatever status the front end reports.
    if (restartRequested) {
        return kExitRestart;
    }
    return TheApp.FrontEndStatus();
}
