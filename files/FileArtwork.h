#pragma once

#include "app/Artwork.h"
#include "platform/gfx/Resources.h"

#include <span>

// The pictures of the file pages by resource id, drawn in code and registered in the bitmap
// table like the shell's and the trace views' own (app/Artwork.h, views/ViewArtwork.h).

// The save form's page arrows (21 x 41) and the swap of the two locations (22 x 18), on the
// form's white.
inline constexpr int kPrevPageBitmap = 356;
inline constexpr int kNextPageBitmap = 355;
inline constexpr int kSwapLocationsBitmap = 368;
// The copy page's arrow buttons (27 x 27, black the image list's mask colour): memory to USB
// disk (right) and USB disk to memory (left).
inline constexpr int kCopyToUsbBitmap = 269;
inline constexpr int kCopyToMemoryBitmap = 268;

std::span<const ArtworkEntry> FileArtwork();

// Draws every picture of the file pages into the table, at start-up beside the others.
void RegisterFileArtwork(gfx::Resources& resources = gfx::Resources::Instance());
