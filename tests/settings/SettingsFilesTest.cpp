/*
 * Runs the settings loader and the writers against real files in a test data folder, then checks
 * both the globals they fill and the bytes they leave on disk. The settings live in process-wide
 * globals, so the fixture resets them around each of its tests, and a restart is played by
 * resetting them and calling LoadAllSettings again. File contents come from the serializers,
 * sometimes cut short or patched at a byte offset, and go in before the load. Tests that switch
 * the data root to a folder of their own must switch it back to the fixture's before they end.
 */
#include "settings/SettingsFiles.h"

#include "acquisition/TraceData.h"
#include "app/Globals.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "settings/ParameterRules.h"
#include "support/StoredSettingsGlobals.h"
#include "support/TestDataFolder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The program-start values of every global the loader and writers touch.
void ResetSettingsGlobals() {
    TestParameters = TestParameterSet{};
    PulseWidthNs = kPulseWidthNsInitial;
    SetModuleWavelengths(kDefaultModelCode);
    SetDynamicRangeClass(kDefaultModelCode);
    ModelCode = kDefaultModelCode;
    UiLanguage = 0;
    ResourceLanguageIndex = 0;
    CurrentTrace = 0;
    MetresPerSample = 0.0;
    LanguageSet = 3;
    ResetStoredSettingsGlobals();
    // The short-file cases expect these same fill values, 1.0 here and 93.7 below, in the entries
    // that a file does not reach.
    for (auto& row : LossFactorTable) {
        row.fill(1.0);
    }
    for (auto& row : WholeLengthTable) {
        row.fill(93.7);
    }
    LengthCorrectionTable = LengthCorrectionTableType{};
    OpmWholeAdjust = {};
    OpmLevelAdjust = {};
    OpmReference = {};
    OpmZeroOffset = {};
    LightAlarmCount = 0;
    LightAlarmLevels = {};
    LightAlarmTimes = {};
    // The kept reserved fields of "otdr.cfg" go back to zero through a new record.
    OtdrConfigRecord fresh = OtdrConfigFromGlobals();
    // OtdrConfigFromGlobals carries the kept reserved values along, so they are cleared in the
    // record and pushed back. Without this, the bytes set by the byte-for-byte restart test would
    // turn up in files built by later tests.
    fresh.ReservedFlag17 = 0;
    fresh.ReservedFlag19 = 0;
    fresh.Reserved.fill(0);
    fresh.ReservedText.clear();
    OtdrConfigToGlobals(fresh);
}

// Gives each test an empty settings state: its own data root, reset globals and no default module
// file. The reset runs both before and after a test because the globals outlive it.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ce::SetDataRoot(folder_.path()));
        ResetSettingsGlobals();
        // Kept so that TearDown can put it back: the source is process-wide, and one test points
        // it at a real asset.
        savedSource_ = DefaultModuleFileSource();
        SetDefaultModuleFileSource(""); // the module file stays missing unless a test writes one
    }
    void TearDown() override {
        // TearDown also runs after a fatal assertion, so a test that ended with the write failure
        // still switched on cannot break the next one.
        ce::SetAtomicWriteFailureForTest(false);
        SetDefaultModuleFileSource(savedSource_);
        ResetSettingsGlobals();
    }

    // Uses EXPECT because the ASSERT macros work only in functions that return void. After a
    // failed read the caller goes on with whatever is in the buffer.
    static Bytes Read(const char* path) {
        Bytes b;
        EXPECT_TRUE(ce::ReadWholeFile(path, &b)) << path;
        return b;
    }
    // A new data root has no settings folder yet, so it is made before the first file goes in.
    // Later calls in the same test find it there and replace the file.
    static void Write(const char* path, const Bytes& b) {
        if (!ce::IsDirectory(kSettingsFolder)) {
            ASSERT_TRUE(ce::CreateDirectory(kSettingsFolder));
        }
        ASSERT_TRUE(ce::WriteFileAtomic(path, b));
    }
    // Starts from the default record, so a test's module file differs only in its model code and
    // language set.
    static void WriteModule(uint16_t model, uint16_t languageSet = 3) {
        ModuleFileRecord m = DefaultModuleFileRecord();
        m.ModelCode = model;
        m.LanguageSet = languageSet;
        Write(kModuleFilePath, SerializeModuleFile(m));
    }

    // The root that the table-driven tests return to after using folders of their own.
    TestDataFolder folder_;
    std::string savedSource_;
};

// Copies with memcpy because file offsets need not be aligned for T, such as the doubles that
// follow a 4-byte field or the float at offset 30. An offset too near the end gives zero instead
// of reading past the buffer.
template <typename T>
T At(const Bytes& b, size_t offset) {
    T v{};
    if (offset + sizeof(T) <= b.size()) {
        std::memcpy(&v, b.data() + offset, sizeof(T));
    }
    return v;
}

// Compares exactly, since the values are stored as whole doubles without rounding. An empty buffer
// gives true and a tail shorter than 8 bytes is not looked at, so callers check the size first.
bool AllDoubles(const Bytes& b, double v) {
    for (size_t i = 0; i + 8 <= b.size(); i += 8) {
        if (At<double>(b, i) != v) {
            return false;
        }
    }
    return true;
}

