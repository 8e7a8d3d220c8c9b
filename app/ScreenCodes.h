#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The screen code says which page the main window shows. Only the low 16 bits count, read as
// nibbles: mode (bits 12-15), page (8-11), sub-page (4-7); bits 0-3 are always 0. These are the
// only values the program ever stores.
inline constexpr uint32_t kScreenMainMenu = 0x0000;
inline constexpr uint32_t kScreenMainMenu2 = 0x0100;
inline constexpr uint32_t kScreenOtdr = 0x1000;
inline constexpr uint32_t kScreenOtdrSettings = 0x1200;
inline constexpr uint32_t kScreenCurve = 0x1300;
inline constexpr uint32_t kScreenFileMenu = 0x1400;
inline constexpr uint32_t kScreenFileRead = 0x1410;
inline constexpr uint32_t kScreenFileSave = 0x1420;
inline constexpr uint32_t kScreenFileCopy = 0x1430;
inline constexpr uint32_t kScreenFileDelete = 0x1440;
inline constexpr uint32_t kScreenEventAnalysis = 0x1500;
inline constexpr uint32_t kScreenLightSource = 0x2000;
inline constexpr uint32_t kScreenFaultLocator = 0x3000;
inline constexpr uint32_t kScreenPowerMeter = 0x4000;
inline constexpr uint32_t kScreenPowerMeterSettings = 0x4300;
inline constexpr uint32_t kScreenPowerMeterAverage = 0x4320;
inline constexpr uint32_t kScreenPowerMeterRange = 0x4330;
inline constexpr uint32_t kScreenEventMap = 0x5000;
inline constexpr uint32_t kScreenEventMapSettings = 0x5200;
inline constexpr uint32_t kScreenEventMapFileMenu = 0x5300;
inline constexpr uint32_t kScreenEventMapFileRead = 0x5310;
inline constexpr uint32_t kScreenEventMapFileSave = 0x5320;
inline constexpr uint32_t kScreenEventMapFileCopy = 0x5330;
inline constexpr uint32_t kScreenEventMapFileDelete = 0x5340;
inline constexpr uint32_t kScreenCloud = 0x6000;
inline constexpr uint32_t kScreenLossTest = 0x8000;
inline constexpr uint32_t kScreenSystem = 0x9000;

inline constexpr std::array<uint32_t, 27> kScreenCodes = {
    kScreenMainMenu,
    kScreenMainMenu2,
    kScreenOtdr,
    kScreenOtdrSettings,
    kScreenCurve,
    kScreenFileMenu,
    kScreenFileRead,
    kScreenFileSave,
    kScreenFileCopy,
    kScreenFileDelete,
    kScreenEventAnalysis,
    kScreenLightSource,
    kScreenFaultLocator,
    kScreenPowerMeter,
    kScreenPowerMeterSettings,
    kScreenPowerMeterAverage,
    kScreenPowerMeterRange,
    kScreenEventMap,
    kScreenEventMapSettings,
    kScreenEventMapFileMenu,
    kScreenEventMapFileRead,
    kScreenEventMapFileSave,
    kScreenEventMapFileCopy,
    kScreenEventMapFileDelete,
    kScreenCloud,
    kScreenLossTest,
    kScreenSystem,
};

// Modes of the top nibble.
inline constexpr uint32_t kModeMainMenu = 0;
inline constexpr uint32_t kModeOtdr = 1;
inline constexpr uint32_t kModeLightSource = 2;
inline constexpr uint32_t kModeFaultLocator = 3;
inline constexpr uint32_t kModePowerMeter = 4;
inline constexpr uint32_t kModeEventMap = 5;
inline constexpr uint32_t kModeCloud = 6;
inline constexpr uint32_t kModeLossTest = 8;
inline constexpr uint32_t kModeSystem = 9;

constexpr uint32_t ScreenMode(uint32_t code) {
    return (code >> 12) & 0xF;
}
// Any page of the mode: mode*0x1000 .. mode*0x1000 + 0xFFF (the upper 16 bits must be clear).
constexpr bool IsInMode(uint32_t code, uint32_t mode) {
    return code >= mode * 0x1000 && code <= mode * 0x1000 + 0xFFF;
}
bool IsKnownScreenCode(uint32_t code);

// The soft keys beside the screen, top to bottom: F1..F5 are rows 0..4.
inline constexpr int kSoftKeyRows = 5;
inline constexpr uint16_t kNoButton = 0;
using SoftKeySlots = std::array<uint16_t, kSoftKeyRows>;

// The buttons shown for a screen code, by row (kNoButton where the row stays empty). A code
// that is not in the table shows nothing.
SoftKeySlots SoftKeysFor(uint32_t code);

// Every push button of the main window that serves as a soft key or mode button (80).
inline constexpr size_t kSoftKeyCount = 80;
std::span<const uint16_t> AllSoftKeyIds();
bool IsSoftKeyId(uint16_t id);

// The row a button stands in: the row the soft-key table shows it in, for the few buttons that
// table never shows the row of their group; -1 for an id that is no soft key.
int SoftKeyRow(uint16_t id);

// The light-source page enables a wavelength button only when the module has a wavelength of
// its slot (every button on the model that carries four mixed wavelengths).
// Enabled flags of buttons 1239..1242 for a module.
std::array<bool, 4> SourceButtonsEnabled(uint16_t modelCode, std::span<const uint16_t> codes);
