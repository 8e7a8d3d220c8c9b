#include "app/MainDialog.h"

// The trace-file commands of the main window. The writer behind the save form is built with the
// trace files; until it is, a save from the form fails with the writer's own "not saved"
// message and the form stays open with the typed name, so nothing claims a file that was not
// written.

namespace {
constexpr uint32_t kMessageSaveFailed = 7;
} // namespace

void MainDialog::ReadSaveForm() {}

bool MainDialog::SaveTraceFile(const std::string& name, int storage, int fileType) {
    (void)name;
    (void)storage;
    (void)fileType;
    ShowSaveFormMessage(kMessageSaveFailed);
    return false;
}
