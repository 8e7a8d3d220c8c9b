#pragma once

#include "settings/NumericKeypadDialog.h"
#include "settings/SettingsHost.h"

#include <functional>
#include <vector>

// The main window as the settings pages see it, for tests: records what the pages ask. The
// keypad runs modally; `onKeypad`, when set, answers it instead (with the box already up).
class FakeSettingsHost : public SettingsHost {
public:
    std::function<int(NumericKeypadDialog&)> onKeypad;
    std::vector<uint32_t> prompts;
    int promptAnswer = 1;
    AcquisitionEngine* engine = nullptr;
    int retexts = 0;
    int thresholdConfirms = 0;
    NumericKeypadDialog* openKeypad = nullptr;

    int RunKeypad(NumericKeypadDialog& keypad) override {
        openKeypad = &keypad;
        const int result = onKeypad ? onKeypad(keypad) : keypad.DoModal();
        openKeypad = nullptr;
        return result;
    }
    int ShowPrompt(uint32_t messageId) override {
        prompts.push_back(messageId);
        return promptAnswer;
    }
    AcquisitionEngine* Acquisition() override { return engine; }
    void RetextPages() override { ++retexts; }
    void ConfirmPassThresholds() override { ++thresholdConfirms; }

    // The network stores are the real ones (in the test's data folder); the server is a flag.
    bool ReadNetworkSettings(NetworkSettingsText* settings) override {
        return ReadTcpipRegistry(settings) == TcpipReadResult::Read;
    }
    TcpipWriteResult SetNetworkSettings(const NetworkSettingsText& settings) override {
        return ::SetNetworkSettings(settings);
    }
    bool RemoteServerRunning() const override { return serverRunning; }
    bool StartRemoteServer() override {
        ++serverStarts;
        serverRunning = serverStartWorks;
        return serverRunning;
    }
    void StopRemoteServer() override { serverRunning = false; }
    bool serverRunning = false;
    bool serverStartWorks = true;
    int serverStarts = 0;
};
