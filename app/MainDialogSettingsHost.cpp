/*
 * Carries out for the settings pages what only the main window can do: prompts, the keypad, new
 * captions, thresholds, network settings and the remote server. Most calls pass straight to the
 * main window; results that pages need as yes or no are reduced to a bool here.
 */
#include "app/MainDialogSettingsHost.h"

#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/MainDialogCaptions.h"
#include "remote/RemoteState.h"
#include "settings/NumericKeypadDialog.h"
#include "settings/PassThresholdDialog.h"
#include "settings/TestSettingsDialog.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"
#include "views/TraceToolBar.h"

// The main window knows the keypad only while its modal loop runs; the pointer is cleared
// afterwards because the caller owns the object.
int MainDialogSettingsHost::RunKeypad(NumericKeypadDialog& keypad) {
    main_.Keypad = &keypad;
    const int result = keypad.DoModal();
    main_.Keypad = nullptr;
    return result;
}

int MainDialogSettingsHost::ShowPrompt(uint32_t messageId) {
    return main_.ShowMessage(messageId);
}

// The main window keeps ownership, and the pointer is null while it has no engine.
AcquisitionEngine* MainDialogSettingsHost::Acquisition() {
    return main_.Acquisition.get();
}

void MainDialogSettingsHost::RetextPages() {
    main_.SetCaptions();
    // The language is changed on a system page, whose title the captions just replaced.
    main_.SetPageTitle(SystemPageTitle());
    if (main_.TraceGraph) {
        main_.TraceGraph->UpdateFastSaveCaption();
        main_.TraceGraph->Invalidate(false);
    }
    if (main_.TestSettings) {
        main_.TestSettings->SetLanguageTexts(UiLanguage);
        main_.TestSettings->LoadFromParameters();
    }
    if (main_.ToolBar) {
        main_.ToolBar->SetCaptions();
    }
    if (main_.InfoBar) {
        main_.InfoBar->UpdateFastSaveCaption();
        main_.InfoBar->RefreshIndicators();
    }
    if (main_.PassThreshold) {
        main_.PassThreshold->SetCaptions();
    }
    if (main_.ModeMenu) {
        main_.ModeMenu->SetCaptions();
    }
    main_.Invalidate(false);
}

void MainDialogSettingsHost::ConfirmPassThresholds() {
    main_.ConfirmPassThresholds();
}

bool MainDialogSettingsHost::ReadNetworkSettings(NetworkSettingsText* settings) {
    return main_.ReadTcpipRegistry(settings) == TcpipReadResult::Read;
}

// The leading :: reaches the global function; the plain name would find this method.
TcpipWriteResult MainDialogSettingsHost::SetNetworkSettings(const NetworkSettingsText& settings) {
    return ::SetNetworkSettings(settings, &main_.NetworkAddress);
}

bool MainDialogSettingsHost::RemoteServerRunning() const {
    return ::RemoteServerRunning != 0;
}

// Success is read from the running flag, because the main window's return value is 0 both for a
// started server and for a failed attempt.
bool MainDialogSettingsHost::StartRemoteServer() {
    main_.StartRemoteServer();
    return ::RemoteServerRunning != 0;
}

void MainDialogSettingsHost::StopRemoteServer() {
    main_.StopRemoteServer();
}
