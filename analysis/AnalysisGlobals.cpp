/*
 * Gathers the instrument's globals into one AnalysisRequest. CurrentAnalysisRequest picks the
 * shown slot, its wavelength and spacing and hands them to SlotAnalysisRequest, which adds range,
 * pulse, loss factor, thresholds and makeup. Settings are copied, but Samples points into
 * TraceSamples, so a request sees later changes to that slot.
 */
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

TraceMakeup SlotTraceMakeup(int slot, uint16_t dataSource) {
    // The slot test guards the index below; the empty makeup has count 0, so one pulse stands for
    // the whole trace.
    if (dataSource == kDataSourceFile || !IsTraceSlot(slot)) {
        return {};
    }
    return TraceMakeups[slot];
}

TraceMakeup CurrentTraceMakeup(uint16_t dataSource) {
    return SlotTraceMakeup(CurrentTrace, dataSource);
}

AnalysisRequest SlotAnalysisRequest(int slot, uint16_t wavelengthCode, double spacing,
                                    uint16_t dataSource) {
    AnalysisRequest r;
    r.Slot = slot;
    // A bad slot leaves Samples null, which the analysis refuses as no trace.
    r.Samples = IsTraceSlot(slot) ? &TraceSamples[slot] : nullptr;
    r.Spacing = spacing;
    r.WavelengthCode = wavelengthCode;
    r.RangeIndex = TestParameters.RangeIndex;
    r.PulseIndex = TestParameters.PulseIndex;
    // Both indexes are checked before a table is read: an unknown pulse gives 0 ns, and either one
    // unknown gives the neutral factor 1.0.
    const bool knownCode = wavelengthCode < kWavelengthCodeCount;
    const bool knownPulse = TestParameters.PulseIndex < kPulseIndexCount;
    r.PulseNs = knownPulse ? PulseWidthNs[TestParameters.PulseIndex] : 0;
    r.LossFactor =
        knownCode && knownPulse ? LossFactorTable[wavelengthCode][TestParameters.PulseIndex] : 1.0;
    r.Settings = ReadAnalysisSettings();
    r.Makeup = SlotTraceMakeup(slot, dataSource);
    return r;
}

AnalysisRequest CurrentAnalysisRequest(uint16_t dataSource, int32_t loadedFileIsStandard,
                                       uint32_t fileSpacing) {
    return SlotAnalysisRequest(
        CurrentTrace, TestParameters.WavelengthCode,
        AnalysisSpacing(dataSource, loadedFileIsStandard, fileSpacing, PointSpacing()),
        dataSource);
}
