#pragma once

#include <array>
#include <optional>
#include <string>

// The pass thresholds' bars as plain functions: each limit is a whole number of steps, shown
// as up to 18 cells with a flag naming the value the cells stand for.

inline constexpr int kThresholdRowCount = 3; // splice, connector, bend
inline constexpr int kThresholdCells = 18;
inline constexpr std::array<float, kThresholdRowCount> kThresholdSteps = {0.02f, 0.25f, 0.5f};

// One step down, never below one step; one step up, never above 18.
float ThresholdStepDown(float value, int row);
float ThresholdStepUp(float value, int row);
// The cells shown for a value: the nearest whole number of steps, at most 18.
int ThresholdCells(float value, int row);
// The flag over the bar: the cells times the step ("%.2f dB", the bend row "%.1f dB").
std::string ThresholdFlag(float value, int row);

// A tap in client coordinates: the row it sets and its new value, none beside the bars.
struct ThresholdTap {
    int row;
    float value;
};
std::optional<ThresholdTap> TapThresholdBar(int x, int y);
