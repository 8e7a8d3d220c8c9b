/*
 * Pins the on-disk byte layout of the module file, otdr.cfg and the calibration files, and the
 * values each one ends up with when its content is damaged, short or new. The tests drive three
 * separate stages: Serialize turns a record into bytes, Parse turns bytes into a record without
 * judging the values, and Check then replaces values outside their range. Offsets are written as
 * literal numbers, so a field that moves or changes width fails here even if writer and reader
 * still agree with each other. Parse overwrites only what the input holds, so the tests fill the
 * target record beforehand whenever they need to see what was kept.
 */
#include "settings/SettingsLayouts.h"

#include "settings/FieldCodec.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a T from any byte position. The copy through memcpy matters because the layout is packed:
// otdr.cfg has floats at offset 30 and a double at offset 92, where a cast pointer would be
// misaligned.
template <typename T>
T ReadAt(const Bytes& b, size_t offset) {
    T v{};
    // A non-fatal expectation, so the same bound is tested again below. A read past the end marks
    // the test as failed and yields a zero T instead of touching memory outside the buffer.
    EXPECT_LE(offset + sizeof(T), b.size());
    if (offset + sizeof(T) <= b.size()) {
        std::memcpy(&v, b.data() + offset, sizeof(T)); // the test host is little-endian
    }
    return v;
}

// Overwrites sizeof(T) bytes in place and never grows the buffer. There is no bounds check, so the
// caller must make sure offset + sizeof(T) fits.
template <typename T>
void WriteAt(Bytes& b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof(T));
}

// Takes bytes up to the first zero. The buffer must hold a zero at or after the offset, otherwise
// the string constructor runs past the end.
std::string TextAt(const Bytes& b, size_t offset) {
    return std::string(reinterpret_cast<const char*>(b.data() + offset));
}

// ---- Module file ----

TEST(ModuleFileLayout, DefaultRecordFieldOffsets) {
    const Bytes b = SerializeModuleFile(DefaultModuleFileRecord());
    // Fatal on purpose: the offsets below mean nothing if the total size is wrong.
    ASSERT_EQ(b.size(), kModuleFileSize);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ReadAt<uint16_t>(b, 2 * i), 0x00FF);
    }
    // The text has room for ten bytes, 32 to 41, so its eight digits are followed by a zero before
    // the model code at 42.
    EXPECT_EQ(TextAt(b, 32), "10010001");
    EXPECT_EQ(ReadAt<uint16_t>(b, 42), 2001);
    EXPECT_EQ(ReadAt<uint16_t>(b, 44), 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ReadAt<uint32_t>(b, 46 + 4 * i), 0x4500u);
    }
    EXPECT_EQ(ReadAt<uint16_t>(b, 82), 1);
    EXPECT_EQ(ReadAt<uint32_t>(b, 84), 0u);
}

// The same seed gives the same bytes on every run, since the mt19937 sequence is fixed by the
// standard, so a failing seed can be replayed. Each byte is the low eight bits of one draw.
Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) {
        x = static_cast<uint8_t>(rng());
    }
    return b;
}

// Random content also fills bytes that no named field check covers. A parser that dropped a gap,
// or corrected a value on the way in, would change some byte and fail; corrections belong in
// CheckModuleFile.
TEST(ModuleFileLayout, AnyFileRoundTripsByteForByte) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const Bytes original = RandomBytes(kModuleFileSize, seed);
        ModuleFileRecord m;
        ParseModuleFile(original, m);
        EXPECT_EQ(SerializeModuleFile(m), original);
    }
}

// A field counts as present only when all its bytes are there. With 45 bytes the model code at 42
// to 43 is whole and is read as 4221, while the language set at 44 to 45 has only its low byte, so
// the 7 in the file must not reach the record.
TEST(ModuleFileLayout, ShortFileKeepsTheRest) {
    Bytes b = SerializeModuleFile(DefaultModuleFileRecord());
    WriteAt<uint16_t>(b, 42, 4221);
    WriteAt<uint16_t>(b, 44, 7);
    b.resize(45); // the language set is cut in half
    ModuleFileRecord m;
    // Differs both from the 7 in the file and from the default 3, so the final 5 can only be the
    // value that was there before parsing.
    m.LanguageSet = 5;
    ParseModuleFile(b, m);
    EXPECT_EQ(m.ModelCode, 4221);
    EXPECT_EQ(m.LanguageSet, 5);
}

// The two fields are judged independently. Sets 1, 7 and 99 stay, while 0, 8 and 98 become 3;
// resource indexes 0 to 2 and 5 stay, while 6 and 0xFFFF become 0. The last case shows the
// independence: set 98 is replaced but its resource index 1 is kept.
TEST(ModuleFileLayout, ChecksLanguageFields) {
    struct Case {
        uint16_t set, resource;
        uint16_t wantSet, wantResource;
    };
    for (const Case& c : {Case{1, 0, 1, 0}, Case{7, 5, 7, 5}, Case{99, 2, 99, 2}, Case{0, 6, 3, 0},
                          Case{8, 0xFFFF, 3, 0}, Case{98, 1, 3, 1}}) {
        ModuleFileRecord m;
        m.LanguageSet = c.set;
        m.ResourceLanguageIndex = c.resource;
        CheckModuleFile(m);
        EXPECT_EQ(m.LanguageSet, c.wantSet) << c.set;
        EXPECT_EQ(m.ResourceLanguageIndex, c.wantResource) << c.resource;
    }
}

// ---- otdr.cfg ----

