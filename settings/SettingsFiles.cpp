/*
 * Loads the instrument's settings files into global variables at start-up and writes them back one
 * file at a time. LoadAllSettings runs the loaders in a fixed order, since the module file
 * supplies the model code and language set that later steps use. A loader parses the bytes, checks
 * the values and stores them in the globals; when the file is missing, all but the module loader
 * take new-file values and call their Save function. The Save functions serialise the current
 * globals, so a value has to be in its global first. StoreCalibrationValue changes one calibration
 * setting and saves its table.
 */
#include "settings/SettingsFiles.h"

#include "acquisition/TraceData.h"
#include "app/Globals.h"
#include "platform/ce/File.h"
#include "platform/ce/Text.h"
#include "settings/ParameterRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <type_traits>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kLanguageSetAll = 99;
constexpr uint16_t kLastBuiltInLanguageSet = 3;
constexpr int32_t kUserOffsetDistanceLimit = 10000;
constexpr size_t kModuleAssetLimit = 4096;

// Fields of "otdr.cfg" that no page uses but every rewrite keeps as they were read.
struct KeptOtdrFields {
    uint16_t ReservedFlag17 = 0;
    uint16_t ReservedFlag19 = 0;
    std::array<uint8_t, kOtdrConfigReservedSize> Reserved{};
    std::string ReservedText; // 8-bit, as stored
};
// Filled by OtdrConfigToGlobals and read back by OtdrConfigFromGlobals, so a save made before the
// first load writes the zeros set here.
KeptOtdrFields Kept;

std::string ModuleSource =
#ifdef OTDR_ASSETS_DIR
    std::string(OTDR_ASSETS_DIR) + "/Sn_Module.dat";
#else
    std::string();
#endif

bool ReadSettingsFile(const char* path, Bytes& bytes) {
    return ce::ReadWholeFile(path, &bytes);
}

// A settings write that fails (a full or read-only volume) is told every time: the value holds
// until the program ends, but the next start will not find it.
bool WriteSettingsFile(const char* path, const Bytes& bytes) {
    std::string error;
    // The steps stop at the first failure: the folder is made when missing, then the file is
    // written, and error holds the text of the step that failed.
    const bool written =
        (ce::IsDirectory(kSettingsFolder) || ce::CreateDirectory(kSettingsFolder, &error)) &&
        ce::WriteFileAtomic(path, bytes, &error);
    if (!written) {
        std::fprintf(stderr, "settings: %s not saved: %s\n", path,
                     ce::PrintableText(error).c_str());
    }
    return written;
}

void InstallDefaultModuleFile() {
    if (ModuleSource.empty() || ce::FileExists(kModuleFilePath)) {
        return;
    }
    std::ifstream in(ModuleSource, std::ios::binary);
    if (!in) {
        return;
    }
    Bytes bytes(kModuleAssetLimit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // gcount tells how much the read delivered: a source shorter than 4096 bytes leaves no padding
    // of zeros, and a longer one is cut at 4096.
    bytes.resize(static_cast<size_t>(in.gcount()));
    // The copy is the instrument's factory file; a failure leaves the module as missing.
    WriteSettingsFile(kModuleFilePath, bytes);
}

bool LoadModuleFile() {
    InstallDefaultModuleFile();
    // The parser writes over a default record. Without a file these defaults go to the globals as
    // they are, without passing CheckModuleFile.
    ModuleFileRecord m = DefaultModuleFileRecord();
    Bytes bytes;
    const bool found = ReadSettingsFile(kModuleFilePath, bytes);
    if (found) {
        ParseModuleFile(bytes, m);
        CheckModuleFile(m);
    }
    BoardCalibrationTable = m.BoardCalibration;
    ModuleSerialNumber = m.SerialNumber;
    ModelCode = m.ModelCode;
    LanguageSet = m.LanguageSet;
    ResourceLanguageIndex = m.ResourceLanguageIndex;
    ModuleStartOption = m.Reserved8[0];
    return found;
}

bool LoadOtdrConfig() {
    const ModuleDescription module = CurrentModule();
    OtdrConfigRecord c = OtdrConfigFromGlobals();
    Bytes bytes;
    const bool found = ReadSettingsFile(kOtdrConfigPath, bytes) && ParseOtdrConfig(bytes, c);
    if (found) {
        CheckOtdrConfig(c, module);
        CurrentTrace = 0;
        OtdrConfigToGlobals(c);
        return true;
    }
    SetNewOtdrConfig(c, module, LanguageSet);
    // SaveOtdrConfig serialises the globals, so the new record has to be stored there first.
    OtdrConfigToGlobals(c);
    SaveOtdrConfig();
    return false;
}

// A calibration table: read and checked when present (fixes stay in memory until the next
// save of that table), else the new-file values are taken and written.
template <typename Table, typename Parse, typename Check, typename Fill>
void LoadTable(const char* path, Table& table, Parse parse, Check check, Fill fill,
               bool (*save)()) {
    Bytes bytes;
    if (ReadSettingsFile(path, bytes)) {
        parse(bytes, table);
        check(table);
        return;
    }
    // save takes no table: it writes the global one, so the table passed in must be the global
    // that save serialises, and it must be filled first.
    fill(table);
    save();
}

// Every entry of a table of any depth.
template <typename Table>
void FillEntries(Table& table, double v) {
    for (auto& entry : table) {
        // The recursion goes down one array level per call until the entries are doubles;
        // LengthCorrectionTable, indexed [w][r][p], takes three levels.
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(entry)>, double>) {
            entry = v;
        } else {
            FillEntries(entry, v);
        }
    }
}

