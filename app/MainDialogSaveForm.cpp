#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "app/SaveFileName.h"
#include "app/ScreenCodes.h"
#include "files/SaveFileDialog.h"
#include "files/TraceStorage.h"
#include "platform/ui/Shell.h"
#include "views/OneKeySave.h"

// OK and Cancel of the save form: the typed name is checked before anything is written, a full
// internal folder refuses the save, and the form stays open with what was typed until a save
// went through.

namespace {

constexpr uint32_t kMessageBadName = 1;

} // namespace

void MainDialog::ConfirmSaveForm(uint32_t code) {
    if (SaveForm) {
        const std::string name = SaveForm->FileNameEdit.GetWindowText();
        if (!IsValidSaveName(name)) {
            ShowSaveFormMessage(kMessageBadName);
            return;
        }
        int storage = SaveForm->StorageList.GetCurSel();
        if (storage != kStorageUsbDisk && storage != kStorageSdCard) {
            storage = kStorageInternal;
        }
        // A removable disk takes any number of files; the instrument's own folders do not.
        if (storage != kStorageUsbDisk &&
            CountFiles(TraceStoragePattern(storage)) >= kMaxInternalTraceFiles) {
            ShowSaveFormMessage(kMessageMemoryFull);
            return;
        }
        FileNameBase = name;
        ReadSaveForm();
        SaveStorageChoice = storage;
        const int fileType = SaveForm->FileTypeList.GetCurSel();
        if (!SaveTraceFile(name, storage, fileType)) {
            return;
        }
        CloseSaveForm();
    }
    if (code == kScreenEventMapFileSave) {
        ShowEventMapPage();
        ScreenCode = kScreenEventMap;
    } else {
        ScreenCode = kScreenOtdr;
        ShowOtdrPanes(true);
    }
    ShowModeCaption(1);
    ShowSoftKeys();
}

void MainDialog::CloseSaveForm() {
    if (!SaveForm) {
        return;
    }
    if (UiLanguage == 0) {
        ui::SipShowIM(false);
    }
    DestroyPage(SaveForm);
    Invalidate(false);
}

// The input panel lies where the box opens; it makes way while the box is up.
int MainDialog::ShowSaveFormMessage(uint32_t messageId) {
    const bool panel = UiLanguage == 0 && SaveFormInputStyle() == kSaveFormInputPanel;
    if (panel) {
        ui::SipShowIM(false);
    }
    const int answer = ShowMessage(messageId);
    if (panel) {
        ui::SipShowIM(true);
    }
    return answer;
}
