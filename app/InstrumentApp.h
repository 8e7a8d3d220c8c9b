#pragma once

#include "platform/display/FrontEnd.h"
#include "remote/RemoteOptions.h"

// The application object: runs the main window modally through the front end, so the
// program ends when the main window closes.
class InstrumentApp {
public:
    void SetFrontEnd(const display::FrontEndOptions& options) { frontEnd_ = options; }
    // Handed to the main window, which starts the remote port.
    void SetRemoteOptions(const RemoteOptions& options) { remote_ = options; }

    // Builds the main window, makes it the application's main window, runs it and destroys
    // it. Always false: nothing runs after the main window.
    bool InitInstance();
    // What the front end reported (0, or a script failure).
    int FrontEndStatus() const { return status_; }

private:
    display::FrontEndOptions frontEnd_;
    RemoteOptions remote_;
    int status_ = 0;
};

extern InstrumentApp TheApp;
