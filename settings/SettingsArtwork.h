#pragma once

#include "app/Artwork.h"
#include "platform/gfx/Resources.h"

#include <span>

// The pictures of the settings and system pages by resource id, drawn in code and registered
// in the bitmap table like the shell's and the trace views' (app/Artwork.h, views/ViewArtwork.h).

// Test settings: the row buttons' face (207 x 36), the focus marker (13 x 13) and the row
// arrow (20 x 20).
inline constexpr int kRowButtonBitmap = 270;
inline constexpr int kFocusMarkerBitmap = 262;
inline constexpr int kRowArrowBitmap = 267;
// Pass thresholds: minus and plus (17 x 17).
inline constexpr int kMinusBitmap = 351;
inline constexpr int kPlusBitmap = 352;
// System settings: the set-clock button face (58 x 25), the step pictures (24 x 20), the
// slider's end caps (7 x 12) and its knobs (24 x 24; magenta is their transparent colour).
inline constexpr int kClockButtonBitmap = 263;
inline constexpr int kStepUpBitmap = 201;
inline constexpr int kStepDownBitmap = 200;
inline constexpr int kSliderLeftCapBitmap = 288;
inline constexpr int kSliderRightCapBitmap = 289;
inline constexpr int kKnobFocusedBitmap = 286;
inline constexpr int kKnobBitmap = 287;
inline constexpr int kKnobFocusedLowBitmap = 296;
inline constexpr int kKnobFocusedHighBitmap = 297;
inline constexpr int kKnobLowBitmap = 298;
inline constexpr int kKnobHighBitmap = 295;
inline constexpr gfx::COLORREF kKnobMask = gfx::RGB(255, 0, 255);
// Help: the row marker (18 x 18), the list, previous and next buttons (42 x 42).
inline constexpr int kHelpMarkerBitmap = 264;
inline constexpr int kHelpListBitmap = 207;
inline constexpr int kHelpListGreyBitmap = 266;
inline constexpr int kHelpPreviousBitmap = 208;
inline constexpr int kHelpNextBitmap = 209;
inline constexpr int kHelpNextGreyBitmap = 265;

// Every picture of the settings pages with its size.
std::span<const ArtworkEntry> SettingsArtwork();

// Draws every picture into the table; the start-up calls it with the shell's and the views'.
void RegisterSettingsArtwork(gfx::Resources& resources = gfx::Resources::Instance());
