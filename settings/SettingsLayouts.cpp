/*
 * Turns the settings and calibration records into the byte layouts of their files and back, and
 * repairs values that are out of range. Each layout has three separate steps: a Serialize function
 * builds the bytes, a Parse function fills a record the caller owns, and a Check function replaces
 * unusable values. Parsing tests no ranges, so the matching check has to run after it and before
 * the values are used. The code works on spans, vectors and records passed in by the caller, and
 * the reading and writing of the files is left to that caller. "otdr.cfg" differs from the others:
 * it starts with an identifying text, and its check also needs the module description.
 */
#include "settings/SettingsLayouts.h"

#include "settings/FieldCodec.h"
#include "settings/ParameterRules.h"
#include "settings/SystemSettingsRules.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

// Must stay shorter than kOtdrConfigMagicSize, because ParseOtdrConfig accepts the text only when
// a zero byte follows it within that field.
constexpr std::string_view kOtdrConfigMagic = "otdrcfg";
constexpr uint32_t kModuleReservedWord = 0x4500;
constexpr uint16_t kFibreTypeMultimode = 651;
constexpr uint16_t kFibreTypeDefault = 652;
constexpr std::array<uint16_t, 4> kFibreTypes = {651, 652, 653, 655};
constexpr std::array<std::string_view, 3> kDataFlags = {"BC", "RC", "OT"};
constexpr uint16_t kLanguageSetDefault = 3;
// Accepted by CheckModuleFile in addition to the run 1 to kLanguageSetLast; the values between the
// two are not.
constexpr uint16_t kLanguageSetAll = 99;
constexpr uint16_t kLanguageSetLast = 7;
constexpr uint16_t kResourceLanguageLast = 5;

// One field list serves the writer and the reader, so the two can never disagree on the
// layout.
class WriteIo {
public:
    // The method names match those of ReadIo, which lets a generic field list compile against
    // either class. A method added to one is needed in the other as soon as a shared list calls
    // it.
    template <typename T>
    void Num(const T& v) {
        w_.Put(v);
    }
    template <typename T, size_t N>
    void Nums(const std::array<T, N>& v) {
        w_.PutAll(v);
    }
    template <size_t N>
    void Raw(const std::array<uint8_t, N>& v) {
        w_.PutBytes(v);
    }
    void Text(const std::string& v) { w_.PutText(v); }
    std::vector<uint8_t> Take() { return w_.Take(); }

private:
    FieldWriter w_;
};

// Counterpart of WriteIo that takes its arguments by non-const reference, so a field list run with
// it needs a record that can be modified.
class ReadIo {
public:
    explicit ReadIo(std::span<const uint8_t> data) : r_(data) {}
    template <typename T>
    void Num(T& v) {
        r_.Get(v);
    }
    template <typename T, size_t N>
    void Nums(std::array<T, N>& v) {
        r_.GetAll(v);
    }
    template <size_t N>
    void Raw(std::array<uint8_t, N>& v) {
        r_.GetBytes(v);
    }
    void Text(std::string& v) { r_.GetText(v); }

private:
    FieldReader r_;
};

// The record is const here, so the `auto&` parameters of the field list deduce to const types and
// a list that altered the record would not compile.
template <typename Rec, typename Fields>
std::vector<uint8_t> WriteFields(const Rec& record, Fields fields) {
    WriteIo io;
    fields(io, record);
    return io.Take();
}

// Fills the caller's record in place and reports nothing back, so a caller cannot learn from it
// whether the data was complete.
template <typename Rec, typename Fields>
void ReadFields(std::span<const uint8_t> bytes, Rec& record, Fields fields) {
    ReadIo io(bytes);
    fields(io, record);
}

