#pragma once

#include "app/Artwork.h"
#include "platform/gfx/Resources.h"

#include <span>

// The pictures of the meter pages by resource id, drawn in code and registered in the bitmap
// table like the shell's own artwork (app/Artwork.h).

inline constexpr int kBitmapLightSourceBackground = 213;  // 540 x 451
inline constexpr int kBitmapPowerMeterBackground = 214;   // 540 x 451
inline constexpr int kBitmapLaserWarningBackground = 215; // 540 x 451
inline constexpr int kBitmapLossTestBackground = 304;     // 540 x 451
inline constexpr int kBitmapLossTestPicture = 303;        // 35 x 29, never shown
inline constexpr int kBitmapCloudFilter = 385;            // 14 x 14
inline constexpr int kSourcePictureWidth = 98;
inline constexpr int kSourcePictureHeight = 187;

// The light-source page's pictures (98 x 187): dark and lit per wavelength code, the
// not-fitted pictures per slot and the multimode ones, and one that is never shown.
struct SourcePictureIds {
    uint16_t code;
    int darkBitmap;
    int litBitmap;
};
inline constexpr SourcePictureIds kSourcePictureBitmaps[] = {
    {1, 240, 241}, {5, 242, 243},  {6, 244, 245},  {8, 246, 239},
    {9, 322, 315}, {10, 316, 318}, {11, 319, 321},
};
inline constexpr int kBitmapNotFitted[] = {291, 292, 293, 290}; // by slot
inline constexpr int kBitmapNotFittedMultimode850 = 317;
inline constexpr int kBitmapNotFittedMultimode1300 = 320;
inline constexpr int kBitmapSourceSpare = 323;

// Every picture of the meter pages with its size.
std::span<const ArtworkEntry> MeterArtwork();

// Draws every picture into the table; the start-up calls it beside the other artwork.
void RegisterMeterArtwork(gfx::Resources& resources = gfx::Resources::Instance());
