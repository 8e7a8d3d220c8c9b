#pragma once

#include "views/TraceReadouts.h"

#include <array>
#include <cstdint>
#include <string>

// The number formats of the trace graph: distance and level axes, the readout strip and the
// cursor positions, each in the selected distance unit (km, kft or mi).

inline constexpr double kKmToKft = 3.28083;
inline constexpr double kKmToMile = 0.621371192237334;
inline constexpr double kPerKmToPerKft = 0.30480091927957254;
inline constexpr double kPerKmToPerMile = 1.609344;

inline constexpr int kDistanceAxisNumbers = 11;
inline constexpr int kLevelAxisNumbers = 9;

// A unit outside km / kft / mi reads as km.
uint16_t KnownUnit(uint16_t unit);
double KmInUnit(double km, uint16_t unit);
double PerKmInUnit(double perKm, uint16_t unit);
const char* UnitName(uint16_t unit); // "km", "kft", "mi"

struct DistanceAxis {
    std::array<std::string, kDistanceAxisNumbers> numbers;
    bool small = false; // numbers in metres or feet
    std::string unit;   // "/km", "/m", "/kft", "/ft", "/mi"
};

// The numbers under the plot for the window (plot width 512 columns).
DistanceAxis FormatDistanceAxis(int windowStart, double metresPerSample, int horizontalZoom,
                                uint16_t unit);
// A level-axis number: "%.0f" from 10 dB up, "%.1f" below.
std::string FormatLevelAxisValue(double dB);
double LevelAxisValue(int i, double scaleDb, int verticalOffset);

// Readout strip values.
std::string FormatLossValue(double dB);                     // "%.2f dB"
std::string FormatAverageLoss(double perKm, uint16_t unit); // "---- dB/km" when too large
std::string FormatKindValue(const ReadoutValues& values, uint16_t readoutMode, uint16_t unit);
std::string FormatDistanceValue(double km, uint16_t unit);
std::string FormatCursorPosition(int cursor, double km, uint16_t unit); // "A: ... km"
std::string FormatCursorLevel(double dB);                               // "%.3f dBm"

// Labels of the strip in the given language.
std::string LossLabel(int16_t language);
std::string KindLabel(int16_t language, uint16_t readoutMode);
std::string DistanceLabel(int16_t language, uint16_t resourceLanguageIndex);
std::string AverageCountText(int16_t language, uint32_t accumulationCount);