// The order and the type of each entry are the file format: moving, inserting or retyping one
// shifts everything behind it and existing files are then misread. It is a generic lambda and not
// a function template because it is passed as an argument, and a template's type could not be
// deduced there.
constexpr auto ModuleFileFields = [](auto& io, auto& m) {
    io.Nums(m.BoardCalibration);
    io.Raw(m.SerialNumber);
    io.Num(m.ModelCode);
    io.Num(m.LanguageSet);
    io.Raw(m.Reserved5);
    io.Raw(m.Reserved6);
    io.Num(m.ResourceLanguageIndex);
    io.Raw(m.Reserved8);
    io.Raw(m.Reserved9);
};

// Written twice in a row in "otdr.cfg", for the automatic and then the manual record, so a field
// added here moves the rest of that file by two fields.
template <typename Io, typename Rec>
void ManualModeFields(Io& io, Rec& r) {
    io.Num(r.Mode);
    io.Num(r.WavelengthMask);
    io.Num(r.RangeIndex);
    io.Num(r.PulseIndex);
    io.Num(r.AttenuationIndex);
}

// Every field of "otdr.cfg" after the ten-byte text, in file order.
template <typename Io, typename Rec>
void OtdrConfigFields(Io& io, Rec& c) {
    auto& p = c.Params;
    io.Num(c.UiLanguage);
    io.Num(c.BacklightLevel);
    io.Num(p.MeasureMode);
    io.Num(p.ReadoutMode);
    io.Num(p.WavelengthMask);
    io.Num(p.WavelengthCode);
    io.Num(p.RangeIndex);
    io.Num(p.AverageCount);
    io.Num(p.AutoAverageCount);
    io.Num(p.PulseIndex);
    io.Nums(p.GroupIndexTable);
    io.Num(p.AttenuationIndex);
    io.Num(p.DistanceUnit);
    io.Num(p.LockAB);
    io.Num(p.ShowEventsAfterTest);
    // The reserved fields are read and written like the others, to hold their place in the layout
    // and to carry their values through a load and save.
    io.Num(c.ReservedFlag17);
    io.Num(p.TestStartOption);
    io.Num(c.ReservedFlag19);
    io.Num(p.HelixFactor);
    io.Num(p.EventLossThreshold);
    io.Num(p.LossMarkThreshold);
    io.Num(p.ReturnLossThreshold);
    io.Num(p.EndLossThreshold);
    io.Num(p.SpliceLossThreshold);
    io.Num(p.ConnectorLossThreshold);
    io.Num(p.BendLossThreshold);
    io.Num(p.SplitterTyping);
    io.Num(p.SplitterLossIndex);
    ManualModeFields(io, c.ManualMode.Automatic);
    ManualModeFields(io, c.ManualMode.Manual);
    io.Num(c.FastSaveMode);
    io.Num(c.AutoSaveMode);
    io.Num(c.AutoPowerOffTime);
    // Belongs to the parameter set but is stored after the save and power-off settings: the file
    // order does not follow the order of the structures.
    io.Num(p.PonMode);
    io.Raw(c.Reserved);
    auto& h = c.Header;
    io.Text(h.CableId);
    io.Text(h.FibreId);
    io.Num(h.FibreType);
    io.Text(h.OriginatingLocation);
    io.Text(h.TerminatingLocation);
    io.Text(h.CableCode);
    io.Text(h.BuildCondition);
    io.Num(h.UserOffset);
    io.Num(h.UserOffsetDistance);
    io.Text(h.Operator);
    io.Text(c.ReservedText);
    io.Text(h.Comment);
}

// Replaces the value only when the test failed. T is deduced from both the value and the fallback,
// so callers passing plain integer literals name the type explicitly, as in KeepAtMost<uint16_t>.
template <typename T>
void Keep(T& value, bool valid, T fallback) {
    if (!valid) {
        value = fallback;
    }
}

// Has no lower bound and therefore suits unsigned fields only; signed ones such as FastSaveMode go
// through KeepWithin, which also catches negatives.
template <typename T>
void KeepAtMost(T& value, T last, T fallback) {
    Keep(value, value <= last, fallback);
}

