#pragma once

#include "app/BrushObject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Shared state of the instrument that more than one subsystem reads or writes. Values that
// cross threads (the interrupt, power-switch and TCP threads) are atomics; everything else is
// touched on the UI thread only.

inline constexpr int kResourceTextCount = 450;
inline constexpr int kLanguageCount = 6;

extern std::array<std::string, 2> StorageRoots;
extern const std::array<std::string, kLanguageCount> LanguageNamesChinese;
extern const std::array<std::string, kLanguageCount> LanguageNames;
extern std::array<std::string, kResourceTextCount> ResourceTextTable;
extern std::string SoftwareVersionText;
extern std::string SystemVersionText;
extern std::string KeypadValueText; // start text of the numeric keypad
inline constexpr int kTraceSlotCount = 4;
// Per trace slot: the file name of each trace of a loaded file.
extern std::array<std::string, kTraceSlotCount> TraceFileNames;

// Shared brushes of every page; their colours are given at the main window's start-up.
inline constexpr int kSoftKeyRowCount = 5;
extern BrushObject WhiteBrush;                                   // 0xFFFFFF
extern BrushObject BlackBrush;                                   // 0x000000
extern BrushObject BlueBrush;                                    // 0xFA6428
extern BrushObject SkyBlueBrush;                                 // 0xFFBC1A
extern BrushObject DarkGreenBrush;                               // 0x004600
extern BrushObject LightBlueBrush;                               // 0xFFAD5B
extern BrushObject LightGreenBrush;                              // 0x80FF80
extern std::array<BrushObject, kSoftKeyRowCount> SoftKeyBrushes; // by soft-key row

extern uint32_t ProductVariant; // 1 network-controlled; 0 and 2 hand-held
extern uint32_t RemoteDialect;  // 1 text commands, 2 binary packets
// The variants with the network group (addresses and remote server): 1 and 2.
inline bool HasNetworkGroup() {
    return ProductVariant == 1 || ProductVariant == 2;
}
extern int32_t StorageKind;  // 0 application folder, 1 "\UDISK\", 2 "\Userflash2\"
extern int32_t HardwareOpen; // the board library opened
extern std::atomic<int16_t> TestRunning;
extern std::atomic<int32_t> TestProgress; // -1 idle
extern uint16_t LightSourceOn;
extern uint32_t MessageId; // text number of the next message box
extern int16_t UiLanguage; // 0 Chinese, 1 English, 2 resource language
extern uint16_t ResourceLanguageIndex;
extern int32_t IdleCounter;     // idle seconds
extern uint8_t BacklightDimmed; // idle dimming is on; a key or tap restores the backlight
extern std::atomic<uint16_t> AcquisitionDone;
extern uint16_t CurrentTrace; // trace slot 0..3 being measured or shown
extern uint32_t AccumulationCount;
extern intptr_t SerialPortHandle; // -1 closed
// The table entry the calibration entry shows: 0..2 for the OTDR, 7 and 8 for the power meter.
extern uint16_t CalibrationKind;
