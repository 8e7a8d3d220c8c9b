/*
 * Gives the text command tests a fresh instrument state and a fake main window. Send passes a
 * command to the protocol, which calls back into FakeTextHost for whatever the window would do;
 * the fake counts those calls and keeps a running flag that tests may set directly. Settings,
 * traces and events are globals, so SetUp resets them before each test.
 */
#pragma once

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ce/File.h"
#include "platform/ce/LocalTime.h"
#include "platform/ce/Paths.h"
#include "platform/ce/Registry.h"
#include "platform/net/Adapter.h"
#include "remote/NetworkSettingsStore.h"
#include "remote/TextProtocol.h"
#include "remote/TextProtocolSettings.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"
#include "support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <string>

// The instrument as the text commands see it, without windows: the fake answers for the main
// window, the stores are the real ones in a fresh data folder.
class FakeTextHost : public TextCommandHost {
public:
    bool TestIsRunning() override { return running; }
    // A refused start still counts as a toggle but leaves running false. The failure is reported
    // while the protocol is still handling the command that asked for the start. Stopping is not
    // refused, since the check applies only when no test runs.
    void ToggleTest(TextConnectionId starter) override {
        ++toggles;
        lastStarter = starter;
        if (!running && refuseStartWith != 0 && protocol != nullptr) {
            protocol->ReportTestFailure(starter, refuseStartWith);
            return;
        }
        running = !running;
    }
    int EngineEventCount() override { return engineEvents; }
    // Only the event counts are zeroed; the old entries stay in the table but no longer count.
    void ClearTraces() override {
        ++clears;
        for (TraceSlot& slot : TraceSamples) {
            slot.fill(0);
        }
        EventTable.EventCount.fill(0);
    }
    void TestSettingsChanged() override { ++settingsChanges; }
    bool SaveNetworkSettings(const NetworkSettingsText& settings) override {
        return SaveNetworkSettingsFile(settings);
    }
    TcpipReadResult ReadTcpipRegistry(NetworkSettingsText* settings) override {
        // The leading :: is needed, because the plain name would find this method and call it
        // again without end.
        return ::ReadTcpipRegistry(settings);
    }
    void Restart() override { ++restarts; }

    bool running = false;
    int toggles = 0;
    TextConnectionId lastStarter = 0;
    int32_t refuseStartWith = 0; // a start refused with this remote code
    TextProtocol* protocol = nullptr;
    int engineEvents = 0;
    int clears = 0;
    int settingsChanges = 0;
    int restarts = 0;
};

class TextCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data root is set first, so the folder made next belongs to this test. A failure here
        // ends SetUp and gtest skips the test body.
        ASSERT_TRUE(ce::SetDataRoot(data_.path()));
        ce::CreateDirectory("\\Userflash\\APP");
        ce::ReloadRegistry();
        ce::ReloadLocalTimeOffset();
        net::SetAdapterCount(1);
        net::InstallAdapterRegistryDefaults();
        TestParameters = TestParameterSet{};
        // The argument also assigns the global ModelCode, which the next line reads.
        SetModuleWavelengths(ModelCode = 2001);
        SetDynamicRangeClass(ModelCode);
        for (TraceSlot& slot : TraceSamples) {
            slot.fill(0);
        }
        EventTable = EventTableData{};
        CurrentTrace = 0;
        MetresPerSample = 1.0;
        ResetRemoteTextSettings();
        host_.protocol = &protocol_;
    }
    void TearDown() override {
        ce::ReloadRegistry();
        net::SetAdapterCount(1);
    }

    // One command from connection `id`, its reply as sent.
    std::string Send(const std::string& command, TextConnectionId id = 1) {
        return protocol_.Handle(id, command, host_);
    }

    // A trace whose first 2000 samples hold signal.
    void FillSignal(uint16_t level = 20000) {
        // Slot 0 falls by one a sample, from 20000 to 18001 at sample 1999. The min stops the fall
        // at 0, where the unsigned subtraction would otherwise wrap.
        for (size_t i = 0; i < kTracePoints; ++i) {
            TraceSamples[0][i] = static_cast<uint16_t>(level - std::min<size_t>(i, level));
        }
    }

    TestDataFolder data_;
    FakeTextHost host_;
    TextProtocol protocol_;
};