// Both ends are included. A value outside is not moved to the nearest end but replaced: an
// AverageCount of 5000 with the range 1 to 3000 becomes the fallback 5, not 3000.
template <typename T>
void KeepWithin(T& value, T first, T last, T fallback) {
    Keep(value, value >= first && value <= last, fallback);
}

// A float widened to double is not exactly the decimal it was written as (0.1f becomes about
// 0.1000000015), so float fields use ContainsAsFloat and not the plain double test of KeepDouble.
void KeepFloat(float& value, const ValueRange& range, float fallback) {
    Keep(value, ContainsAsFloat(range, value), fallback);
}

void KeepDouble(double& value, const ValueRange& range, double fallback) {
    Keep(value, range.Contains(value), fallback);
}

// Leaves Mode alone, since the allowed modes differ between the two records; CheckOtdrConfig
// settles it before each call. The fallback pulse index is 3 here, against 6 for the main
// parameters.
void CheckManualRecord(ManualModeRecord& r) {
    KeepWithin<uint16_t>(r.WavelengthMask, 1, 15, 1);
    KeepAtMost<uint16_t>(r.RangeIndex, kRangeIndexCount - 1, 4);
    // The settings page confirms any pulse its ranges allow, so every pulse index is kept.
    KeepAtMost<uint16_t>(r.PulseIndex, kPulseIndexCount - 1, 3);
    KeepAtMost<uint16_t>(r.AttenuationIndex, kAttenuationStepCount - 1, 1);
}

// The table's numbers are the whole file: there is no header or identifying text by which a wrong
// file could be told apart.
template <typename Table>
std::vector<uint8_t> SerializeRows(const Table& table) {
    FieldWriter w;
    w.PutAll(table);
    return w.Take();
}

template <typename Table>
void ParseRows(std::span<const uint8_t> bytes, Table& table) {
    FieldReader r(bytes);
    r.GetAll(table);
}

// Every number of a table of any depth.
template <typename Table, typename Fn>
void ForEachEntry(Table& table, Fn fn) {
    for (auto& entry : table) {
        // The reference has to be stripped first, as is_arithmetic is false for `double&`. The
        // test must be `if constexpr`: with a plain `if` the recursive call would also be compiled
        // for a single number, which cannot be looped over.
        if constexpr (std::is_arithmetic_v<std::remove_reference_t<decltype(entry)>>) {
            fn(entry);
        } else {
            ForEachEntry(entry, fn);
        }
    }
}

} // namespace

// ---- "Sn_Module.dat" ----

ModuleFileRecord DefaultModuleFileRecord() {
    ModuleFileRecord m;
    m.BoardCalibration.fill(0x00FF);
    const std::string_view serial = "10010001";
    // Copies the eight digits without a terminating zero; the rest of SerialNumber keeps what the
    // record's own initialisation gave it.
    std::copy(serial.begin(), serial.end(), m.SerialNumber.begin());
    // Building the words with FieldWriter gives them the same byte form as other stored numbers.
    // Five 32-bit words make 20 bytes, and Reserved5 must have room for them because std::copy
    // checks no bounds.
    FieldWriter words;
    for (int i = 0; i < 5; ++i) {
        words.Put(kModuleReservedWord);
    }
    std::copy(words.bytes().begin(), words.bytes().end(), m.Reserved5.begin());
    return m;
}

std::vector<uint8_t> SerializeModuleFile(const ModuleFileRecord& record) {
    return WriteFields(record, ModuleFileFields);
}

void ParseModuleFile(std::span<const uint8_t> bytes, ModuleFileRecord& record) {
    // Bytes beyond kModuleFileSize are ignored. The std::min is needed for shorter files, as
    // span::first with a count above the size is undefined.
    ReadFields(bytes.first(std::min(bytes.size(), kModuleFileSize)), record, ModuleFileFields);
}