OtdrConfigRecord DistinctConfig() {
    OtdrConfigRecord c;
    TestParameterSet& p = c.Params;
    c.UiLanguage = 1;
    c.BacklightLevel = 7;
    p.MeasureMode = 1;
    p.ReadoutMode = 2;
    p.WavelengthMask = 2; // slot 1 of the default module: 1550 nm
    p.WavelengthCode = 6;
    p.RangeIndex = 8;
    p.AverageCount = 1234;
    p.AutoAverageCount = 33;
    p.PulseIndex = 13;
    // A separate value per entry makes a shifted table visible: entry 0 is 1.4 and entry 11 is
    // about 1.411.
    for (int i = 0; i < kWavelengthCodeCount; ++i) {
        p.GroupIndexTable[i] = 1.4f + 0.001f * static_cast<float>(i);
    }
    p.AttenuationIndex = 4;
    p.DistanceUnit = 2;
    p.LockAB = 1;
    p.ShowEventsAfterTest = 0;
    c.ReservedFlag17 = 1;
    p.TestStartOption = 1;
    c.ReservedFlag19 = 1;
    p.HelixFactor = 1.25;
    p.EventLossThreshold = 0.35f;
    p.LossMarkThreshold = 0.45f;
    p.ReturnLossThreshold = 55.0f;
    p.EndLossThreshold = 12.0f;
    p.SpliceLossThreshold = 0.3f;
    p.ConnectorLossThreshold = 0.75f;
    p.BendLossThreshold = 3.5f;
    p.SplitterTyping = 1;
    p.SplitterLossIndex = 4;
    // The order is mode, wavelength mask, range, pulse, attenuation, as the offsets and the damage
    // cases below confirm. In the file the mode takes four bytes and the other four take two each,
    // twelve bytes per record.
    c.ManualMode.Automatic = {0, 7, 6, 9, 2};
    c.ManualMode.Manual = {1, 2, 3, 10, 4};
    c.FastSaveMode = 2;
    c.AutoSaveMode = 4;
    c.AutoPowerOffTime = 1800;
    p.PonMode = 1;
    // Gives 1, 2, 3 and so on up to 72, so the first and last bytes of the block can be checked by
    // value.
    for (size_t i = 0; i < c.Reserved.size(); ++i) {
        c.Reserved[i] = static_cast<uint8_t>(i + 1);
    }
    c.Header.CableId = "CABLE-7";
    c.Header.FibreId = "\xB9\xE2\xCF\xCB 12"; // GBK "光纤 12"
    c.Header.FibreType = 655;
    c.Header.OriginatingLocation = "A";
    c.Header.TerminatingLocation = "";
    c.Header.CableCode = "CC";
    c.Header.BuildCondition = "RC";
    c.Header.UserOffset = -123;
    c.Header.UserOffsetDistance = 4567;
    c.Header.Operator = "op";
    c.ReservedText = "keep me";
    c.Header.Comment = "end";
    return c;
}

// Walks the file in two parts: a fixed block of 244 bytes checked at literal offsets, then
// zero-terminated texts whose positions depend on the lengths before them.
TEST(OtdrConfigLayout, FieldOffsets) {
    const Bytes b = SerializeOtdrConfig(DistinctConfig());
    // The name field is ten bytes wide, seven letters padded with zeros, which is why the first
    // number sits at 10.
    EXPECT_EQ(std::memcmp(b.data(), "otdrcfg\0\0\0", 10), 0);
    EXPECT_EQ(ReadAt<uint16_t>(b, 10), 1);    // UiLanguage
    EXPECT_EQ(ReadAt<uint16_t>(b, 12), 7);    // BacklightLevel
    EXPECT_EQ(ReadAt<uint16_t>(b, 14), 1);    // MeasureMode
    EXPECT_EQ(ReadAt<uint16_t>(b, 16), 2);    // ReadoutMode
    EXPECT_EQ(ReadAt<uint16_t>(b, 18), 2);    // WavelengthMask
    EXPECT_EQ(ReadAt<uint16_t>(b, 20), 6);    // WavelengthCode
    EXPECT_EQ(ReadAt<uint16_t>(b, 22), 8);    // RangeIndex
    EXPECT_EQ(ReadAt<uint16_t>(b, 24), 1234); // AverageCount
    EXPECT_EQ(ReadAt<uint16_t>(b, 26), 33);   // AutoAverageCount
    EXPECT_EQ(ReadAt<uint16_t>(b, 28), 13);   // PulseIndex
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 30), 1.4f);
    // Entry 11, the last of the table, at 30 + 4 * 11 = 74. The near-equal compare allows for
    // rounding, since the value was built by a float sum and not from the literal.
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 74), 1.411f);
    EXPECT_EQ(ReadAt<uint16_t>(b, 78), 4); // AttenuationIndex
    EXPECT_EQ(ReadAt<uint16_t>(b, 80), 2); // DistanceUnit
    EXPECT_EQ(ReadAt<uint16_t>(b, 82), 1); // LockAB
    EXPECT_EQ(ReadAt<uint16_t>(b, 84), 0); // ShowEventsAfterTest
    EXPECT_EQ(ReadAt<uint16_t>(b, 88), 1); // TestStartOption
    EXPECT_EQ(ReadAt<double>(b, 92), 1.25);
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 100), 0.35f);
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 104), 0.45f);
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 108), 55.0f);
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 112), 12.0f);
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 116), 0.3f);
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 120), 0.75f);
    EXPECT_FLOAT_EQ(ReadAt<float>(b, 124), 3.5f);
    EXPECT_EQ(ReadAt<uint16_t>(b, 128), 1); // SplitterTyping
    EXPECT_EQ(ReadAt<uint16_t>(b, 130), 4); // SplitterLossIndex
    EXPECT_EQ(ReadAt<int32_t>(b, 132), 0);  // automatic record
    EXPECT_EQ(ReadAt<uint16_t>(b, 136), 7);
    EXPECT_EQ(ReadAt<uint16_t>(b, 142), 2);
    EXPECT_EQ(ReadAt<int32_t>(b, 144), 1); // manual record
    EXPECT_EQ(ReadAt<uint16_t>(b, 152), 10);
    EXPECT_EQ(ReadAt<uint16_t>(b, 154), 4);
    EXPECT_EQ(ReadAt<int32_t>(b, 156), 2);      // FastSaveMode
    EXPECT_EQ(ReadAt<int32_t>(b, 160), 4);      // AutoSaveMode
    EXPECT_EQ(ReadAt<uint32_t>(b, 164), 1800u); // AutoPowerOffTime
    EXPECT_EQ(ReadAt<uint32_t>(b, 168), 1u);    // PonMode
    EXPECT_EQ(b[172], 1);                       // reserved block
    EXPECT_EQ(b[243], 72);
    ASSERT_EQ(kOtdrConfigFixedSize, 244u);
    // From here on a cursor is needed. With the baseline record it goes 244, 252, 260 for the
    // fibre type, 262, 264, 265, 268, 271 for the two offsets, 279, 282, 290 and ends at 294.
    size_t at = kOtdrConfigFixedSize;
    auto text = [&](const std::string& want) {
        EXPECT_EQ(TextAt(b, at), want);
        // Steps over the text and its zero. An empty text therefore still takes one byte, which
        // keeps the fields after it in order.
        at += want.size() + 1;
    };
    text("CABLE-7");
    text("\xB9\xE2\xCF\xCB 12");
    EXPECT_EQ(ReadAt<uint16_t>(b, at), 655);
    at += 2;
    text("A");
    text("");
    text("CC");
    text("RC");
    EXPECT_EQ(ReadAt<int32_t>(b, at), -123);
    EXPECT_EQ(ReadAt<int32_t>(b, at + 4), 4567);
    at += 8;
    text("op");
    text("keep me");
    text("end");
    // Proves that nothing follows the comment.
    EXPECT_EQ(at, b.size());
}

