/*
 * Lets the text command code drive the main window through TextCommandHost, without needing the
 * full definition of MainDialog.
 */
#pragma once

#include "remote/TextCommandHost.h"

class MainDialog;

// The main window as the text commands see it.
class MainDialogTextHost : public TextCommandHost {
public:
    explicit MainDialogTextHost(MainDialog& main) : main_(main) {}

    bool TestIsRunning() override;
    void ToggleTest(TextConnectionId starter) override;
    int EngineEventCount() override;
    void ClearTraces() override;
    void TestSettingsChanged() override;
    bool SaveNetworkSettings(const NetworkSettingsText& settings) override;
    TcpipReadResult ReadTcpipRegistry(NetworkSettingsText* settings) override;
    void Restart() override;

private:
    // Not owned: the main window has to outlive this object.
    MainDialog& main_;
};