void CheckModuleFile(ModuleFileRecord& record) {
    const uint16_t set = record.LanguageSet;
    // Sets 1 to 7 and 99 are kept; 0, 8 or 98, for example, become 3.
    Keep(record.LanguageSet, (set >= 1 && set <= kLanguageSetLast) || set == kLanguageSetAll,
         kLanguageSetDefault);
    KeepAtMost<uint16_t>(record.ResourceLanguageIndex, kResourceLanguageLast, 0);
}

// ---- "otdr.cfg" ----

std::vector<uint8_t> SerializeOtdrConfig(const OtdrConfigRecord& record) {
    WriteIo io;
    // Starts out zero-filled, so the seven characters copied in are followed by the zero that
    // ParseOtdrConfig looks for.
    std::array<uint8_t, kOtdrConfigMagicSize> magic{};
    std::copy(kOtdrConfigMagic.begin(), kOtdrConfigMagic.end(), magic.begin());
    io.Raw(magic);
    OtdrConfigFields(io, record);
    return io.Take();
}

// Returns false, with the record untouched, when the identifying text does not match; empty input
// ends there too. True says only that the text matched: the eight bytes "otdrcfg" plus a zero are
// accepted although no field follows, and the record then keeps the values the caller put in.
bool ParseOtdrConfig(std::span<const uint8_t> bytes, OtdrConfigRecord& record) {
    const std::span<const uint8_t> head = bytes.first(std::min(bytes.size(), kOtdrConfigMagicSize));
    // Only the part before the first zero is compared, so the padding behind it may hold anything.
    // Seven bytes "otdrcfg" without a zero are refused.
    const auto zero = std::find(head.begin(), head.end(), uint8_t{0});
    const std::string_view text(reinterpret_cast<const char*>(head.data()),
                                static_cast<size_t>(zero - head.begin()));
    if (zero == head.end() || text != kOtdrConfigMagic) {
        return false;
    }
    // Also guards the subspan call, whose offset must not exceed the size of the span.
    if (bytes.size() > kOtdrConfigMagicSize) {
        ReadIo io(bytes.subspan(kOtdrConfigMagicSize));
        OtdrConfigFields(io, record);
    }
    return true;
}

