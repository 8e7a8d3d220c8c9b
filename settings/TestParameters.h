#pragma once

#include <array>
#include <cstdint>

// The OTDR test parameters and the constant tables that give them their meaning.
//
// Layout decision: the test parameters are ONE global struct instance, `TestParameters`, whose
// fields carry the names the rest of the system uses (`TestParameters.RangeIndex`,
// `TestParameters.WavelengthMask`, ...). The module description (`ModelCode`,
// `ModuleWavelengths`, `DynamicRangeClass`, `VerticalScaleDb`) and the constant tables are
// separate globals, because they are not test settings but facts about the instrument.
// Everything here is touched on the UI thread only; the acquisition reads the fields between
// tests.
//
// The rules that tie the fields together are in settings/ParameterRules.h; the files that store
// them in settings/SettingsFiles.h.

inline constexpr int kWavelengthCodeCount = 12;
inline constexpr int kPulseIndexCount = 16;
inline constexpr int kRangeIndexCount = 10;
inline constexpr int kDistanceUnitCount = 3;
inline constexpr int kModuleSlotCount = 4;
inline constexpr int kVerticalLevelCount = 6;
inline constexpr int kAttenuationStepCount = 5;
inline constexpr int kSplitterThresholdCount = 5;

// Wavelength codes that rules test for by value.
inline constexpr uint16_t kWavelengthCode1310 = 1;
inline constexpr uint16_t kWavelengthCode1550 = 6;
inline constexpr uint16_t kWavelengthCode850 = 10;  // multimode
inline constexpr uint16_t kWavelengthCode1300 = 11; // multimode

inline constexpr bool IsMultimodeWavelengthCode(uint16_t code) {
    return code == kWavelengthCode850 || code == kWavelengthCode1300;
}

// Measurement modes of `TestParameters.MeasureMode`.
inline constexpr uint16_t kModeAutomatic = 0;
inline constexpr uint16_t kModeRealTime = 1;
inline constexpr uint16_t kModeAverage = 2;
inline constexpr uint16_t kModeNone = 3; // a test run without the user interface

// Distance units of `TestParameters.DistanceUnit`.
inline constexpr uint16_t kUnitKm = 0;
inline constexpr uint16_t kUnitKft = 1;
inline constexpr uint16_t kUnitMile = 2;

struct TestParameterSet {
    uint16_t WavelengthMask = 1;                   // bit k = module slot k measured
    uint16_t TraceCount = 1;                       // set bits of the mask
    uint16_t WavelengthCode = kWavelengthCode1310; // code of the lowest selected slot
    uint16_t MeasureMode = kModeAverage;
    uint16_t RangeIndex = 4;
    uint16_t AverageCount = 5;     // averaging count of modes 1..3, 1..3000
    uint16_t AutoAverageCount = 5; // averaging count of the automatic mode, 3..50
    uint16_t PulseIndex = 6;       // index into PulseWidthNs
    std::array<float, kWavelengthCodeCount> GroupIndexTable = {1.468f, 1.468f, 1.468f, 1.468f,
                                                               1.468f, 1.468f, 1.468f, 1.468f,
                                                               1.468f, 1.468f, 1.468f, 1.468f};
    uint16_t AttenuationIndex = 3; // receiver attenuation 0, 5, 10, 15, 20 dB
    uint16_t DistanceUnit = kUnitKm;
    uint32_t PonMode = 0;
    double HelixFactor = 1.0;
    float EventLossThreshold = 0.1f;   // dB
    float LossMarkThreshold = 0.1f;    // dB; starred losses, set by the remote start
    float ReturnLossThreshold = 40.0f; // dB
    float EndLossThreshold = 10.0f;    // dB
    uint16_t LockAB = 0;
    uint16_t SlopeMode = 0;         // engineering option, not stored
    uint16_t BiasVoltageCode = 550; // receiver bias, 100..3000, stored in "ElseSet.cfg"
    uint16_t OffsetCode = 80;       // receiver offset, 12 bits, not stored
    uint8_t EngineeringMode = 0;    // never stored; blocks writing "otdr.cfg" while set
    uint16_t RawTraceMode = 0;      // engineering start choice, not stored

    // Stored options without a control in the settings dialog.
    uint16_t ShowEventsAfterTest = 1;
    uint16_t SplitterTyping = 0;
    uint16_t SplitterLossIndex = 2; // into SplitterThresholdTable
    uint16_t ReadoutMode = 0;
    // 1: a test start ends after preparing the board. The acquisition calls this flag
    // `AcquisitionInhibit`; see the alias below.
    uint16_t TestStartOption = 0;

