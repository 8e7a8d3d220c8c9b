#pragma once

#include "remote/NetworkSettingsStore.h"

#include <cstdint>

// Which connection a command came from; replies and the error of "ERR?" belong to it.
using TextConnectionId = uint32_t;

// What the text commands need of the instrument beyond its plain state (test parameters,
// traces, events, clock): the test start and stop, the analysis engine, the views and the
// stores. The main window implements it; tests use a fake.
class TextCommandHost {
public:
    virtual ~TextCommandHost() = default;

    // A test acquires, or an automatic test prepares or stages: the one busy test.
    virtual bool TestIsRunning() = 0;
    // Starts a test when none runs, else stops it. A start's refusal or later failure opens no
    // message box; it is reported to `starter` (TextProtocol::ReportTestFailure).
    virtual void ToggleTest(TextConnectionId starter) = 0;
    // Events the analysis engine holds for the current trace slot.
    virtual int EngineEventCount() = 0;
    // Every trace and event cleared, the views back at their start.
    virtual void ClearTraces() = 0;
    // The test parameters changed from the protocol settings: views and stored settings follow.
    virtual void TestSettingsChanged() = 0;
    // The network settings file only; they take effect at the next start.
    virtual bool SaveNetworkSettings(const NetworkSettingsText& settings) = 0;
    virtual TcpipReadResult ReadTcpipRegistry(NetworkSettingsText* settings) = 0;
    // The server stops and the instrument restarts.
    virtual void Restart() = 0;
};