void LoadCalibrationTables() {
    LoadTable(
        kLossTablePath, LossFactorTable, ParseLossTable, CheckLossTable,
        [](auto& t) { FillEntries(t, kNewLossFactor); }, SaveLossTable);
    LoadTable(
        kWholeLengthTablePath, WholeLengthTable, ParseWholeLengthTable, CheckWholeLengthTable,
        [](auto& t) { FillEntries(t, kNewWholeLength); }, SaveWholeLengthTable);
    LoadTable(
        kLengthTablePath, LengthCorrectionTable, ParseLengthTable, CheckLengthTable,
        [](auto& t) { FillEntries(t, kNewLengthCorrection); }, SaveLengthTable);
}

OpmCalibrationRecord OpmFromGlobals() {
    return {OpmWholeAdjust, OpmLevelAdjust, OpmReference, OpmZeroOffset};
}

void OpmToGlobals(const OpmCalibrationRecord& o) {
    OpmWholeAdjust = o.WholeAdjust;
    OpmLevelAdjust = o.LevelAdjust;
    OpmReference = o.Reference;
    OpmZeroOffset = o.ZeroOffset;
}

// A record the globals hold: read over their values, checked and taken when its file is
// there, else the new-file values are taken and written.
template <typename Record>
void LoadRecord(const char* path, Record (*fromGlobals)(),
                void (*parse)(std::span<const uint8_t>, Record&), void (*check)(Record&),
                void (*toGlobals)(const Record&), bool (*save)()) {
    Bytes bytes;
    if (ReadSettingsFile(path, bytes)) {
        Record record = fromGlobals();
        parse(bytes, record);
        check(record);
        toGlobals(record);
        return;
    }
    toGlobals(Record{});
    save();
}

void LoadOpmCalibration() {
    LoadRecord(kOpmCalibrationPath, OpmFromGlobals, ParseOpmCalibration, CheckOpmCalibration,
               OpmToGlobals, SaveOpmCalibration);
}

// The bias voltage code is part of TestParameters, which LoadOtdrConfig replaces as a whole. This
// runs after it, so the code from this file is the one that stays.
void LoadElseSettings() {
    Bytes bytes;
    if (ReadSettingsFile(kElseSettingsPath, bytes)) {
        ParseElseSettings(bytes, TestParameters.BiasVoltageCode);
        TestParameters.BiasVoltageCode = CheckBiasVoltageCode(TestParameters.BiasVoltageCode);
        return;
    }
    TestParameters.BiasVoltageCode = kNewBiasVoltageCode;
    SaveElseSettings();
}

AlarmInfoRecord AlarmFromGlobals() {
    return {LightAlarmCount, LightAlarmLevels, LightAlarmTimes};
}

void AlarmToGlobals(const AlarmInfoRecord& a) {
    LightAlarmCount = a.Count;
    LightAlarmLevels = a.Levels;
    LightAlarmTimes = a.Times;
}

void LoadAlarmInfo() {
    LoadRecord(kAlarmInfoPath, AlarmFromGlobals, ParseAlarmInfo, CheckAlarmInfo, AlarmToGlobals,
               SaveAlarmInfo);
}

// Texts between memory (UTF-8) and the file (GBK).
template <typename Convert>
TraceHeaderFieldSet ConvertHeader(const TraceHeaderFieldSet& in, Convert convert) {
    // The copy carries over the fields that are not text. A new text field must be added to the
    // list below, or it passes between memory and file unconverted.
    TraceHeaderFieldSet out = in;
    for (std::string TraceHeaderFieldSet::*text :
         {&TraceHeaderFieldSet::CableId, &TraceHeaderFieldSet::FibreId,
          &TraceHeaderFieldSet::OriginatingLocation, &TraceHeaderFieldSet::TerminatingLocation,
          &TraceHeaderFieldSet::CableCode, &TraceHeaderFieldSet::BuildCondition,
          &TraceHeaderFieldSet::Operator, &TraceHeaderFieldSet::Comment}) {
        out.*text = convert(in.*text);
    }
    return out;
}

