/*
 * Declares the adapter through which settings pages reach the main window by the SettingsHost
 * interface alone, without depending on the window's class.
 */
#pragma once

#include "settings/SettingsHost.h"

class MainDialog;

// The main window as the settings and system pages see it.
class MainDialogSettingsHost : public SettingsHost {
public:
    explicit MainDialogSettingsHost(MainDialog& main) : main_(main) {}

    int RunKeypad(NumericKeypadDialog& keypad) override;
    int ShowPrompt(uint32_t messageId) override;
    AcquisitionEngine* Acquisition() override;
    void RetextPages() override;
    void ConfirmPassThresholds() override;
    bool ReadNetworkSettings(NetworkSettingsText* settings) override;
    TcpipWriteResult SetNetworkSettings(const NetworkSettingsText& settings) override;
    bool RemoteServerRunning() const override;
    bool StartRemoteServer() override;
    void StopRemoteServer() override;

private:
    // Held by reference and not owned, so the main window must outlive this object.
    MainDialog& main_;
};
