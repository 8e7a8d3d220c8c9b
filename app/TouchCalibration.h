#pragma once

// The touch-screen calibration of the system page: the calibration picture of the interface
// language is put where the calibration shows it, the calibration runs, and the registry, where
// the calibration keeps its result, is written out.

inline constexpr const char* kCalibrationPicture = "\\UserFlash\\APP\\calibrui.bmp";

// Copies the picture of the current `UiLanguage` over the calibration picture; false when it
// could not (the calibration runs with the picture there is).
bool PrepareCalibrationBitmap();

void CalibrateTouchScreen();