// Judges each field on its own, so one bad value does not cost the user the remaining settings.
// The module description must already be derived, because the wavelengths and the fibre type
// depend on it.
void CheckOtdrConfig(OtdrConfigRecord& c, const ModuleDescription& module) {
    TestParameterSet& p = c.Params;
    KeepAtMost<uint16_t>(c.UiLanguage, 2, 0);
    KeepWithin<uint16_t>(c.BacklightLevel, 1, 10, 10);
    KeepAtMost<uint16_t>(p.MeasureMode, kModeNone, kModeAverage);
    KeepAtMost<uint16_t>(p.ReadoutMode, 2, 0);
    KeepWithin<uint16_t>(p.WavelengthMask, 1, 15, 1);
    // Runs after the mask has been limited to 1 to 15. Mask, count and code are then all taken
    // from the one selection so that they agree with each other; the WavelengthCode read from the
    // file is overwritten in every case.
    const WavelengthSelection s = SelectWavelengths(p.WavelengthMask, module);
    p.WavelengthMask = s.mask;
    p.TraceCount = s.count;
    p.WavelengthCode = s.code;
    KeepAtMost<uint16_t>(p.RangeIndex, kRangeIndexCount - 1, 4);
    KeepWithin<uint16_t>(p.AverageCount, 1, 3000, 5);
    KeepWithin<uint16_t>(p.AutoAverageCount, 3, 50, 5);
    KeepAtMost<uint16_t>(p.PulseIndex, kPulseIndexCount - 1, 6);
    for (float& n : p.GroupIndexTable) {
        KeepFloat(n, kGroupIndexRange, 1.46f);
    }
    KeepAtMost<uint16_t>(p.AttenuationIndex, kAttenuationStepCount - 1, 1);
    KeepAtMost<uint16_t>(p.DistanceUnit, kDistanceUnitCount - 1, kUnitKm);
    KeepAtMost<uint16_t>(p.LockAB, 1, 0);
    KeepAtMost<uint16_t>(p.ShowEventsAfterTest, 1, 0);
    KeepAtMost<uint16_t>(c.ReservedFlag17, 1, 0);
    KeepAtMost<uint16_t>(p.TestStartOption, 1, 0);
    KeepAtMost<uint16_t>(c.ReservedFlag19, 1, 0);
    KeepDouble(p.HelixFactor, kHelixFactorLoadRange, 1.0);
    KeepFloat(p.EventLossThreshold, kEventLossThresholdLoadRange, 0.1f);
    KeepFloat(p.LossMarkThreshold, kLossMarkThresholdRange, 0.2f);
    KeepFloat(p.ReturnLossThreshold, kReturnLossThresholdRange, 40.0f);
    KeepFloat(p.EndLossThreshold, kEndLossThresholdRange, 10.0f);
    KeepFloat(p.SpliceLossThreshold, kSpliceLossThresholdRange, 0.2f);
    KeepFloat(p.ConnectorLossThreshold, kConnectorLossThresholdRange, 1.0f);
    KeepFloat(p.BendLossThreshold, kBendLossThresholdRange, 2.0f);
    KeepAtMost<uint16_t>(p.SplitterTyping, 1, 0);
    KeepAtMost<uint16_t>(p.SplitterLossIndex, kSplitterThresholdCount - 1, 2);
    // Set whatever the file says. The manual record below may hold real-time or averaging, and any
    // other mode becomes averaging.
    c.ManualMode.Automatic.Mode = kModeAutomatic;
    CheckManualRecord(c.ManualMode.Automatic);
    Keep<int32_t>(c.ManualMode.Manual.Mode,
                  c.ManualMode.Manual.Mode == kModeRealTime ||
                      c.ManualMode.Manual.Mode == kModeAverage,
                  kModeAverage);
    CheckManualRecord(c.ManualMode.Manual);
    KeepWithin<int32_t>(c.FastSaveMode, 0, 2, 0);
    KeepWithin<int32_t>(c.AutoSaveMode, 0, 4, 0);
    KeepAtMost<uint32_t>(p.PonMode, 1, 0);
    // Only the system page's choices are meant: a stored 5 would switch off after 5 s.
    c.AutoPowerOffTime = SnapPowerOffTime(c.AutoPowerOffTime);

    uint16_t& fibre = c.Header.FibreType;
    // A multimode-only module forces 651 over any stored type. Other modules keep a stored 651,
    // 652, 653 or 655, and a value such as 654 becomes 652.
    if (IsMultimodeOnlyModule(module.modelCode)) {
        fibre = kFibreTypeMultimode;
    } else {
        Keep(fibre, std::find(kFibreTypes.begin(), kFibreTypes.end(), fibre) != kFibreTypes.end(),
             kFibreTypeDefault);
    }
    std::string& flag = c.Header.BuildCondition;
    // The comparison is exact, so an empty text or "bc" is replaced by "BC".
    if (std::find(kDataFlags.begin(), kDataFlags.end(), flag) == kDataFlags.end()) {
        flag = kDataFlags[0];
    }
}