std::string ToGbk(const std::string& s) {
    return ce::Utf8ToGbk(s);
}
std::string FromGbk(const std::string& s) {
    return ce::GbkToUtf8(s);
}

bool InTable(double value, const ValueRange& range) {
    return range.Contains(value);
}

} // namespace

// ---- Record <-> globals ----

OtdrConfigRecord OtdrConfigFromGlobals() {
    // OtdrConfigToGlobals is the reverse of this function; a field handled in just one of them
    // does not survive a load and a save.
    OtdrConfigRecord c;
    c.Params = TestParameters;
    c.UiLanguage = static_cast<uint16_t>(UiLanguage);
    c.BacklightLevel = BacklightLevel;
    c.ReservedFlag17 = Kept.ReservedFlag17;
    c.ReservedFlag19 = Kept.ReservedFlag19;
    c.ManualMode = ManualModeMemory;
    c.FastSaveMode = FastSaveMode;
    c.AutoSaveMode = AutoSaveMode;
    c.AutoPowerOffTime = AutoPowerOffTime;
    c.Reserved = Kept.Reserved;
    c.Header = ConvertHeader(TraceHeaderFields, ToGbk);
    c.ReservedText = Kept.ReservedText;
    return c;
}

void OtdrConfigToGlobals(const OtdrConfigRecord& c) {
    TestParameters = c.Params;
    UiLanguage = static_cast<int16_t>(c.UiLanguage);
    BacklightLevel = c.BacklightLevel;
    Kept.ReservedFlag17 = c.ReservedFlag17;
    Kept.ReservedFlag19 = c.ReservedFlag19;
    ManualModeMemory = c.ManualMode;
    FastSaveMode = c.FastSaveMode;
    AutoSaveMode = c.AutoSaveMode;
    AutoPowerOffTime = c.AutoPowerOffTime;
    Kept.Reserved = c.Reserved;
    TraceHeaderFields = ConvertHeader(c.Header, FromGbk);
    Kept.ReservedText = c.ReservedText;
}

std::string ModuleSerialText() {
    // The serial number ends at the first zero byte, or at the end of the array when there is
    // none.
    const auto end = std::find(ModuleSerialNumber.begin(), ModuleSerialNumber.end(), uint8_t{0});
    return ce::GbkToUtf8(std::string(ModuleSerialNumber.begin(), end));
}

// ---- Start-up ----

int16_t DecideUiLanguage(int16_t ui, uint16_t languageSet) {
    // Keeps the stored language when the language set offers it, else falls back to one the set
    // has. With set 5, which offers 0 and 2, a stored 1 becomes 0; with set 6, which offers 1 and
    // 2, a stored 0 becomes 1. Sets 2 and 4 pass the value through as it is.
    const bool chinese = ui == 0;
    const bool english = ui == 1;
    const bool resource = ui == 2;
    switch (languageSet) {
    case 1:
        return 0;
    case 2:
    case 4:
        return ui;
    case 3:
        return chinese || english ? ui : 0;
    case 5:
        return chinese || resource ? ui : 0;
    case 6:
        return english || resource ? ui : 1;
    default: // 7 and 99 offer all three
        return chinese || english || resource ? ui : 0;
    }
}

void SetDefaultModuleFileSource(const std::string& hostPath) {
    ModuleSource = hostPath;
}

std::string DefaultModuleFileSource() {
    return ModuleSource;
}

SettingsLoadReport LoadAllSettings() {
    for (TraceSlot& slot : TraceSamples) {
        slot.fill(0);
    }
    SettingsLoadReport report{};
    // Must come first: ModelCode feeds the two calls below, and LanguageSet is used by
    // LoadOtdrConfig for a new file and by DecideUiLanguage.
    report.moduleFileFound = LoadModuleFile();
    SetModuleWavelengths(ModelCode);
    SetDynamicRangeClass(ModelCode);
    report.otdrConfigFound = LoadOtdrConfig();
    // Changed in memory; the file gets it at the next SaveOtdrConfig that writes.
    UiLanguage = DecideUiLanguage(UiLanguage, LanguageSet);
    // Sets up to 3 do without the resource language; 4 and above, 99 included, ask for it. For 99
    // the index is 1, otherwise the one from the module file.
    report.resourceLanguageWanted = LanguageSet > kLastBuiltInLanguageSet;
    report.resourceLanguage = LanguageSet == kLanguageSetAll ? 1 : ResourceLanguageIndex;
    LoadCalibrationTables();
    LoadOpmCalibration();
    LoadElseSettings();
    LoadAlarmInfo();
    // PointSpacing takes no argument, so whatever settings it depends on must be in the globals by
    // now.
    MetresPerSample = PointSpacing();
    return report;
}

