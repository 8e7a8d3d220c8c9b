#pragma once

#include "app/Artwork.h"
#include "platform/gfx/Colour.h"
#include "platform/gfx/Resources.h"

#include <span>

// The pictures of the event map, the event list and the event dialog by resource id, drawn in
// code and registered in the bitmap table like the other trace views' artwork (ViewArtwork.h).

// Black marks what stays transparent when a picture is drawn over the page.
inline constexpr gfx::COLORREF kEventMapArtworkMask = gfx::RGB(0, 0, 0);

inline constexpr int kEventIconWidth = 56;
inline constexpr int kEventIconHeight = 44;
inline constexpr int kInstrumentBitmap = 314; // the instrument at the start of the fibre bar
inline constexpr int kTableUpBitmap = 313;    // the event table's scroll arrows
inline constexpr int kTableDownBitmap = 312;
inline constexpr int kStripBackBitmap = 353; // the icon strip's paging arrows
inline constexpr int kStripForwardBitmap = 354;
inline constexpr int kStripArrowX = 496;
inline constexpr int kStripBackArrowY = 174;
inline constexpr int kStripForwardArrowY = 270;

// Progress bar end caps: left while nothing is done or after, right before and at the end.
struct ProgressCaps {
    int leftEmpty;
    int leftDone;
    int rightEmpty;
    int rightDone;
};
inline constexpr ProgressCaps kEventMapProgressCaps = {362, 361, 360, 363};
inline constexpr ProgressCaps kEventListProgressCaps = {364, 367, 366, 365};
inline constexpr int kProgressCapWidth = 10;
// The bar's colours of what is done and what remains, its caps' too.
inline constexpr gfx::COLORREF kProgressDoneColour = gfx::RGB(255, 201, 14);
inline constexpr gfx::COLORREF kProgressLeftColour = gfx::RGB(255, 0, 0);
inline constexpr int kProgressCapHeight = 25;

// The event dialog's OK and Cancel face (86 x 30, masked on blue: no pixel of it is blue).
inline constexpr int kEventDialogButtonBitmap = 271;
inline constexpr gfx::COLORREF kEventDialogButtonMask = gfx::RGB(0, 0, 255);

// Every picture with its size.
std::span<const ArtworkEntry> EventMapArtwork();

// Draws every picture into the table; the start-up calls it with the other artwork, before the
// pages exist.
void RegisterEventMapArtwork(gfx::Resources& resources = gfx::Resources::Instance());
