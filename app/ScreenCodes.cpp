#include "app/ScreenCodes.h"

#include "meters/LightSourceSlots.h"

#include <algorithm>

namespace {

struct SoftKeySet {
    uint32_t code;
    SoftKeySlots keys; // F1..F5
};

// One table for what each page shows beside the screen; the button of a row runs the same
// command as the hardware key of that row.
constexpr std::array<SoftKeySet, 27> kSoftKeySets = {{
    // OTDR, light source, fault locator, power meter, event map
    {kScreenMainMenu, {1020, 1065, 1019, 1018, 1067}},
    // cloud, end-face camera, loss test, -, system
    {kScreenMainMenu2, {1066, 1017, 1071, kNoButton, 1015}},
    // test, settings, curve, file, event analysis
    {kScreenOtdr, {1011, 1012, 1016, 1013, 1014}},
    // OK, restore defaults, -, -, Cancel
    {kScreenOtdrSettings, {1035, 1068, kNoButton, kNoButton, 1037}},
    {kScreenEventMapSettings, {1035, 1068, kNoButton, kNoButton, 1037}},
    // zoom H in, H out, V in, V out, initial scale
    {kScreenCurve, {1021, 1022, 1023, 1024, 1025}},
    // read, save, copy, delete, Return
    {kScreenFileMenu, {1029, 1030, 1031, 1032, 1036}},
    {kScreenEventMapFileMenu, {1029, 1030, 1031, 1032, 1036}},
    // read file, previous, next, -, Return
    {kScreenFileRead, {1043, 1045, 1046, kNoButton, 1036}},
    {kScreenEventMapFileRead, {1043, 1045, 1046, kNoButton, 1036}},
    // confirm save, previous form page, next, first, Cancel
    {kScreenFileSave, {1125, 1073, 1077, 1078, 1037}},
    {kScreenEventMapFileSave, {1125, 1073, 1077, 1078, 1037}},
    // copy, mark, select all, delete marked, Return
    {kScreenFileCopy, {1050, 1049, 1048, 1051, 1036}},
    {kScreenEventMapFileCopy, {1050, 1049, 1048, 1051, 1036}},
    // delete file, previous, next, delete all, Return
    {kScreenFileDelete, {1044, 1045, 1046, 1047, 1036}},
    {kScreenEventMapFileDelete, {1044, 1045, 1046, 1047, 1036}},
    // event list, add, change, delete, Return
    {kScreenEventAnalysis, {1026, 1027, 1069, 1028, 1036}},
    // source wavelengths 1..4, Return
    {kScreenLightSource, {1239, 1240, 1241, 1242, 1036}},
    // steady, blink 1 Hz, blink 2 Hz, off, Return
    {kScreenFaultLocator, {1061, 1060, 1070, 1063, 1036}},
    // source start / stop, wavelength, reference, reference zero, Return
    {kScreenPowerMeter, {1058, 1054, 1059, 1053, 1036}},
    // zero, average count, range, reference zero, Return
    {kScreenPowerMeterSettings, {1056, 1052, 1055, 1053, 1036}},
    // OK, -, -, -, Cancel
    {kScreenPowerMeterAverage, {1035, kNoButton, kNoButton, kNoButton, 1037}},
    {kScreenPowerMeterRange, {1035, kNoButton, kNoButton, kNoButton, 1037}},
    // test, settings, trace files, pass criteria; F5 toggles the map display without a button
    {kScreenEventMap, {1011, 1012, 1074, 1076, kNoButton}},
    // wireless, connect, upload, -, Return
    {kScreenCloud, {1072, 1079, 1033, kNoButton, 1036}},
    // loss test start / stop, source wavelength, reference, unit, Return
    {kScreenLossTest, {1251, 1243, 1248, 1250, 1036}},
    // device information, system settings, help, touch calibration, upgrade
    {kScreenSystem, {1040, 1039, 1038, 1041, 1042}},
}};

// Buttons the table above never shows keep the row of their colour group: map analysis,
// fault-locator auto off, the second Return, download, the meter wavelength of the loss test.
struct FixedRow {
    uint16_t id;
    int row;
};
constexpr std::array<FixedRow, 5> kUnlistedRows = {{
    {1034, 3},
    {1062, 0},
    {1075, 3},
    {1080, 1},
    {1247, 1},
}};

constexpr std::array<uint16_t, kSoftKeyCount> MakeSoftKeyIds() {
    std::array<uint16_t, kSoftKeyCount> ids{};
    size_t n = 0;
    for (uint16_t id = 1011; id <= 1080; ++id) {
        ids[n++] = id;
    }
    for (uint16_t id : {1125, 1239, 1240, 1241, 1242, 1243, 1247, 1248, 1250, 1251}) {
        ids[n++] = id;
    }
    return ids;
}

constexpr std::array<uint16_t, kSoftKeyCount> kSoftKeyIds = MakeSoftKeyIds();

} // namespace

bool IsKnownScreenCode(uint32_t code) {
    return std::find(kScreenCodes.begin(), kScreenCodes.end(), code) != kScreenCodes.end();
}

SoftKeySlots SoftKeysFor(uint32_t code) {
    for (const SoftKeySet& set : kSoftKeySets) {
        if (set.code == code) {
            return set.keys;
        }
    }
    return SoftKeySlots{};
}

std::span<const uint16_t> AllSoftKeyIds() {
    return kSoftKeyIds;
}

bool IsSoftKeyId(uint16_t id) {
    return std::find(kSoftKeyIds.begin(), kSoftKeyIds.end(), id) != kSoftKeyIds.end();
}

int SoftKeyRow(uint16_t id) {
    if (id == kNoButton) {
        return -1;
    }
    for (const SoftKeySet& set : kSoftKeySets) {
        for (int row = 0; row < kSoftKeyRows; ++row) {
            if (set.keys[row] == id) {
                return row;
            }
        }
    }
    for (const FixedRow& fixed : kUnlistedRows) {
        if (fixed.id == id) {
            return fixed.row;
        }
    }
    return -1;
}

std::array<bool, 4> SourceButtonsEnabled(uint16_t modelCode, std::span<const uint16_t> codes) {
    std::array<bool, 4> enabled{};
    for (size_t slot = 0; slot < enabled.size(); ++slot) {
        enabled[slot] =
            modelCode == kModelMixedSources ||
            SourceChannelCode(modelCode, codes, static_cast<int>(slot)) != kNoSourceCode;
    }
    return enabled;
}
