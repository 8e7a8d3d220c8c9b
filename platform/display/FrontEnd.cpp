/*
 * Runs one session of the program from options to exit status. RunFrontEnd reads the script, opens
 * the window or falls back to headless, then runs the main dialog either under the script driver
 * or directly. Both paths share two lambdas: one owns the main window's life, the other is the
 * idle step that pumps the desktop window and keeps the latest frame. That frame becomes the exit
 * screenshot.
 */
#include "platform/display/FrontEnd.h"

#include "platform/ce/Clock.h"
#include "platform/ce/File.h"
#include "platform/ce/Text.h"
#include "platform/display/Dump.h"
#include "platform/display/Script.h"
#include "platform/display/SdlFrontEnd.h"
#include "platform/gfx/Png.h"
#include "platform/ui/Automation.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiThread.h"

#include <cstdio>
#include <vector>

namespace display {
namespace {

constexpr int kScriptUnreadable = 2;
constexpr int kScriptFailed = 1;

// A folder opens like a file and reads as nothing: only a read of its bytes tells.
bool ReadFile(const std::string& path, std::string* out) {
    std::vector<uint8_t> bytes;
    if (!ce::ReadHostFile(path, &bytes))
        return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

void PrintError(const std::string& message) {
    std::fprintf(stderr, "otdr: %s\n", ce::PrintableText(message).c_str());
}

bool WriteScreenshot(const std::string& path) {
    ui::PaintScreen();
    return gfx::WritePng(ui::ScreenBitmap(), path);
}

int RunFrontEnd(const FrontEndOptions& options, const MainWindowFactory& createMainWindow) {
    if (options.virtualTime)
        ce::Clock::UseVirtualTime(true);
    ui::BindUiThread();

    // The whole script is parsed before a window opens or the application starts, so a bad last
    // line returns 2 with no command run.
    ScriptParse script;
    if (!options.scriptPath.empty()) {
        std::string text;
        if (!ReadFile(options.scriptPath, &text)) {
            PrintError("cannot read script " + options.scriptPath);
            return kScriptUnreadable;
        }
        script = ParseScript(text);
        if (!script.error.empty()) {
            PrintError("script " + options.scriptPath + " " + script.error);
            return kScriptUnreadable;
        }
    }

    std::unique_ptr<SdlFrontEnd> window;
    if (!options.headless) {
        std::string why;
        window = SdlFrontEnd::Open(options.scale, &why);
        if (!window)
            std::fprintf(stderr, "otdr: no display (%s), running headless\n", why.c_str());
    }

    // DoModal may return with the window still created, hence the check. The global main-window
    // pointer is cleared before `main` frees the dialog it points to.
    auto runApplication = [&] {
        std::unique_ptr<ui::Dialog> main = createMainWindow();
        if (!main)
            return;
        ui::SetMainWindow(main.get());
        main->DoModal();
        if (main->IsCreated())
            main->DestroyWindow();
        ui::SetMainWindow(nullptr);
    };

    // The screenshot shows the last frame of the running program, not the empty screen its
    // teardown leaves: frames are kept at idle points until the program starts to end.
    gfx::Bitmap lastFrame;
    // No frame kept yet: the first visible one differs from this value and is copied.
    uint64_t keptChange = UINT64_MAX;
    bool wantShot = !options.screenshotPath.empty();
    // Returns when it next wants to be called; without a window there is nothing to poll. The
    // change count spares a full bitmap copy at idle points where nothing was drawn.
    auto idle = [&]() -> uint64_t {
        uint64_t wake = window ? window->Pump() : ce::Clock::kNever;
        ui::Window* main = ui::GetMainWindow();
        if (wantShot && !ui::QuitRequested() && main && main->IsWindowVisible() &&
            ui::ScreenChangeCount() != keptChange) {
            lastFrame = ui::ScreenBitmap();
            keptChange = ui::ScreenChangeCount();
        }
        return wake;
    };

    int status = 0;
    if (!options.scriptPath.empty()) {
        ui::Automation driver(runApplication);
        driver.SetPump(idle);
        ScriptTarget target;
        target.shot = [](const std::string& path) { return WriteScreenshot(path); };
        target.dump = [](const std::string& path) { return WriteDumpFile(path); };
        target.busy = options.busy;
        // Lets the application start and settle before the first command.
        driver.RunUntilIdle();
        std::string failure = RunScript(script.commands, driver, target);
        if (!failure.empty()) {
            PrintError("script " + options.scriptPath + " " + failure);
            status = kScriptFailed;
        }
    } else {
        // The handler refers to locals of this function, so it is removed before they go.
        ui::SetIdleHandler(idle);
        runApplication();
        ui::SetIdleHandler(nullptr);
    }

    // With no frame kept, the current screen is painted and written instead. This also runs after
    // a failed script, whose status is kept.
    if (wantShot && !(lastFrame.IsEmpty() ? WriteScreenshot(options.screenshotPath)
                                          : gfx::WritePng(lastFrame, options.screenshotPath))) {
        PrintError("cannot write " + options.screenshotPath);
        if (status == 0)
            status = kScriptFailed;
    }
    return status;
}

} // namespace display
