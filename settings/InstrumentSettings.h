#pragma once

#include <array>
#include <cstdint>
#include <string>

// Stored settings beside the test parameters: what the module file says about the
// instrument, the system settings and options kept in "otdr.cfg", the trace header fields of
// the save form, and the light alarm log of "AlarmInfo.cfg". Texts are UTF-8 in memory.

// ---- Module file ("Sn_Module.dat") ----
inline constexpr int kSerialNumberBytes = 10;
// The instrument's serial number as stored: 8-bit text, ends at the first zero byte or
// fills all ten bytes.
extern std::array<uint8_t, kSerialNumberBytes> ModuleSerialNumber;
extern uint16_t LanguageSet; // which interface languages the instrument offers: 1..7, 99
// The start option byte of the module file (first byte of its 4-byte reserved block 8): with
// it set, the hand-held variant 2 starts as variant 0.
extern uint8_t ModuleStartOption;

// ---- System settings ("otdr.cfg") ----
extern uint16_t BacklightLevel;   // 1..10
extern uint32_t AutoPowerOffTime; // idle seconds before power-off, 0 = never
extern uint32_t BacklightOffTime; // idle seconds before dimming, 0 = never (not stored)

// The settings last confirmed on the settings page for each kind of test; the test keys
// take the manual mode from here.
struct ManualModeRecord {
    int32_t Mode;
    uint16_t WavelengthMask;
    uint16_t RangeIndex;
    uint16_t PulseIndex;
    uint16_t AttenuationIndex;
};
struct ManualModeMemorySet {
    ManualModeRecord Automatic{0, 1, 4, 3, 1};
    ManualModeRecord Manual{2, 1, 4, 3, 1};
};
extern ManualModeMemorySet ManualModeMemory;

// General header fields of every saved trace file, edited by the save form.
struct TraceHeaderFieldSet {
    std::string CableId;
    std::string FibreId;
    uint16_t FibreType = 652; // ITU-T G.65x as 651, 652, 653, 655
    std::string OriginatingLocation;
    std::string TerminatingLocation;
    std::string CableCode;
    std::string BuildCondition = "BC"; // current data flag: "BC", "RC" or "OT"
    int32_t UserOffset = 0;            // as derived for the trace file
    int32_t UserOffsetDistance = 0;    // as typed, 0..10000
    std::string Operator;
    std::string Comment;
};
extern TraceHeaderFieldSet TraceHeaderFields;
extern int32_t FastSaveMode; // 0 off, 1 by time, 2 by name
extern int32_t AutoSaveMode; // 0 off, 1..4 by time / name, automatic / all tests

// ---- Light alarm log ("AlarmInfo.cfg") ----
inline constexpr int kLightAlarmCapacity = 100;
extern int32_t LightAlarmCount;                                   // entries in use, 0..100
extern std::array<int32_t, kLightAlarmCapacity> LightAlarmLevels; // pre-pulse light level
extern std::array<int32_t, kLightAlarmCapacity> LightAlarmTimes;  // platform time value
// Appends an entry; a full log drops its oldest entry. Does not write the file.
void AppendLightAlarm(int32_t level, int32_t time);
