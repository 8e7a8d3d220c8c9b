#pragma once

#include <array>

// The pictures of the trace views by resource id, drawn in code. Each is registered only when
// the resource table has none yet, so artwork from the assets folder takes precedence.

inline constexpr int kFastSaveBitmap = 369;        // 66 x 24, the pane's fast-save button
inline constexpr int kInfoBarFastSaveBitmap = 300; // 66 x 24, the information bar's twin
inline constexpr int kDiagnosisGoodBitmap = 273;   // 120 x 22
inline constexpr int kDiagnosisFailedBitmap = 282; // 120 x 22
inline constexpr int kMessageIconBitmap = 163;     // 23 x 23
// The tool bar's 59 x 30 images in image-list order: vertical zoom in / out, horizontal zoom
// in / out, full view, cursor left, switch cursor, cursor right, next trace.
inline constexpr std::array<int, 9> kToolBarBitmaps = {274, 275, 276, 277, 279, 280, 281, 278, 378};

void RegisterTraceViewArtwork();