// Serialising the parsed record again compares every stored field at once; the single checks after
// it make a failure in text or in the manual record easier to locate.
TEST(OtdrConfigLayout, WrittenFileReadsBackByteForByte) {
    const Bytes b = SerializeOtdrConfig(DistinctConfig());
    OtdrConfigRecord back;
    ASSERT_TRUE(ParseOtdrConfig(b, back));
    EXPECT_EQ(SerializeOtdrConfig(back), b);
    EXPECT_EQ(back.Header.FibreId, "\xB9\xE2\xCF\xCB 12");
    EXPECT_EQ(back.ReservedText, "keep me");
    EXPECT_EQ(back.ManualMode.Manual.PulseIndex, 10);
    // Valid values pass the load check unchanged (the stored code agrees with the mask).
    CheckOtdrConfig(back, DescribeModule(2001));
    EXPECT_EQ(SerializeOtdrConfig(back), b);
}

// The name must match exactly, including its terminating zero. The heads cover a different last
// letter, different case, an extra eighth character, an empty name and a mere prefix.
TEST(OtdrConfigLayout, ForeignTextMeansMissing) {
    for (const char* head : {"otdrcfh", "OTDRCFG", "otdrcfg1", "", "otdr"}) {
        Bytes b = SerializeOtdrConfig(DistinctConfig());
        // Clears the whole ten-byte name first, so no letters of the original name remain behind a
        // shorter head such as "otdr".
        std::memset(b.data(), 0, 10);
        std::memcpy(b.data(), head, std::strlen(head));
        OtdrConfigRecord c;
        EXPECT_FALSE(ParseOtdrConfig(b, c)) << head;
    }
    OtdrConfigRecord c;
    EXPECT_FALSE(ParseOtdrConfig({}, c));
    // Starts with the right seven letters but has no zero anywhere, so a comparison of the letters
    // alone would accept it.
    const Bytes noZero = {'o', 't', 'd', 'r', 'c', 'f', 'g', 'x', 'y', 'z'};
    EXPECT_FALSE(ParseOtdrConfig(noZero, c));
}

// Cuts the file at every possible length. Parsing succeeds from 8 bytes on, the seven letters plus
// their zero, although the name field is ten bytes wide. Numbers are all or nothing: the mask at
// 18 to 19 needs 20 bytes, the helix factor at 92 to 99 needs 100, and the PON mode at 168 to 171
// needs 172.
TEST(OtdrConfigLayout, ShortFileKeepsInitialValuesForTheRest) {
    const Bytes full = SerializeOtdrConfig(DistinctConfig());
    for (size_t n = 0; n <= full.size(); ++n) {
        OtdrConfigRecord c;
        const bool ok = ParseOtdrConfig(std::span(full).first(n), c);
        EXPECT_EQ(ok, n >= 8) << n;
        if (!ok) {
            continue;
        }
        EXPECT_EQ(c.Params.WavelengthMask, n >= 20 ? 2 : 1) << n;
        EXPECT_EQ(c.Params.HelixFactor, n >= 100 ? 1.25 : 1.0) << n;
        EXPECT_EQ(c.Params.PonMode, n >= 172 ? 1u : 0u) << n;
        // The comment is the last field: three letters and a zero, so it starts at 290 of 294.
        const size_t commentAt = full.size() - 4;
        // Unlike numbers, a text cut off by the end of the file keeps the part that was read: 292
        // bytes give "en". The first branch also keeps n - commentAt from wrapping around when n
        // is smaller.
        EXPECT_EQ(c.Header.Comment,
                  n <= commentAt ? std::string() : std::string("end").substr(0, n - commentAt))
            << n;
    }
}

