#pragma once

#include "app/Artwork.h"
#include "platform/gfx/Resources.h"

#include <array>
#include <span>

// The pictures of the trace views by resource id, drawn in code and registered in the bitmap
// table the same way as the shell's own artwork (app/Artwork.h); their ids are apart from the
// shell's.

inline constexpr int kFastSaveBitmap = 369;        // 66 x 24, the pane's fast-save button
inline constexpr int kInfoBarFastSaveBitmap = 300; // 66 x 24, the information bar's twin
inline constexpr int kDiagnosisGoodBitmap = 273;   // 120 x 22
inline constexpr int kDiagnosisFailedBitmap = 282; // 120 x 22
inline constexpr int kMessageIconBitmap = 163;     // 23 x 23
// The tool bar's 59 x 30 images in image-list order: vertical zoom in / out, horizontal zoom
// in / out, full view, cursor left, switch cursor, cursor right, next trace.
inline constexpr std::array<int, 9> kToolBarBitmaps = {274, 275, 276, 277, 279, 280, 281, 278, 378};

// Every picture of the trace views with its size.
std::span<const ArtworkEntry> ViewArtwork();

// Draws every picture of the trace views into the table. The start-up calls it right after
// RegisterShellArtwork, before the pages are created and before PNGs from the assets folder
// (Resources::LoadFromAssets) replace drawings of the same id.
void RegisterViewArtwork(gfx::Resources& resources = gfx::Resources::Instance());