// Resets a record in place and does not touch everything: the header texts and offsets,
// AutoPowerOffTime, PonMode and ReservedText keep what the caller passed in. Language set 2 forces
// UiLanguage 1 and set 4 forces 2; with other sets the present language stays unless it is above
// 2.
void SetNewOtdrConfig(OtdrConfigRecord& c, const ModuleDescription& module, uint16_t languageSet) {
    if (languageSet == 2) {
        c.UiLanguage = 1;
    } else if (languageSet == 4) {
        c.UiLanguage = 2;
    } else if (c.UiLanguage > 2) {
        c.UiLanguage = 0;
    }
    c.BacklightLevel = 10;
    TestParameterSet& p = c.Params;
    // A default-constructed set supplies the values, so the defaults of these parameters are kept
    // in one place, the structure itself.
    const TestParameterSet fresh;
    p.ReadoutMode = fresh.ReadoutMode;
    p.MeasureMode = fresh.MeasureMode;
    p.RangeIndex = fresh.RangeIndex;
    p.WavelengthMask = fresh.WavelengthMask;
    p.TraceCount = fresh.TraceCount;
    // Taken from the module's first wavelength and not from the fresh set, as it depends on the
    // hardware fitted.
    p.WavelengthCode = module.wavelengths[0];
    p.AverageCount = fresh.AverageCount;
    p.PulseIndex = fresh.PulseIndex;
    p.AutoAverageCount = fresh.AutoAverageCount;
    p.GroupIndexTable = fresh.GroupIndexTable;
    p.AttenuationIndex = fresh.AttenuationIndex;
    p.DistanceUnit = fresh.DistanceUnit;
    p.ShowEventsAfterTest = fresh.ShowEventsAfterTest;
    p.LockAB = fresh.LockAB;
    c.ReservedFlag17 = 0;
    c.ReservedFlag19 = 0;
    p.TestStartOption = fresh.TestStartOption;
    p.HelixFactor = fresh.HelixFactor;
    p.EventLossThreshold = fresh.EventLossThreshold;
    p.LossMarkThreshold = fresh.LossMarkThreshold;
    p.ReturnLossThreshold = fresh.ReturnLossThreshold;
    p.EndLossThreshold = fresh.EndLossThreshold;
    p.SpliceLossThreshold = fresh.SpliceLossThreshold;
    p.ConnectorLossThreshold = fresh.ConnectorLossThreshold;
    p.BendLossThreshold = fresh.BendLossThreshold;
    p.SplitterTyping = fresh.SplitterTyping;
    p.SplitterLossIndex = fresh.SplitterLossIndex;
    // Has to follow the resets above because it copies the new values out of `p`. Its leading 0 is
    // the Mode, which the manual record replaces with averaging below.
    const ManualModeRecord record{0, p.WavelengthMask, p.RangeIndex, p.PulseIndex,
                                  p.AttenuationIndex};
    c.ManualMode.Automatic = record;
    c.ManualMode.Manual = record;
    c.ManualMode.Manual.Mode = kModeAverage;
    c.FastSaveMode = 0;
    c.AutoSaveMode = 0;
    c.Reserved.fill(0);
}

// ---- Calibration tables ----

std::vector<uint8_t> SerializeLossTable(const LossFactorTableType& t) {
    return SerializeRows(t);
}
void ParseLossTable(std::span<const uint8_t> b, LossFactorTableType& t) {
    ParseRows(b, t);
}
void CheckLossTable(LossFactorTableType& t) {
    // Spans the same 0.5 to 1.5 that the calibration entry accepts, so a value stored from there
    // survives the next load. A damaged 1.6 becomes 1.0.
    ForEachEntry(t, [](double& v) { KeepDouble(v, {0.5, 1.5}, 1.0); });
}

std::vector<uint8_t> SerializeWholeLengthTable(const WholeLengthTableType& t) {
    return SerializeRows(t);
}
void ParseWholeLengthTable(std::span<const uint8_t> b, WholeLengthTableType& t) {
    ParseRows(b, t);
}
void CheckWholeLengthTable(WholeLengthTableType& t) {
    // An unusable entry becomes 71.0, not zero: both -1 and 120 end up as 71, while 0 and 100 are
    // kept.
    ForEachEntry(t, [](double& v) { KeepDouble(v, {0.0, 100.0}, 71.0); });
}