// A text field holds at most 1023 bytes plus its zero. Cutting happens on writing, and the
// untouched fields between and after the long texts must still come back with their values.
TEST(OtdrConfigLayout, LongTextIsCutSoLaterFieldsStayInPlace) {
    OtdrConfigRecord c = DistinctConfig();
    c.Header.CableId = std::string(1500, 'a');
    // The lead byte falls on index 1022, the last one allowed, and its trail byte on 1023. Keeping
    // the lead alone would leave half a character, so both go and 1022 bytes remain.
    std::string cut = std::string(1022, 'b') + "\xD6\xD0" + "tail"; // "中" straddles the limit
    c.Header.FibreId = cut;
    // The explicit length of 3 is needed to get the zero and the "y" into the string at all; the
    // plain constructor would stop at "x".
    c.Header.Operator = std::string("x\0y", 3); // a zero byte would end the field early
    const Bytes b = SerializeOtdrConfig(c);
    OtdrConfigRecord back;
    ASSERT_TRUE(ParseOtdrConfig(b, back));
    EXPECT_EQ(back.Header.CableId, std::string(1023, 'a'));
    EXPECT_EQ(back.Header.FibreId, std::string(1022, 'b'));
    EXPECT_EQ(back.Header.Operator, "x");
    EXPECT_EQ(back.Header.FibreType, 655);
    EXPECT_EQ(back.Header.UserOffsetDistance, 4567);
    EXPECT_EQ(back.Header.Comment, "end");
    // The first text starts at the end of the fixed block, so its zero comes right after the 1023
    // kept bytes.
    EXPECT_EQ(b[kOtdrConfigFixedSize + 1023], 0);
}

// The bytes are put together by hand because the normal writer would shorten the text. The first
// text is 1200 "z" plus "pqr", 1203 bytes before its zero.
TEST(OtdrConfigLayout, OverlongStoredTextIsReadUpToItsZero) {
    // A file written by a writer without the limit: the text is cut, the next field is found.
    FieldWriter w;
    w.PutBytes(std::array<uint8_t, 3>{'p', 'q', 'r'});
    Bytes b = w.Take();
    b.insert(b.begin(), 1200, 'z');
    b.push_back(0);
    b.push_back('n');
    b.push_back(0);
    FieldReader r(b);
    std::string first, second;
    r.GetText(first);
    r.GetText(second);
    EXPECT_EQ(first, std::string(1023, 'z'));
    // A reader that stopped at its limit of 1023 would return the remaining 177 "z" and "pqr"
    // here. It has to go on to the zero before the next field starts.
    EXPECT_EQ(second, "n");
    EXPECT_TRUE(r.AtEnd());
}

// TextFieldLength returns how many bytes of a text may be stored: up to the first zero, at most
// 1023, and never ending between the two bytes of a GBK character.
TEST(TextFields, CutOnCharacterBoundaries) {
    EXPECT_EQ(TextFieldLength(std::string(1023, 'a')), 1023u);
    EXPECT_EQ(TextFieldLength(std::string(1024, 'a')), 1023u);
    EXPECT_EQ(TextFieldLength(std::string(1021, 'a') + "\xB9\xE2"), 1023u);
    // Only one byte is left for a two-byte character, so it is dropped whole; one "a" fewer, as in
    // the case before, and it fits exactly.
    EXPECT_EQ(TextFieldLength(std::string(1022, 'a') + "\xB9\xE2"), 1022u);
    // Every byte of the run could be a lead or a trail, so looking at the byte near the cut cannot
    // tell where a character starts; pairs must be counted from the front. After 510 single bytes
    // there is room for 513, which holds 256 pairs: 510 + 512 = 1022.
    EXPECT_EQ(TextFieldLength(std::string(510, 'a') + std::string(1000, '\xB9')), 1022u);
    EXPECT_EQ(TextFieldLength(std::string("ab\0cd", 5)), 2u);
    EXPECT_EQ(TextFieldLength(""), 0u);
}

// One damaged field: the bytes to put at the offset, and what the record must look like after
// parsing and the load check. The check is a plain function pointer, so the lambdas in the table
// must not capture anything.
struct CorruptionCase {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
    bool (*check)(const OtdrConfigRecord&);
};

