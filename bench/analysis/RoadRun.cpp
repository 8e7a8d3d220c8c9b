/*
 * Runs one automatic or averaged test on a simulated board under virtual time and copies its
 * outcome into a RoadTest. Each run builds a BoardRoad, which resets the globals and installs a
 * board carrying the link; Start then selects the mode and wavelength, and a loop calls the stage
 * or step function, sleeping on the virtual clock between calls. Only a finished test is analysed
 * and copied out. Settings, samples and events live in globals that each run overwrites, so runs
 * must follow one another and results must be copied before the next begins.
 */
#include "RoadRun.h"

#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AutoTest.h"
#include "acquisition/BoardRegisters.h"
#include "acquisition/InterruptThread.h"
#include "acquisition/TestSteps.h"
#include "analysis/AnalysisDriver.h"
#include "app/Globals.h"
#include "platform/ce/Clock.h"
#include "platform/device/DevApi.h"
#include "platform/device/Drivers.h"
#include "settings/CalibrationTables.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

#include <memory>

namespace road {

namespace {

// These caps bound the polling loops, so a test that never reports its end still returns, with
// finished left false. In virtual time they allow 40 x 350 ms = 14 s for the automatic test and
// 200 x 40 ms = 8 s for the averaged one.
constexpr int kMaxStages = 40;
constexpr int kMaxSteps = 200;
constexpr uint32_t kStageTickMs = 350;
constexpr uint32_t kStepTickMs = 40;

// The board with the link on the virtual clock, the engine built and the start-up registers
// programmed, every global the road reads at its start-up value.
class BoardRoad {
public:
    explicit BoardRoad(const dev::FibreLink& link) {
        // The globals are reset first because they outlive a run and would carry its settings and
        // samples into the next. The board must be installed before the port is opened and the
        // registers are written, and the interrupt thread starts last, once board and engine both
        // exist.
        ce::Clock::UseVirtualTime(true);
        TestParameters = TestParameterSet{};
        for (auto& row : WholeLengthTable) {
            row.fill(93.7);
        }
        LengthTable = {};
        ModelCode = 2001;
        ModuleWavelengths = {kWavelengthCode1310, kWavelengthCode1550, 0, 0};
        ModuleWavelengthCount = 2;
        DynamicRangeClass = 0;
        CurrentTrace = 0;
        for (TraceSlot& slot : TraceSamples) {
            slot.fill(0);
        }
        TraceMakeups.fill({});
        dev::BootDrivers();
        dev::InstallBoard(std::make_unique<dev::Board>(link));
        engine = std::make_unique<AcquisitionEngine>();
        HardwareOpen = API_SRAM_Open() != 0 ? 1 : 0;
        engine->InitBoardRegisters();
        StartInterruptThread();
    }
    ~BoardRoad() {
        // The interrupt thread stops before the engine and the board are taken away, so it never
        // runs without them. The real clock returns only after that.
        StopInterruptThread();
        engine.reset();
        API_SRAM_Close();
        dev::InstallBoard(nullptr);
        ce::Clock::UseVirtualTime(false);
    }
    BoardRoad(const BoardRoad&) = delete;
    BoardRoad& operator=(const BoardRoad&) = delete;

    // The test start's part that the road needs: slot, wavelength, front end.
    void Start(uint16_t mode, uint16_t moduleSlot) {
        TestParameters.MeasureMode = mode;
        // One bit per module slot: slot 0 gives mask 1, slot 1 gives mask 2. The constructor gives
        // a wavelength code only to these two slots.
        TestParameters.WavelengthMask = static_cast<uint16_t>(1U << moduleSlot);
        TestParameters.TraceCount = 1;
        TestParameters.WavelengthCode = ModuleWavelengths[moduleSlot];
        CurrentTrace = 0;
        ClearEventSlot(0);
        MetresPerSample = PointSpacing();
        AccumulationCount = 0;
        AcquisitionDone = 0;
        engine->WriteRegister(reg::kReceiver, kReceiverFrontEnd);
        engine->SetBiasVoltageDac();
    }