// Every settings file except the module file must appear with its defaults after one load into an
// empty folder.
TEST_F(SettingsFiles, FirstStartWithoutFilesWritesEveryDefault) {
    // A non-zero sample put in beforehand shows that loading clears the trace samples.
    TraceSamples[1][5] = 99;
    const SettingsLoadReport report = LoadAllSettings();
    EXPECT_FALSE(report.moduleFileFound);
    EXPECT_FALSE(report.otdrConfigFound);
    EXPECT_FALSE(report.resourceLanguageWanted);
    EXPECT_EQ(TraceSamples[1][5], 0);

    EXPECT_FALSE(ce::FileExists(kModuleFilePath)); // never written
    EXPECT_EQ(ModelCode, 2001);
    EXPECT_EQ(ModuleWavelengthCount, 2);
    EXPECT_EQ(ModuleWavelengths[0], 1);
    EXPECT_EQ(ModuleWavelengths[1], 6);
    EXPECT_EQ(DynamicRangeClass, 0);
    EXPECT_EQ(LanguageSet, 3);
    // The reset left 0 here, so the 1 can only come from the load.
    EXPECT_EQ(ResourceLanguageIndex, 1);
    EXPECT_EQ(BoardCalibrationTable[15], 0x00FF);
    EXPECT_EQ(ModuleSerialText(), "10010001");

    const Bytes cfg = Read(kOtdrConfigPath);
    EXPECT_EQ(cfg, SerializeOtdrConfig(OtdrConfigFromGlobals()));
    // The comparison above uses the same serializer on both sides and would not notice a moved
    // field. These fixed offsets pin the layout itself.
    EXPECT_EQ(At<uint16_t>(cfg, 18), 1);   // mask
    EXPECT_EQ(At<uint16_t>(cfg, 28), 6);   // pulse
    EXPECT_EQ(At<uint16_t>(cfg, 78), 3);   // attenuation
    EXPECT_EQ(At<uint16_t>(cfg, 84), 1);   // show events after a test
    EXPECT_EQ(At<float>(cfg, 30), 1.468f); // group index
    EXPECT_EQ(At<int32_t>(cfg, 144), 2);   // manual record: average
    EXPECT_EQ(At<uint16_t>(cfg, 152), 6);  // manual record pulse
    EXPECT_EQ(TestParameters.WavelengthCode, 1);

    const Bytes loss = Read(kLossTablePath);
    // 12 rows of 16 doubles: 12 * 16 * 8 = 1536. The whole-length table has 10 columns, 12 * 10 *
    // 8 = 960, and the length table all three dimensions, 12 * 10 * 16 * 8 = 15360.
    EXPECT_EQ(loss.size(), 1536u);
    EXPECT_TRUE(AllDoubles(loss, 1.0));
    const Bytes whole = Read(kWholeLengthTablePath);
    EXPECT_EQ(whole.size(), 960u);
    EXPECT_TRUE(AllDoubles(whole, 93.7));
    const Bytes length = Read(kLengthTablePath);
    EXPECT_EQ(length.size(), 15360u);
    EXPECT_TRUE(AllDoubles(length, 0.0));
    const Bytes opm = Read(kOpmCalibrationPath);
    // 78 doubles: 7 whole adjustments, 7 * 8 level adjustments, and 15 more for the references and
    // zero offsets.
    EXPECT_EQ(opm.size(), 624u);
    EXPECT_TRUE(AllDoubles(opm, 0.0));
    const Bytes elseSet = Read(kElseSettingsPath);
    EXPECT_EQ(elseSet.size(), 42u);
    EXPECT_EQ(At<uint16_t>(elseSet, 0), 550);
    const Bytes alarm = Read(kAlarmInfoPath);
    // A 4-byte count followed by 100 levels and 100 times of 4 bytes each: 4 + 400 + 400 = 804.
    EXPECT_EQ(alarm, Bytes(804, 0));

    // The reset set this to 0.0, so the load must work it out again. The fixed number below keeps
    // the check from passing when both sides are wrong alike.
    EXPECT_DOUBLE_EQ(MetresPerSample, PointSpacing());
    EXPECT_NEAR(MetresPerSample, 0.5106, 1e-4); // range 4 at n = 1.468
}

// One short, one corrupted and one missing file per format, each giving the defaults that the
// loader promises.
struct FormatCase {
    const char* what;
    const char* path;
    // A function rather than ready bytes, because ValidOtdrConfig builds on the current globals
    // and must run after the row's reset.
    std::function<Bytes()> contents; // empty result: the file is missing
    std::function<void()> check;
    bool rewritten; // a missing or foreign file is written again
};

// Range 7, pulse 11 and helix 1.2 all differ from the defaults 4, 6 and 1.0, so a check can tell a
// value read from the file from one filled in.
Bytes ValidOtdrConfig() {
    OtdrConfigRecord c = OtdrConfigFromGlobals();
    c.Params.RangeIndex = 7;
    c.Params.PulseIndex = 11;
    c.Params.HelixFactor = 1.2;
    c.Header.Comment = "note";
    return SerializeOtdrConfig(c);
}

