/*
 * Hands the front end a factory that gives the main window its remote options before its start-up
 * reads them.
 */
#include "app/InstrumentApp.h"

#include "app/MainDialog.h"

InstrumentApp TheApp;

bool InstrumentApp::InitInstance() {
    status_ = display::RunFrontEnd(frontEnd_, [this] {
        auto main = std::make_unique<MainDialog>();
        main->RemoteSetup = remote_;
        return main;
    });
    return false;
}