std::vector<uint8_t> SerializeLengthTable(const LengthCorrectionTableType& t) {
    return SerializeRows(t);
}
void ParseLengthTable(std::span<const uint8_t> b, LengthCorrectionTableType& t) {
    ParseRows(b, t);
}
void CheckLengthTable(LengthCorrectionTableType& t) {
    // Same limits as the whole-length table, but here the fallback is 0.0.
    ForEachEntry(t, [](double& v) { KeepDouble(v, {0.0, 100.0}, 0.0); });
}

// ---- "Opm.cfg" ----

namespace {

// The four tables follow one another without separators, so the size of each fixes where the next
// begins.
constexpr auto OpmFields = [](auto& io, auto& o) {
    io.Nums(o.WholeAdjust);
    io.Nums(o.LevelAdjust);
    io.Nums(o.Reference);
    io.Nums(o.ZeroOffset);
};

} // namespace

std::vector<uint8_t> SerializeOpmCalibration(const OpmCalibrationRecord& record) {
    return WriteFields(record, OpmFields);
}

void ParseOpmCalibration(std::span<const uint8_t> bytes, OpmCalibrationRecord& record) {
    ReadFields(bytes, record, OpmFields);
}

// The limits differ by table: -150 is reset to 0 as an adjustment but kept as a reference.
void CheckOpmCalibration(OpmCalibrationRecord& o) {
    constexpr ValueRange adjust{-100.0, 100.0};
    constexpr ValueRange reference{-200.0, 200.0};
    // Up to the largest dark value the zero procedure stores (1535 counts); the lower end as
    // files have always been read.
    constexpr ValueRange zeroOffset{-200.0, 1535.0};
    ForEachEntry(o.WholeAdjust, [&](double& v) { KeepDouble(v, adjust, 0.0); });
    ForEachEntry(o.LevelAdjust, [&](double& v) { KeepDouble(v, adjust, 0.0); });
    ForEachEntry(o.Reference, [&](double& v) { KeepDouble(v, reference, 0.0); });
    ForEachEntry(o.ZeroOffset, [&](double& v) { KeepDouble(v, zeroOffset, 0.0); });
}

// ---- "ElseSet.cfg" ----

std::vector<uint8_t> SerializeElseSettings(uint16_t biasVoltageCode) {
    FieldWriter w;
    w.Put(biasVoltageCode);
    // Fills the file up to kElseSetFileSize with zeros; the 2 subtracted is the size of the bias
    // code written just before.
    w.PutBytes(std::array<uint8_t, kElseSetFileSize - 2>{});
    return w.Take();
}

void ParseElseSettings(std::span<const uint8_t> bytes, uint16_t& biasVoltageCode) {
    FieldReader r(bytes);
    r.Get(biasVoltageCode); // the 40 reserved bytes after it are ignored
}

// Returns the code to use and leaves the assignment to the caller, unlike the record checks, which
// repair in place.
uint16_t CheckBiasVoltageCode(uint16_t code) {
    return kBiasVoltageCodeRange.Contains(code) ? code : kNewBiasVoltageCode;
}

// ---- "AlarmInfo.cfg" ----

namespace {

// Both arrays are stored in full whatever Count says, so the file does not shrink when the log
// holds few alarms.
constexpr auto AlarmFields = [](auto& io, auto& a) {
    io.Num(a.Count);
    io.Nums(a.Levels);
    io.Nums(a.Times);
};

} // namespace

std::vector<uint8_t> SerializeAlarmInfo(const AlarmInfoRecord& record) {
    return WriteFields(record, AlarmFields);
}

void ParseAlarmInfo(std::span<const uint8_t> bytes, AlarmInfoRecord& record) {
    ReadFields(bytes, record, AlarmFields);
}

void CheckAlarmInfo(AlarmInfoRecord& record) {
    // Clamped and not reset, so that a count that is too high still leaves the log usable: -1
    // becomes 0, and anything above the capacity becomes the capacity.
    record.Count = std::clamp<int32_t>(record.Count, 0, kLightAlarmCapacity);
}
