#pragma once

#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "acquisition/InterruptThread.h"
#include "acquisition/OtdrTestControl.h"
#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"
#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/ce/Paths.h"
#include "platform/device/DevApi.h"
#include "platform/device/Drivers.h"
#include "settings/CalibrationTables.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"
#include "support/TestDataFolder.h"

#include <memory>
#include <string>
#include <vector>

// The acquisition over the simulated board on the virtual clock: drivers booted, the board
// opened (unless it is told to fail), the interrupt thread running, the engine built and the
// start-up registers programmed, as the main window does it. Every global the acquisition
// touches starts from its initial value.
class AcquisitionHarness {
public:
    explicit AcquisitionHarness(dev::FibreLink link = dev::DefaultFibreLink(),
                                dev::BoardOptions options = {}) {
        // The virtual clock comes before the drivers, the engine and the thread, so none of them
        // starts on real time.
        ce::Clock::UseVirtualTime(true);
        ce::SetDataRoot(data_.path());
        // The reset has to precede the opening below: it sets HardwareOpen to 0 and would wipe out
        // the result.
        ResetGlobals();
        // The missing events are read here because the next statement moves the options away.
        dev::BootDrivers(options.missingEvents);
        dev::InstallBoard(std::make_unique<dev::Board>(std::move(link), std::move(options)));
        engine = std::make_unique<AcquisitionEngine>();
        // Any nonzero result becomes 1. After a failed opening the engine still exists and the
        // thread is still started, but no start-up register is programmed, so a test can watch how
        // the engine behaves without hardware.
        HardwareOpen = API_SRAM_Open() != 0 ? 1 : 0;
        if (HardwareOpen == 1) {
            engine->InitBoardRegisters();
        }
        interruptStarted = StartInterruptThread();
    }

    ~AcquisitionHarness() {
        // The thread goes first, so that it is no longer running while the engine and the board
        // are taken away.
        StopInterruptThread();
        // Reset by hand because members are destroyed only after this body, when the board would
        // already be gone.
        engine.reset();
        API_SRAM_Close();
        dev::InstallBoard(nullptr);
        ce::Clock::UseVirtualTime(false);
    }

    // A copy's destructor would stop the shared thread and remove the shared board under the other
    // harness.
    AcquisitionHarness(const AcquisitionHarness&) = delete;
    AcquisitionHarness& operator=(const AcquisitionHarness&) = delete;

    dev::Board& Board() { return dev::CurrentBoard(); }
    const std::string& DataFolder() const { return data_.path(); }

    // The baseline that the tests' expected numbers rest on; changing a value here can shift
    // results in tests that never mention it. It touches globals only and neither opens the board
    // nor starts the thread.
    static void ResetGlobals() {
        TestParameters = TestParameterSet{};
        WholeLengthTable = {};
        for (auto& row : WholeLengthTable) {
            // Every wavelength and range gets the same whole length. Together with the zeroed
            // LengthTable this is the case for which the raw trace test expects start word 11.
            row.fill(93.7);
        }
        LengthTable = {};
        BoardControlBits = 0;
        MultimodeReceiver = 0;
        ReceiverPathBit = 1;
        ReceiverOffWhenIdle = 1;
        LastBatteryAdc = 0;
        AccumulationCount = 0;
        AcquisitionDone = 0;
        AcquisitionTimedOut = 0;
        BaselineLevel = 0;
        HeadLevel = 0;
        for (TraceSlot& slot : TraceSamples) {
            slot.fill(0);
        }
        CurrentTrace = 0;
        MetresPerSample = 0;
        HardwareOpen = 0;
        ProductVariant = 2;
        MessageId = 0;
        TestRunning = 0;
        TestProgress = -1;
        TestSessionActive = 0;
        LightAlarmCount = 0;
        LightAlarmLevels.fill(0);
        LightAlarmTimes.fill(0);
        ModelCode = 2001;
        // The count below has to match the codes filled in here: two wavelengths in the first two
        // slots, zeros in the rest.
        ModuleWavelengths = {kWavelengthCode1310, kWavelengthCode1550, 0, 0};
        ModuleWavelengthCount = 2;
        DynamicRangeClass = 0;
        BacklightLevel = 10;
        UiLanguage = 1;
        for (int slot = 0; slot < kTraceSlots; ++slot) {
            ClearEventSlot(slot);
        }
    }