// n must not exceed the size of b, or resize would pad the file with zeros instead of cutting it.
Bytes Truncated(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

// The bytes written follow from the type of v, so the cases spell it out: uint16_t{20} changes two
// bytes where a plain 20 would change four. The offset is not checked, and offset + sizeof(T) must
// lie within b.
template <typename T>
Bytes Patched(Bytes b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof(T));
    return b;
}

// A count below the full table makes a short file that ends on a whole entry.
Bytes DoubleTable(size_t count, double v) {
    Bytes b(count * 8);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(b.data() + 8 * i, &v, 8);
    }
    return b;
}

// Many checks look at a damaged entry and at its neighbour, so that repairing one value must not
// reset the rest of the table.
TEST_F(SettingsFiles, ShortCorruptedAndMissingFilesGiveTheDefaults) {
    const std::vector<FormatCase> cases = {
        {"otdr.cfg short", kOtdrConfigPath, [] { return Truncated(ValidOtdrConfig(), 24); },
         [] {
             // The range sits at offset 22, so 24 bytes end right behind it and 7 is kept. The
             // pulse at offset 28 is already cut off.
             EXPECT_EQ(TestParameters.RangeIndex, 7); // read
             EXPECT_EQ(TestParameters.PulseIndex, 6); // built-in initial value
             EXPECT_EQ(TestParameters.HelixFactor, 1.0);
         },
         false},
        {"otdr.cfg foreign", kOtdrConfigPath,
         [] { return Patched(ValidOtdrConfig(), 0, uint8_t{'O'}); },
         [] {
             // Changing the first byte makes the loader drop the whole file: the range is 4, not
             // the 7 stored further on.
             EXPECT_EQ(TestParameters.RangeIndex, 4);
             EXPECT_EQ(TestParameters.AttenuationIndex, 3);
             EXPECT_EQ(TestParameters.ShowEventsAfterTest, 1);
         },
         true},
        {"otdr.cfg corrupted fields", kOtdrConfigPath,
         [] {
             Bytes b = Patched(ValidOtdrConfig(), 28, uint16_t{20});
             // Entry 6 of the group index table, which starts at offset 30 with 4-byte floats.
             b = Patched(b, 30 + 6 * 4, 0.9f);
             return Patched(b, 84, uint16_t{7});
         },
         [] {
             // Each bad field is replaced on its own. Pulse 20 becomes 6, group index 0.9 becomes
             // 1.46, and the flag 7 becomes 0 although a new file holds 1 there. Range 7 shows
             // that the rest of the file was still used.
             EXPECT_EQ(TestParameters.PulseIndex, 6);
             EXPECT_EQ(TestParameters.GroupIndexTable[6], 1.46f);
             EXPECT_EQ(TestParameters.GroupIndexTable[1], 1.468f);
             EXPECT_EQ(TestParameters.ShowEventsAfterTest, 0);
             EXPECT_EQ(TestParameters.RangeIndex, 7);
         },
         false},
        {"otdr.cfg missing", kOtdrConfigPath, [] { return Bytes{}; },
         [] { EXPECT_EQ(TestParameters.PulseIndex, 6); }, true},

        {"Loss.cfg short", kLossTablePath, [] { return DoubleTable(20, 0.75); },
         [] {
             // 20 doubles fill row 0 and four entries of row 1, so [1][3] is the last one from the
             // file and [1][4] keeps the default.
             EXPECT_EQ(LossFactorTable[1][3], 0.75);
             EXPECT_EQ(LossFactorTable[1][4], 1.0);
         },
         false},
        {"Loss.cfg corrupted", kLossTablePath,
         [] { return Patched(DoubleTable(192, 0.8), 8 * (6 * 16 + 2), 1.6); },
         [] {
             // Only the out-of-range 1.6 falls back to 1.0. The 0.8 next to it stays.
             EXPECT_EQ(LossFactorTable[6][2], 1.0);
             EXPECT_EQ(LossFactorTable[6][3], 0.8);
         },
         false},
        {"Loss.cfg missing", kLossTablePath, [] { return Bytes{}; },
         [] { EXPECT_EQ(LossFactorTable[11][15], 1.0); }, true},

        {"WholeLength.cfg short", kWholeLengthTablePath, [] { return DoubleTable(3, 12.5); },
         [] {
             EXPECT_EQ(WholeLengthTable[0][2], 12.5);
             EXPECT_EQ(WholeLengthTable[0][3], 93.7);
         },
         false},
        {"WholeLength.cfg corrupted", kWholeLengthTablePath,
         [] { return Patched(DoubleTable(120, 50.0), 8 * 13, 150.0); },
         [] {
             // Double 13 is row 1, column 3 at 10 columns a row. A bad entry becomes 71.0, not the
             // 93.7 used where the file has no entry.
             EXPECT_EQ(WholeLengthTable[1][3], 71.0);
             EXPECT_EQ(WholeLengthTable[1][4], 50.0);
         },
         false},
        {"WholeLength.cfg missing", kWholeLengthTablePath, [] { return Bytes{}; },
         [] { EXPECT_EQ(WholeLengthTable[5][5], 93.7); }, true},

        {"Length.cfg short", kLengthTablePath, [] { return DoubleTable(5, 3.0); },
         [] {
             EXPECT_EQ(LengthCorrectionTable[0][0][4], 3.0);
             EXPECT_EQ(LengthCorrectionTable[0][0][5], 0.0);
         },
         false},
        {"Length.cfg corrupted", kLengthTablePath,
         [] { return Patched(DoubleTable(1920, 2.0), 8 * 17, -1.0); },
         [] {
             // Double 17 is 1 * 16 + 1, which is [0][1][1]. The negative value becomes 0.0.
             EXPECT_EQ(LengthCorrectionTable[0][1][1], 0.0);
             EXPECT_EQ(LengthCorrectionTable[0][1][2], 2.0);
         },
         false},
        {"Length.cfg missing", kLengthTablePath, [] { return Bytes{}; },
         [] { EXPECT_EQ(LengthCorrectionTable[11][9][15], 0.0); }, true},

        {"Opm.cfg short", kOpmCalibrationPath, [] { return DoubleTable(2, 4.0); },
         [] {
             EXPECT_EQ(OpmWholeAdjust[1], 4.0);
             EXPECT_EQ(OpmWholeAdjust[2], 0.0);
         },
         false},
        {"Opm.cfg corrupted", kOpmCalibrationPath,
         [] { return Patched(DoubleTable(78, 5.0), 504, 250.0); },
         [] {
             // Offset 504 is the first reference: 56 bytes of whole adjustments and 7 * 8 * 8 =
             // 448 bytes of level adjustments come before it.
             EXPECT_EQ(OpmReference[0], 0.0);
             EXPECT_EQ(OpmReference[1], 5.0);
         },
         false},
        {"Opm.cfg missing", kOpmCalibrationPath, [] { return Bytes{}; },
         [] { EXPECT_EQ(OpmZeroOffset[7], 0.0); }, true},

        {"ElseSet.cfg short", kElseSettingsPath, [] { return Bytes{0x20}; },
         [] { EXPECT_EQ(TestParameters.BiasVoltageCode, 550); }, false},
        {"ElseSet.cfg corrupted", kElseSettingsPath,
         [] { return Patched(Bytes(42, 0xAB), 0, uint16_t{5000}); },
         [] { EXPECT_EQ(TestParameters.BiasVoltageCode, 550); }, false},
        {"ElseSet.cfg valid", kElseSettingsPath,
         [] { return Patched(Bytes(42, 0xAB), 0, uint16_t{1200}); },
         [] { EXPECT_EQ(TestParameters.BiasVoltageCode, 1200); }, false},
        {"ElseSet.cfg missing", kElseSettingsPath, [] { return Bytes{}; },
         [] { EXPECT_EQ(TestParameters.BiasVoltageCode, 550); }, true},

        {"AlarmInfo.cfg short", kAlarmInfoPath, [] { return Patched(Bytes(12, 0), 0, int32_t{3}); },
         [] {
             // 12 bytes hold the count and two levels. The count of 3 is still taken, and the
             // third level reads as 0.
             EXPECT_EQ(LightAlarmCount, 3);
             EXPECT_EQ(LightAlarmLevels[2], 0);
         },
         false},
        {"AlarmInfo.cfg corrupted", kAlarmInfoPath,
         [] { return Patched(Bytes(804, 0), 0, int32_t{5000}); },
         [] { EXPECT_EQ(LightAlarmCount, 100); }, false},
        {"AlarmInfo.cfg negative", kAlarmInfoPath,
         [] { return Patched(Bytes(804, 0), 0, int32_t{-7}); },
         [] { EXPECT_EQ(LightAlarmCount, 0); }, false},
        {"AlarmInfo.cfg missing", kAlarmInfoPath, [] { return Bytes{}; },
         [] { EXPECT_EQ(LightAlarmCount, 0); }, true},

        {"Sn_Module.dat short", kModuleFilePath,
         [] {
             ModuleFileRecord m = DefaultModuleFileRecord();
             m.ModelCode = 4208;
             return Truncated(SerializeModuleFile(m), 43);
         },
         [] {
             // A short module file does not supply its model: 2001 applies, not the 4208 put into
             // the record.
             EXPECT_EQ(ModelCode, 2001);
             EXPECT_EQ(ModuleWavelengthCount, 2);
         },
         false},
        {"Sn_Module.dat corrupted", kModuleFilePath,
         [] {
             ModuleFileRecord m = DefaultModuleFileRecord();
             m.ModelCode = 4208;
             m.LanguageSet = 50;
             m.ResourceLanguageIndex = 9;
             return SerializeModuleFile(m);
         },
         [] {
             // The model is kept although two other fields are bad. Language set 50 becomes 3, and
             // resource index 9 becomes 0, not the 1 that a start without a module file gives.
             EXPECT_EQ(ModelCode, 4208);
             EXPECT_EQ(ModuleWavelengthCount, 4);
             EXPECT_EQ(DynamicRangeClass, 2);
             // The pulse widths follow the model: entry 1 is 3 for model 4208 and 5 for model
             // 2001.
             EXPECT_EQ(PulseWidthNs[1], 3);
             EXPECT_EQ(LanguageSet, 3);
             EXPECT_EQ(ResourceLanguageIndex, 0);
         },
         false},
        {"Sn_Module.dat missing", kModuleFilePath, [] { return Bytes{}; },
         [] {
             EXPECT_EQ(ModelCode, 2001);
             EXPECT_EQ(PulseWidthNs[1], 5);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each row, so that files written by one load are not found by the next.
        TestDataFolder folder;
        ASSERT_TRUE(ce::SetDataRoot(folder.path()));
        ResetSettingsGlobals();
        const Bytes contents = c.contents();
        if (!contents.empty()) {
            Write(c.path, contents);
        }
        LoadAllSettings();
        c.check();
        Bytes after;
        const bool exists = ce::ReadWholeFile(c.path, &after);
        // Rewritten files must differ from what was there, which for a missing file means they are
        // not empty. The last branch is the missing module file, which the loader must not create.
        if (c.rewritten) {
            EXPECT_TRUE(exists);
            EXPECT_NE(after, contents);
        } else if (!contents.empty()) {
            EXPECT_EQ(after, contents); // bad entries are fixed in memory only
        } else {
            EXPECT_FALSE(exists);
        }
    }
    // The root still points to the last row's folder, whose object is gone by now.
    ASSERT_TRUE(ce::SetDataRoot(folder_.path()));
}

TEST_F(SettingsFiles, StoredSettingsSurviveARestartByteForByte) {
    WriteModule(4221);
    OtdrConfigRecord c = OtdrConfigFromGlobals();
    c.UiLanguage = 1;
    // 12 is binary 1100, so slots 2 and 3 are selected, counted from 0. Two set bits give the
    // TraceCount of 2 checked below.
    c.Params.WavelengthMask = 12;
    c.Params.WavelengthCode = 1; // slot 2 of the module
    c.Params.MeasureMode = 1;
    c.Params.AverageCount = 300;
    c.Params.LossMarkThreshold = 0.5f;
    // The loader has to keep these reserved values and the writer has to put them back, or the
    // final byte comparison fails.
    c.ReservedFlag17 = 1;
    c.Reserved[10] = 0x5A;
    c.ReservedText = "r";
    c.Header.CableId = "\xB9\xE2\xCF\xCB"; // GBK "光纤"
    c.Header.BuildCondition = "OT";
    c.Header.UserOffsetDistance = 800;
    const Bytes original = SerializeOtdrConfig(c);
    Write(kOtdrConfigPath, original);

    const SettingsLoadReport report = LoadAllSettings();
    EXPECT_TRUE(report.moduleFileFound);
    EXPECT_TRUE(report.otdrConfigFound);
    EXPECT_EQ(TestParameters.WavelengthCode, 1);
    EXPECT_EQ(TestParameters.TraceCount, 2);
    // The file holds GBK and the globals hold UTF-8. Saving has to convert back to the same bytes.
    EXPECT_EQ(TraceHeaderFields.CableId, "光纤");
    EXPECT_EQ(UiLanguage, 1);
    ASSERT_TRUE(SaveOtdrConfig());
    EXPECT_EQ(Read(kOtdrConfigPath), original);
}

TEST_F(SettingsFiles, MaskTwelveOnAFourWavelengthModule) {
    WriteModule(4208);
    OtdrConfigRecord c = OtdrConfigFromGlobals();
    c.Params.WavelengthMask = 12;
    // The stored code 0 gives way to the code of slot 2, the lowest slot in the mask.
    c.Params.WavelengthCode = 0;
    Write(kOtdrConfigPath, SerializeOtdrConfig(c));
    LoadAllSettings();
    EXPECT_EQ(TestParameters.WavelengthCode, 6); // slot 2: 1550 nm
    EXPECT_EQ(TestParameters.TraceCount, 2);
    EXPECT_EQ(CurrentTrace, 0);
}

TEST_F(SettingsFiles, MultimodeModulesAlwaysLoadFibreType651) {
    for (uint16_t model : {1111, 1112, 2111}) {
        SCOPED_TRACE(model);
        // The models share one folder, so the globals are reset and both files replaced for each.
        ResetSettingsGlobals();
        WriteModule(model);
        OtdrConfigRecord c = OtdrConfigFromGlobals();
        // The file says 652, so 651 can only come from the rule for these models.
        c.Header.FibreType = 652;
        Write(kOtdrConfigPath, SerializeOtdrConfig(c));
        LoadAllSettings();
        EXPECT_EQ(TraceHeaderFields.FibreType, 651);
    }
}

TEST_F(SettingsFiles, WritersStoreMemoryExactly) {
    // All values lie within the limits that the loader applies. Otherwise the reload below would
    // replace them.
    LossFactorTable[3][4] = 1.25;
    WholeLengthTable[6][9] = 12.0;
    LengthCorrectionTable[1][2][3] = 4.5;
    OpmLevelAdjust[2][7] = -3.25;
    OpmZeroOffset[0] = 17.0;
    TestParameters.BiasVoltageCode = 777;
    AppendLightAlarm(-200, 1700000000);
    ASSERT_TRUE(SaveLossTable());
    ASSERT_TRUE(SaveWholeLengthTable());
    ASSERT_TRUE(SaveLengthTable());
    ASSERT_TRUE(SaveOpmCalibration());
    ASSERT_TRUE(SaveElseSettings());
    ASSERT_TRUE(SaveAlarmInfo());
    EXPECT_EQ(Read(kLossTablePath), SerializeLossTable(LossFactorTable));
    EXPECT_EQ(Read(kWholeLengthTablePath), SerializeWholeLengthTable(WholeLengthTable));
    EXPECT_EQ(Read(kLengthTablePath), SerializeLengthTable(LengthCorrectionTable));
    // The level adjustments start after 7 doubles, 56 bytes, with 8 to a row: entry [2][7] is at
    // 56 + 23 * 8 = 240.
    EXPECT_EQ(At<double>(Read(kOpmCalibrationPath), 56 + (2 * 8 + 7) * 8), -3.25);
    EXPECT_EQ(At<uint16_t>(Read(kElseSettingsPath), 0), 777);
    const Bytes alarm = Read(kAlarmInfoPath);
    EXPECT_EQ(At<int32_t>(alarm, 0), 1);
    // Levels start right after the count, and times after 100 levels: 4 + 100 * 4 = 404.
    EXPECT_EQ(At<int32_t>(alarm, 4), -200);
    EXPECT_EQ(At<int32_t>(alarm, 404), 1700000000);

    // Wipes memory, so the values checked next can only come from the files.
    ResetSettingsGlobals();
    LoadAllSettings();
    EXPECT_EQ(LossFactorTable[3][4], 1.25);
    EXPECT_EQ(WholeLengthTable[6][9], 12.0);
    EXPECT_EQ(LengthCorrectionTable[1][2][3], 4.5);
    EXPECT_EQ(OpmLevelAdjust[2][7], -3.25);
    EXPECT_EQ(OpmZeroOffset[0], 17.0);
    EXPECT_EQ(TestParameters.BiasVoltageCode, 777);
    EXPECT_EQ(LightAlarmCount, 1);
    EXPECT_EQ(LightAlarmLevels[0], -200);
}

TEST_F(SettingsFiles, EngineeringModeLeavesOtdrConfigAlone) {
    // Loading first creates the file, so there is something that the refused save must leave
    // alone.
    LoadAllSettings();
    const Bytes before = Read(kOtdrConfigPath);
    TestParameters.EngineeringMode = 1;
    TestParameters.RangeIndex = 9;
    EXPECT_FALSE(SaveOtdrConfig());
    EXPECT_EQ(Read(kOtdrConfigPath), before);
    // The changed range is still in memory and reaches the file once the mode is off.
    TestParameters.EngineeringMode = 0;
    EXPECT_TRUE(SaveOtdrConfig());
    EXPECT_EQ(At<uint16_t>(Read(kOtdrConfigPath), 22), 9);
}

TEST_F(SettingsFiles, CrashBeforeRenameKeepsTheOldFile) {
    LoadAllSettings();
    const Bytes before = Read(kOtdrConfigPath);
    const Bytes lossBefore = Read(kLossTablePath);
    TestParameters.RangeIndex = 8;
    LossFactorTable[0][0] = 0.6;
    // From here on writes fail before the new file replaces the old one, so both files must keep
    // their earlier bytes.
    ce::SetAtomicWriteFailureForTest(true);
    // A failed write is never silent: each one is told on stderr, with the file and why.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveOtdrConfig());
    EXPECT_FALSE(SaveLossTable());
    EXPECT_FALSE(SaveOtdrConfig());
    const std::string told = testing::internal::GetCapturedStderr();
    ce::SetAtomicWriteFailureForTest(false);
    // Three failed saves give three lines: the second failure of the same file is reported again.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 3) << told;
    EXPECT_NE(told.find(std::string(kOtdrConfigPath) + " not saved: write interrupted"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find(kLossTablePath), std::string::npos) << told;
    EXPECT_EQ(Read(kOtdrConfigPath), before);
    EXPECT_EQ(Read(kLossTablePath), lossBefore);
    // The reload finds the old values 4 and 1.0, not the 8 and 0.6 that never reached the disk.
    ResetSettingsGlobals();
    LoadAllSettings();
    EXPECT_EQ(TestParameters.RangeIndex, 4);
    EXPECT_EQ(LossFactorTable[0][0], 1.0);
}

TEST_F(SettingsFiles, LongTextFieldsAreCutOnWrite) {
    LoadAllSettings();
    // At most 1023 bytes are kept. 1020 letters and the first character take 1022, and the second
    // would need 1024, so it is dropped whole instead of being cut in half.
    TraceHeaderFields.Comment = std::string(1020, 'c') + "光纤"; // 4 GBK bytes, 1024 in all
    TraceHeaderFields.CableId = std::string(2000, 'k');
    TraceHeaderFields.Operator = "x";
    ASSERT_TRUE(SaveOtdrConfig());
    ResetSettingsGlobals();
    LoadAllSettings();
    EXPECT_EQ(TraceHeaderFields.CableId, std::string(1023, 'k'));
    EXPECT_EQ(TraceHeaderFields.Comment, std::string(1020, 'c') + "光");
    // A short field beside the cut ones comes back unchanged.
    EXPECT_EQ(TraceHeaderFields.Operator, "x");
}

TEST_F(SettingsFiles, LargeUserOffsetDistanceIsWrittenThenReset) {
    LoadAllSettings();
    // One beyond the limit of 10000. The save still writes the value and only then sets it and the
    // user offset to 0 in memory.
    TraceHeaderFields.UserOffsetDistance = -10001;
    TraceHeaderFields.UserOffset = 55;
    ASSERT_TRUE(SaveOtdrConfig());
    EXPECT_EQ(TraceHeaderFields.UserOffsetDistance, 0);
    EXPECT_EQ(TraceHeaderFields.UserOffset, 0);
    // Parsed straight from the file, since a normal load would go through the globals.
    OtdrConfigRecord stored;
    ASSERT_TRUE(ParseOtdrConfig(Read(kOtdrConfigPath), stored));
    EXPECT_EQ(stored.Header.UserOffsetDistance, -10001);
    EXPECT_EQ(stored.Header.UserOffset, 55);

    // Exactly 10000 is still within the limit, so both values stay in memory.
    TraceHeaderFields.UserOffsetDistance = 10000;
    TraceHeaderFields.UserOffset = 7;
    ASSERT_TRUE(SaveOtdrConfig());
    EXPECT_EQ(TraceHeaderFields.UserOffsetDistance, 10000);
    EXPECT_EQ(TraceHeaderFields.UserOffset, 7);
}

TEST_F(SettingsFiles, CalibrationValuesByKind) {
    LoadAllSettings();
    // Kinds 0 to 2 take their place in the tables from these three settings, while kinds 7 and 8
    // use the two index arguments 2 and 5.
    TestParameters.WavelengthCode = 6;
    TestParameters.RangeIndex = 5;
    TestParameters.PulseIndex = 9;
    struct Case {
        int kind;
        double value;
        CalibrationResult want;
    };
    const std::vector<Case> cases = {
        {0, 100.0, CalibrationResult::StoredRebuildTrace},
        {0, 100.5, CalibrationResult::Refused},
        {1, 42.0, CalibrationResult::StoredRebuildTrace},
        {1, -1.0, CalibrationResult::Refused},
        {2, 1.5, CalibrationResult::Stored},
        {2, 0.49, CalibrationResult::Refused},
        {7, -100.0, CalibrationResult::Stored},
        {8, 12.5, CalibrationResult::Stored},
        {8, 100.1, CalibrationResult::Refused},
        {3, 1.0, CalibrationResult::Refused},
        {-1, 1.0, CalibrationResult::Refused},
    };
    // The limits are inclusive: 100.0 is stored for kind 0 and 100.5 refused. Kinds without a
    // table, such as 3 and -1, are refused too.
    for (const auto& c : cases) {
        EXPECT_EQ(StoreCalibrationValue(c.kind, c.value, 2, 5), c.want) << c.kind << " " << c.value;
    }
    EXPECT_EQ(LengthCorrectionTable[6][5][9], 100.0);
    // Each accepted value is also saved at once. Entry [6][5][9] is double (6 * 10 + 5) * 16 + 9 =
    // 1049, at byte 8392.
    EXPECT_EQ(At<double>(Read(kLengthTablePath), 8 * ((6 * 10 + 5) * 16 + 9)), 100.0);
    // Kind 1 fills the whole row of the current wavelength, and row 5 below must stay as it was.
    for (double v : WholeLengthTable[6]) {
        EXPECT_EQ(v, 42.0);
    }
    EXPECT_EQ(WholeLengthTable[5][0], 93.7);
    EXPECT_EQ(LossFactorTable[6][9], 1.5);
    EXPECT_EQ(OpmWholeAdjust[2], -100.0);
    EXPECT_EQ(OpmLevelAdjust[2][5], 12.5);
    EXPECT_EQ(At<double>(Read(kOpmCalibrationPath), 56 + (2 * 8 + 5) * 8), 12.5);

    // Indexes outside the tables store nothing.
    EXPECT_EQ(StoreCalibrationValue(7, 1.0, 7, 0), CalibrationResult::Refused);
    // A row has 8 level adjustments, so index 8 is the first one outside.
    EXPECT_EQ(StoreCalibrationValue(8, 1.0, 0, 8), CalibrationResult::Refused);
    // The loss table has 16 pulse columns, so 16 is one past the last.
    TestParameters.PulseIndex = 16;
    EXPECT_EQ(StoreCalibrationValue(2, 1.0, 0, 0), CalibrationResult::Refused);
}

TEST_F(SettingsFiles, RefusedCalibrationWritesNothing) {
    // LoadAllSettings is left out on purpose, as it would create the file itself. The accepted
    // value afterwards shows that a store does write it.
    EXPECT_EQ(StoreCalibrationValue(0, 100.5, 0, 0), CalibrationResult::Refused);
    EXPECT_FALSE(ce::FileExists(kLengthTablePath));
    EXPECT_EQ(StoreCalibrationValue(0, 100.0, 0, 0), CalibrationResult::StoredRebuildTrace);
    EXPECT_TRUE(ce::FileExists(kLengthTablePath));
}

TEST_F(SettingsFiles, LanguageFollowsTheModule) {
    struct Case {
        uint16_t set;
        int16_t stored;
        int16_t want;
        bool resource;
        // Compared only when a resource language is wanted.
        uint16_t resourceIndex;
    };
    const std::vector<Case> cases = {
        {1, 1, 0, false, 0}, {3, 2, 0, false, 0}, {3, 1, 1, false, 0}, {5, 1, 0, true, 4},
        {6, 0, 1, true, 4},  {7, 2, 2, true, 4},  {99, 2, 2, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        TestDataFolder folder;
        ASSERT_TRUE(ce::SetDataRoot(folder.path()));
        ResetSettingsGlobals();
        ModuleFileRecord m = DefaultModuleFileRecord();
        m.LanguageSet = c.set;
        // Differs from the default 1, so the rows show whether the module's index is used: sets 5
        // to 7 report 4, but set 99 reports 1.
        m.ResourceLanguageIndex = 4;
        Write(kModuleFilePath, SerializeModuleFile(m));
        // Set only long enough for OtdrConfigFromGlobals to copy it into the file. It is cleared
        // again below, so the result must come from the load.
        UiLanguage = c.stored;
        Write(kOtdrConfigPath, SerializeOtdrConfig(OtdrConfigFromGlobals()));
        UiLanguage = 0;
        const SettingsLoadReport report = LoadAllSettings();
        EXPECT_EQ(UiLanguage, c.want);
        EXPECT_EQ(report.resourceLanguageWanted, c.resource);
        if (c.resource) {
            EXPECT_EQ(report.resourceLanguage, c.resourceIndex);
        }
    }
    ASSERT_TRUE(ce::SetDataRoot(folder_.path()));

    // A new file takes its language from the set: English for 2, the resource language for 4.
    struct NewCase {
        uint16_t set;
        int16_t want;
    };
    // No "otdr.cfg" is written here, so the loader has to choose the language for the file that it
    // creates.
    for (const NewCase& c : {NewCase{2, 1}, NewCase{4, 2}, NewCase{3, 0}}) {
        TestDataFolder folder;
        ASSERT_TRUE(ce::SetDataRoot(folder.path()));
        ResetSettingsGlobals();
        ModuleFileRecord m = DefaultModuleFileRecord();
        m.LanguageSet = c.set;
        Write(kModuleFilePath, SerializeModuleFile(m));
        LoadAllSettings();
        EXPECT_EQ(UiLanguage, c.want) << c.set;
    }
    ASSERT_TRUE(ce::SetDataRoot(folder_.path()));
}

// Checks the rule alone, without files. Stored 3 passes unchanged through sets 2 and 4, becomes 1
// in set 6 and 0 in the others.
TEST(LanguageDecision, ByLanguageSet) {
    struct Case {
        uint16_t set;
        // Indexed by the stored language.
        std::array<int16_t, 4> want; // for stored 0, 1, 2, 3
    };
    for (const Case& c : {Case{1, {0, 0, 0, 0}}, Case{2, {0, 1, 2, 3}}, Case{3, {0, 1, 0, 0}},
                          Case{4, {0, 1, 2, 3}}, Case{5, {0, 0, 2, 0}}, Case{6, {1, 1, 2, 1}},
                          Case{7, {0, 1, 2, 0}}, Case{99, {0, 1, 2, 0}}}) {
        for (int16_t ui = 0; ui < 4; ++ui) {
            EXPECT_EQ(DecideUiLanguage(ui, c.set), c.want[ui]) << c.set << " " << ui;
        }
    }
}

TEST_F(SettingsFiles, DefaultModuleFileIsInstalledOnce) {
    // Replaces the source that SetUp cleared, so this load finds a module file to install.
    SetDefaultModuleFileSource(std::string(OTDR_ASSETS_DIR) + "/Sn_Module.dat");
    LoadAllSettings();
    ASSERT_TRUE(ce::FileExists(kModuleFilePath));
    const Bytes installed = Read(kModuleFilePath);
    EXPECT_EQ(installed.size(), kModuleFileSize);
    // The expected model is read from the installed file itself, so it follows the asset.
    ModuleFileRecord m = DefaultModuleFileRecord();
    ParseModuleFile(installed, m);
    EXPECT_EQ(ModelCode, m.ModelCode);
    EXPECT_EQ(ModuleWavelengthCount, 2);

    // An instrument's own module file is never replaced.
    ResetSettingsGlobals();
    // The default source is still set, so the load has the chance to replace this file and must
    // not.
    WriteModule(4221);
    LoadAllSettings();
    EXPECT_EQ(ModelCode, 4221);
}

// Runs without the fixture, so it clears the log itself before and after.
TEST(LightAlarmLog, FullLogDropsItsOldestEntry) {
    LightAlarmCount = 0;
    // 105 entries into 100 places drop 0 to 4: the first kept is 5 and the last is 104, with time
    // 1000 + 104.
    for (int i = 0; i < 105; ++i) {
        AppendLightAlarm(i, 1000 + i);
    }
    EXPECT_EQ(LightAlarmCount, 100);
    EXPECT_EQ(LightAlarmLevels[0], 5);
    EXPECT_EQ(LightAlarmLevels[99], 104);
    EXPECT_EQ(LightAlarmTimes[99], 1104);
    LightAlarmCount = 5000; // never indexes outside the log
    // The count is brought back to 100 and the new entry takes the last place, 99.
    AppendLightAlarm(-1, -1);
    EXPECT_EQ(LightAlarmCount, 100);
    EXPECT_EQ(LightAlarmLevels[99], -1);
    LightAlarmCount = 0;
    LightAlarmLevels = {};
    LightAlarmTimes = {};
}

} // namespace