    // Pass thresholds, edited by the pass-threshold dialog.
    float SpliceLossThreshold = 0.2f;
    float ConnectorLossThreshold = 1.0f;
    float BendLossThreshold = 2.0f;
};

extern TestParameterSet TestParameters;

// The acquisition's name for the stored start option.
inline uint16_t& AcquisitionInhibit = TestParameters.TestStartOption;

// Wavelength in nm by wavelength code (codes 10 and 11 are multimode).
inline constexpr std::array<uint16_t, kWavelengthCodeCount> WavelengthTable = {
    1260, 1310, 1360, 1383, 1410, 1490, 1550, 1570, 1625, 1650, 850, 1300};

// Pulse width in ns by pulse index. Entry 1 is set once at start-up from the module class
// (3 ns for class 2 and above, else it keeps 5 ns), so the table is not constant.
inline constexpr std::array<uint16_t, kPulseIndexCount> kPulseWidthNsInitial = {
    3, 5, 10, 30, 50, 80, 160, 320, 500, 800, 1000, 3000, 5000, 8000, 10000, 20000};
extern std::array<uint16_t, kPulseIndexCount> PulseWidthNs;

// Range length by distance unit (km, kft, mi) and range index.
inline constexpr std::array<std::array<float, kRangeIndexCount>, kDistanceUnitCount>
    RangeLengthTables = {{
        {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 128.0f, 256.0f},
        {1.64f, 3.28f, 6.56f, 13.0f, 26.0f, 53.0f, 105.0f, 210.0f, 420.0f, 840.0f},
        {0.31f, 0.62f, 1.24f, 2.485f, 4.97f, 9.94f, 19.9f, 39.8f, 79.5f, 159.0f},
    }};

// Captions of the settings dialog's range list, by unit and range index.
inline constexpr std::array<std::array<const char*, kRangeIndexCount>, kDistanceUnitCount>
    RangeListCaptions = {{
        {"500 m", "1.0 km", "2.0 km", "4.0 km", "8.0 km", "16  km", "32  km", "64  km", "128 km",
         "256 km"},
        {"1.6 kft", "3.3 kft", "6.6 kft", "13  kft", "26  kft", "53  kft", "105 kft", "210 kft",
         "420 kft", "840 kft"},
        {"0.31 mi", "0.62 mi", "1.24 mi", "2.49 mi", "4.97 mi", "9.94 mi", "19.9 mi", "39.8 mi",
         "79.5 mi", "159  mi"},
    }};

// Sample interval in ns by range index; the point-spacing rule uses index 4's 5 ns for any
// index above 9.
inline constexpr std::array<float, kRangeIndexCount> SampleIntervalNs = {
    0.3125f, 0.625f, 1.25f, 2.5f, 5.0f, 10.0f, 20.0f, 40.0f, 80.0f, 160.0f};

// Receiver attenuation in dB by attenuation index.
inline constexpr std::array<uint16_t, kAttenuationStepCount> AttenuationStepDb = {0, 5, 10, 15, 20};

// Splitter threshold in dB by `TestParameters.SplitterLossIndex`.
inline constexpr std::array<float, kSplitterThresholdCount> SplitterThresholdTable = {
    1.0f, 2.0f, 3.0f, 5.0f, 7.0f};

// Module description, set once at start-up from the module file's model code
// (SetModuleWavelengths, SetDynamicRangeClass in settings/ParameterRules.h).
extern uint16_t ModelCode;                                       // e.g. 2001, 2208, 4221
extern std::array<uint16_t, kModuleSlotCount> ModuleWavelengths; // codes of laser slots 0..3
extern uint16_t ModuleWavelengthCount;                           // 1..4
extern uint16_t DynamicRangeClass;                               // 0..4

// Full-scale heights in dB of the trace graph by vertical level, most zoomed-in first.
inline constexpr std::array<double, kVerticalLevelCount> kVerticalScaleDbNormal = {1,  2,  4,
                                                                                   10, 20, 40};
inline constexpr std::array<double, kVerticalLevelCount> kVerticalScaleDbHighClass = {1,  3,  6,
                                                                                      12, 24, 48};
extern std::array<double, kVerticalLevelCount> VerticalScaleDb;
