#pragma once

#include "acquisition/TraceData.h"
#include "analysis/AnalysisSettings.h"
#include "analysis/TraceAnalyzer.h"

#include <cstdint>

// What one analysis of a trace slot needs, taken explicitly so the main window's command is a
// one-line call and tests can drive it without the globals.
struct AnalysisRequest {
    const TraceSlot* Samples = nullptr; // the raw trace of the slot
    int Slot = 0;                       // trace slot 0..3 whose EventTable row is filled
    double Spacing = 0.0;               // metres per sample (see AnalysisSpacing)
    int WavelengthCode = 1;
    int RangeIndex = 0;
    int PulseIndex = 0;
    int PulseNs = 0;         // the pulse width of PulseIndex
    double LossFactor = 1.0; // the Loss.cfg entry for wavelength and pulse, as stored
    // How each stretch of the trace was acquired; unknown (count 0) for a trace from a file,
    // whose one pulse then stands for the whole trace.
    TraceMakeup Makeup;
    AnalysisSettings Settings;
};

inline constexpr uint16_t kDataSourceFile = 2;

// The spacing of the trace: a loaded standard file's own data spacing (in 1e-6 m), else the
// point spacing of the current settings.
double AnalysisSpacing(uint16_t dataSource, int32_t loadedFileIsStandard, uint32_t fileSpacing,
                       double pointSpacing);

// A loss factor outside 0.5..1.5 (or not a number) is a calibration fault and counts as 1.0.
float UsableLossFactor(double factor);

// Long ranges with wider pulses run both detection passes and the merge.
inline constexpr bool IsLongPath(int rangeIndex, int pulseIndex) {
    return rangeIndex >= 1 && pulseIndex >= 2;
}

// Analyses one trace slot with the engine and leaves the result in its EventTable row, sets
// EventsFound and MetresPerSample. Returns 1 when the trace was analysed; 0 when it was refused
// (no trace, bad slot, or a spacing of 0, negative or not finite), with the slot left empty.
int AnalyseCurrentTrace(TraceAnalyzer& engine, const AnalysisRequest& request);

// Measures the engine's EventList again after the user added, moved or deleted an event: in the
// same way the analysis of the trace measured it, so that the events the edit did not touch keep
// their values, and without deleting any. Fills the slot's EventTable row and EventsFound;
// returns 0 when the request is refused (as AnalyseCurrentTrace).
int RemeasureEditedEvents(TraceAnalyzer& engine, const AnalysisRequest& request);

// The long path's post-processing over the engine's EventList and ManualMarks and the raw trace.
void MergeEventCandidates(TraceAnalyzer& engine, const TraceSlot& raw,
                          const AnalysisRequest& request);
void FindSaturatedReflections(TraceAnalyzer& engine, const TraceSlot& raw, int rangeIndex,
                              int wavelengthCode, double spacing);
// Cuts the list at the fibre end and returns the end it found (16284 when the trace never falls
// to the end-loss threshold).
int FindFibreEnd(TraceAnalyzer& engine, const TraceSlot& raw, int rangeIndex,
                 float endLossThreshold);
// When the backscatter goes on well past the last event and then sinks into the noise at the
// fibre end found (a far end beyond the dynamic range), the end of the signal is the fibre end:
// without it the last real event, a splitter say, would be measured as the end with no loss.
void AppendSignalEnd(TraceAnalyzer& engine, const TraceSlot& raw, int end, int rangeIndex,
                     float endLossThreshold, int pulseNs, double spacing);

// How a slot's trace was acquired: the acquisition's record of the slot, unknown for a trace
// read from a file; the shown trace's is that of `CurrentTrace`.
TraceMakeup SlotTraceMakeup(int slot, uint16_t dataSource);
TraceMakeup CurrentTraceMakeup(uint16_t dataSource);

// The request for one slot's trace measured at `wavelengthCode` with `spacing`, with the range,
// pulse, loss factor and thresholds of the test parameters and the slot's own makeup.
AnalysisRequest SlotAnalysisRequest(int slot, uint16_t wavelengthCode, double spacing,
                                    uint16_t dataSource);

// The request for the shown trace from the instrument's globals (CurrentTrace, the test
// parameters, LossFactorTable, the point spacing) and the file-loading state the caller holds.
AnalysisRequest CurrentAnalysisRequest(uint16_t dataSource, int32_t loadedFileIsStandard,
                                       uint32_t fileSpacing);
