#pragma once

#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>
#include <span>

// The main window's layout table: its 100 controls at their places on the 640 x 480 screen.
inline constexpr size_t kMainControlCount = 100;
std::span<const ui::ControlSpec> MainDialogControls();
const ui::DialogTemplate& MainDialogLayout();

// The statics of the main window in table order, and the multi-line buttons.
inline constexpr std::array<uint16_t, 19> kMainStaticIds = {
    1000, 1001, 1010, 1244, 1245, 1246, 1252, 1002, 1003, 1004,
    1005, 1006, 1007, 1008, 1009, 1259, 1276, 1278, 1302};
inline constexpr std::array<uint16_t, 4> kMultiLineButtonIds = {1243, 1247, 1248, 1250};
bool IsMultiLineButtonId(uint16_t id);

// Where the soft key of a row stands, and its skin.
inline constexpr int kSoftKeyLeft = 541;
inline constexpr int kSoftKeyTop = 31;
inline constexpr int kSoftKeyPitch = 90;
inline constexpr int kSoftKeyWidth = 98;
inline constexpr int kSoftKeyHeight = 87;
inline constexpr int kSoftKeyCaptionSize = 12;
inline constexpr int kSoftKeyCaptionBand = 55;
inline constexpr uint32_t kSoftKeyFaceColour = 0x6C2F00;
// A caption wider than its key is set in a smaller face so that it stays whole.
inline constexpr int kSoftKeyNarrowFontHeight = 18;
inline constexpr int kSoftKeyCaptionMargin = 4;
ui::Rect SoftKeyRect(int row);

// The page title over the soft keys; a title wider than its place is set smaller (whole).
inline constexpr const char* kPageTitleFace = "Arial";
inline constexpr int kPageTitleHeight = 22;
inline constexpr int kPageTitleWeight = 450;
inline constexpr int kPageTitleMargin = 4;

// Colours of the main window's controls: text colour and which brush paints them.
enum class MainBrush { Panel, Black, PageTitle, SoftKeyRow };
struct MainControlColour {
    bool custom;         // false: text colour unchanged, black brush
    uint32_t textColour; // COLORREF
    MainBrush brush;
    int row; // the soft-key row for MainBrush::SoftKeyRow
};
MainControlColour MainControlColourOf(int id);