    std::unique_ptr<AcquisitionEngine> engine;
};

int NmOf(uint16_t moduleSlot) {
    return moduleSlot == 0 ? 1310 : 1550;
}

// The analysis of the shown trace as the main window runs it, copied out with the trace.
void AnalyseAndKeep(AcquisitionEngine&, RoadTest& t) {
    auto analyzer = std::make_unique<TraceAnalyzer>();
    AnalyseCurrentTrace(*analyzer, CurrentAnalysisRequest(0, 0, 0));
    t.range = TestParameters.RangeIndex;
    t.pulseIndex = TestParameters.PulseIndex;
    t.attenuation = TestParameters.AttenuationIndex;
    t.spacing = PointSpacing();
    t.trace = TraceSamples[0];
    t.makeup = TraceMakeups[0];
    const auto& e = EventTable;
    // Only trace slot 0 is read, the one Start cleared and selected. Distances are kept in
    // kilometres, so 12.5 becomes 12500 m.
    for (int i = 0; i < e.EventCount[0]; ++i) {
        t.found.push_back({e.EventPosition[0][i], e.EventDistance[0][i] * 1000.0, e.EventLoss[0][i],
                           e.EventReflectance[0][i], e.EventAvgLoss[0][i], e.EventFlags[0][i],
                           e.EventType[0][i]});
    }
}

RoadTest NewTest(const RoadLink& link, uint16_t moduleSlot, bool automatic) {
    RoadTest t;
    // Only the address is kept, so the caller's link must outlive the returned test.
    t.link = &link;
    t.nm = NmOf(moduleSlot);
    t.automatic = automatic;
    t.title = (automatic ? "automatic " : "averaged ") + std::to_string(t.nm) + " nm";
    return t;
}

} // namespace

RoadTest RunAutomatic(const RoadLink& link, uint16_t moduleSlot) {
    RoadTest t = NewTest(link, moduleSlot, true);
    BoardRoad board(link.link);
    board.Start(kModeAutomatic, moduleSlot);
    int32_t stage = 0;
    // A stage above kAutoLastStage leaves the loop, but only kAutoStageEnd counts as finished.
    // After any other outcome the trace stays zeroed and the found list empty.
    for (int n = 0; stage <= kAutoLastStage && n < kMaxStages; ++n) {
        stage = AutoTestStep(*board.engine, stage);
        ce::Sleep(kStageTickMs);
    }
    t.finished = stage == kAutoStageEnd;
    if (t.finished) {
        AnalyseAndKeep(*board.engine, t);
    }
    return t;
}

RoadTest RunAveraged(const RoadLink& link, uint16_t moduleSlot, const AveragedSetting& s) {
    RoadTest t = NewTest(link, moduleSlot, false);
    BoardRoad board(link.link);
    // These must be set after BoardRoad is built, since its constructor puts TestParameters back
    // to defaults, and before Start, which takes the point spacing and programs the bias.
    TestParameters.RangeIndex = s.range;
    TestParameters.PulseIndex = s.pulseIndex;
    TestParameters.AttenuationIndex = s.attenuation;
    TestParameters.AverageCount = s.averageCount;
    board.Start(kModeAverage, moduleSlot);
    if (board.engine->RunTestAcquisition(0) != 1) {
        return t;
    }
    uint16_t result = kStepContinue;
    for (int n = 0; result == kStepContinue && n < kMaxSteps; ++n) {
        result = AveragedTestStep(*board.engine);
        ce::Sleep(kStepTickMs);
    }
    t.finished = result == kStepDone;
    if (t.finished) {
        AnalyseAndKeep(*board.engine, t);
    }
    return t;
}

AveragedSetting UsualAveragedSetting(double lengthM) {
    // Pulse by range: 30 ns on 2 km and shorter, up to 10 us on 256 km.
    constexpr uint16_t kPulseOfRange[kRangeIndexCount] = {3, 3, 3, 5, 6, 8, 10, 11, 13, 14};
    // The search starts at range 1, so range 0 is never returned. It stops at the first range
    // spanning 1.5 times the fibre, 15 km for a 10 km one, or at the last range if none is long
    // enough.
    uint16_t range = 1;
    while (range + 1 < kRangeIndexCount &&
           kTracePoints *
                   PointSpacingFor(kWavelengthCode1550, range, TestParameterSet{}.GroupIndexTable) <
               1.5 * lengthM) {
        ++range;
    }
    const uint16_t pulse = kPulseOfRange[range];
    // The gain a technician leaves for the pulse: full gain for the wide pulses, which the
    // near-end passes join behind a narrower one.
    const uint16_t attenuation = pulse >= 11 ? 0 : pulse >= 8 ? 1 : 3;
    // Range 4 gives pulse 6 and attenuation 3, range 6 gives pulse 10 and attenuation 1, range 7
    // gives pulse 11 and attenuation 0. The final 5 is the average count.
    return {range, pulse, attenuation, 5};
}

} // namespace road
