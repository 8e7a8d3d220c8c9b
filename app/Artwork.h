#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Resources.h"

#include <span>

// The shell's own artwork, drawn in code and registered by resource id in the bitmap table,
// where image lists and bitmap statics find it.

// Soft-key faces (100 x 89), `MainDialog::ButtonImages` in this order: the faces of rows 0..4,
// then the lit faces of the toggle keys (test, power-meter source, fault locator, source
// channels, loss test).
inline constexpr int kSoftKeyFaceIds[] = {254, 258, 257, 256, 255, 294, 261, 259, 260, 306};
inline constexpr int kSoftKeyFaceWidth = 100;
inline constexpr int kSoftKeyFaceHeight = 89;

// Mode menu pictures (179 x 149), the menu's image list in this order (index: mode): 0 OTDR,
// 1 event map, 2 cable identifier, 3 end-face camera, 4 light source, 5 power meter, 6 fault
// locator, 7 fibre reel, 8 loss test, 9 system, 10 cloud. The bottom 28 rows are black, the
// mask colour, so the tile's caption band colour shows there.
inline constexpr int kModeMenuPictureIds[] = {193, 197, 195, 190, 192, 191,
                                              196, 189, 302, 194, 358};
inline constexpr int kModeMenuPictureWidth = 179;
inline constexpr int kModeMenuPictureHeight = 149;
inline constexpr int kModeMenuCaptionBand = 28;

// The message box: its icon (22 x 19) and the OK and Cancel faces (80 x 29, no pixel of the
// box's mask colour blue).
inline constexpr int kBitmapPromptIcon = 283;
inline constexpr int kBitmapPromptOk = 372;
inline constexpr int kBitmapPromptCancel = 373;

// The title bar's icons (30 x 15, drawn on the title bar's colour 0x1E1E1E): the battery
// empty and at levels 1..4, the charger plug, the USB disk and the lit fault locator.
inline constexpr int kBitmapBatteryLevel[] = {400, 401, 402, 403, 404};
inline constexpr int kBitmapBatteryPlug = 405;
inline constexpr int kBitmapUsbDisk = 406;
inline constexpr int kBitmapFaultLocatorLit = 129;
inline constexpr int kTitleBarIconWidth = 30;
inline constexpr int kTitleBarIconHeight = 15;

// The testing indicator over the trace (93 x 35).
inline constexpr int kBitmapTesting = 301;

struct ArtworkEntry {
    int id;
    int width;
    int height;
};

// Every picture of the shell with its size.
std::span<const ArtworkEntry> ShellArtwork();

// Draws the picture of `id`; an empty bitmap for an id that is not the shell's.
gfx::Bitmap RenderArtwork(int id);

// Draws every picture into the table. Call before the main window loads its image lists;
// PNGs loaded afterwards (Resources::LoadFromAssets) replace a drawing of the same id.
void RegisterShellArtwork(gfx::Resources& resources = gfx::Resources::Instance());
