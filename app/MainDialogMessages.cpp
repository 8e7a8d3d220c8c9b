/*
 * Runs the modal prompt for the dialog, resets the idle state and answers queries about the save
 * form and current file name.
 */
#include "acquisition/AcquisitionEngine.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "files/SaveFileDialog.h"
#include "files/TraceStorage.h"
#include "settings/InstrumentSettings.h"

int MainDialog::ShowMessage(uint32_t messageId) {
    MessageId = messageId;
    PromptDialog box(this);
    Prompt = &box;
    int answer = box.DoModal();
    // Prompt points at a local object, so it must be cleared before this function returns and box
    // is destroyed.
    Prompt = nullptr;
    return answer;
}

void MainDialog::WakeFromIdle() {
    if (BacklightDimmed != 0) {
        BacklightDimmed = 0;
        if (Acquisition) {
            Acquisition->SetBacklightLevel(BacklightLevel);
        }
    }
    IdleCounter = 0;
}

bool MainDialog::SaveFormPresent() const {
    return SaveForm != nullptr;
}

int MainDialog::SaveFormInputStyle() const {
    return SaveForm ? SaveForm->InputStyle : kSaveFormOwnKeyboard;
}

std::string MainDialog::FastSaveName() const {
    return CurrentFileName;
}
