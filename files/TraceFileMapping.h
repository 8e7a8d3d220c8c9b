#pragma once

#include "files/LoadedTraceRecord.h"
#include "files/SorRecord.h"

#include <cstdint>
#include <span>
#include <string>

// Between the instrument's state and the trace-file records, both ways. The main window's
// operations of the same names call these with its members; everything else they touch is
// the shared globals listed with each function.

// What the save takes from the main window besides the globals.
struct TraceSaveContext {
    const LoadedTraceRecord* loaded = nullptr; // the last load, for its spacing
    int32_t fileKind = kFileKindSor;           // kind of the last load
    uint16_t cursorA = 0;                      // samples of the trace graph pane's cursors
    uint16_t cursorB = 0;
};

// What an applied load hands back to the main window and its trace graph pane.
struct LoadedTraceView {
    bool cursorsSet = false; // the file carried cursor positions
    uint16_t cursorA = 0;
    uint16_t cursorB = 0;
    uint32_t testTime = 0;
};

// Acquisition range of a slot in 100 ps: the loaded trace's own spacing when the traces came
// from a ".sor" file, else the point spacing of the settings. Sets MetresPerSample to it.
uint32_t AcquisitionRangeTime(int slot, uint16_t wavelengthCode, const TraceSaveContext& context);

// Fills the record for the file of one trace slot: FreeArrays, SetDefaults and SetDataPoints
// come first (the caller's). Reads TestParameters, PulseWidthNs, EventTable, UiLanguage,
// AccumulationCount and DataSource; writes MetresPerSample and normalises TraceHeaderFields
// (fibre type, data flag, user-offset time) as stored in the file. Returns 1.
int FillTraceFileRecords(SorRecord& record, int slot, uint16_t wavelengthCode, uint32_t timeStamp,
                         const TraceSaveContext& context);

// Metres per trace sample of a read ".sor" file: the time of 16384 samples in its range; when
// its own sample spacing and point count describe a trace of another length (files of other
// makers store a nominal range), those.
double FileMetresPerSample(const SorFxdParams& fxd, uint32_t pointCount, uint32_t groupIndex);

// Converts a read ".sor" file into trace slot k of `loaded`: samples, wavelength code, group
// index, range, pulse, spacing and events. 0, or -1 when the file cannot be shown: no data
// points, a spacing of 0 or beyond any range, more than 200 events, an event past the trace.
int ConvertSorToLoadedTrace(const SorRecord& record, int slot, LoadedTraceRecord& loaded);

// Reads the files of one multi-wavelength set (the first file is trace 1) and converts them.
// On success `record` holds the first file, `loaded` the whole set, and 0 is returned; on any
// failure both are left as they were and kMessageFileUnreadable is returned.
int LoadSorTraceSet(std::span<const std::string> paths, SorRecord& record,
                    LoadedTraceRecord& loaded);
// The same over files already in memory (the first is trace 1).
int LoadSorTraceSetFromBytes(std::span<const std::span<const uint8_t>> files, SorRecord& record,
                             LoadedTraceRecord& loaded);

// Applies a successful load: copies the samples into TraceSamples, sets the test parameters
// (through ApplyTraceFileParameters or RestoreParametersFromFile), EventTable, DataSource,
// LoadedHasEvents. Returns 0.
int ApplyLoadedTrace(const LoadedTraceRecord& loaded, const SorRecord& record, int32_t fileKind,
                     LoadedTraceView& view);

// The parameter part of the apply for a ".sor" set, from the set and its first file: TraceCount,
// WavelengthCode, CurrentTrace, GroupIndexTable, DistanceUnit, RangeIndex, MetresPerSample,
// PulseIndex, EventTable, MeasureMode, AverageCount or AutoAverageCount, ReadoutMode,
// TestStartOption, AccumulationCount, AttenuationIndex.
void ApplyTraceFileParameters(const LoadedTraceRecord& loaded, const SorRecord& record,
                              LoadedTraceView& view);

// The parameter part of the apply for an older binary file, from its header; every value out
// of range is replaced by its default.
void RestoreParametersFromFile(const LoadedTraceRecord& loaded, LoadedTraceView& view);
