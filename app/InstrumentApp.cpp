#include "app/InstrumentApp.h"

#include "app/MainDialog.h"

InstrumentApp TheApp;

bool InstrumentApp::InitInstance() {
    status_ = display::RunFrontEnd(frontEnd_, [] { return std::make_unique<MainDialog>(); });
    return false;
}