// Low byte first, the order of the file, whatever the host uses. F32 and F64 below copy the host's
// own representation instead.
Bytes U16(uint16_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
Bytes F32(float v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
Bytes F64(double v) {
    Bytes b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
}

// Covers values just outside a range as well as unusual ones that must survive, such as helix 1.9,
// event loss 0.001 and manual pulse 15. Some results are derived: mask 0 becomes 1 and the trace
// count follows as 1, and a stored wavelength code of 9 is ignored in favour of 6, which comes
// from mask 2.
TEST(OtdrConfigLayout, OutOfRangeFieldsTakeTheLoadValues) {
    // Offsets beyond 244 are sums of the baseline text lengths, each with its zero: the fibre type
    // is at 244 + 8 + 8 = 260 and the build condition at 268. "XX" has the same length as "RC", so
    // the zero and the later fields do not move. The bytes 0x88, 0x13 are 0x1388 = 5000 seconds,
    // which goes up to 7200.
    const std::vector<CorruptionCase> cases = {
        {"language 3", 10, U16(3), [](const auto& c) { return c.UiLanguage == 0; }},
        {"backlight 0", 12, U16(0), [](const auto& c) { return c.BacklightLevel == 10; }},
        {"backlight 11", 12, U16(11), [](const auto& c) { return c.BacklightLevel == 10; }},
        {"mode 4", 14, U16(4), [](const auto& c) { return c.Params.MeasureMode == 2; }},
        {"readout 3", 16, U16(3), [](const auto& c) { return c.Params.ReadoutMode == 0; }},
        {"mask 0", 18, U16(0),
         [](const auto& c) { return c.Params.WavelengthMask == 1 && c.Params.TraceCount == 1; }},
        {"mask 16", 18, U16(16), [](const auto& c) { return c.Params.WavelengthMask == 1; }},
        {"stored code ignored", 20, U16(9),
         [](const auto& c) { return c.Params.WavelengthCode == 6; }},
        {"range 10", 22, U16(10), [](const auto& c) { return c.Params.RangeIndex == 4; }},
        {"average 0", 24, U16(0), [](const auto& c) { return c.Params.AverageCount == 5; }},
        {"average 3001", 24, U16(3001), [](const auto& c) { return c.Params.AverageCount == 5; }},
        {"auto average 2", 26, U16(2),
         [](const auto& c) { return c.Params.AutoAverageCount == 5; }},
        {"pulse 20", 28, U16(20), [](const auto& c) { return c.Params.PulseIndex == 6; }},
        {"group index 0.9 at 1550 nm", 30 + 4 * 6, F32(0.9f),
         [](const auto& c) {
             // Entry 6 sits at 30 + 4 * 6 = 54. Only that entry is replaced; its neighbour must
             // keep the baseline value, computed here with the same expression so that it can be
             // compared exactly.
             return c.Params.GroupIndexTable[6] == 1.46f &&
                    c.Params.GroupIndexTable[5] == 1.4f + 0.001f * 5.0f;
         }},
        {"group index NaN", 30, F32(std::nanf("")),
         [](const auto& c) { return c.Params.GroupIndexTable[0] == 1.46f; }},
        {"attenuation 5", 78, U16(5), [](const auto& c) { return c.Params.AttenuationIndex == 1; }},
        {"unit 3", 80, U16(3), [](const auto& c) { return c.Params.DistanceUnit == 0; }},
        {"lock 2", 82, U16(2), [](const auto& c) { return c.Params.LockAB == 0; }},
        {"show events 2", 84, U16(2),
         [](const auto& c) { return c.Params.ShowEventsAfterTest == 0; }},
        {"reserved flag 2", 86, U16(2), [](const auto& c) { return c.ReservedFlag17 == 0; }},
        {"start option 2", 88, U16(2), [](const auto& c) { return c.Params.TestStartOption == 0; }},
        {"helix 2.5", 92, F64(2.5), [](const auto& c) { return c.Params.HelixFactor == 1.0; }},
        {"helix 1.9 kept on load", 92, F64(1.9),
         [](const auto& c) { return c.Params.HelixFactor == 1.9; }},
        {"event loss 11", 100, F32(11.0f),
         [](const auto& c) { return c.Params.EventLossThreshold == 0.1f; }},
        {"event loss 0.001 kept", 100, F32(0.001f),
         [](const auto& c) { return c.Params.EventLossThreshold == 0.001f; }},
        {"loss mark 31", 104, F32(31.0f),
         [](const auto& c) { return c.Params.LossMarkThreshold == 0.2f; }},
        {"return loss 9", 108, F32(9.0f),
         [](const auto& c) { return c.Params.ReturnLossThreshold == 40.0f; }},
        {"end loss 0.5", 112, F32(0.5f),
         [](const auto& c) { return c.Params.EndLossThreshold == 10.0f; }},
        {"splice 0", 116, F32(0.0f),
         [](const auto& c) { return c.Params.SpliceLossThreshold == 0.2f; }},
        {"connector 5", 120, F32(5.0f),
         [](const auto& c) { return c.Params.ConnectorLossThreshold == 1.0f; }},
        {"bend 10", 124, F32(10.0f),
         [](const auto& c) { return c.Params.BendLossThreshold == 2.0f; }},
        {"splitter typing 2", 128, U16(2),
         [](const auto& c) { return c.Params.SplitterTyping == 0; }},
        {"splitter index 5", 130, U16(5),
         [](const auto& c) { return c.Params.SplitterLossIndex == 2; }},
        {"automatic record mode",
         132,
         {2, 0, 0, 0},
         [](const auto& c) { return c.ManualMode.Automatic.Mode == 0; }},
        {"automatic record pulse 16", 140, U16(16),
         [](const auto& c) { return c.ManualMode.Automatic.PulseIndex == 3; }},
        // The page confirms pulses up to 15 into the record; the next start keeps them.
        {"manual record pulse 15 kept", 152, U16(15),
         [](const auto& c) { return c.ManualMode.Manual.PulseIndex == 15; }},
        {"manual record mode 0",
         144,
         {0, 0, 0, 0},
         [](const auto& c) { return c.ManualMode.Manual.Mode == 2; }},
        {"manual record mask 0", 148, U16(0),
         [](const auto& c) { return c.ManualMode.Manual.WavelengthMask == 1; }},
        {"manual record range 12", 150, U16(12),
         [](const auto& c) { return c.ManualMode.Manual.RangeIndex == 4; }},
        {"manual record attenuation 7", 154, U16(7),
         [](const auto& c) { return c.ManualMode.Manual.AttenuationIndex == 1; }},
        {"fast save 3", 156, {3, 0, 0, 0}, [](const auto& c) { return c.FastSaveMode == 0; }},
        {"auto save -1",
         160,
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](const auto& c) { return c.AutoSaveMode == 0; }},
        // Stored times snap to the page's choices: above the longest one is never.
        {"power-off 65535 s",
         164,
         {0xFF, 0xFF, 0, 0},
         [](const auto& c) { return c.AutoPowerOffTime == 0; }},
        {"power-off 5 s",
         164,
         {5, 0, 0, 0},
         [](const auto& c) { return c.AutoPowerOffTime == 900; }},
        {"power-off 5000 s",
         164,
         {0x88, 0x13, 0, 0},
         [](const auto& c) { return c.AutoPowerOffTime == 7200; }},
        {"PON 2", 168, {2, 0, 0, 0}, [](const auto& c) { return c.Params.PonMode == 0; }},
        {"fibre type 654", kOtdrConfigFixedSize + 8 + 1 + 6 + 1, U16(654),
         [](const auto& c) { return c.Header.FibreType == 652; }},
        {"data flag XX",
         kOtdrConfigFixedSize + 8 + 8 + 2 + 2 + 1 + 3,
         {'X', 'X'},
         [](const auto& c) { return c.Header.BuildCondition == "BC"; }},
    };
    for (const auto& k : cases) {
        // The check only returns true or false, so the trace is what names the failing case.
        SCOPED_TRACE(k.what);
        // Starts again from an undamaged file for each case, so no earlier damage carries over.
        Bytes b = SerializeOtdrConfig(DistinctConfig());
        // The damage must lie inside the file: the copy below does not grow the buffer.
        ASSERT_LE(k.offset + k.bytes.size(), b.size());
        std::copy(k.bytes.begin(), k.bytes.end(), b.begin() + static_cast<long>(k.offset));
        OtdrConfigRecord c;
        ASSERT_TRUE(ParseOtdrConfig(b, c));
        // The module is the one the baseline record is valid for; with another, fields that were
        // not damaged could change too.
        CheckOtdrConfig(c, DescribeModule(2001));
        EXPECT_TRUE(k.check(c));
    }
}

// The module decides what a mask and a fibre type mean. The wavelength code is looked up from the
// mask, so the stale 0 set here must be replaced.
TEST(OtdrConfigLayout, MaskAndFibreTypeFollowTheModule) {
    OtdrConfigRecord c = DistinctConfig();
    // 12 is binary 1100, slots 2 and 3: two traces, with the code taken from the lower slot.
    c.Params.WavelengthMask = 12;
    c.Params.WavelengthCode = 0;
    CheckOtdrConfig(c, DescribeModule(4208));
    EXPECT_EQ(c.Params.WavelengthCode, 6); // slot 2: 1550 nm
    EXPECT_EQ(c.Params.TraceCount, 2);
    EXPECT_EQ(c.Header.FibreType, 655);
    // Fibre type 655 is accepted for module 4208 above, yet these three models turn the same value
    // into 651.
    for (uint16_t model : {1111, 1112, 2111}) {
        OtdrConfigRecord m = DistinctConfig();
        CheckOtdrConfig(m, DescribeModule(model));
        EXPECT_EQ(m.Header.FibreType, 651) << model;
    }
}

// Values for a file that does not exist yet. They are not the same as the replacements on load:
// attenuation is 3 here but 1 on load, the loss mark threshold 0.1 against 0.2, and showing events
// 1 against 0. Change one set without assuming the other follows.
TEST(OtdrConfigLayout, NewFileValues) {
    // Starting from a filled record separates the two groups below: fields that are reset must
    // lose these values, and fields that are kept must still show them.
    OtdrConfigRecord c = DistinctConfig();
    SetNewOtdrConfig(c, DescribeModule(4221), 3);
    const TestParameterSet& p = c.Params;
    EXPECT_EQ(c.UiLanguage, 1); // kept
    EXPECT_EQ(c.BacklightLevel, 10);
    EXPECT_EQ(p.MeasureMode, 2);
    EXPECT_EQ(p.ReadoutMode, 0);
    EXPECT_EQ(p.RangeIndex, 4);
    EXPECT_EQ(p.WavelengthMask, 1);
    EXPECT_EQ(p.WavelengthCode, 10); // slot 0 of the module: 850 nm
    EXPECT_EQ(p.AverageCount, 5);
    EXPECT_EQ(p.AutoAverageCount, 5);
    EXPECT_EQ(p.PulseIndex, 6);
    EXPECT_EQ(p.GroupIndexTable[3], 1.468f);
    EXPECT_EQ(p.AttenuationIndex, 3);
    EXPECT_EQ(p.DistanceUnit, 0);
    EXPECT_EQ(p.ShowEventsAfterTest, 1);
    EXPECT_EQ(p.LockAB, 0);
    EXPECT_EQ(p.TestStartOption, 0);
    EXPECT_EQ(c.ReservedFlag17, 0);
    EXPECT_EQ(p.HelixFactor, 1.0);
    EXPECT_EQ(p.EventLossThreshold, 0.1f);
    EXPECT_EQ(p.LossMarkThreshold, 0.1f);
    EXPECT_EQ(p.ReturnLossThreshold, 40.0f);
    EXPECT_EQ(p.EndLossThreshold, 10.0f);
    EXPECT_EQ(p.SpliceLossThreshold, 0.2f);
    EXPECT_EQ(p.ConnectorLossThreshold, 1.0f);
    EXPECT_EQ(p.BendLossThreshold, 2.0f);
    EXPECT_EQ(p.SplitterTyping, 0);
    EXPECT_EQ(p.SplitterLossIndex, 2);
    EXPECT_EQ(c.ManualMode.Automatic.Mode, 0);
    EXPECT_EQ(c.ManualMode.Manual.Mode, 2);
    EXPECT_EQ(c.ManualMode.Manual.PulseIndex, 6);
    EXPECT_EQ(c.ManualMode.Automatic.AttenuationIndex, 3);
    EXPECT_EQ(c.FastSaveMode, 0);
    EXPECT_EQ(c.Reserved[5], 0);
    // Kept from memory.
    EXPECT_EQ(c.Header.CableId, "CABLE-7");
    EXPECT_EQ(c.Header.FibreType, 655);
    EXPECT_EQ(p.PonMode, 1u);
    EXPECT_EQ(c.AutoPowerOffTime, 1800u);

    struct Case {
        uint16_t ui, set, want;
    };
    // A language of 0 is taken from the language set, so set 2 gives 1 and set 4 gives 2. Language
    // 2 is already a choice and stays whatever the set. Language 7 is out of range and ends as 0
    // with set 3.
    for (const Case& k : {Case{0, 2, 1}, Case{0, 4, 2}, Case{2, 1, 2}, Case{7, 3, 0}}) {
        OtdrConfigRecord r;
        r.UiLanguage = k.ui;
        SetNewOtdrConfig(r, DescribeModule(2001), k.set);
        EXPECT_EQ(r.UiLanguage, k.want) << k.ui << " " << k.set;
    }
}

// ---- Calibration files ----

TEST(CalibrationLayouts, SizesAndOffsets) {
    LossFactorTableType loss{};
    loss[6][9] = 1.25;
    Bytes b = SerializeLossTable(loss);
    // 12 wavelengths by 16 entries by 8 bytes.
    ASSERT_EQ(b.size(), 1536u);
    EXPECT_EQ(ReadAt<double>(b, (6 * 16 + 9) * 8), 1.25);

    WholeLengthTableType whole{};
    whole[11][3] = 42.5;
    b = SerializeWholeLengthTable(whole);
    ASSERT_EQ(b.size(), 960u);
    EXPECT_EQ(ReadAt<double>(b, (11 * 10 + 3) * 8), 42.5);

    auto length = std::make_unique<LengthCorrectionTableType>();
    (*length)[2][7][15] = 9.5;
    b = SerializeLengthTable(*length);
    // 12 * 10 * 16 * 8, so the first index steps by 1280 bytes and the second by 128.
    ASSERT_EQ(b.size(), 15360u);
    EXPECT_EQ(ReadAt<double>(b, ((2 * 10 + 7) * 16 + 15) * 8), 9.5);

    OpmCalibrationRecord opm;
    opm.WholeAdjust[6] = 1.5;
    opm.LevelAdjust[3][5] = -2.5;
    opm.Reference[0] = -11.0;
    opm.ZeroOffset[7] = 150.0;
    b = SerializeOpmCalibration(opm);
    // Four blocks in a row: 7 doubles end at 56, 7 rows of 8 end at 504, 7 more end at 560, and 8
    // zero offsets end at 624. The zero offsets have one entry more than the references.
    ASSERT_EQ(b.size(), 624u);
    EXPECT_EQ(ReadAt<double>(b, 6 * 8), 1.5);
    EXPECT_EQ(ReadAt<double>(b, 56 + (3 * 8 + 5) * 8), -2.5);
    EXPECT_EQ(ReadAt<double>(b, 504), -11.0);
    EXPECT_EQ(ReadAt<double>(b, 560 + 7 * 8), 150.0);

    // Only the first two bytes carry a value; the other 40 must be written as zeros.
    b = SerializeElseSettings(1234);
    ASSERT_EQ(b.size(), 42u);
    EXPECT_EQ(ReadAt<uint16_t>(b, 0), 1234);
    EXPECT_TRUE(std::all_of(b.begin() + 2, b.end(), [](uint8_t x) { return x == 0; }));

    AlarmInfoRecord alarm;
    alarm.Count = 2;
    alarm.Levels[1] = 777;
    alarm.Times[99] = 123456;
    b = SerializeAlarmInfo(alarm);
    // A four-byte count, then 100 levels from offset 4 and 100 times from 404. All entries are
    // written whatever the count says.
    ASSERT_EQ(b.size(), 804u);
    EXPECT_EQ(ReadAt<int32_t>(b, 0), 2);
    EXPECT_EQ(ReadAt<int32_t>(b, 8), 777);
    EXPECT_EQ(ReadAt<int32_t>(b, 404 + 99 * 4), 123456);
}

// The comparison is made on bytes because random doubles can be NaN, which is not equal to itself.
// It also shows that parsing leaves impossible values alone; correcting them is left to the Check
// functions.
TEST(CalibrationLayouts, RoundTripsByteForByte) {
    const Bytes loss = RandomBytes(kLossFileSize, 3);
    LossFactorTableType l{};
    ParseLossTable(loss, l);
    EXPECT_EQ(SerializeLossTable(l), loss);

    const Bytes whole = RandomBytes(kWholeLengthFileSize, 4);
    WholeLengthTableType w{};
    ParseWholeLengthTable(whole, w);
    EXPECT_EQ(SerializeWholeLengthTable(w), whole);

    const Bytes length = RandomBytes(kLengthFileSize, 5);
    auto t = std::make_unique<LengthCorrectionTableType>();
    ParseLengthTable(length, *t);
    EXPECT_EQ(SerializeLengthTable(*t), length);

    const Bytes opm = RandomBytes(kOpmFileSize, 6);
    OpmCalibrationRecord o;
    ParseOpmCalibration(opm, o);
    EXPECT_EQ(SerializeOpmCalibration(o), opm);

    const Bytes alarm = RandomBytes(kAlarmInfoFileSize, 7);
    AlarmInfoRecord a;
    ParseAlarmInfo(alarm, a);
    EXPECT_EQ(SerializeAlarmInfo(a), alarm);
}

// A bad entry must not cost the rest of its table, so each group has a good entry next to the bad
// ones. The replacement differs per table: 1.0 for loss, 71.0 for whole length, 0.0 for length
// correction and the power meter values.
TEST(CalibrationLayouts, BadEntriesAreReplacedOneByOne) {
    LossFactorTableType loss{};
    for (auto& row : loss) {
        row.fill(1.1);
    }
    loss[0][0] = 0.4;
    // NaN makes every ordered comparison false, so a check of the form "too small or too large"
    // would let it through. The range test has to be one that NaN fails.
    loss[5][5] = std::nan("");
    loss[11][15] = 1.5;
    CheckLossTable(loss);
    EXPECT_EQ(loss[0][0], 1.0);
    EXPECT_EQ(loss[5][5], 1.0);
    EXPECT_EQ(loss[11][15], 1.5);
    EXPECT_EQ(loss[0][1], 1.1);

    WholeLengthTableType whole{};
    whole[1][2] = 150.0;
    whole[1][3] = -0.5;
    // The upper limit itself is still valid.
    whole[1][4] = 100.0;
    CheckWholeLengthTable(whole);
    EXPECT_EQ(whole[1][2], 71.0);
    EXPECT_EQ(whole[1][3], 71.0);
    EXPECT_EQ(whole[1][4], 100.0);

    auto length = std::make_unique<LengthCorrectionTableType>();
    (*length)[3][3][3] = 100.5;
    (*length)[3][3][4] = 55.0;
    CheckLengthTable(*length);
    EXPECT_EQ((*length)[3][3][3], 0.0);
    EXPECT_EQ((*length)[3][3][4], 55.0);

    OpmCalibrationRecord opm;
    opm.WholeAdjust[0] = 101.0;
    opm.LevelAdjust[6][7] = -100.0;
    // Kept, although a whole adjustment of 101 is rejected: the power meter blocks do not share
    // one range.
    opm.Reference[2] = 150.0;
    opm.ZeroOffset[1] = 1536.0; // beyond the largest dark value the zero stores
    opm.ZeroOffset[2] = 1535.0;
    CheckOpmCalibration(opm);
    EXPECT_EQ(opm.WholeAdjust[0], 0.0);
    EXPECT_EQ(opm.LevelAdjust[6][7], -100.0);
    EXPECT_EQ(opm.Reference[2], 150.0);
    EXPECT_EQ(opm.ZeroOffset[1], 0.0);
    EXPECT_EQ(opm.ZeroOffset[2], 1535.0);

    // 100 to 3000 are both included. Anything outside becomes 550 and is not moved to the nearer
    // limit, so 3001 does not turn into 3000.
    for (auto [in, want] : {std::pair<uint16_t, uint16_t>{99, 550},
                            {100, 100},
                            {3000, 3000},
                            {3001, 550},
                            {0, 550}}) {
        EXPECT_EQ(CheckBiasVoltageCode(in), want) << in;
    }
}

// The count is clamped and not reset: 5000 becomes 100, the number of entries in the log, and
// negative counts become 0. Code that uses it as a loop bound over the levels and times depends on
// this.
TEST(CalibrationLayouts, AlarmCountStaysInsideTheLog) {
    for (auto [in, want] : {std::pair<int32_t, int32_t>{0, 0},
                            {57, 57},
                            {100, 100},
                            {101, 100},
                            {5000, 100},
                            {-1, 0},
                            {INT32_MIN, 0}}) {
        AlarmInfoRecord a;
        a.Count = in;
        CheckAlarmInfo(a);
        EXPECT_EQ(a.Count, want) << in;
    }
}

TEST(CalibrationLayouts, ShortTableKeepsTheRest) {
    Bytes b = SerializeWholeLengthTable(WholeLengthTableType{});
    // 84 bytes: entry [0][9] ends at byte 80 and is whole, while [1][0] has only four of its eight
    // bytes.
    b.resize(8 * 10 + 4); // the first wavelength's row and half an entry
    WholeLengthTableType t{};
    for (auto& row : t) {
        // The file holds zeros, so this value marks every entry that was not read. Copying half of
        // [1][0] would alter its low bytes and also fail the exact comparison.
        row.fill(93.7);
    }
    ParseWholeLengthTable(b, t);
    EXPECT_EQ(t[0][9], 0.0);
    EXPECT_EQ(t[1][0], 93.7);
    EXPECT_EQ(t[11][9], 93.7);
}

} // namespace
