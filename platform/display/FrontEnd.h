#pragma once

#include "platform/ui/Dialog.h"

#include <functional>
#include <memory>
#include <string>

namespace display {

struct FrontEndOptions {
    bool headless = false;      // no window, even where a display exists
    int scale = 1;              // 1 or 2
    bool virtualTime = false;   // the UI thread drives the virtual clock
    std::string scriptPath;     // --script: drive the program, then end it
    std::string screenshotPath; // --screenshot: the screen as PNG at exit
    std::function<bool()> busy; // a script's `idle` and `dump` wait while it is true
};

// Makes the application's main window (not yet created); RunFrontEnd runs it modally.
using MainWindowFactory = std::function<std::unique_ptr<ui::Dialog>()>;

// The program's UI life: sets up the clock and the front end (the desktop window, or the
// headless screen when asked or when no display can be opened), makes the main window,
// makes it the application's main window and runs it modally until it closes (or the script
// ends, or the desktop window is closed), then writes the screenshot. Returns 0, or 2 for a
// script that cannot be read or has a bad line, 1 for a script command that failed (the
// message goes to stderr).
int RunFrontEnd(const FrontEndOptions& options, const MainWindowFactory& createMainWindow);

// "otdr: " and the message on stderr. Messages carry names from the command line and from
// files, so their control characters are written out as escapes.
void PrintError(const std::string& message);

// The screen as a PNG file.
bool WriteScreenshot(const std::string& path);

} // namespace display
