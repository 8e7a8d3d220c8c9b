#pragma once

#include "acquisition/AutoTest.h"
#include "acquisition/TestSteps.h"
#include "analysis/AnalysisDriver.h"
#include "settings/ParameterRules.h"
#include "tests/acquisition/AcquisitionHarness.h"

#include <gtest/gtest.h>
#include <memory>

// An averaged test at the given settings run on the simulated board, then the analysis of the
// shown trace as the main window runs it.
inline void RunAveragedAndAnalyse(AcquisitionHarness& h, uint16_t slot, uint16_t range,
                                  uint16_t pulse, uint16_t attenuation, uint16_t averages) {
    TestParameters.MeasureMode = kModeAverage;
    TestParameters.WavelengthMask = static_cast<uint16_t>(1U << slot);
    TestParameters.WavelengthCode = ModuleWavelengths[slot];
    TestParameters.TraceCount = 1;
    TestParameters.RangeIndex = range;
    TestParameters.PulseIndex = pulse;
    TestParameters.AttenuationIndex = attenuation;
    TestParameters.AverageCount = averages;
    CurrentTrace = 0;
    MetresPerSample = PointSpacing();
    h.engine->WriteRegister(reg::kReceiver, kReceiverFrontEnd);
    h.engine->SetBiasVoltageDac();
    ASSERT_EQ(h.engine->RunTestAcquisition(0), 1);
    uint16_t result = kStepContinue;
    for (int n = 0; result == kStepContinue && n < 200; ++n) {
        result = AveragedTestStep(*h.engine);
        ce::Sleep(40);
    }
    ASSERT_EQ(result, kStepDone);
    auto analyzer = std::make_unique<TraceAnalyzer>();
    ASSERT_EQ(AnalyseCurrentTrace(*analyzer, CurrentAnalysisRequest(0, 0, 0)), 1);
}

// The automatic test run on the simulated board as its 350 ms timer runs it, then the analysis
// of the shown trace as the main window runs it.
inline void RunAutomaticAndAnalyse(AcquisitionHarness& h, uint16_t slot) {
    TestParameters.MeasureMode = kModeAutomatic;
    TestParameters.WavelengthMask = static_cast<uint16_t>(1U << slot);
    TestParameters.WavelengthCode = ModuleWavelengths[slot];
    CurrentTrace = 0;
    int32_t stage = 0;
    for (int n = 0; stage <= kAutoLastStage && n < 40; ++n) {
        stage = AutoTestStep(*h.engine, stage);
        ce::Sleep(350);
    }
    ASSERT_EQ(stage, kAutoStageEnd);
    auto analyzer = std::make_unique<TraceAnalyzer>();
    ASSERT_EQ(AnalyseCurrentTrace(*analyzer, CurrentAnalysisRequest(0, 0, 0)), 1);
}
