/*
 * Drives OtdrTestControl against a simulated board and a recording host, and checks what a press
 * of the test button leaves behind. The same toggle starts or stops a test depending on global
 * state, so the tests either start one for real or set flags such as TestRunning by hand before
 * the press. Results are read from three places: the globals, the board's registers and the calls
 * the host recorded. The light alarm log and the captions are tested directly, without the
 * control.
 */
#include "acquisition/LightAlarm.h"
#include "acquisition/TestCaptions.h"
#include "acquisition/TestSteps.h"
#include "settings/SettingsFiles.h"
#include "tests/acquisition/AcquisitionHarness.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Size of the alarm log on the host's disk. An unmapped path and a missing file both give 0, and
// the error_code overload keeps a missing file from throwing, so the caller's size check fails
// instead.
std::uintmax_t AlarmFileSize() {
    std::string host;
    if (!ce::MapPath(kAlarmInfoPath, &host)) {
        return 0;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(host, ec);
    return ec ? 0 : size;
}

struct Refusal {
    const char* scenario;
    dev::BoardOptions options;
    uint32_t message;
    int32_t remoteCode;
    bool alarm;
};

// The refusals come from different stages of the start: opening the board, reading its words,
// looking for light, and the first shot of the test. The last two columns are the code the remote
// variant answers with and whether the light alarm log gets an entry.
std::vector<Refusal> Refusals() {
    dev::BoardOptions openFails;
    openFails.faults.openFails = true;
    dev::BoardOptions circuitry;
    circuitry.faults.allWordsFfff = true;
    dev::BoardOptions live;
    live.liveLight = true;
    dev::BoardOptions silent;
    silent.faults.done = dev::DoneFault::FailAfter;
    silent.faults.failAfter = 1; // the dark shot completes, the test's first shot does not
    return {
        {"open fails", openFails, 2, 11, false},
        {"circuitry", circuitry, 3, 12, false},
        {"live light", live, 6, 14, true},
        {"start fails", silent, 3, 12, false},
    };
}

TEST(OtdrTestControl, RefusedStartsAnswerWithTheirMessage) {
    // Variant 1 answers a refusal with a remote code, variant 2 with a message box. The harness is
    // rebuilt for each case, so the alarm count starts afresh and an alarm case must end at
    // exactly 1.
    for (uint32_t variant : {2u, 1u}) {
        for (const Refusal& r : Refusals()) {
            AcquisitionHarness h(dev::DefaultFibreLink(), r.options);
            ProductVariant = variant;
            RecordingHost host;
            OtdrTestControl control(*h.engine, host);
            control.ToggleOtdrTest();

            SCOPED_TRACE(std::string(r.scenario) + (variant == 1 ? ", remote" : ""));
            EXPECT_EQ(MessageId, r.message);
            if (variant == 1) {
                EXPECT_TRUE(host.messageBoxes.empty()) << "no box on the remote variant";
                EXPECT_EQ(host.remoteAnswers, std::vector<int32_t>{r.remoteCode});
            } else {
                EXPECT_EQ(host.messageBoxes, std::vector<uint32_t>{r.message});
                EXPECT_TRUE(host.remoteAnswers.empty());
            }
            EXPECT_EQ(TestRunning, 0);
            EXPECT_EQ(TestSessionActive, 0);
            EXPECT_FALSE(host.buttonRunning) << "the test button is back to Test";
            EXPECT_FALSE(host.testing);
            // Message 3 stands for two refusals, so the scenario name has to tell them apart. When
            // only the first shot fails, no failed diagnosis is expected here.
            if (r.message != 3 || std::string(r.scenario) == "circuitry") {
                EXPECT_EQ(host.diagnoses, std::vector<uint16_t>{kDiagnosisFailed});
            }
            EXPECT_EQ(LightAlarmCount, r.alarm ? 1 : 0);
            if (r.alarm) {
                EXPECT_GT(LightAlarmLevels[0], 0xE000);
                // The file has this size with one entry as well as with a full log, so its length
                // says nothing about the number of alarms.
                EXPECT_EQ(AlarmFileSize(), 804u);
                EXPECT_EQ(h.Board().RegisterValue(reg::kReceiver), 0) << "receiver off again";
            }
        }
    }
}

TEST(OtdrTestControl, AveragedStartAndStop) {
    AcquisitionHarness h;
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.WavelengthMask = 2; // the module's 1550 nm
    RecordingHost host;
    OtdrTestControl control(*h.engine, host);
    // Leftovers in a slot and an event count this one-wavelength test does not use show that the
    // start clears everything, not just trace 0.
    TraceSamples[3].fill(5);
    EventTable.EventCount[2] = 4;

    control.ToggleOtdrTest();
    EXPECT_EQ(TestRunning, 1);
    EXPECT_EQ(TestSessionActive, 1);
    EXPECT_TRUE(host.buttonRunning);
    EXPECT_TRUE(host.testing);
    EXPECT_EQ(TestParameters.WavelengthCode, kWavelengthCode1550);
    EXPECT_EQ(CurrentTrace, 0);
    EXPECT_EQ(TraceSamples[3][100], 0) << "every slot cleared at the start";
    EXPECT_EQ(EventTable.EventCount[2], 0);
    EXPECT_GT(MetresPerSample, 0.0);
    EXPECT_EQ(BoardControlBits & kControlTestRunning, kControlTestRunning);
    EXPECT_EQ(h.Board().RegisterValue(reg::kControl), static_cast<uint16_t>(BoardControlBits));

    EXPECT_EQ(AveragedTestStep(*h.engine), kStepContinue);

    // All four low bits are set before the stop, which must bring 1111 down to 1010: bits 0 and 2
    // are cleared, 1 and 3 survive. The register has to follow the global.
    BoardControlBits |= 0x0F;
    control.ToggleOtdrTest();
    EXPECT_EQ(TestRunning, 0);
    EXPECT_EQ(TestSessionActive, 0);
    EXPECT_EQ(TestProgress, -1);
    EXPECT_EQ(host.autoStage, kNoAutoStage);
    EXPECT_FALSE(host.buttonRunning);
    EXPECT_FALSE(host.testing);
    EXPECT_EQ(BoardControlBits, 0x0A);
    EXPECT_EQ(h.Board().RegisterValue(reg::kControl), 0x0A);
    EXPECT_EQ(h.Board().RegisterValue(reg::kReceiver), 0);
    EXPECT_EQ(host.killedTimers, std::vector<uint32_t>{kFibreCheckTimer});
}

TEST(OtdrTestControl, AutomaticStartArmsTheFibreCheck) {
    for (uint32_t variant : {2u, 1u}) {
        AcquisitionHarness h;
        ProductVariant = variant;
        TestParameters.MeasureMode = kModeAutomatic;
        RecordingHost host;
        OtdrTestControl control(*h.engine, host);
        control.ToggleOtdrTest();
        EXPECT_EQ(TestRunning, 0) << "the timer starts the acquisition";
        EXPECT_EQ(TestSessionActive, 1);
        EXPECT_EQ(TestProgress, 0);
        EXPECT_EQ(host.autoPrep, 0);
        ASSERT_EQ(host.armedTimers.size(), 1u);
        EXPECT_EQ(host.armedTimers[0].first, kFibreCheckTimer);
        EXPECT_EQ(host.armedTimers[0].second, variant == 1 ? 300u : 1000u);
        // Still preparing: a second press stops it.
        TestSessionActive = 0;
        // With TestRunning and TestSessionActive both 0, the progress of 30 marks a preparation
        // under way, and the press must stop it instead of starting another.
        TestProgress = 30;
        control.ToggleOtdrTest();
        EXPECT_EQ(TestProgress, -1);
        EXPECT_FALSE(host.buttonRunning);
    }
}

TEST(OtdrTestControl, WavelengthCountAndFirstWavelength) {
    struct Case {
        uint16_t mask;
        uint16_t count;
        uint16_t code;
    };
    // The module offers 1310 and 1550 nm in slots 0 and 1.
    const Case cases[] = {{0b0001, 1, kWavelengthCode1310},
                          {0b0011, 2, kWavelengthCode1310},
                          {0b0010, 1, kWavelengthCode1550},
                          {0b1111, 1, kWavelengthCode1310},
                          {0b0000, 0, kWavelengthCode1310}};
    for (const Case& c : cases) {
        AcquisitionHarness h;
        TestParameters.WavelengthMask = c.mask;
        TestParameters.MeasureMode = kModeAutomatic;
        AcquisitionInhibit = 1; // prepare only
        RecordingHost host;
        host.eventMapExists = true;
        OtdrTestControl control(*h.engine, host);
        control.Start();
        EXPECT_EQ(TestParameters.TraceCount, c.count) << c.mask;
        EXPECT_EQ(TestParameters.WavelengthCode, c.code) << c.mask;
        EXPECT_TRUE(host.armedTimers.empty()) << "an inhibited start starts nothing";
        // One event map per selected slot that the module offers: the & 3 drops slots 2 and 3, so
        // mask 1111 gives two codes although its TraceCount is 1.
        EXPECT_EQ(host.eventMapCodes.size(), static_cast<size_t>(std::popcount(c.mask & 3u)));
    }
}

TEST(OtdrTestControl, StopAtTheShortestRangeSmoothsTheTrace) {
    for (uint16_t range : {0, 1}) {
        AcquisitionHarness h;
        TestParameters.RangeIndex = range;
        // Setting the flag by hand makes the press a stop without any acquisition, so the trace
        // below is exactly what the stop works on.
        TestRunning = 1;
        TraceSamples[0].fill(0);
        // A single spike among zeros cannot survive smoothing unchanged, so its value alone shows
        // whether the filter ran: it must at range 0 and must not at range 1.
        TraceSamples[0][5000] = 1000;
        RecordingHost host;
        OtdrTestControl control(*h.engine, host);
        control.ToggleOtdrTest();
        EXPECT_EQ(TraceSamples[0][5000] != 1000, range == 0) << range;
    }
}

TEST(OtdrTestControl, RemoteStopSendsTheResult) {
    AcquisitionHarness h;
    TestRunning = 1;
    RecordingHost host;
    host.remoteServer = true;
    // The stop is asked for by a remote client that still waits for its reply. It must get one
    // final result, and the analysis display and the wake must each happen once.
    host.replyPending = 1;
    host.stopKind = 2;
    OtdrTestControl control(*h.engine, host);
    control.ToggleOtdrTest();
    EXPECT_EQ(host.traceResults, std::vector<uint32_t>{kRemoteFinalResult});
    EXPECT_EQ(host.analysisShown, 1);
    EXPECT_EQ(host.wakes, 1);
}

TEST(LightAlarm, TheLogKeepsTheLastHundred) {
    AcquisitionHarness h;
    // One entry more than the log holds: levels 0xE001 to 0xE065 go in, 0xE001 falls out and the
    // others move down by one.
    for (int32_t i = 0; i < 101; ++i) {
        LogDeviceError(0xE001 + i);
    }
    EXPECT_EQ(LightAlarmCount, 100);
    EXPECT_EQ(LightAlarmLevels[0], 0xE002) << "the oldest entry is dropped";
    EXPECT_EQ(LightAlarmLevels[99], 0xE001 + 100);
    EXPECT_EQ(AlarmFileSize(), 804u);
    // A count read from a damaged file never lets an entry land outside the log.
    LightAlarmCount = 250;
    LogDeviceError(0xF000);
    // 250 is taken as a full log of 100, so the oldest entry goes and the new one lands at index
    // 99.
    EXPECT_EQ(LightAlarmCount, 100);
    EXPECT_EQ(LightAlarmLevels[99], 0xF000);
    // A negative count is taken as an empty log, so the entry goes to index 0 and the count
    // becomes 1.
    LightAlarmCount = -7;
    LogDeviceError(0xF001);
    EXPECT_EQ(LightAlarmCount, 1);
    EXPECT_EQ(LightAlarmLevels[0], 0xF001);
}

TEST(TestCaptions, ByLanguage) {
    AcquisitionHarness::ResetGlobals();
    // Language 2 takes its captions from this table. Only two entries are filled, which is why its
    // button caption is expected to be empty. Language 7 is unknown and falls back to English.
    ResourceTextTable[233] = "Prueba";
    ResourceTextTable[229] = "Modo: Pr.";
    struct Case {
        int16_t language;
        std::string button;
        std::string testing;
        std::string average;
    };
    const Case cases[] = {{0, "停 止", "测试中...", "测量模式:平均"},
                          {1, "Stop", "Testing ...", "Mode: Av."},
                          {2, "", "Prueba ...", "Modo: Pr."},
                          {7, "Stop", "Testing ...", "Mode: Av."}};
    for (const Case& c : cases) {
        UiLanguage = c.language;
        EXPECT_EQ(TestButtonCaption(true), c.button);
        EXPECT_EQ(TestingCaption(), c.testing);
        EXPECT_EQ(ModeCaption(kModeAverage), c.average);
        // An unknown mode gives an empty caption in every language, not the text of some other
        // mode.
        EXPECT_EQ(ModeCaption(9), "");
    }
    UiLanguage = 1;
    EXPECT_EQ(TestButtonCaption(false), "Test");
    EXPECT_EQ(SaveFileCaption(), "Save file:");
    // The table is global, so the Spanish texts are removed before another test can read them.
    ResourceTextTable = {};
}

} // namespace
