#include "acquisition/AcquisitionEngine.h"
#include "acquisition/InterruptThread.h"
#include "app/BackgroundThreads.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/ShutdownNoticeDialog.h"
#include "app/SystemMessageBox.h"
#include "files/FileBrowseDialog.h"
#include "files/FileCopyDialog.h"
#include "platform/device/DevApi.h"
#include "settings/SettingsFiles.h"

namespace {

constexpr uint32_t kNetworkControlledVariant = 1;
constexpr ui::UINT_PTR kPowerSwitchTimer = 9;
constexpr ui::UINT kPowerSwitchTimerMs = 1000;
constexpr int kInterruptFailureEntry = 172;

} // namespace

void MainDialog::LoadSettings() {
    SettingsLoadReport report = LoadAllSettings();
    if (!report.resourceLanguageWanted) {
        return;
    }
    if (LoadLanguageResource(report.resourceLanguage) != kLanguageLoaded &&
        ProductVariant != kNetworkControlledVariant) {
        SystemMessageBox(
            this, UiLanguage == 0 ? "缺少小语种资源文件" : "Loading language resource is failed!",
            kMessageBoxOk);
    }
}

void MainDialog::OpenHardware() {
    if (API_SRAM_Open() != 0) {
        HardwareOpen = 1;
        Acquisition->InitBoardRegisters();
    } else {
        HardwareOpen = 0;
    }
    if (!StartInterruptThread()) {
        SystemMessageBox(
            this,
            LanguageText("初始化中断失败!", "Init interrupt failed !", kInterruptFailureEntry),
            kMessageBoxIconStop);
    }
}

// The power switch was pressed (the worker has already stopped the test's flags). The notice
// runs modally here on the UI thread; timer 9 counts the seconds to the power-off meanwhile.
void MainDialog::OnPowerSwitch() {
    if (ShutdownNotice != nullptr) {
        return;
    }
    LightSourceOn = 0;
    ShutdownPending = 1;
    ShutdownSeconds = 0;
    SetTimer(kPowerSwitchTimer, kPowerSwitchTimerMs);
    ShutdownNoticeDialog notice(this);
    ShutdownNotice = &notice;
    notice.DoModal();
    ShutdownNotice = nullptr;
}

void MainDialog::OnUsbDiskMessage(int change) {
    ui::Static* icon = StaticControl(kIdUsbDiskIcon);
    switch (static_cast<UsbDiskChange>(change)) {
    case UsbDiskChange::EventsMissing:
        icon->ShowWindow(ui::SW_HIDE);
        break;
    case UsbDiskChange::Inserted:
        if (!icon->HasVisibleStyle()) {
            icon->ShowWindow(ui::SW_SHOW);
            OnUsbDiskChanged(true);
        }
        break;
    case UsbDiskChange::Removed:
        if (icon->HasVisibleStyle()) {
            icon->ShowWindow(ui::SW_HIDE);
            OnUsbDiskChanged(false);
        }
        break;
    }
}

void MainDialog::OnUsbDiskChanged(bool inserted) {
    if (FileBrowse && FileBrowse->IsWindowVisible() &&
        FileBrowse->StorageIndex == FileBrowseDialog::kStorageUsbDisk) {
        if (inserted) {
            FileBrowse->RestartListing();
        } else {
            FileBrowse->FileList.DeleteAllItems();
        }
    }
    if (FileCopy && FileCopy->IsWindowVisible()) {
        FileCopy->UsbList.DeleteAllItems();
        if (inserted) {
            FileCopy->ListUsbFiles(FileCopy->UsbPattern, FileCopy->UsbList);
        }
    }
}
