#pragma once

#include "settings/SettingsLayouts.h"

#include <cstdint>
#include <string>

// The settings and calibration files in "\Userflash\APP\": the start-up loader and the
// writers. Memory is the master copy after the start: writers rewrite whole files (always
// through ce::WriteFileAtomic, so a crash mid-write keeps the old file) and nothing is read
// again during the run. UI thread only.

inline constexpr const char* kSettingsFolder = "\\Userflash\\APP";
inline constexpr const char* kModuleFilePath = "\\Userflash\\APP\\Sn_Module.dat";
inline constexpr const char* kOtdrConfigPath = "\\Userflash\\APP\\otdr.cfg";
inline constexpr const char* kLossTablePath = "\\Userflash\\APP\\Loss.cfg";
inline constexpr const char* kWholeLengthTablePath = "\\Userflash\\APP\\WholeLength.cfg";
inline constexpr const char* kLengthTablePath = "\\Userflash\\APP\\Length.cfg";
inline constexpr const char* kOpmCalibrationPath = "\\Userflash\\APP\\Opm.cfg";
inline constexpr const char* kElseSettingsPath = "\\Userflash\\APP\\ElseSet.cfg";
inline constexpr const char* kAlarmInfoPath = "\\Userflash\\APP\\AlarmInfo.cfg";

// What the shell's start-up needs from the load to finish its language work.
struct SettingsLoadReport {
    bool moduleFileFound;
    bool otdrConfigFound; // false: defaults were taken and a new "otdr.cfg" written
    // The module's language set offers a resource language: call LoadLanguageResource with
    // `resourceLanguage` and, when that fails outside the network-controlled variant, tell the
    // user ("缺少小语种资源文件" / "Loading language resource is failed!").
    bool resourceLanguageWanted;
    uint16_t resourceLanguage;
};

// The start-up load: clears the traces, reads the module file (after installing the default
// module file when the data folder has none), derives the module description, reads
// "otdr.cfg" (or takes and writes defaults), decides `UiLanguage`, reads the calibration
// files (missing ones are written with defaults), the bias code and the light alarm log, and
// sets `MetresPerSample`. The shell's MainDialog::LoadSettings calls it, then loads the
// language texts and clears the power meter's relative readings.
SettingsLoadReport LoadAllSettings();

// `UiLanguage` as the module's language set allows it.
int16_t DecideUiLanguage(int16_t uiLanguage, uint16_t languageSet);

// The host file copied to "Sn_Module.dat" when the data folder has none; empty: none is
// installed and the start-up takes the missing-file values. Default: the assets folder's
// "Sn_Module.dat".
void SetDefaultModuleFileSource(const std::string& hostPath);
std::string DefaultModuleFileSource();

// Writers. Each writes its file completely from memory and returns false when it could not;
// the instrument's pages ignore the result, as a failed write is reported to no one.
bool SaveOtdrConfig(); // does nothing while `EngineeringMode` is set
bool SaveLossTable();
bool SaveWholeLengthTable();
bool SaveLengthTable();
bool SaveOpmCalibration();
bool SaveElseSettings();
bool SaveAlarmInfo();

// The contents of "otdr.cfg" as the globals hold them, and back (texts converted between
// UTF-8 and the 8-bit code page).
OtdrConfigRecord OtdrConfigFromGlobals();
void OtdrConfigToGlobals(const OtdrConfigRecord& record);

// The serial number text of the module file as UTF-8.
std::string ModuleSerialText();

// A value from the calibration entry dialog, stored by its calibration kind into the table
// cell of the current wavelength, range and pulse (or power-meter wavelength and gain range),
// then the table's file is written. A value outside the kind's range, another kind or an index
// outside its table stores nothing and writes nothing.
enum class CalibrationTarget : int {
    LengthCorrection = 0, // 0..100, LengthCorrectionTable[W][R][P]
    WholeLength = 1,      // 0..100, WholeLengthTable[W][every range]
    LossFactor = 2,       // 0.5..1.5, LossFactorTable[W][P]
    OpmWholeAdjust = 7,   // -100..100, OpmWholeAdjust[w]
    OpmLevelAdjust = 8,   // -100..100, OpmLevelAdjust[w][g]
};
enum class CalibrationResult {
    Refused,
    Stored,
    StoredRebuildTrace, // a length table changed: the caller rebuilds the current trace
};
CalibrationResult StoreCalibrationValue(int kind, double value, uint16_t opmWavelengthIndex,
                                        uint16_t opmGainRange);
