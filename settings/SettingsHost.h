#pragma once

#include "remote/NetworkSettingsStore.h"

#include <cstdint>

class AcquisitionEngine;
class NumericKeypadDialog;

// What the settings and system pages need of the main window. MainDialog implements it
// (app/MainDialogSettingsHost) and hands it to the pages it creates; tests pass a fake.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // Runs the keypad modally while the main window holds it as its open keypad, so the
    // hardware OK and Back keys reach it; IDOK or IDCANCEL.
    virtual int RunKeypad(NumericKeypadDialog& keypad) = 0;
    // `MessageId` = id, then the message box; its answer.
    virtual int ShowPrompt(uint32_t messageId) = 0;
    // The acquisition object for the board register operations; null when there is none.
    virtual AcquisitionEngine* Acquisition() = 0;
    // The main window and every page it holds re-texted for the current `UiLanguage`.
    virtual void RetextPages() = 0;
    // The pass thresholds confirmed: the panel's working values into the globals, written to
    // "otdr.cfg", the panel hidden and whatever judges events against them brought up to date.
    virtual void ConfirmPassThresholds() = 0;

    // ---- The network group of the system page ----
    // The adapter's settings as the registry holds them; false when they cannot be read.
    virtual bool ReadNetworkSettings(NetworkSettingsText* settings) = 0;
    // Checked, applied to the adapter and stored in the file (SetNetworkSettings).
    virtual TcpipWriteResult SetNetworkSettings(const NetworkSettingsText& settings) = 0;
    virtual bool RemoteServerRunning() const = 0;
    // Starts the server on the stored port; true when it runs.
    virtual bool StartRemoteServer() = 0;
    virtual void StopRemoteServer() = 0;
};
