#pragma once

#include "remote/TextCommandHost.h"

// A host for the text commands that touches nothing outside memory: "LD" flips a flag, the
// network save only checks, the registry reads the factory settings, "RST" does nothing. For
// the fuzz target and the benchmarks, where files and windows are not what is measured.
class MemoryTextHost : public TextCommandHost {
public:
    explicit MemoryTextHost(int engineEvents) : engineEvents_(engineEvents) {}

    bool TestIsRunning() override { return running_; }
    void ToggleTest(TextConnectionId) override { running_ = !running_; }
    int EngineEventCount() override { return engineEvents_; }
    void ClearTraces() override {}
    void TestSettingsChanged() override {}
    bool SaveNetworkSettings(const NetworkSettingsText& settings) override {
        return ParseNetworkSettings(settings).has_value();
    }
    TcpipReadResult ReadTcpipRegistry(NetworkSettingsText* settings) override {
        *settings = FactoryNetworkSettings();
        return TcpipReadResult::Read;
    }
    void Restart() override {}

private:
    bool running_ = false;
    int engineEvents_;
};
