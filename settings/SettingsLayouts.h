#pragma once

#include "settings/CalibrationTables.h"
#include "settings/InstrumentSettings.h"
#include "settings/ModuleTypes.h"
#include "settings/TestParameters.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The byte layouts of the settings and calibration files, as pure functions between records
// and byte buffers. Parse functions start from a record that holds the values to keep when the
// data ends early and overwrite every field the data holds in full. Check functions replace
// out-of-range values the way the start-up loader does.

// ---- "Sn_Module.dat" ----

inline constexpr size_t kModuleFileSize = 128;

struct ModuleFileRecord {
    std::array<uint16_t, kBoardCalibrationCount> BoardCalibration{};
    std::array<uint8_t, kSerialNumberBytes> SerialNumber{};
    uint16_t ModelCode = kDefaultModelCode;
    uint16_t LanguageSet = 3;
    std::array<uint8_t, 20> Reserved5{};
    std::array<uint8_t, 16> Reserved6{};
    uint16_t ResourceLanguageIndex = 1;
    std::array<uint8_t, 4> Reserved8{}; // byte 0: the start option
    std::array<uint8_t, 40> Reserved9{};
};

// The values used when the module file is missing.
ModuleFileRecord DefaultModuleFileRecord();
std::vector<uint8_t> SerializeModuleFile(const ModuleFileRecord& record);
void ParseModuleFile(std::span<const uint8_t> bytes, ModuleFileRecord& record);
void CheckModuleFile(ModuleFileRecord& record);

// ---- "otdr.cfg" ----

inline constexpr size_t kOtdrConfigFixedSize = 244; // the fields before the first text
inline constexpr size_t kOtdrConfigMagicSize = 10;
inline constexpr size_t kOtdrConfigReservedSize = 72;

struct OtdrConfigRecord {
    // The stored fields of the test parameters live here; the others ride along unchanged.
    TestParameterSet Params;
    uint16_t UiLanguage = 0;
    uint16_t BacklightLevel = 10;
    uint16_t ReservedFlag17 = 0;
    uint16_t ReservedFlag19 = 0;
    ManualModeMemorySet ManualMode;
    int32_t FastSaveMode = 0;
    int32_t AutoSaveMode = 0;
    uint32_t AutoPowerOffTime = 0;
    std::array<uint8_t, kOtdrConfigReservedSize> Reserved{};
    // Texts in the 8-bit code page (GBK), as stored.
    TraceHeaderFieldSet Header;
    std::string ReservedText;
};

std::vector<uint8_t> SerializeOtdrConfig(const OtdrConfigRecord& record);
// False when the data does not begin with the text "otdrcfg": the file counts as missing.
bool ParseOtdrConfig(std::span<const uint8_t> bytes, OtdrConfigRecord& record);
// Replaces out-of-range fields, recomputes `TraceCount` and `WavelengthCode` from the mask
// (the stored code is ignored), forces fibre type 651 on multimode-only modules and checks the
// data flag.
void CheckOtdrConfig(OtdrConfigRecord& record, const ModuleDescription& module);
// A missing (or foreign) file: the values of a new file. The language follows the module's
// language set; texts, fibre type, user offsets, `PonMode` and `AutoPowerOffTime` keep what
// `record` holds.
void SetNewOtdrConfig(OtdrConfigRecord& record, const ModuleDescription& module,
                      uint16_t languageSet);

// ---- Calibration tables ----

inline constexpr size_t kLossFileSize = sizeof(double) * kWavelengthCodeCount * kPulseIndexCount;
inline constexpr size_t kWholeLengthFileSize =
    sizeof(double) * kWavelengthCodeCount * kRangeIndexCount;
inline constexpr size_t kLengthFileSize =
    sizeof(double) * kWavelengthCodeCount * kRangeIndexCount * kPulseIndexCount;

std::vector<uint8_t> SerializeLossTable(const LossFactorTableType& table);
void ParseLossTable(std::span<const uint8_t> bytes, LossFactorTableType& table);
void CheckLossTable(LossFactorTableType& table); // outside 0.5..1.5 gives 1.0

std::vector<uint8_t> SerializeWholeLengthTable(const WholeLengthTableType& table);
void ParseWholeLengthTable(std::span<const uint8_t> bytes, WholeLengthTableType& table);
void CheckWholeLengthTable(WholeLengthTableType& table); // outside 0..100 gives 71.0

std::vector<uint8_t> SerializeLengthTable(const LengthCorrectionTableType& table);
void ParseLengthTable(std::span<const uint8_t> bytes, LengthCorrectionTableType& table);
void CheckLengthTable(LengthCorrectionTableType& table); // outside 0..100 gives 0

inline constexpr double kNewLossFactor = 1.0;
inline constexpr double kNewWholeLength = 93.7;
inline constexpr double kNewLengthCorrection = 0.0;

// ---- "Opm.cfg" ----

inline constexpr size_t kOpmFileSize =
    sizeof(double) * (kOpmWavelengthCount * (2 + kOpmGainRangeCount) + kOpmGainRangeCount);

struct OpmCalibrationRecord {
    std::array<double, kOpmWavelengthCount> WholeAdjust{};
    std::array<std::array<double, kOpmGainRangeCount>, kOpmWavelengthCount> LevelAdjust{};
    std::array<double, kOpmWavelengthCount> Reference{};
    std::array<double, kOpmGainRangeCount> ZeroOffset{};
};

std::vector<uint8_t> SerializeOpmCalibration(const OpmCalibrationRecord& record);
void ParseOpmCalibration(std::span<const uint8_t> bytes, OpmCalibrationRecord& record);
void CheckOpmCalibration(OpmCalibrationRecord& record); // a bad entry becomes 0

// ---- "ElseSet.cfg" ----

inline constexpr size_t kElseSetFileSize = 42;
inline constexpr uint16_t kNewBiasVoltageCode = 550;

std::vector<uint8_t> SerializeElseSettings(uint16_t biasVoltageCode);
void ParseElseSettings(std::span<const uint8_t> bytes, uint16_t& biasVoltageCode);
uint16_t CheckBiasVoltageCode(uint16_t code); // outside 100..3000 gives 550

// ---- "AlarmInfo.cfg" ----

inline constexpr size_t kAlarmInfoFileSize = 4 + 8 * kLightAlarmCapacity;

struct AlarmInfoRecord {
    int32_t Count = 0;
    std::array<int32_t, kLightAlarmCapacity> Levels{};
    std::array<int32_t, kLightAlarmCapacity> Times{};
};

std::vector<uint8_t> SerializeAlarmInfo(const AlarmInfoRecord& record);
void ParseAlarmInfo(std::span<const uint8_t> bytes, AlarmInfoRecord& record);
// The count indexes the two arrays: kept to 0..100 whatever the file says.
void CheckAlarmInfo(AlarmInfoRecord& record);
