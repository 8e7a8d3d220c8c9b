#pragma once

#include "acquisition/TraceData.h"
#include "analysis/EventTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The traces of the last load and their test settings, one entry per trace slot. The load of a
// ".sor" set fills it from the files; the older binary trace files carry its header as such.
// The main window holds one; a load fills a fresh one and replaces it only when the whole set
// has been read.

inline constexpr size_t kLoadedHeaderBytes = 126;
inline constexpr size_t kLoadedEventBlockBytes = 4802;

struct LoadedEventBlock {
    uint16_t count = 0;
    std::array<uint16_t, kMaxEvents> position{};
    std::array<uint16_t, kMaxEvents> type{};
    std::array<float, kMaxEvents> distance{};       // km
    std::array<float, kMaxEvents> attenuation{};    // dB/km
    std::array<float, kMaxEvents> loss{};           // dB
    std::array<float, kMaxEvents> reflectance{};    // dB
    std::array<float, kMaxEvents> cumulativeLoss{}; // dB
    // EventFlags of the analysis; not in the older file, whose events stand as stored.
    std::array<uint8_t, kMaxEvents> flags{};
};

struct LoadedTraceRecord {
    // The 126-byte header, in its stored order.
    uint16_t measureMode = 0;
    uint16_t readoutMode = 0;
    uint16_t traceCount = 0;
    std::array<uint16_t, kTraceSlots> wavelengthCode{};
    uint16_t rangeIndex = 0;
    uint16_t testOption = 0;
    uint16_t averageCount = 0;
    uint16_t autoAverageCount = 0;
    uint16_t accumulationCount64 = 0; // accumulation count / 64
    uint16_t pulse = 0;               // index into PulseWidthNs, or ns when pulseInNs is 1
    uint16_t attenuationIndex = 0;
    uint16_t distanceUnit = 0;
    std::array<int32_t, kTraceSlots> groupIndex{}; // x 100000
    uint16_t cursorA = 0;                          // sample index
    uint16_t cursorB = 0;
    int32_t testTime = 0; // seconds since 1 January 1970
    int32_t pulseInNs = 0;
    std::array<int32_t, kTraceSlots> hasEvents{};
    std::array<uint32_t, kTraceSlots> spacing{}; // micrometres per sample

    std::array<LoadedEventBlock, kTraceSlots> events;
    std::array<TraceSlot, kTraceSlots> samples{};
};

// File kinds of a load.
inline constexpr int32_t kFileKindOlderBinary = 0;
inline constexpr int32_t kFileKindSor = 1;

// Older binary trace files: u32 version, the header, trace count x 16384 samples, then the
// event block of every trace flagged with events.
inline constexpr uint32_t kOlderVersionFirst = 201201;
inline constexpr uint32_t kOlderVersionEnd = 210013; // first version not accepted
inline constexpr size_t kOlderMinimumBytes = 32898;

// Message numbers of a failed load: the file cannot be read, or it is no usable data file.
inline constexpr int kMessageFileUnreadable = 11;
inline constexpr int kMessageNotDataFile = 13;

// 1 when the bytes begin with the map block's id "Map", else 0.
int IsMapBlock(std::span<const uint8_t> firstBytes);

// Parses an older binary trace file into `out` (replaced as a whole): 0, or
// kMessageNotDataFile when it is short, of another version, claims
// more traces or events than it can hold, or places an event outside the trace.
int ReadOlderTraceFile(std::span<const uint8_t> bytes, LoadedTraceRecord& out);