// ---- Writers ----

bool SaveOtdrConfig() {
    // In engineering mode nothing is written and no message is printed, so false alone does not
    // tell a refusal from a failed write.
    if (TestParameters.EngineeringMode != 0) {
        return false;
    }
    const bool ok =
        WriteSettingsFile(kOtdrConfigPath, SerializeOtdrConfig(OtdrConfigFromGlobals()));
    // An offset beyond 10000 either way is cleared in memory after the write; 10000 itself stays.
    // The 64-bit type keeps abs from overflowing at the lowest 32-bit value.
    if (std::abs(static_cast<int64_t>(TraceHeaderFields.UserOffsetDistance)) >
        kUserOffsetDistanceLimit) {
        TraceHeaderFields.UserOffsetDistance = 0;
        TraceHeaderFields.UserOffset = 0;
    }
    return ok;
}

bool SaveLossTable() {
    return WriteSettingsFile(kLossTablePath, SerializeLossTable(LossFactorTable));
}

bool SaveWholeLengthTable() {
    return WriteSettingsFile(kWholeLengthTablePath, SerializeWholeLengthTable(WholeLengthTable));
}

bool SaveLengthTable() {
    return WriteSettingsFile(kLengthTablePath, SerializeLengthTable(LengthCorrectionTable));
}

bool SaveOpmCalibration() {
    return WriteSettingsFile(kOpmCalibrationPath, SerializeOpmCalibration(OpmFromGlobals()));
}

bool SaveElseSettings() {
    return WriteSettingsFile(kElseSettingsPath,
                             SerializeElseSettings(TestParameters.BiasVoltageCode));
}

bool SaveAlarmInfo() {
    AlarmInfoRecord a = AlarmFromGlobals();
    // Checked in a copy, so the file gets the checked values while the globals stay as they are.
    CheckAlarmInfo(a);
    return WriteSettingsFile(kAlarmInfoPath, SerializeAlarmInfo(a));
}

// ---- Calibration values ----

CalibrationResult StoreCalibrationValue(int kind, double value, uint16_t opmWavelengthIndex,
                                        uint16_t opmGainRange) {
    // The cell to change is the one of the current wavelength, range and pulse settings. These
    // values are unsigned, so the upper bounds tested below are enough before they index the
    // tables.
    const uint16_t w = TestParameters.WavelengthCode;
    const uint16_t r = TestParameters.RangeIndex;
    const uint16_t p = TestParameters.PulseIndex;
    const bool cellOk = w < kWavelengthCodeCount && r < kRangeIndexCount && p < kPulseIndexCount;
    const bool opmOk =
        opmWavelengthIndex < kOpmWavelengthCount && opmGainRange < kOpmGainRangeCount;
    constexpr ValueRange length{0.0, 100.0};
    constexpr ValueRange loss{0.5, 1.5};
    constexpr ValueRange opm{-100.0, 100.0};

    switch (static_cast<CalibrationTarget>(kind)) {
    case CalibrationTarget::LengthCorrection:
        if (!cellOk || !InTable(value, length)) {
            return CalibrationResult::Refused;
        }
        // The new value counts in memory even when the save fails; WriteSettingsFile prints the
        // failure, and the result still says stored.
        LengthCorrectionTable[w][r][p] = value;
        SaveLengthTable();
        return CalibrationResult::StoredRebuildTrace;
    case CalibrationTarget::WholeLength:
        if (!cellOk || !InTable(value, length)) {
            return CalibrationResult::Refused;
        }
        // One value serves the whole wavelength, so its complete row is overwritten, whichever
        // valid range and pulse are set.
        WholeLengthTable[w].fill(value);
        SaveWholeLengthTable();
        return CalibrationResult::StoredRebuildTrace;
    case CalibrationTarget::LossFactor:
        if (!cellOk || !InTable(value, loss)) {
            return CalibrationResult::Refused;
        }
        LossFactorTable[w][p] = value;
        SaveLossTable();
        return CalibrationResult::Stored;
    case CalibrationTarget::OpmWholeAdjust:
        if (!opmOk || !InTable(value, opm)) {
            return CalibrationResult::Refused;
        }
        OpmWholeAdjust[opmWavelengthIndex] = value;
        SaveOpmCalibration();
        return CalibrationResult::Stored;
    case CalibrationTarget::OpmLevelAdjust:
        if (!opmOk || !InTable(value, opm)) {
            return CalibrationResult::Refused;
        }
        OpmLevelAdjust[opmWavelengthIndex][opmGainRange] = value;
        SaveOpmCalibration();
        return CalibrationResult::Stored;
    }
    // Reached when kind is no known target; nothing has been changed then.
    return CalibrationResult::Refused;
}