    std::unique_ptr<AcquisitionEngine> engine;
    // The thread's start result. A failure does not stop the constructor, so a test that depends
    // on the thread checks this itself.
    bool interruptStarted = false;

private:
    // Lives until after the destructor's body, so the folder outlasts the thread and the engine.
    TestDataFolder data_;
};

// The main window as the test control sees it, recording what it was asked to do.
class RecordingHost : public OtdrTestHost {
public:
    std::vector<uint32_t> messageBoxes; // MessageId at each message box
    std::vector<int32_t> remoteAnswers; // codes answered to the remote client
    std::vector<uint32_t> traceResults;
    std::vector<uint16_t> diagnoses;
    std::vector<uint16_t> eventMapCodes;
    bool buttonRunning = false;
    bool testing = false;
    int statusIcons = 0;
    int wakes = 0;
    int analysisShown = 0;
    // Identifier and milliseconds of each arming, in call order. Arming an identifier again adds a
    // second entry, and killing it removes none; the order between armings and killings is not
    // kept.
    std::vector<std::pair<uint32_t, uint32_t>> armedTimers;
    std::vector<uint32_t> killedTimers;
    uint16_t autoStage = 0;
    // Starts at -1, so that a phase of 0 set by the control can be told from no call at all.
    int32_t autoPrep = -1;
    // From here on the fields are answers to the control's questions. Nothing in this class
    // changes them, so a test sets them before the step that asks.
    bool remoteServer = false;
    int32_t replyPending = 0;
    int32_t stopKind = 0;
    int32_t sendHold = 0;
    bool eventMapExists = false;
    bool eventMapVisible = false;
    bool eventListOpen = false;
    bool graphVisible = true;

    // Returns at once, as if the box had been closed. The number is copied now because MessageId
    // is a global that a later message overwrites.
    void RunMessageBox() override { messageBoxes.push_back(MessageId); }
    void AnswerRemote(int32_t code) override { remoteAnswers.push_back(code); }
    void SendTraceResult(uint32_t command) override { traceResults.push_back(command); }
    bool RemoteServerRunning() const override { return remoteServer; }
    int32_t RemoteReplyPending() const override { return replyPending; }
    int32_t RemoteStopKind() const override { return stopKind; }
    int32_t RemoteSendHold() const override { return sendHold; }
    void ShowTestButton(bool running) override { buttonRunning = running; }
    void ShowTestingState(bool on) override { testing = on; }
    void ShowModeCaption(int) override {}
    uint16_t ScreenCode() const override { return 0x1000; }
    void WakeFromIdle() override { ++wakes; }
    void UpdateWindow() override {}
    void SetTestDiagnosis(uint16_t verdict) override { diagnoses.push_back(verdict); }
    void SetAnalysisValid(int32_t) override {}
    void SetDataSource(uint16_t) override {}
    void ShowStatusIcons() override { ++statusIcons; }
    void RefreshIndicators() override {}
    bool TraceGraphVisible() const override { return graphVisible; }
    void InvalidateTraceViews() override {}
    void RestoreTraceScale() override {}
    bool EventListOpen() const override { return eventListOpen; }
    void ShowEventListPanel() override {}
    void ShowEventAnalysis(int) override { ++analysisShown; }
    bool EventMapExists() const override { return eventMapExists; }
    bool EventMapVisible() const override { return eventMapVisible; }
    void PrepareEventMap(std::span<const uint16_t> codes) override {
        // Copies the codes, since a span does not own them; a later call replaces the earlier
        // codes.
        eventMapCodes.assign(codes.begin(), codes.end());
    }
    void SetTestStartTicks(uint32_t) override {}
    void SetAutoStage(uint16_t stage) override { autoStage = stage; }
    void SetAutoPrepPhase(int32_t phase) override { autoPrep = phase; }
    void ClearTestStarted() override {}
    void ArmTestTimer(uint32_t id, uint32_t ms) override { armedTimers.emplace_back(id, ms); }
    void KillTestTimer(uint32_t id) override { killedTimers.push_back(id); }
};
