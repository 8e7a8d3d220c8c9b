#pragma once

#include "acquisition/TraceData.h"

#include <array>
#include <cstdint>
#include <string>

// The result of the trace analysis: per trace slot up to 200 events in parallel arrays. Written
// by the event measurement (and by loading a trace file), read by the views, the ".sor" writer and
// the remote replies. EventCount bounds every per-event array; entries past it are not meaningful.

inline constexpr int kMaxEvents = 200;
inline constexpr int kFitRangeFields = 5;

// An event position list: element 0 holds the count, elements 1..count ascending sample
// positions with bit 15 marking a reflective event. The count never exceeds kMaxListedEvents.
inline constexpr int kEventListSize = 200;
inline constexpr int kMaxListedEvents = kEventListSize - 1;
inline constexpr uint16_t kReflectiveFlag = 0x8000;
inline constexpr uint16_t kPositionMask = 0x7FFF;
using EventPositionList = std::array<uint16_t, kEventListSize>;

inline constexpr int ListedPosition(uint16_t entry) {
    return entry & kPositionMask;
}
inline constexpr bool IsReflectiveEntry(uint16_t entry) {
    return (entry & kReflectiveFlag) != 0;
}

enum class EventTypeCode : uint16_t {
    Down = 0,     // a loss event
    Up = 1,       // a gain
    Reflect = 2,  // a reflective event
    Splitter = 3, // a loss above the splitter threshold
};

// The ".sor" key-event and protocol texts of each code, in code order.
inline constexpr std::array<const char*, 4> kEventTypeNames = {"Down", "Up", "Reflect", "Splitter"};

// Bits of EventFlags.
enum EventFlag : uint8_t {
    // The reflection's peak holds the receiver's full scale: its reflectance is only a bound,
    // the true value lies above (is stronger than) the stored one.
    ReflectanceIsBound = 1,
    // The section before the event holds too few clean samples for its attenuation: shown as
    // dashes; the stored value is 0.
    AttenuationNotMeasured = 2,
};

// Fit-range fields: start and end of the line before the event, start and end of the line after
// it, and the event position.
enum FitRangeField : int {
    FitBeforeStart = 0,
    FitBeforeEnd = 1,
    FitAfterStart = 2,
    FitAfterEnd = 3,
    FitEventPosition = 4,
};

// A wavelength code that no analysis has stored yet.
inline constexpr int16_t kNoAnalysedWavelength = -1;

struct EventTableData {
    template <typename T>
    using PerEvent = std::array<std::array<T, kMaxEvents>, kTraceSlots>;

    std::array<uint16_t, kTraceSlots> EventCount{};
    PerEvent<uint16_t> EventPosition{};    // sample index, no reflective flag
    PerEvent<EventTypeCode> EventType{};   // see EventTypeCode
    PerEvent<float> EventDistance{};       // km from the start of the trace
    PerEvent<float> EventAvgLoss{};        // dB/km of the section ending at the event
    PerEvent<float> EventLoss{};           // dB, positive = loss; 0 for the last event
    PerEvent<float> EventReflectance{};    // dB magnitude, 0 when not reflective
    PerEvent<float> EventCumulativeLoss{}; // dB from the start to just after the event
    PerEvent<std::array<uint32_t, kFitRangeFields>> EventFitRanges{};
    // What a value stands for beyond its number (EventFlag bits): a reflectance that is only a
    // bound, a section attenuation that could not be measured.
    PerEvent<uint8_t> EventFlags{};

    // Wavelength code (0..11) the slot's events were measured at, so a later re-measurement
    // after an edit uses the slot's own constants even when another wavelength is selected.
    std::array<int16_t, kTraceSlots> AnalysedWavelengthCode{
        kNoAnalysedWavelength, kNoAnalysedWavelength, kNoAnalysedWavelength, kNoAnalysedWavelength};
};

extern EventTableData EventTable;

// 1 when the last analysis of the shown trace left at least one event; the views draw event
// marks only while it is 1.
extern int32_t EventsFound;

// Empties a slot for a new analysis, test or reset: count 0 and the first 200 entries of the
// position, type, distance, attenuation, loss, reflectance and cumulative arrays zeroed. The
// fitted-line ranges are left alone (they are rewritten by every measurement).
void ClearEventSlot(int slot);

// The texts every view shows for an event's values, so that a bound or a value that could not
// be measured reads the same everywhere. Reflectance in dB with its sign ("-45.2"); a clipped
// reflection shows the bound its true value lies above (">-38.0"); empty for an event without a
// reflectance or outside the slot's count. Section attenuation in dB/km ("0.190"), or "------"
// when the section was too short or too noisy to measure.
std::string EventReflectanceText(int slot, int event, int decimals = 1);
std::string EventAttenuationText(int slot, int event, int decimals = 3);

// How a reflection is written: as a reflectance with its sign ("-45.2", a bound ">-38.0"), or
// as the return loss the fixed-layout rows and the cursor readout show ("45.200", a bound
// "<38.000": the return loss lies below it).
enum class ReflectanceStyle { Signed, ReturnLoss };
// The same from the values (a magnitude of 0 reads as no reflectance).
std::string ReflectanceText(float magnitudeDb, bool bound, int decimals = 1,
                            ReflectanceStyle style = ReflectanceStyle::Signed);

// A slot index outside 0..3 names no slot.
inline constexpr bool IsTraceSlot(int slot) {
    return slot >= 0 && slot < kTraceSlots;
}
