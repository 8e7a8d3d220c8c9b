/*
 * Compares the screen code lookup with an independent table of the keys each screen shows. The
 * same table then serves to prove that a button keeps its row on every page. Further cases cover
 * unknown codes, the code ranges of the modes and the source buttons enabled for a module.
 */
#include "app/ScreenCodes.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The soft keys a page shows, in F1..F5 order, as a reader of the screen would list them.
struct ScreenCase {
    uint32_t code;
    // The position in the list is the row on the screen, and 0 stands for a row without a button.
    SoftKeySlots keys;
};

const ScreenCase kScreens[] = {
    {0x0000, {1020, 1065, 1019, 1018, 1067}}, {0x0100, {1066, 1017, 1071, 0, 1015}},
    {0x1000, {1011, 1012, 1016, 1013, 1014}}, {0x1200, {1035, 1068, 0, 0, 1037}},
    {0x1300, {1021, 1022, 1023, 1024, 1025}}, {0x1400, {1029, 1030, 1031, 1032, 1036}},
    {0x1410, {1043, 1045, 1046, 0, 1036}},    {0x1420, {1125, 1073, 1077, 1078, 1037}},
    {0x1430, {1050, 1049, 1048, 1051, 1036}}, {0x1440, {1044, 1045, 1046, 1047, 1036}},
    {0x1500, {1026, 1027, 1069, 1028, 1036}}, {0x2000, {1239, 1240, 1241, 1242, 1036}},
    {0x3000, {1061, 1060, 1070, 1063, 1036}}, {0x4000, {1058, 1054, 1059, 1053, 1036}},
    {0x4300, {1056, 1052, 1055, 1053, 1036}}, {0x4320, {1035, 0, 0, 0, 1037}},
    {0x4330, {1035, 0, 0, 0, 1037}},          {0x5000, {1011, 1012, 1074, 1076, 0}},
    {0x5200, {1035, 1068, 0, 0, 1037}},       {0x5300, {1029, 1030, 1031, 1032, 1036}},
    {0x5310, {1043, 1045, 1046, 0, 1036}},    {0x5320, {1125, 1073, 1077, 1078, 1037}},
    {0x5330, {1050, 1049, 1048, 1051, 1036}}, {0x5340, {1044, 1045, 1046, 1047, 1036}},
    {0x6000, {1072, 1079, 1033, 0, 1036}},    {0x8000, {1251, 1243, 1248, 1250, 1036}},
    {0x9000, {1040, 1039, 1038, 1041, 1042}},
};

} // namespace

TEST(ScreenCodes, EveryScreenShowsItsSoftKeys) {
    // Equal sizes together with the lookups below tie the two lists to each other. A screen added
    // to the program therefore needs an entry here as well.
    ASSERT_EQ(std::size(kScreens), kScreenCodes.size());
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_TRUE(IsKnownScreenCode(c.code));
        EXPECT_EQ(SoftKeysFor(c.code), c.keys);
    }
}

TEST(ScreenCodes, UnlistedCodesShowNothing) {
    // Near misses matter here: 0x1001 is one off a known code, and 0x11000 has the known 0x1000 in
    // its low 16 bits. The lookup must compare the whole value without rounding or masking.
    for (uint32_t code : {0x1100u, 0x0200u, 0xA000u, 0xF000u, 0x1001u, 0x11000u, 0x7000u}) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        EXPECT_FALSE(IsKnownScreenCode(code));
        EXPECT_EQ(SoftKeysFor(code), SoftKeySlots{});
    }
}

TEST(ScreenCodes, TwinFilePagesShowTheSameKeys) {
    for (uint32_t otdr : {0x1400u, 0x1410u, 0x1420u, 0x1430u, 0x1440u}) {
        // The twins lie a fixed distance apart: 0x1400 + 0x3F00 = 0x5300, and 0x1440 gives 0x5340.
        EXPECT_EQ(SoftKeysFor(otdr), SoftKeysFor(otdr + 0x3F00));
    }
}

TEST(ScreenCodes, ModeRanges) {
    EXPECT_TRUE(IsInMode(0x1000, kModeOtdr));
    // A mode covers its whole block of 0x1000 codes, including codes that no screen uses. Higher
    // bits count as well, so 0x11000 is outside.
    EXPECT_TRUE(IsInMode(0x1FFF, kModeOtdr));
    EXPECT_FALSE(IsInMode(0x2000, kModeOtdr));
    EXPECT_FALSE(IsInMode(0x11000, kModeOtdr));
    EXPECT_TRUE(IsInMode(0x5340, kModeEventMap));
    EXPECT_EQ(ScreenMode(0x8000), kModeLossTest);
}

TEST(SoftKeys, EightyButtonsEachInOneRow) {
    // The set drops duplicates, so its size matches the count only if all ids differ.
    std::set<uint16_t> ids(AllSoftKeyIds().begin(), AllSoftKeyIds().end());
    EXPECT_EQ(ids.size(), kSoftKeyCount);
    // A button must stand in the same row on every page that shows it, since it has one place.
    for (const ScreenCase& c : kScreens) {
        for (int row = 0; row < kSoftKeyRows; ++row) {
            // Empty slots are skipped, as they have no id to look up.
            if (c.keys[row] != kNoButton) {
                EXPECT_TRUE(IsSoftKeyId(c.keys[row])) << c.keys[row];
                EXPECT_EQ(SoftKeyRow(c.keys[row]), row) << c.keys[row];
            }
        }
    }
    for (uint16_t id : ids) {
        int row = SoftKeyRow(id);
        // A row of -1 is a legal answer and means the button has no row, so it must not be used as
        // an index unchecked.
        EXPECT_GE(row, -1) << id;
        EXPECT_LT(row, kSoftKeyRows) << id;
    }
    // Buttons no page shows keep the row of their colour group.
    EXPECT_EQ(SoftKeyRow(1034), 3);
    EXPECT_EQ(SoftKeyRow(1247), 1);
    EXPECT_EQ(SoftKeyRow(1010), -1);
}

TEST(SoftKeys, SourceButtonsFollowTheModule) {
    struct Case {
        uint16_t model;
        std::vector<uint16_t> codes;
        std::array<bool, 4> enabled;
    };
    // The four flags are the source buttons in order. Repeating a code changes nothing, as with
    // {1, 6, 6}, and an empty code list can still enable all four, as for 4221.
    const Case cases[] = {
        {2001, {1, 6}, {true, false, true, false}},
        {2001, {1, 6, 6}, {true, false, true, false}},
        {4221, {10, 11, 1, 6}, {true, true, true, true}},
        {4221, {}, {true, true, true, true}},
        {2111, {10, 11}, {true, false, true, false}},
        {3001, {5, 8, 9}, {false, true, false, true}},
        {1001, {0, 2, 3}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceButtonsEnabled(c.model, c.codes), c.enabled) << c.model;
    }
}
