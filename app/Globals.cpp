/*
 * Holds the single definition of each shared variable together with its value at program start.
 * The brushes begin hollow and the text tables without content, to be filled by other code before
 * use.
 */
#include "app/Globals.h"

// Built in this order before the application starts and destroyed in reverse order at exit.
std::array<std::string, 2> StorageRoots = {"\\Storage Card\\", "\\Userflash\\APP\\"};
BrushObject WhiteBrush;
BrushObject BlackBrush;
BrushObject BlueBrush;
BrushObject SkyBlueBrush;
BrushObject DarkGreenBrush;
BrushObject LightBlueBrush;
BrushObject LightGreenBrush;
std::array<BrushObject, kSoftKeyRowCount> SoftKeyBrushes;
// Uses the same index as LanguageNames, so both must keep one order: entry 4 is French in each.
// Entry 0 has no name in either table.
const std::array<std::string, kLanguageCount> LanguageNamesChinese = {
    "", "葡萄牙语", "西班牙语", "繁体中文", "法语", "俄罗斯语"};
const std::array<std::string, kLanguageCount> LanguageNames = {
    "", "Portuguese", "Spanish", "Tradition Chinese", "French", "Russian"};
std::array<std::string, kResourceTextCount> ResourceTextTable;
std::string SoftwareVersionText = "4.00";
std::string SystemVersionText = "4.0";
std::string KeypadValueText = "1";
std::array<std::string, kTraceSlotCount> TraceFileNames;

uint32_t ProductVariant = 2;
uint32_t RemoteDialect = 1;
int32_t StorageKind = 0;
int32_t HardwareOpen = 0;
std::atomic<int16_t> TestRunning{0};
// Starts at the idle value, the same one PowerSwitchThread writes back when it stops a test.
std::atomic<int32_t> TestProgress{-1};
uint16_t LightSourceOn = 0;
uint32_t MessageId = 0;
int16_t UiLanguage = 0;
uint16_t ResourceLanguageIndex = 0;
int32_t IdleCounter = 0;
uint8_t BacklightDimmed = 0;
std::atomic<uint16_t> AcquisitionDone{0};
uint16_t CurrentTrace = 0;
uint32_t AccumulationCount = 0;
intptr_t SerialPortHandle = -1;
uint16_t CalibrationKind = 0;
