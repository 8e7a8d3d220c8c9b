#include "analysis/AnalysisDriver.h"
#include "analysis/AnalysisSettings.h"
#include "app/Globals.h"
#include "settings/CalibrationTables.h"
#include "settings/ParameterRules.h"
#include "settings/TestParameters.h"

AnalysisSettings ReadAnalysisSettings() {
    AnalysisSettings s;
    s.HelixFactor = TestParameters.HelixFactor;
    s.EventLossThreshold = TestParameters.EventLossThreshold;
    s.LossMarkThreshold = TestParameters.LossMarkThreshold;
    s.EndLossThreshold = TestParameters.EndLossThreshold;
    s.ReturnLossThreshold = TestParameters.ReturnLossThreshold;
    s.SplitterTyping = TestParameters.SplitterTyping;
    s.SplitterLossIndex = TestParameters.SplitterLossIndex;
    s.AttenuationIndex = TestParameters.AttenuationIndex;
    return s;
}

TraceMakeup CurrentTraceMakeup(uint16_t dataSource) {
    if (dataSource == kDataSourceFile || !IsTraceSlot(CurrentTrace)) {
        return {};
    }
    return TraceMakeups[CurrentTrace];
}

AnalysisRequest CurrentAnalysisRequest(uint16_t dataSource, int32_t loadedFileIsStandard,
                                       uint32_t fileSpacing) {
    AnalysisRequest r;
    r.Slot = CurrentTrace;
    r.Samples = IsTraceSlot(CurrentTrace) ? &TraceSamples[CurrentTrace] : nullptr;
    r.Spacing = AnalysisSpacing(dataSource, loadedFileIsStandard, fileSpacing, PointSpacing());
    r.WavelengthCode = TestParameters.WavelengthCode;
    r.RangeIndex = TestParameters.RangeIndex;
    r.PulseIndex = TestParameters.PulseIndex;
    const bool knownCode = TestParameters.WavelengthCode < kWavelengthCodeCount;
    const bool knownPulse = TestParameters.PulseIndex < kPulseIndexCount;
    r.PulseNs = knownPulse ? PulseWidthNs[TestParameters.PulseIndex] : 0;
    r.LossFactor = knownCode && knownPulse
                       ? LossFactorTable[TestParameters.WavelengthCode][TestParameters.PulseIndex]
                       : 1.0;
    r.Settings = ReadAnalysisSettings();
    r.Makeup = CurrentTraceMakeup(dataSource);
    return r;
}
